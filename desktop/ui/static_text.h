#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"
#include "platform/ui/font.h"
#include "platform/ui/image_list.h"
#include "platform/ui/window.h"

// A one-line label the client paints itself: transparent text in a chosen
// colour, left-aligned, centred or right-aligned, vertically centred,
// optionally on a filled background.
class CStaticText : public ui::Window {
public:
    virtual void SetTextA(const char* text);
    virtual bool Create(ui::Window* parent, int32_t id);
    // Remembers the parent and makes the default font.
    virtual bool SetNotifyWindow(ui::Window* parent);
    bool SetFontFrom(const ui::Font* font);

    const CBrixString& GetText() const { return text_; }
    const ui::Font& GetTextFont() const { return font_; }
    // Where a text of that size is drawn in the window.
    ui::Point GetTextOrigin(ui::Size text) const;

    void OnPaint(ui::DC& dc) override;

    ui::COLORREF background_colour = ui::GetSysColor(ui::COLOR_BTNFACE);
    ui::COLORREF text_colour = ui::RGB(0, 0, 0);
    bool fill_background = false;
    bool border = false;
    bool centred = false;
    bool right_aligned = false;

protected:
    CBrixString text_;
    ui::Window* parent_ = nullptr;
    ui::Font font_;
    int32_t id_ = 0;
};

// A label with a small picture in front that shows the checked state and
// toggles on a click. Subclasses supply the pictures (LoadImages) and, for
// radio-group behaviour, ToggleCheck.
class CRadioButton : public CStaticText {
public:
    CRadioButton() { fill_background = true; }

    bool Create(ui::Window* parent, int32_t id) override;
    bool SetNotifyWindow(ui::Window* parent) override;
    virtual bool DrawCheckImage(ui::DC* dc, int32_t x, int32_t y, int32_t picture);
    virtual bool LoadImages() { return false; }
    virtual bool ToggleCheck();

    void SetCheck(bool checked);
    bool GetCheck() const { return checked_; }
    // Picture only: the text is not drawn again.
    bool Repaint(bool picture_only);
    ui::ImageList& GetPictures() { return pictures_; }
    void SetPictureSize(int32_t size) { picture_size_ = size; }

    void OnPaint(ui::DC& dc) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;

private:
    ui::ImageList pictures_;
    bool checked_ = false;
    int32_t picture_size_ = 12;
    bool picture_only_ = false;
};
