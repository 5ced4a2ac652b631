#pragma once

#include <cstdint>

#include "desktop/ui/native_display_control.h"
#include "platform/ui/image_list.h"

// A small field that shows one point in time as text, with a calendar
// picture at its right end; a click asks for a new value (ShowCalendar).
class CTimeSelectionControl : public CNativeDisplayControl {
public:
    CTimeSelectionControl();

    virtual bool CreateWithImages(ui::Window* parent, int32_t id, int32_t bitmap_id);
    // Takes the place of the parent's dialog item, which it hides.
    virtual bool ReplaceDialogItem(int32_t item_id);
    virtual void OnTimeSelected() {}
    virtual bool SetTime(int64_t time);
    virtual void ShowCalendar() {}
    virtual bool DrawFrameRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                               ui::COLORREF colour, bool filled);
    virtual bool DrawImage(int32_t x, int32_t y, int32_t picture);
    virtual bool DrawTimeText();
    virtual bool DrawCalendarButton();
    virtual bool LoadImages(int32_t bitmap_id);

    int64_t GetTime() const { return time_; }
    bool HasTime() const { return has_time_; }
    ui::ImageList& GetPictures() { return pictures_; }
    // The text shown: empty until a time is set.
    CBrixString GetTimeText() const;
    // A date field shows (and its calendar asks for) the day alone.
    void SetDateOnly(bool date_only) { date_only_ = date_only; }
    bool IsDateOnly() const { return date_only_; }

    void OnPaint(ui::DC& dc) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;

protected:
    void SetHasTime(bool has_time) { has_time_ = has_time; }

private:
    ui::ImageList pictures_;
    int64_t time_;
    bool has_time_ = false;
    bool date_only_ = false;
};

// What the date field asks of the calendar dialog: run it modally for an
// owner with its top-right corner at a screen point; true with the picked
// time on OK.
class CTimeSelectionCalendarDialog {
public:
    virtual ~CTimeSelectionCalendarDialog() = default;
    virtual bool Pick(ui::Window* owner, ui::Point screen_point, int64_t initial, int32_t help_id,
                      bool date_only, int64_t* result) = 0;

    // The program's calendar dialog; null (the default) offers no calendar.
    static CTimeSelectionCalendarDialog* Current();
    static void SetCurrent(CTimeSelectionCalendarDialog* dialog);
};

// The date field of the dialogs: a click opens the calendar dialog.
class CTimeSelection : public CTimeSelectionControl {
public:
    static constexpr int32_t kCalendarBitmap = 21081;

    bool Create(ui::Window* parent, int32_t id) override;
    void ShowCalendar() override;
};
