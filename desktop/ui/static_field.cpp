/*
 * Shows one line of text that the keys can scroll when it is too wide, and offers the full text in
 * a tooltip. text_ stays as given; the shown line is derived from it each time by flattening line
 * breaks, dropping first_shown_ characters and cutting the end to fit. For the tooltip, focus,
 * mouse or key input starts the hover timer, OnHoverTick posts kMsgHoverRested once the cursor has
 * rested long enough, and OnMessage decides whether to show it. ResetHover hides the tooltip and
 * begins the rest period again.
 */
#include "desktop/ui/static_field.h"

#include <string>

#include "desktop/ui/toolkit_messages.h"
#include "desktop/ui/ui_utilities.h"
#include "foundation/time/file_time.h"
#include "platform/ui/cursor.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/text.h"

namespace {

constexpr int32_t kLabelLeft = 5;
// The text starts 5 pixels in, so a margin of 10 leaves 5 on the right too: a client width of 100
// takes text up to 90 wide.
constexpr int32_t kLabelFitMargin = 10;

std::u16string Wide(const CBrixString& text) {
    CBrixString copy(text);
    return std::u16string(copy.GetWide());
}

}  // namespace

CStaticField::CStaticField() {
    hover_timer_.SetInterval(kTimerPeriodMs);
    hover_timer_.SetCallback([this] { OnHoverTick(); });
}

// The callback holds this object's pointer, so the timer must not tick once the object is going
// away.
CStaticField::~CStaticField() { hover_timer_.Enable(false); }

bool CStaticField::CreateControl(ui::Window* parent, int32_t id, uint32_t style, const ui::Rect& rect,
                                 const CBrixString& text) {
    if (!CreateEx(parent, id, style | ui::WS_TABSTOP, rect)) {
        return false;
    }
    if (parent != nullptr && !parent->GetFont().IsNull()) {
        const ui::Font font = parent->GetFont();
        SetFontFrom(&font);
    }
    text_ = text;
    return true;
}

void CStaticField::SetDisplayText(const CBrixString& text) {
    text_ = text;
    // A tooltip created here already holds the new text; the clear below keeps it from being added
    // twice.
    EnsureTooltip();
    if (tooltip_ != nullptr) {
        tooltip_->ClearText();
        tooltip_->AddText(text);
    }
    Invalidate(true);
}

bool CStaticField::SetFontFrom(const ui::Font* font) {
    if (font == nullptr || font->IsNull()) {
        return false;
    }
    font_ = *font;
    SetFont(*font);
    Invalidate(true);
    return true;
}

// Painting uses this font as well as Fits, so the measured and drawn widths agree.
const ui::Font& CStaticField::MeasuringFont() const {
    static const ui::Font fallback = ui::GetDialogFont();
    return font_.IsNull() ? fallback : font_;
}

CBrixString CStaticField::GetNormalisedText() const {
    // Line breaks become spaces and runs of spaces shrink to one, so "a\r\nb" turns into "a  b"
    // and then "a b".
    std::u16string text = Wide(text_);
    for (char16_t& c : text) {
        if (c == u'\r' || c == u'\n') c = u' ';
    }
    std::u16string collapsed;
    for (char16_t c : text) {
        if (c == u' ' && !collapsed.empty() && collapsed.back() == u' ') continue;
        collapsed += c;
    }
    return CBrixString(collapsed.c_str());
}

bool CStaticField::Fits(const CBrixString& text) const {
    return MeasuringFont().GetTextWidth(ui::ToQString(text)) <=
           GetClientRect().Width() - kLabelFitMargin;
}

int32_t CStaticField::MaxScroll(const CBrixString& normalised) const {
    const std::u16string text = Wide(normalised);
    int32_t drop = 0;
    // Finds the fewest leading characters to drop so that the rest fits: ten characters of 10
    // pixels with 60 available give 4, and a text that fits gives 0.
    while (drop < static_cast<int32_t>(text.size()) && !Fits(CBrixString(text.substr(drop).c_str()))) {
        ++drop;
    }
    return drop;
}

CBrixString CStaticField::GetDisplayText() const {
    bool cut = false;
    return MakeDisplayText(&cut);
}

CBrixString CStaticField::MakeDisplayText(bool* cut) const {
    *cut = false;
    std::u16string text = Wide(GetNormalisedText());
    // A scroll position at or past the end of the text is ignored, and the text is shown from its
    // start.
    if (first_shown_ > 0 && first_shown_ < static_cast<int32_t>(text.size())) {
        text.erase(0, static_cast<size_t>(first_shown_));
    }
    if (Fits(CBrixString(text.c_str()))) {
        return CBrixString(text.c_str());
    }
    // The dots count towards the width: with 60 pixels available, 10-pixel characters and dots 15
    // wide, four characters remain (55). When not even the dots fit, they are returned alone.
    while (!text.empty() && !Fits(CBrixString((text + u"...").c_str()))) {
        text.pop_back();
    }
    *cut = true;
    return CBrixString((text + u"...").c_str());
}

std::vector<ui::ShownPart> CStaticField::GetShownParts() const {
    return {ui::ShownPart{GetDisplayText(), GetClientRect()}};
}

// Tells only of a cut at the end: once the text is scrolled so far that its end shows, this is
// false although the start is hidden, and OnMessage opens no tooltip.
bool CStaticField::IsCut() const {
    bool cut = false;
    MakeDisplayText(&cut);
    return cut;
}

void CStaticField::OnPaint(ui::DC& dc) {
    EnsureTooltip();
    const ui::Rect client = GetClientRect();
    dc.FillSolidRect(client, HasFocus() ? focus_background_colour : background_colour);
    dc.SelectFont(MeasuringFont());
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(text_colour);
    const int32_t height = MeasuringFont().GetMetrics().height;
    // A font 16 high in a client area of 24 is drawn from y 4; one as high as the area or higher
    // starts at 0.
    dc.TextOut(kLabelLeft, height < client.Height() ? (client.Height() - height) / 2 : 0,
               GetDisplayText());
}

void CStaticField::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    ResetHover();
    const CBrixString normalised = GetNormalisedText();
    // A text that fits as a whole does not scroll; either way the key goes on to the base class.
    if (!Fits(normalised)) {
        const int32_t max_scroll = MaxScroll(normalised);
        switch (key) {
        case ui::VK_END: first_shown_ = max_scroll; break;
        case ui::VK_HOME: first_shown_ = 0; break;
        case ui::VK_LEFT: if (first_shown_ > 0) --first_shown_; break;
        case ui::VK_RIGHT: if (first_shown_ < max_scroll) ++first_shown_; break;
        default: break;
        }
        Invalidate(true);
    }
    ui::Window::OnKeyDown(key, repeat, flags);
}

void CStaticField::EnsureTooltip() {
    if (tooltip_ != nullptr || !IsWindow()) {
        return;
    }
    tooltip_ = std::make_unique<CTooltipWindow>();
    tooltip_->owner = this;
    tooltip_->Create();
    tooltip_->AddText(text_);
    hover_timer_.Enable(false);
}

void CStaticField::RestartTracking() {
    tracking_ = true;
    tracking_start_ = GetCurrentFileTime();
    last_cursor_ = ui::GetCursorPos();
}

void CStaticField::ResetHover() {
    if (tooltip_ != nullptr && tooltip_->IsShown()) {
        tooltip_->Show(false);
    }
    RestartTracking();
    hover_timer_.Enable(true);
    last_hover_point_ = ui::Point{};
}

void CStaticField::OnHoverTick() {
    const ui::Point cursor = ui::GetCursorPos();
    if (cursor != last_cursor_ || !tracking_) {
        RestartTracking();
        return;
    }
    if (MillisecondsBetween(tracking_start_, GetCurrentFileTime()) >= kHoverMs) {
        // Prevents a second post for the same rest, as the next tick starts a new period instead.
        tracking_ = false;
        PostMessage(ui::kMsgHoverRested, 0, ui::MakePointParam(cursor.x, cursor.y));
    }
}

void CStaticField::OnSetFocus(ui::Window*) {
    Invalidate(true);
    RestartTracking();
    hover_timer_.Enable(true);
}

void CStaticField::OnKillFocus(ui::Window* new_focus) {
    // Focus passing to the tooltip itself must neither hide it nor stop the hover tracking.
    if (tooltip_ == nullptr || new_focus != tooltip_.get()) {
        if (tooltip_ != nullptr) tooltip_->Show(false);
        RestartTracking();
        hover_timer_.Enable(false);
        last_hover_point_ = ui::Point{};
    }
    Invalidate(true);
}

void CStaticField::OnMouseMove(uint32_t, ui::Point point) {
    // A move reported at the very point where the tooltip opened is no movement and leaves it up.
    if (point != last_hover_point_) ResetHover();
}
void CStaticField::OnLButtonDown(uint32_t, ui::Point) {
    SetFocus();
    ResetHover();
}
void CStaticField::OnLButtonUp(uint32_t, ui::Point) { ResetHover(); }
void CStaticField::OnRButtonDown(uint32_t, ui::Point) { ResetHover(); }
void CStaticField::OnRButtonUp(uint32_t, ui::Point) { ResetHover(); }

void CStaticField::OnLButtonDblClk(uint32_t, ui::Point) {
    SetFocus();
    const CBrixString normalised = GetNormalisedText();
    if (!normalised.IsEmpty()) {
        // The whole normalised text is copied, not the scrolled or cut line on show; an empty text
        // leaves the clipboard alone.
        CopyTextToClipboard(this, normalised);
    }
    Invalidate(true);
}

int64_t CStaticField::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    if (message != ui::kMsgHoverRested) {
        return ui::Window::OnMessage(message, w, l);
    }
    // The message was posted, so the focus, the text or the tooltip may have changed since the
    // tick and are tested now.
    if (tooltip_ == nullptr || tooltip_->IsShown() || !IsCut() || !HasFocus()) {
        return 0;
    }
    ui::Point point{ui::PointParamX(l), ui::PointParamY(l)};
    // The point arrives in screen coordinates: the screen x places the tooltip below the field,
    // while the client point serves the hit test and the comparison in OnMouseMove.
    const ui::Point screen = point;
    ScreenToClient(point);
    if (!GetClientRect().Contains(point)) {
        return 0;
    }
    last_hover_point_ = point;
    // No more rest periods are needed while the tooltip is up; ResetHover starts the timer again.
    hover_timer_.Enable(false);
    tooltip_->ShowAt(ui::Point{screen.x, GetWindowRect().bottom}, false);
    return 0;
}
