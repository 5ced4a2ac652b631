/*
 * Draws one-line labels and a two-state picture label built on them. Each paint works out the
 * text's place again from its measured extent and the client size, so no position has to be kept
 * up to date when the window is resized. The picture label shares the text, font and colours but
 * paints itself, with the picture at the left edge, and its two setup calls also run the
 * LoadImages hook. A change of the checked state redraws the window at once.
 */
#include "desktop/ui/static_text.h"

#include <algorithm>

// ---- Label ----

void CStaticText::SetTextA(const char* text) {
    text_ = CBrixString(text != nullptr ? text : "");
    Invalidate(true);
}

bool CStaticText::Create(ui::Window* parent, int32_t id) {
    if (parent == nullptr) {
        return false;
    }
    parent_ = parent;
    id_ = id;
    // The border flag goes into the style here, so setting it after this call adds no frame.
    const uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN |
                           ui::WS_TABSTOP | (border ? ui::WS_BORDER : 0);
    return CreateEx(parent, id, style, ui::Rect{});
}

bool CStaticText::SetNotifyWindow(ui::Window* parent) {
    if (parent == nullptr) {
        return false;
    }
    parent_ = parent;
    font_.Delete();
    return font_.Create(CBrixString("MS Shell Dlg"), 14, ui::FW_NORMAL);
}

bool CStaticText::SetFontFrom(const ui::Font* font) {
    if (font == nullptr || font->IsNull()) {
        return false;
    }
    // Copied before the old font is deleted, so passing this label's own font still works.
    ui::LogFont copy = font->GetLogFont();
    copy.quality = ui::CLEARTYPE_QUALITY;
    font_.Delete();
    return font_.Create(copy);
}

ui::Point CStaticText::GetTextOrigin(ui::Size text) const {
    const ui::Rect client = GetClientRect();
    // Division truncates toward zero, so a text one pixel too tall still
    // sits one pixel down.
    const int32_t y = std::max((client.Height() - text.cy) / 2 + 1, 0);
    int32_t x = 3;
    if (right_aligned) {
        // A text wider than the client starts at a negative x and loses its left end to the clip:
        // client 100 and text 120 give -20.
        x = client.Width() - text.cx;
    } else if (centred) {
        x = (client.Width() - text.cx) / 2;
    }
    return ui::Point{x, y};
}

void CStaticText::OnPaint(ui::DC& dc) {
    // Selected before measuring, so the extent belongs to the font that draws.
    if (!font_.IsNull()) dc.SelectFont(font_);
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(text_colour);
    const ui::Size extent = text_.IsEmpty() ? ui::Size{} : dc.GetTextExtent(text_);
    const ui::Point at = GetTextOrigin(extent);
    const ui::Rect client = GetClientRect();
    dc.IntersectClipRect(client);
    if (fill_background) {
        dc.FillSolidRect(client, background_colour);
    }
    if (!text_.IsEmpty()) {
        dc.TextOut(at.x, at.y, text_);
    }
    dc.SelectClipRect(nullptr);
}

// ---- Radio button ----

bool CRadioButton::Create(ui::Window* parent, int32_t id) {
    if (!CStaticText::Create(parent, id)) {
        return false;
    }
    // The result is not checked: a button whose pictures fail to load is still created.
    LoadImages();
    return true;
}

bool CRadioButton::SetNotifyWindow(ui::Window* parent) {
    if (!CStaticText::SetNotifyWindow(parent)) {
        return false;
    }
    LoadImages();
    return true;
}

bool CRadioButton::DrawCheckImage(ui::DC* dc, int32_t x, int32_t y, int32_t picture) {
    if (dc == nullptr) {
        return false;
    }
    dc->FillSolidRect(0, 0, picture_size_, picture_size_, background_colour);
    // An index past the loaded pictures leaves just the cleared square.
    if (picture < pictures_.GetImageCount()) {
        pictures_.Draw(*dc, picture, ui::Point{x, y});
    }
    return true;
}

// The state flips even without a window; the result then is false, and the first paint shows the
// new state.
bool CRadioButton::ToggleCheck() {
    checked_ = !checked_;
    return Repaint(true);
}

void CRadioButton::SetCheck(bool checked) {
    checked_ = checked;
    Repaint(true);
}

bool CRadioButton::Repaint(bool picture_only) {
    if (!IsWindow()) {
        return false;
    }
    picture_only_ = picture_only;
    RedrawWindow();
    picture_only_ = false;
    return true;
}

void CRadioButton::OnPaint(ui::DC& dc) {
    if (text_.IsEmpty()) {
        return;
    }
    const ui::Rect client = GetClientRect();
    dc.IntersectClipRect(client);
    if (fill_background) {
        dc.FillSolidRect(client, background_colour);
    }
    DrawCheckImage(&dc, 3, 0, checked_ ? 1 : 0);
    // A picture-only repaint still has to redraw the text the fill covered.
    if (!font_.IsNull()) dc.SelectFont(font_);
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(text_colour);
    dc.TextOut(picture_size_ + 8, 0, text_);
    dc.SelectClipRect(nullptr);
}

void CRadioButton::OnLButtonDown(uint32_t, ui::Point point) {
    if (GetClientRect().Contains(point)) {
        ToggleCheck();
        Repaint(true);
    }
}
