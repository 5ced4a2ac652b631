/*
 * Draws a filter criterion as text with an icon and routes clicks, keys and hovering to the
 * subclass's dialog or the tooltip. Subclasses fill text_ in UpdateText and run the dialog in
 * ChooseSelection; painting, tooltip and GetShownParts all read that one string. The frame has to
 * be set before Create, which already asks for the text.
 */
#include "client/shell/filter_selector_control.h"

#include "client/shell/main_frame.h"

CFilterSelectorControl::CFilterSelectorControl(int32_t icon_bitmap, bool has_tooltip)
    : icon_bitmap_(icon_bitmap) {
    if (has_tooltip) {
        // The callback reads text_ when it is called, so the tooltip follows later changes.
        // Without a tooltip hover_ stays null, and each use of it checks for that.
        hover_ = std::make_unique<CSelectorHover>(this, [this] { return text_; });
    }
}

// The timer stops before anything it could reach goes.
CFilterSelectorControl::~CFilterSelectorControl() { hover_.reset(); }

// Goes through the virtual GetFrame, so a subclass that overrides it changes the source of the
// caches too.
CServerDataCaches* CFilterSelectorControl::GetCaches() const { return GetFrame(); }

bool CFilterSelectorControl::SetInitialSize() {
    if (!IsWindow()) return false;
    MoveWindow(ui::Rect{0, 0, kInitialWidth, kInitialHeight}, false);
    return true;
}

bool CFilterSelectorControl::Create(ui::Window* parent, int32_t id) {
    if (!CClientNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    UpdateText();
    icons_.LoadFromBitmap(icon_bitmap_, kIconSize);
    return true;
}

void CFilterSelectorControl::OnPaint(ui::DC& dc) {
    PaintFieldBuffered(dc, [this] {
        ui::MemoryDC* buffer = GetOffScreenDC()->GetDC();
        DrawSelectionText(*buffer);
        DrawDropButton(*buffer);
    });
}

std::vector<ui::ShownPart> CFilterSelectorControl::GetShownParts() const {
    if (text_.IsEmpty() || !IsWindow()) return {};
    const ui::Rect client = GetClientRect();
    // The area stops where the icon begins: a client of 126 by 20 gives 5, 3 to 110, 20.
    return {ui::ShownPart{text_, ui::Rect{kTextOrigin.x, kTextOrigin.y, client.right - kIconSize, client.bottom}, false}};
}

void CFilterSelectorControl::DrawSelectionText(ui::DC& dc) {
    if (!text_.IsEmpty()) dc.TextOut(kTextOrigin.x, kTextOrigin.y, text_);
}

void CFilterSelectorControl::DrawDropButton(ui::DC& dc) {
    icons_.Draw(dc, 0, ui::Point{GetClientRect().Width() - kIconSize, kIconTop});
}

void CFilterSelectorControl::OnLButtonDown(uint32_t, ui::Point point) {
    if (GetClientRect().Contains(point)) OpenPicker();
}

bool CFilterSelectorControl::OpenPicker() {
    // The picker takes the place of the tooltip.
    if (hover_ != nullptr) hover_->Stop();
    ChooseSelection();
    // True means the request was handled, even if the user cancels the dialog.
    return true;
}

void CFilterSelectorControl::OnMouseMove(uint32_t, ui::Point point) {
    if (hover_ != nullptr) hover_->OnMouseMove(point);
}

int64_t CFilterSelectorControl::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    // Without a hover object the message goes on to the base class like any other.
    if (message == CSelectorHover::kHoverMessage && hover_ != nullptr) {
        hover_->OnHoverMessage(l);
        return 0;
    }
    return CClientNativeDisplayControl::OnMessage(message, w, l);
}
