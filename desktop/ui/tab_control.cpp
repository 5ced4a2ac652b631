/*
 * Runs a strip of captioned tabs over a set of page windows and shows one page at a time. tabs_
 * owns the tab records by id, order_ holds those ids in strip order and current_ points into
 * tabs_, so the three have to change together. Clicks, keys and ShowAdjacentPage end in SelectTab,
 * which swaps the visible page and calls OnTabSelected. LayoutTabs computes the strip, tab and
 * page rectangles that painting, hit testing and page placement read, so it has to run before
 * them. Painting goes through a memory bitmap, body first and tabs over it.
 */
#include "desktop/ui/tab_control.h"

#include <algorithm>

#include "foundation/text/text_lists.h"
#include "platform/ui/text.h"

namespace {

constexpr ui::COLORREF kFrameGrey = ui::RGB(189, 189, 189);
constexpr ui::COLORREF kStripShadeStart = ui::RGB(243, 245, 249);
constexpr ui::COLORREF kTabBoxFill = ui::RGB(254, 254, 254);
constexpr ui::COLORREF kTabOuterLine = ui::RGB(224, 224, 224);
// Rows of the shadow under the body, darkest next to the frame and lighter further down.
constexpr ui::COLORREF kShadow1 = ui::RGB(195, 195, 200);
constexpr ui::COLORREF kShadow2 = ui::RGB(217, 217, 222);
constexpr ui::COLORREF kShadow3 = ui::RGB(231, 231, 236);
constexpr ui::COLORREF kBodyFill = ui::RGB(255, 255, 255);

// Step `step` of `steps` from one colour to another.
ui::COLORREF Blend(ui::COLORREF from, ui::COLORREF to, int32_t step, int32_t steps) {
    // Dividing by steps - 1 makes the last step land exactly on the target: from 200 to 100 in 5
    // steps, step 3 gives 200 - 75 = 125. A single step would divide by zero, so it returns the
    // start colour.
    if (steps <= 1) return from;
    auto mix = [&](int a, int b) { return static_cast<uint8_t>(a + (b - a) * step / (steps - 1)); };
    return ui::RGB(mix(ui::GetRValue(from), ui::GetRValue(to)), mix(ui::GetGValue(from), ui::GetGValue(to)),
                   mix(ui::GetBValue(from), ui::GetBValue(to)));
}

}  // namespace

// ---- CTabControlTab ----

void CTabControlTab::Reset() {
    owner_ = nullptr;
    caption_.Empty();
    window_ = nullptr;
    id_ = 0;
    visible_ = false;
    rect_ = ui::Rect{};
}

void CTabControlTab::SetVisible(bool visible) {
    // The flag also marks the selection: Draw gives the raised box to a tab whose flag is set,
    // even if its page has no window yet.
    visible_ = visible;
    if (window_ != nullptr && window_->IsWindow()) window_->ShowWindow(visible ? ui::SW_SHOW : ui::SW_HIDE);
}

// x comes in as the tab's left edge and goes out as its right edge. A caption of 40 by 16 at x =
// 12, top = 8 gives the rectangle 12, 8, 72, 32 and x = 72. Without an owner or a created control,
// both x and the old rectangle stay as they were.
void CTabControlTab::Layout(int32_t& x, int32_t top) {
    ui::Size size;
    if (owner_ == nullptr || !owner_->GetTextExtent(caption_, size)) return;
    rect_ = ui::Rect{x, top, x + size.cx + 20, top + size.cy + 8};
    x = rect_.right;
}

void CTabControlTab::Draw(ui::DC& dc) {
    if (owner_ == nullptr || caption_.IsEmpty()) return;
    const int32_t left = rect_.left;
    const int32_t top = rect_.top;
    const int32_t right = rect_.right;
    const int32_t bottom = rect_.bottom;
    if (visible_) {
        // The selected tab's box reaches over the body frame's top edge.
        dc.FillSolidRect(ui::Rect{left + 1, top + 1, right + 1, bottom + 1}, kTabBoxFill);
        auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, ui::COLORREF colour) {
            dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
            dc.MoveTo(x1, y1);
            dc.LineTo(x2, y2);
        };
        // The side lines start two pixels down and the top line two pixels in; single pixels at
        // the corners join them into a rounded edge.
        line(left, top + 2, left, bottom + 1, kFrameGrey);
        line(left + 2, top, right - 1, top, kFrameGrey);
        line(right, top + 2, right, bottom + 1, kFrameGrey);
        dc.SetPixel(left + 1, top + 1, kFrameGrey);
        dc.SetPixel(right - 1, top + 1, kFrameGrey);
        if (id_ != 0) line(left - 1, top + 2, left - 1, bottom + 1, kTabOuterLine);
        line(right + 1, top + 2, right + 1, bottom + 1, kTabOuterLine);
        for (const ui::Point p : {ui::Point{left + 1, top}, ui::Point{left, top + 1}, ui::Point{right - 1, top},
                                  ui::Point{right, top + 1}, ui::Point{right - 2, top + 1},
                                  ui::Point{right - 1, top + 2}}) {
            dc.SetPixel(p.x, p.y, kTabOuterLine);
        }
    }
    dc.SetBkMode(ui::TRANSPARENT);
    // Half of the 20 and 8 pixels that Layout adds to the text size, which centres the caption in
    // its tab.
    dc.SetTextColor(ui::RGB(0, 0, 0));
    // Measured and drawn from the UTF-16 form, so no letter is lost.
    dc.TextOut(left + 10, top + 4, caption_);
}

// ---- CTabControl ----

CTabControl::CTabControl() = default;

CTabControl::~CTabControl() { RemoveAllTabs(); }

bool CTabControl::CreateDefault(ui::Window* parent, const ui::Rect& rect) {
    uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP;
    // border_ is read into the style here, so a later change adds no window border.
    if (border_) style |= ui::WS_BORDER;
    if (!CreateEx(parent, kControlId, style, rect)) return false;
    if (parent != nullptr && !parent->GetFont().IsNull()) SetFont(parent->GetFont());
    // Overwrites margins set before this call; a caller with its own margins has to set them
    // afterwards.
    SetPageMargins(16, 16, 16, 22);
    return true;
}

// Stores the values without moving a page; they take effect when PositionPages next runs.
void CTabControl::SetPageMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    marginLeft_ = left;
    marginTop_ = top;
    marginRight_ = right;
    marginBottom_ = bottom;
}

// Measures with the font OnPaint selects, the dialog font standing in when none is set, so tab
// widths match the drawn captions. Without a window it returns false and leaves size untouched.
bool CTabControl::GetTextExtent(const CBrixString& text, ui::Size& size) const {
    if (!IsWindow()) return false;
    const ui::Font font = GetFont().IsNull() ? ui::GetDialogFont() : GetFont();
    size.cx = font.GetTextWidth(ui::ToQString(text));
    size.cy = font.GetMetrics().height;
    return true;
}

bool CTabControl::AddTab(ui::Window* page, const CBrixString& caption, int32_t id) {
    if (page == nullptr || tabs_.count(id) != 0) return false;
    auto* tab = new CTabControlTab;
    tab->SetWindow(page);
    tab->SetCaption(caption);
    if (!AttachTabWindow(tab, id)) {
        // A refused tab was not taken over, so it is still this method's to delete.
        delete tab;
        return false;
    }
    return true;
}

// Takes ownership of the tab on success only; after false the caller still owns it. An id already
// in use is refused.
bool CTabControl::AttachTabWindow(CTabControlTab* tab, int32_t id) {
    if (tab == nullptr || tabs_.count(id) != 0) return false;
    // Makes OnSetFocus return early while the tab is half attached.
    rebuilding_ = true;
    tab->owner_ = this;
    tab->id_ = id;
    tabs_.emplace(id, std::unique_ptr<CTabControlTab>(tab));
    order_.push_back(id);
    // A new page starts hidden so that it does not cover the current one; the first tab is then
    // selected, so a filled control has a page to show.
    tab->SetVisible(false);
    if (order_.size() == 1) {
        SelectTab(id);
        Relayout();
    }
    rebuilding_ = false;
    return true;
}

bool CTabControl::RemoveTab(int32_t id) {
    const auto it = tabs_.find(id);
    if (it == tabs_.end()) return false;
    // current_ is a plain pointer into tabs_ and would dangle after the erase.
    if (current_ == it->second.get()) current_ = nullptr;
    tabs_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    // Selection moves to the first remaining tab even when the removed one was not current.
    if (!order_.empty()) SelectTab(order_.front());
    return true;
}

// Drops the tabs without selecting another, so OnTabSelected does not run, which also suits the
// call from the destructor. The result tells whether there were tabs.
bool CTabControl::RemoveAllTabs() {
    rebuilding_ = true;
    const bool any = !tabs_.empty();
    tabs_.clear();
    order_.clear();
    current_ = nullptr;
    rebuilding_ = false;
    return any;
}

CTabControlTab* CTabControl::FindTab(int32_t id) const {
    const auto it = tabs_.find(id);
    return it != tabs_.end() ? it->second.get() : nullptr;
}

ui::Window* CTabControl::GetTabValue(int32_t id) const {
    const CTabControlTab* tab = FindTab(id);
    return tab != nullptr ? tab->GetWindow() : nullptr;
}

// Starts a walk in strip order. The position is one member shared by all callers, so nested walks
// disturb each other, and adding, removing or sorting tabs during a walk shifts what comes next.
CTabControlTab* CTabControl::GetFirstTab() {
    iteration_ = 0;
    return GetNextTab();
}

CTabControlTab* CTabControl::GetNextTab() {
    if (iteration_ < 0 || iteration_ >= GetTabCount()) {
        // From here on GetNextTab keeps returning null until GetFirstTab starts again.
        iteration_ = -1;
        return nullptr;
    }
    return FindTab(order_[iteration_++]);
}

// Returns 0 when nothing matches, which can also be a real id, as after SortTabsByCaption. If
// several tabs hold the window, the last in strip order wins.
int32_t CTabControl::FindTabIdByWindow(const ui::Window* window) const {
    int32_t found = 0;
    if (window == nullptr) return found;
    for (int32_t id : order_) {
        if (FindTab(id)->GetWindow() == window) found = id;
    }
    return found;
}

// An unknown id changes nothing. Selecting the current tab again hides and shows its page and runs
// OnTabSelected once more.
bool CTabControl::SelectTab(int32_t id) {
    CTabControlTab* tab = FindTab(id);
    if (tab == nullptr) return false;
    if (current_ != nullptr) current_->SetVisible(false);
    tab->SetVisible(true);
    // Set before the notification, so a handler that asks for the current tab gets the new one.
    current_ = tab;
    OnTabSelected(tab);
    Invalidate();
    return true;
}

ui::Window* CTabControl::GetCurrentTabWindow() const {
    return current_ != nullptr ? current_->GetWindow() : nullptr;
}

CTabControlTab* CTabControl::HitTestTab(ui::Point point) const {
    for (int32_t id : order_) {
        CTabControlTab* tab = FindTab(id);
        const ui::Rect& r = tab->GetRect();
        // Right and bottom edges are exclusive, and a click in the gap between two tabs hits
        // neither.
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return tab;
    }
    return nullptr;
}

void CTabControl::HideAllPages() {
    for (auto& [id, tab] : tabs_) tab->SetVisible(false);
}

CBrixString CTabControl::GetTabCaption(int32_t id) const {
    const CTabControlTab* tab = FindTab(id);
    return tab != nullptr ? tab->GetCaption() : CBrixString();
}

// Sorts the strip and renumbers the ids from 0, so ids held by callers no longer apply. Tabs 7
// "Trades" and 3 "Alerts" become 1 and 0. Equal captions keep their order.
bool CTabControl::SortTabsByCaption() {
    if (GetTabCount() < 2) return false;
    std::vector<std::unique_ptr<CTabControlTab>> list;
    // Moving the owners leaves null entries in tabs_ until the clear below, so no lookup may run
    // in between. The tab objects stay where they are, which keeps current_ valid.
    for (int32_t id : order_) list.push_back(std::move(tabs_[id]));
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return CompareTextNatural(a->GetCaption(), b->GetCaption()) < 0;
    });
    tabs_.clear();
    order_.clear();
    for (auto& tab : list) {
        const int32_t id = static_cast<int32_t>(order_.size());
        tab->id_ = id;
        order_.push_back(id);
        tabs_.emplace(id, std::move(tab));
    }
    LayoutTabRects();
    Invalidate();
    return true;
}

ui::Rect CTabControl::GetInnerRect() const {
    ui::Rect rect = GetClientRect();
    rect.left += kInnerMargin;
    rect.right -= kInnerMargin;
    return rect;
}

void CTabControl::AdjustBodyRect(ui::Rect& rect) const {
    // Room for the shadow below the body.
    if (border_ && !squareMode_) rect.bottom -= 12;
}

bool CTabControl::LayoutTabs() {
    if (!IsWindow()) return false;
    const ui::Rect r = insetMode_ ? GetInnerRect() : GetClientRect();
    stripRect_ = ui::Rect{r.left, r.top, r.right, r.top + kStripHeight};
    // With a bottom edge of 300 the page area ends at 297, or at 299 in square mode. It has to be
    // set before PositionPages, which reads it.
    pageRect_ = ui::Rect{r.left, r.top + kStripHeight + 1, r.right, r.bottom - 1 - (squareMode_ ? 0 : 2)};
    LayoutTabRects();
    PositionPages();
    Invalidate();
    return true;
}

// The first tab starts at 12 and each next one 10 pixels after the previous right edge.
void CTabControl::LayoutTabRects() {
    int32_t x = 12;
    for (int32_t id : order_) {
        FindTab(id)->Layout(x, 8);
        x += 10;
    }
}

void CTabControl::PositionPages() {
    const ui::Rect& p = pageRect_;
    for (int32_t id : order_) {
        ui::Window* page = FindTab(id)->GetWindow();
        // Hidden pages are moved too, so a page already has its place when its tab is selected.
        if (page == nullptr || !page->IsWindow()) continue;
        ui::Rect to;
        if (insetMode_) {
            to = ui::Rect{p.left + marginLeft_, p.top + marginTop_, p.right - marginRight_, p.bottom - marginBottom_};
        } else if (flatMode_) {
            to = ui::Rect{p.left + 2, p.top + marginTop_ / 2, p.right - 1, p.bottom - (squareMode_ ? 0 : 12)};
        } else {
            // The fraction is cut off: a margin of 22 gives 14.
            const int32_t bottomMargin = static_cast<int32_t>(marginBottom_ / 1.5);
            to = ui::Rect{p.left + marginLeft_, p.top + marginTop_ / 2, p.right - marginRight_, p.bottom - bottomMargin};
        }
        page->MoveWindow(to, false);
    }
}

void CTabControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    ui::Window::OnSize(type, cx, cy);
    LayoutTabs();
}

void CTabControl::OnLButtonDown(uint32_t, ui::Point point) {
    CTabControlTab* tab = HitTestTab(point);
    if (tab != nullptr) {
        HideAllPages();
        // A click on the current tab also goes through SelectTab, so OnTabSelected runs again;
        // ShowTabAt skips that case.
        SelectTab(tab->GetId());
        Invalidate();
    }
    // A click hands the keyboard to the page shown.
    ui::Window* page = GetCurrentTabWindow();
    if (page != nullptr && page->IsWindow()) {
        page->SetFocus();
    } else {
        SetFocus();
    }
}

void CTabControl::OnSetFocus(ui::Window* oldFocus) {
    if (rebuilding_) return;
    ui::Window::OnSetFocus(oldFocus);
    // The focus rectangle is part of the painting, so gaining or losing focus needs a repaint.
    Invalidate();
}

void CTabControl::OnKillFocus(ui::Window* newFocus) {
    ui::Window::OnKillFocus(newFocus);
    Invalidate();
}

// The position in the strip, not the tab's id; -1 when nothing is selected.
int32_t CTabControl::GetCurrentIndex() const {
    for (size_t i = 0; i < order_.size(); ++i) {
        if (current_ != nullptr && order_[i] == current_->GetId()) return static_cast<int32_t>(i);
    }
    return -1;
}

void CTabControl::ShowTabAt(int32_t index) {
    // Ignoring positions out of range is what stops the arrow keys at both ends: Left on the first
    // tab asks for -1. It also covers Home and End on an empty control.
    if (index < 0 || index >= GetTabCount() || index == GetCurrentIndex()) return;
    HideAllPages();
    SelectTab(order_[static_cast<size_t>(index)]);
    Invalidate();
}

void CTabControl::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    const int32_t current = GetCurrentIndex();
    switch (key) {
    case ui::VK_LEFT: ShowTabAt(current - 1); return;
    case ui::VK_RIGHT: ShowTabAt(current + 1); return;
    case ui::VK_HOME: ShowTabAt(0); return;
    case ui::VK_END: ShowTabAt(GetTabCount() - 1); return;
    default: ui::Window::OnKeyDown(key, repeat, flags); return;
    }
}

bool CTabControl::ShowAdjacentPage(bool forward) {
    const int32_t count = GetTabCount();
    if (count == 0 || !IsWindowVisible()) return false;
    // Going back adds count - 1 because % on a negative number would give a negative position.
    // With 3 tabs, back from 0 gives (0 + 2) % 3 = 2.
    const int32_t step = forward ? 1 : count - 1;
    ShowTabAt((std::max(GetCurrentIndex(), 0) + step) % count);
    // The page that had the keyboard may be hidden now.
    SetFocus();
    return true;
}

void CTabControl::DrawLine(ui::DC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ui::COLORREF colour) {
    dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void CTabControl::DrawBody(ui::DC& dc) {
    const ui::Rect client = GetClientRect();
    dc.FillSolidRect(client, GetInactiveTabColour());
    ui::Rect body = flatMode_ ? client : GetInnerRect();
    AdjustBodyRect(body);
    // The strip's lower edge comes from the last LayoutTabs, and the body frame starts there.
    body.top = stripRect_.bottom;
    ui::Rect shade = GetInnerRect();
    AdjustBodyRect(shade);
    const int32_t shadeLeft = shade.left + 1;
    const int32_t shadeRight = shadeLeft + shade.Width();
    // The strip shade, then the body shade down to the body's bottom.
    for (int32_t i = 0; i < 10; ++i) {
        // The tenth line reaches the active tab colour, which is also where the body shade begins,
        // so no seam shows.
        DrawLine(dc, shadeLeft, stripRect_.bottom + 1 + i, shadeRight, stripRect_.bottom + 1 + i,
                 Blend(kStripShadeStart, GetActiveTabColour(), i, 10));
    }
    const int32_t shadeTop = stripRect_.bottom + 11;
    // The last row, shade.bottom - 1, lands on the inactive colour. The minimum of 1 covers a
    // control too low for any row, where the loop does not run.
    const int32_t shadeLines = std::max(shade.bottom - shadeTop, 1);
    for (int32_t y = shadeTop; y < shade.bottom; ++y) {
        DrawLine(dc, shadeLeft, y, shadeRight, y, Blend(GetActiveTabColour(), GetInactiveTabColour(), y - shadeTop, shadeLines));
    }

    dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, kFrameGrey});
    dc.SelectBrush(ui::Brush::Solid(kBodyFill));
    if (squareMode_) {
        dc.Rectangle(body);
        // Square mode has no rounded corners and no shadow; AdjustBodyRect accordingly keeps no
        // room for one.
        return;
    }
    // A rounded frame: the corners' pixels stay the shade's.
    dc.Rectangle(body);
    const int32_t l = body.left;
    const int32_t t = body.top;
    const int32_t r = body.right;
    const int32_t b = body.bottom;
    for (const ui::Point p : {ui::Point{r - 1, t}, ui::Point{r - 1, b - 1}, ui::Point{l, b - 1}}) {
        dc.SetPixel(p.x, p.y, GetInactiveTabColour());
    }
    dc.SetPixel(r - 2, t + 1, kFrameGrey);
    dc.SetPixel(r - 2, b - 2, kFrameGrey);
    dc.SetPixel(l + 1, b - 2, kFrameGrey);
    // The top-left corner is square.
    for (const ui::Point p : {ui::Point{l + 1, t + 1}, ui::Point{l + 2, t + 1}, ui::Point{l + 1, t + 2}}) {
        dc.SetPixel(p.x, p.y, kStripShadeStart);
    }
    for (const ui::Point p : {ui::Point{l, t}, ui::Point{l, t + 1}, ui::Point{l, t + 2}, ui::Point{l + 1, t},
                              ui::Point{l + 2, t}}) {
        dc.SetPixel(p.x, p.y, kFrameGrey);
    }
    // Each shadow row starts and ends one pixel further in than the row above, so the shadow
    // tapers downwards.
    DrawLine(dc, l + 4, b, r - 4, b, kShadow1);
    DrawLine(dc, l + 5, b + 1, r - 5, b + 1, kShadow2);
    DrawLine(dc, l + 6, b + 2, r - 6, b + 2, kShadow3);
    for (const ui::Point p : {ui::Point{l, b - 2}, ui::Point{l, b - 3}, ui::Point{l + 1, b - 1}, ui::Point{l + 2, b - 1},
                              ui::Point{l + 2, b}, ui::Point{l + 3, b}, ui::Point{l + 3, b + 1}, ui::Point{l + 4, b + 1},
                              ui::Point{r - 1, b - 2}, ui::Point{r - 1, b - 3}, ui::Point{r - 2, b - 1},
                              ui::Point{r - 3, b - 1}, ui::Point{r - 3, b}, ui::Point{r - 4, b},
                              ui::Point{r - 4, b + 1}, ui::Point{r - 5, b + 1}}) {
        dc.SetPixel(p.x, p.y, kShadow2);
    }
}

void CTabControl::DrawTabs(ui::DC& dc) {
    // Has to follow DrawBody, because the selected tab's box paints over the body's top edge.
    for (int32_t id : order_) FindTab(id)->Draw(dc);
}

std::vector<ui::ShownPart> CTabControl::GetShownParts() const {
    std::vector<ui::ShownPart> parts;
    for (int32_t id : order_) {
        const CTabControlTab* tab = FindTab(id);
        if (tab != nullptr) {
            parts.push_back(ui::ShownPart{tab->GetCaption(), tab->GetRect(), tab == current_});
        }
    }
    return parts;
}

void CTabControl::OnPaint(ui::DC& dc) {
    if (!IsWindow()) return;
    const ui::Rect client = GetClientRect();
    // An empty client area still gets a bitmap of 1 by 1, while the copy at the end uses the real
    // size.
    ui::MemoryDC buffer(std::max(client.Width(), 1), std::max(client.Height(), 1), GetInactiveTabColour());
    buffer.SelectFont(GetFont().IsNull() ? ui::GetDialogFont() : GetFont());
    DrawBody(buffer);
    DrawTabs(buffer);
    if (HasFocus() && current_ != nullptr && !current_->GetCaption().IsEmpty()) {
        // For a tab at 12, 8, 72, 32 the focus rectangle is 17, 11, 68, 31, inside the tab's
        // outline. It comes last so that nothing paints over it.
        ui::Rect caption = current_->GetRect();
        caption.left += 5;
        caption.top += 3;
        caption.right -= 4;
        caption.bottom -= 1;
        buffer.DrawFocusRect(caption);
    }
    dc.BitBlt(0, 0, client.Width(), client.Height(), buffer, 0, 0);
}
