#pragma once

#include <cstdint>

#include "desktop/ui/native_display_control.h"

// The frame and bold caption around a group of controls: a grey rounded
// frame 7 pixels below the top, broken by a navy caption near its top-left
// corner. With the frame-only flag it paints only its frame strip, never
// over the controls inside it.
class CGroupBox : public CNativeDisplayControl {
public:
    static constexpr ui::COLORREF kFrameColour = ui::RGB(134, 139, 145);

    CGroupBox();

    virtual bool CreateWithCaption(ui::Window* parent, int32_t id, int32_t caption_id);
    // For a group box whose window exists (made from a dialog template).
    virtual bool AttachControls(ui::Window* parent, CControlOwnerFrame* owner_frame);
    virtual bool MoveBy(int32_t dx, int32_t dy);
    virtual bool SetRightMargin(int32_t margin);

    void SetCaption(const CBrixString& caption) { caption_ = caption; }
    bool SetCaptionFromString(int32_t string_id);
    const CBrixString& GetCaption() const { return caption_; }
    void SetFrameOnly(bool on) { frame_only_ = on; }

    // The colour inside the frame and behind the caption.
    void SetBackgroundColour(ui::COLORREF colour) { background_ = colour; }
    ui::COLORREF GetBackgroundColour() override { return background_; }
    void OnPaint(ui::DC& dc) override;

    ui::COLORREF caption_colour = ui::RGB(0, 0, 128);
    int32_t caption_x = 12;

private:
    void TakeParentFont(ui::Window* parent);

    ui::COLORREF background_ = ui::GetSysColor(ui::COLOR_BTNFACE);
    CBrixString caption_;
    bool frame_only_ = false;
    ui::Font bold_font_;
};
