/*
 * Lays out titled groups of filter controls side by side, shows those that fit and scrolls to the
 * others with two arrows. firstShown_ is the shared scroll position: LayoutGroups turns it into
 * rectangles, and ApplyGroupVisibility then hides each group that does not fit whole. Painting
 * goes through an off-screen buffer, and there UpdateScrollArrows settles which arrows are usable;
 * clicks and mouse moves rely on those flags. A timer polls for a resting cursor and posts
 * kHoverMessage, which leads to the arrow's tooltip. After groups are added or widths set,
 * ApplyGroupVisibility has to run before the result shows.
 */
#include "desktop/ui/view_header_panel.h"

#include <algorithm>

#include "foundation/time/file_time.h"
#include "platform/ui/colour.h"
#include "platform/ui/cursor.h"
#include "platform/ui/resources.h"
#include "platform/ui/text.h"

namespace {

constexpr ui::COLORREF kGradientTop = ui::RGB(254, 254, 254);
constexpr ui::COLORREF kGradientBottom = ui::RGB(238, 238, 244);
constexpr ui::COLORREF kFrame = ui::RGB(169, 177, 184);
constexpr int32_t kGroupGap = 12;

// Row 0 gives `from` and row rows - 1 gives `to`, each channel in integer steps. From 222 to 200
// over 20 rows, row 10 is 222 + (-220 / 19) = 211. A single row returns early, as rows - 1 would
// divide by zero.
ui::COLORREF GradientAt(ui::COLORREF from, ui::COLORREF to, int32_t row, int32_t rows) {
    if (rows <= 1) return from;
    auto mix = [&](int a, int b) { return static_cast<uint8_t>(a + (b - a) * row / (rows - 1)); };
    return ui::RGB(mix(ui::GetRValue(from), ui::GetRValue(to)), mix(ui::GetGValue(from), ui::GetGValue(to)),
                   mix(ui::GetBValue(from), ui::GetBValue(to)));
}

}  // namespace

// ---- Group ----

bool CViewHeaderPanelGroup::AddControl(ui::Window* control) {
    if (control == nullptr) return false;
    // Only the pointer is kept, so the control object must outlive its use by the group.
    controls_.push_back(control);
    return true;
}

void CViewHeaderPanelGroup::ShowControls(bool show) {
    // Every layout comes here: enabling on each would undo a control the
    // owner disabled (a release list while the products are negated).
    const bool coming_or_going = show != controls_shown_;
    // Set after the comparison above, which needs the old state. The flag starts as true, so a
    // first call with true shows the controls without enabling them.
    controls_shown_ = show;
    for (ui::Window* control : controls_) {
        if (!control->IsWindow()) continue;
        if (coming_or_going) control->EnableWindow(show);
        control->ShowWindow(show ? ui::SW_SHOWNORMAL : ui::SW_HIDE);
    }
}

// Controls hidden on their own within a shown group are skipped as well.
void CViewHeaderPanelGroup::RefreshControls() {
    if (!shown_) return;
    for (ui::Window* control : controls_) {
        if (control->IsWindow() && control->IsWindowVisible()) control->Invalidate(true);
    }
}

void CViewHeaderPanelGroup::DrawGroup(ui::DC& dc) {
    if (!shown_ || !framed_ || owner_ == nullptr) return;
    const ui::Rect& r = rect_;
    // The 20 rows run from bottom - 21 to bottom - 2 and stay one pixel inside the sides, which
    // leaves the outermost pixels to the frame.
    for (int32_t i = 0; i < 20; ++i) {
        dc.FillSolidRect(ui::Rect{r.left + 1, r.bottom - kCaptionBandHeight + i, r.right - 1,
                                  r.bottom - kCaptionBandHeight + 1 + i},
                         GradientAt(ui::RGB(222, 224, 231), ui::RGB(200, 202, 206), i, 20));
    }
    dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, kFrame});
    // A hollow brush keeps the rectangle from filling over the caption band just drawn.
    dc.SelectBrush(ui::Brush::Hollow());
    dc.Rectangle(r);
    // Rounded corners, as the frame's corner size 8 gives them.
    const ui::COLORREF corner = ui::RGB(254, 254, 254);
    // The top corner pixels of the frame are painted over in the colour of kGradientTop, so the
    // corners look cut off.
    for (const ui::Point p : {ui::Point{r.left, r.top}, ui::Point{r.right - 1, r.top}}) dc.SetPixel(p.x, p.y, corner);
    // At the foot, three frame-coloured pixels inside each corner thicken the line into a curve.
    for (const ui::Point p : {ui::Point{r.left + 1, r.bottom - 3}, ui::Point{r.left + 1, r.bottom - 2},
                              ui::Point{r.left + 2, r.bottom - 2}, ui::Point{r.right - 2, r.bottom - 3},
                              ui::Point{r.right - 2, r.bottom - 2}, ui::Point{r.right - 3, r.bottom - 2}}) {
        dc.SetPixel(p.x, p.y, kFrame);
    }
    if (!title_.IsEmpty()) {
        const int32_t width = dc.GetTextExtent(title_).cx;
        // Centres the title: in a group from 100 to 220, a 60-pixel title starts at 100 + (120 -
        // 60) / 2 = 130. A title wider than its group starts left of it, but not left of the
        // panel.
        const int32_t x = std::max(r.left + (r.right - r.left - width) / 2, 0);
        dc.SetBkMode(ui::TRANSPARENT);
        dc.SetTextColor(ui::RGB(0, 0, 0));
        dc.TextOut(x, r.bottom - 18, title_);
    }
    // The group's controls are composed over the panel after it paints; asking
    // them to repaint from here would have every repaint of a control that
    // lets the panel show through start another paint of the panel.
}

// ---- Panel ----

CViewHeaderPanel::CViewHeaderPanel() {
    hoverTimer_.SetInterval(kHoverPeriodMs);
    // The callback holds this panel's address, so the timer must be stopped before the panel goes;
    // the destructor does that first.
    hoverTimer_.SetCallback([this] { OnHoverTimer(); });
    hoverTimer_.Enable(false);
}

CViewHeaderPanel::~CViewHeaderPanel() {
    hoverTimer_.Enable(false);
    groups_.clear();
}

bool CViewHeaderPanel::CreatePanel(ui::Window* parent, int32_t id) {
    if (parent == nullptr) return false;
    parent_ = parent;
    id_ = id;
    // The window starts with an empty rectangle; its owner sizes it later. parent_ is already set
    // by then, and FitHeightToControls needs it.
    if (!CreateEx(parent, id, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{})) return false;
    if (!parent->GetFont().IsNull()) SetFont(parent->GetFont());
    // Virtual: the base version loads nothing. With fewer than four images no arrow is drawn, and
    // painting turns scrolling to the left off.
    LoadArrowImages();
    ShowWindow(ui::SW_SHOW);
    return true;
}

// The string id is both the title's resource and the group's key, so a duplicate is refused. The
// new group has no rectangle until the next layout.
bool CViewHeaderPanel::AddGroupWithWidth(int32_t stringId, int32_t width) {
    if (stringId < 1 || FindGroup(stringId) != nullptr) return false;
    groups_.push_back(std::make_unique<CViewHeaderPanelGroup>(this, stringId, width, ui::Resources::String(stringId)));
    return true;
}

// The panel keeps ownership. Groups are held by pointer, so the result stays valid when more
// groups are added.
CViewHeaderPanelGroup* CViewHeaderPanel::FindGroup(int32_t stringId) const {
    for (const auto& group : groups_) {
        if (group->GetStringId() == stringId) return group.get();
    }
    return nullptr;
}

CViewHeaderPanelGroup* CViewHeaderPanel::GetGroupAt(int32_t index) const {
    if (index < 0 || index >= GetGroupCount()) return nullptr;
    return groups_[index].get();
}

// The result tells whether there are groups, not whether a control was repainted.
bool CViewHeaderPanel::RefreshGroupControls() {
    for (const auto& group : groups_) group->RefreshControls();
    return !groups_.empty();
}

// Used for drawing, for clicks and for hovering alike, so an override moves all three together. In
// a client area 100 high the arrow spans 38 to 62.
ui::Rect CViewHeaderPanel::GetScrollLeftRect() const {
    const ui::Rect client = GetClientRect();
    const int32_t middle = client.Height() / 2;
    return ui::Rect{client.left, middle - kArrowHeight / 2, client.left + kArrowWidth, middle + kArrowHeight / 2};
}

ui::Rect CViewHeaderPanel::GetScrollRightRect() const {
    const ui::Rect client = GetClientRect();
    const int32_t middle = client.Height() / 2;
    return ui::Rect{client.right - kArrowWidth, middle - kArrowHeight / 2, client.right, middle + kArrowHeight / 2};
}

ui::Rect CViewHeaderPanel::GetGroupsRect() const {
    ui::Rect rect = GetClientRect();
    rect.left += 12;
    rect.right -= 12;
    rect.top += 5;
    rect.bottom -= 5;
    return rect;
}

// Sets rectangles only; visibility is left to ApplyGroupVisibility. Groups before firstShown_ keep
// their old rectangles, and later ones may run past the right edge.
bool CViewHeaderPanel::LayoutGroups() {
    if (!IsWindow()) return false;
    const ui::Rect area = GetGroupsRect();
    // The side margin of 12 is narrower than the 14-pixel arrow; 4 more pixels start the groups at
    // 16, clear of it.
    int32_t x = area.left + (canScrollLeft_ ? 4 : 0);
    for (int32_t i = firstShown_; i < GetGroupCount(); ++i) {
        CViewHeaderPanelGroup& group = *groups_[i];
        group.SetRect(ui::Rect{x, area.top, x + group.GetWidth(), area.bottom});
        x = group.GetRect().right + kGroupGap;
    }
    return true;
}

int32_t CViewHeaderPanel::GetEvenGroupWidth() const {
    if (groups_.empty()) return 0;
    const int32_t count = GetGroupCount();
    // With a client width of 424 the area is 400, and three groups get (400 - 24) / 3 = 125 each.
    // The pixel left over stays unused at the right.
    return std::max((GetGroupsRect().Width() - (count - 1) * kGroupGap) / count, 0);
}

int32_t CViewHeaderPanel::GetWidthForGroups(int32_t group_width) const {
    const int32_t count = GetGroupCount();
    // Taken from GetGroupsRect, so a subclass with other margins is still measured correctly. With
    // margins of 24, three groups of 125 need 24 + 375 + 24 = 423.
    const int32_t margins = GetClientRect().Width() - GetGroupsRect().Width();
    return margins + count * group_width + std::max(count - 1, 0) * kGroupGap;
}

bool CViewHeaderPanel::ApplyGroupVisibility() {
    // The groups and arrows may change under the mouse, so the highlight is dropped until the next
    // mouse move.
    leftHot_ = false;
    rightHot_ = false;
    LayoutGroups();
    const ui::Rect area = GetGroupsRect();
    for (int32_t i = 0; i < GetGroupCount(); ++i) {
        CViewHeaderPanelGroup& group = *groups_[i];
        // The index is tested too, because a group scrolled off to the left still has the
        // rectangle of an earlier layout. A group that fits only in part is hidden whole.
        const bool shown = i >= firstShown_ && group.GetRect().left >= area.left && group.GetRect().right <= area.right;
        group.SetShown(shown);
        group.ShowControls(shown);
    }
    return true;
}

// Takes the tallest span from the top of a group's highest control to the bottom of its lowest and
// adds 56. Controls at 30 to 52 and 60 to 82 span 52, so the panel becomes 108 high.
bool CViewHeaderPanel::FitHeightToControls() {
    if (!IsWindow() || parent_ == nullptr || groups_.empty()) return false;
    int32_t height = 0;
    for (const auto& group : groups_) {
        // These start values leave top above bottom when no control has a window, and the group
        // then does not count.
        int32_t top = INT32_MAX;
        int32_t bottom = INT32_MIN;
        for (ui::Window* control : group->GetControls()) {
            if (!control->IsWindow()) continue;
            ui::Rect r = control->GetWindowRect();
            ScreenToClient(r);
            top = std::min(top, r.top);
            bottom = std::max(bottom, r.bottom);
        }
        if (top < bottom) height = std::max(height, bottom - top);
    }
    ui::Rect rect = GetWindowRect();
    // A child window is placed in its parent's coordinates, hence the conversion from the screen.
    parent_->ScreenToClient(rect);
    MoveWindow(rect.left, rect.top, rect.Width(), height + 56, false);
    ApplyGroupVisibility();
    Invalidate();
    return true;
}

bool CViewHeaderPanel::CreateFonts() {
    ui::LogFont description;
    description.face = "MS Shell Dlg";
    description.height = 14;
    description.weight = ui::FW_NORMAL;
    ui::Font font;
    if (!font.Create(description)) return false;
    // Replaced only once the new font exists; on failure the panel keeps its present one. Label
    // widths change with it, so owners that place controls by them must measure again.
    font_ = font;
    SetFont(font_);
    Invalidate();
    return true;
}

// Brings groups back from the left when the last group is shown with room to its right, as after
// widening. With 250 pixels free and earlier groups 100 wide, each needs 112: two come back and 26
// remain. Returns true only if the position changed; it neither invalidates the panel nor calls
// OnGroupsScrolled.
bool CViewHeaderPanel::ScrollBackToFill() {
    if (!IsWindow() || firstShown_ <= 0 || groups_.empty() || !groups_.back()->IsShown()) return false;
    int32_t free = GetGroupsRect().right - groups_.back()->GetRect().right;
    if (free <= 0) return false;
    const int32_t before = firstShown_;
    for (int32_t i = firstShown_ - 1; i >= 0; --i) {
        const int32_t need = groups_[i]->GetWidth() + kGroupGap;
        if (need >= free) break;
        firstShown_ = i;
        free -= need;
    }
    if (firstShown_ == before) return false;
    ApplyGroupVisibility();
    return true;
}

// Draws the arrows and refreshes both scroll flags on the way, so the flags are as old as the last
// paint or scroll click. The result is the left flag only.
bool CViewHeaderPanel::UpdateScrollArrows(ui::DC& dc) {
    const bool wasLeft = canScrollLeft_;
    canScrollLeft_ = false;
    if (firstShown_ > 0 && arrowImages_.size() >= 4) {
        const ui::Rect r = GetScrollLeftRect();
        dc.DrawImage(r.left, r.top, arrowImages_[leftHot_ ? 2 : 0]);
        canScrollLeft_ = true;
    }
    canScrollRight_ = false;
    // One hidden group after the first is enough for the right arrow. Unlike the left flag, this
    // one is set even without images.
    for (int32_t i = firstShown_ + 1; i < GetGroupCount(); ++i) {
        if (!groups_[i]->IsShown()) {
            if (arrowImages_.size() >= 4) {
                const ui::Rect r = GetScrollRightRect();
                dc.DrawImage(r.left, r.top, arrowImages_[rightHot_ ? 3 : 1]);
            }
            canScrollRight_ = true;
            break;
        }
    }
    // Only a change asks for another paint; the next one finds the flag settled, so painting does
    // not repeat endlessly.
    if (wasLeft != canScrollLeft_) {
        // The left arrow takes room from the groups: lay them out again and
        // paint once more.
        LayoutGroups();
        Invalidate();
    }
    return canScrollLeft_;
}

void CViewHeaderPanel::DrawVerticalGradient(ui::DC& dc, const ui::Rect& rect, ui::COLORREF top, ui::COLORREF bottom) {
    const int32_t rows = rect.Height();
    for (int32_t i = 0; i < rows; ++i) {
        dc.FillSolidRect(ui::Rect{rect.left, rect.top + i, rect.right, rect.top + i + 1}, GradientAt(top, bottom, i, rows));
    }
}

void CViewHeaderPanel::DrawBottomBorder(ui::DC& dc) {
    const ui::Rect client = GetClientRect();
    dc.FillSolidRect(ui::Rect{client.left, client.bottom - 2, client.right, client.bottom - 1}, ui::RGB(172, 175, 183));
    dc.FillSolidRect(ui::Rect{client.left, client.bottom - 1, client.right, client.bottom}, ui::RGB(211, 214, 218));
}

// The order matters: the gradient covers everything, and the arrows come last so that they lie
// over the groups.
void CViewHeaderPanel::RenderPanel(ui::DC& dc) {
    dc.SelectFont(GetFont().IsNull() ? ui::GetDialogFont() : GetFont());
    DrawVerticalGradient(dc, GetClientRect(), kGradientTop, kGradientBottom);
    for (const auto& group : groups_) group->DrawGroup(dc);
    DrawBottomBorder(dc);
    UpdateScrollArrows(dc);
}

void CViewHeaderPanel::OnPaint(ui::DC& dc) {
    if (!selfPaint_) return;
    const ui::Rect client = GetClientRect();
    // An empty client area has nothing to show, and no buffer is made for it.
    if (client.Width() < 1 || client.Height() < 1) return;
    ui::MemoryDC buffer(client.Width(), client.Height(), ui::GetSysColor(ui::COLOR_BTNFACE));
    RenderPanel(buffer);
    // Labels go into the buffer after the panel's own drawing, which would otherwise cover them,
    // and reach the screen in the same copy.
    OnDrawLabels(buffer);
    dc.BitBlt(0, 0, client.Width(), client.Height(), buffer, 0, 0);
}

ui::Font CViewHeaderPanel::GetLabelFont() const { return GetFont().IsNull() ? ui::GetDialogFont() : GetFont(); }

int32_t CViewHeaderPanel::GetLabelWidth(int32_t stringId) const {
    return stringId < 1 ? 0 : GetLabelWidth(ui::Resources::String(stringId));
}

int32_t CViewHeaderPanel::GetLabelWidth(const CBrixString& text) const {
    // Measured in the font DrawLabel selects, so that the two agree.
    return text.IsEmpty() ? 0 : GetLabelFont().GetTextWidth(ui::ToQString(text));
}

// Mind the order: y comes before x, and swapped arguments would still compile.
bool CViewHeaderPanel::DrawLabel(ui::DC& dc, const CBrixString& text, int32_t y, int32_t x, ui::COLORREF colour) {
    if (text.IsEmpty()) return false;
    dc.SelectFont(GetLabelFont());
    dc.SetTextColor(colour);
    dc.SetBkMode(ui::TRANSPARENT);
    return dc.TextOut(x, y, text);
}

bool CViewHeaderPanel::DrawStringIdLabel(ui::DC& dc, int32_t stringId, int32_t y, int32_t x, ui::COLORREF colour) {
    if (stringId < 1) return false;
    return DrawLabel(dc, ui::Resources::String(stringId), y, x, colour);
}

// Moves the group rectangles but shows or hides nothing; ApplyGroupVisibility does that.
void CViewHeaderPanel::OnSize(int32_t type, int32_t cx, int32_t cy) {
    ui::Window::OnSize(type, cx, cy);
    LayoutGroups();
}

// With tracking off, the next tick records a new position and start time, so the full rest period
// begins again.
void CViewHeaderPanel::RestartHoverTracking() {
    hoverTracking_ = false;
    hoverStart_ = GetCurrentFileTime();
    hoverCursor_ = ui::Point{0, 0};
}

void CViewHeaderPanel::OnLButtonDown(uint32_t, ui::Point point) {
    if (tooltipShown_) HideTooltip();
    RestartHoverTracking();
    hoverTimer_.Enable(true);
    lastHoverPoint_ = ui::Point{0, 0};
    if (canScrollLeft_ && GetScrollLeftRect().Contains(point)) {
        firstShown_ = std::max(firstShown_ - 1, 0);
    } else if (canScrollRight_ && GetScrollRightRect().Contains(point)) {
        // The last group can become the first shown, but the position never passes it.
        firstShown_ = std::min(firstShown_ + 1, std::max(GetGroupCount() - 1, 0));
    } else {
        return;
    }
    // Set before the layout, which reads it to make room for the arrow. The hook below then sees
    // the new rectangles and visibility.
    canScrollLeft_ = firstShown_ > 0;
    ApplyGroupVisibility();
    OnGroupsScrolled();
    Invalidate();
}

void CViewHeaderPanel::OnMouseMove(uint32_t, ui::Point point) {
    // lastHoverPoint_ holds the place where the hover message was accepted, else (0, 0). A mouse
    // event at that same place therefore leaves the tooltip up, while a real move hides it and
    // restarts the wait.
    if (point.x != lastHoverPoint_.x || point.y != lastHoverPoint_.y) {
        HideTooltip();
        RestartHoverTracking();
        hoverTimer_.Enable(true);
        lastHoverPoint_ = ui::Point{0, 0};
    }
    const bool wasLeft = leftHot_;
    const bool wasRight = rightHot_;
    if (canScrollLeft_) leftHot_ = GetScrollLeftRect().Contains(point);
    if (canScrollRight_) rightHot_ = GetScrollRightRect().Contains(point);
    if (wasLeft != leftHot_ || wasRight != rightHot_) OnArrowHotChanged();
}

bool CViewHeaderPanel::ResetHover() {
    HideTooltip();
    RestartHoverTracking();
    hoverTimer_.Enable(true);
    lastHoverPoint_ = ui::Point{0, 0};
    // Read before the flags are cleared, so the hook runs only when an arrow really was hot.
    const bool wasHot = IsArrowHot();
    leftHot_ = false;
    rightHot_ = false;
    if (wasHot) OnArrowHotChanged();
    return true;
}

// The first tick records the cursor and later ones compare with it; a move starts over. With ticks
// 500 ms apart, the message goes out about three ticks after the recording one.
void CViewHeaderPanel::OnHoverTimer() {
    if (!hoverTooltips_) return;
    const ui::Point cursor = ui::GetCursorPos();
    if (!hoverTracking_) {
        hoverTracking_ = true;
        hoverCursor_ = cursor;
        hoverStart_ = GetCurrentFileTime();
        return;
    }
    if (cursor.x != hoverCursor_.x || cursor.y != hoverCursor_.y) {
        RestartHoverTracking();
        return;
    }
    if (GetCurrentFileTime() - hoverStart_ < kHoverDelay) return;
    // Packs x into the low 16 bits and y into the next 16. The masks keep a negative x from
    // spilling into y: -5 becomes 0xFFFB, and the int16_t cast in OnMessage turns it back into -5.
    const int64_t packed = (static_cast<int64_t>(cursor.x) & 0xFFFF) | ((static_cast<int64_t>(cursor.y) & 0xFFFF) << 16);
    PostMessage(kHoverMessage, 0, packed);
    RestartHoverTracking();
}

int64_t CViewHeaderPanel::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    if (message != kHoverMessage) return ui::Window::OnMessage(message, w, l);
    // The message was posted, so the mouse may have left the arrow or a tooltip may have appeared
    // since; both are checked again here.
    if (tooltipShown_ || !IsArrowHot()) return 0;
    ui::Point point{static_cast<int16_t>(l & 0xFFFF), static_cast<int16_t>((l >> 16) & 0xFFFF)};
    ScreenToClient(point);
    const ui::Rect hot = leftHot_ ? GetScrollLeftRect() : GetScrollRightRect();
    if (!hot.Contains(point)) return 0;
    // Kept in client coordinates, as OnMouseMove compares it with its own point.
    lastHoverPoint_ = point;
    ui::Point screen;
    ShowArrowTooltip(&screen);
    return 0;
}

bool CViewHeaderPanel::ShowArrowTooltip(ui::Point* screen) {
    // Stops the polling even when no tooltip follows; a mouse move, a click or ResetHover starts
    // it again.
    hoverTimer_.Enable(false);
    if (!IsArrowHot()) return false;
    if (tooltipShown_) HideTooltip();
    const CBrixString& text = leftHot_ ? leftTooltip_ : rightTooltip_;
    if (text.IsEmpty()) return false;
    const ui::Rect hot = leftHot_ ? GetScrollLeftRect() : GetScrollRightRect();
    // The tooltip is anchored at the arrow's lower right corner, in screen coordinates.
    ui::Point corner{hot.right, hot.bottom};
    ClientToScreen(corner);
    if (screen != nullptr) *screen = corner;
    return ShowTooltip(text, corner);
}

// Only records the text, place and state; no window is opened here.
bool CViewHeaderPanel::ShowTooltip(const CBrixString& text, ui::Point screen) {
    tooltipText_ = text;
    tooltipPoint_ = screen;
    tooltipShown_ = true;
    return true;
}
