#pragma once

#include <cstdint>

#include "desktop/ui/native_display_control.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/image_list.h"

class CMainFrame;

// A one-line field that shows a date range ("start to end") with a drop
// icon; a click, or the keys of a drop-down list, open the Select Date
// Range dialog. Times are UTC file times,
// shown in local time. The filter headers derive from it and pass every
// accepted range on to their filter (OnRangeChanged).
class CDateRangeControl : public CNativeDisplayControl {
public:
    CDateRangeControl();

    bool Create(ui::Window* parent, int32_t id) override;
    void SetMainFrame(CMainFrame* frame) { frame_ = frame; }
    virtual CMainFrame* GetMainFrame() { return frame_; }

    bool SetRange(int64_t start, int64_t end);
    // No range (empty text), kind 0, start and end now.
    void ResetToNow();
    // Runs the dialog; an accepted range is taken and passed on.
    virtual void SelectRange();
    // Called after every accepted dialog; the base does nothing (false).
    virtual bool OnRangeChanged(int64_t start, int64_t end, bool active);

    // The line shown: empty without a range; "Current Time" as the end of
    // kind 8.
    CBrixString GetRangeText() const;
    virtual bool DrawRangeText();
    virtual bool DrawSelectIcon();

    int64_t GetStart() const { return start_; }
    int64_t GetEnd() const { return end_; }
    bool IsRangeSet() const { return range_set_; }
    int32_t GetKind() const { return kind_; }
    void SetRangeSet(bool set) { range_set_ = set; }
    void SetKind(int32_t kind) { kind_ = kind; }

    void OnPaint(ui::DC& dc) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    bool OpenPicker() override;

private:
    ui::ImageList icons_;
    int64_t start_;
    int64_t end_;
    bool range_set_ = false;
    int32_t kind_ = 0;
    CMainFrame* frame_ = nullptr;
};
