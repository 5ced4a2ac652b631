#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/shell/selector_hover.h"
#include "desktop/ui/client_native_display_control.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/image_list.h"

class CMainFrame;
class CServerDataCaches;

// A small self-drawn control that shows one filter criterion as a line of
// text with an icon at its right end; a click anywhere on it, or the keys
// of a drop-down list, open the criterion's selection dialog, and resting the mouse on it shows the whole
// text in a tooltip. The frame reference, set before the control is
// created, gives the names (the frame's caches) and is the dialogs' parent.
// Subclasses hold the selection and report its changes to their owner
// through OnSelectionChanged.
class CFilterSelectorControl : public CClientNativeDisplayControl {
public:
    static constexpr int32_t kInitialWidth = 26;
    static constexpr int32_t kInitialHeight = 20;
    static constexpr ui::Point kTextOrigin{5, 3};
    static constexpr int32_t kIconTop = 2;
    static constexpr int32_t kIconSize = 16;

    // has_tooltip: the text shows in a tooltip on hover.
    CFilterSelectorControl(int32_t icon_bitmap, bool has_tooltip);
    ~CFilterSelectorControl() override;

    void SetFrame(CMainFrame* frame) { frame_ = frame; }
    virtual CMainFrame* GetFrame() const { return frame_; }
    // The caches names come from: the frame's.
    virtual CServerDataCaches* GetCaches() const;
    // The selection dialog's option: single choice (products, releases,
    // steps) or clearing allowed (sprints).
    void SetDialogOption(bool on) { dialog_option_ = on; }
    bool GetDialogOption() const { return dialog_option_; }

    // (0,0), 26 x 20, before the owner lays the control out.
    bool SetInitialSize();
    // The window, then the text and the icon.
    bool Create(ui::Window* parent, int32_t id) override;
    // Rebuilds the text from the selection; whether any name was added.
    virtual bool UpdateText() = 0;
    const CBrixString& GetText() const { return text_; }
    CSelectorHover* GetHover() const { return hover_.get(); }

    void OnPaint(ui::DC& dc) override;
    // The selection's text.
    std::vector<ui::ShownPart> GetShownParts() const override;
    virtual void DrawSelectionText(ui::DC& dc);
    virtual void DrawDropButton(ui::DC& dc);
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    bool OpenPicker() override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;
    // Opens the dialog and takes its choice.
    virtual void ChooseSelection() = 0;

protected:
    CBrixString text_;

private:
    int32_t icon_bitmap_;
    ui::ImageList icons_;
    CMainFrame* frame_ = nullptr;
    bool dialog_option_ = false;
    std::unique_ptr<CSelectorHover> hover_;
};
