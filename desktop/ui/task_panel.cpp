/*
 * Draws and runs a scrolling panel of collapsible groups that hold command items and nested
 * sub-groups. Painting is also the layout pass: each Draw records the rectangles that hit testing,
 * the focus frame, keyboard scrolling and GetShownParts read afterwards. When expansion or size
 * changes, Recalc measures the content from the flags, shows or hides the scroll bar and clamps
 * the scroll position, and a repaint then places everything again. Clicks and the Return key both
 * end in ChooseItem or ToggleGroup, and a group that holds the selected item is not toggled. A
 * timer plays opening and closing one step per tick, through the visible flags of the items.
 */
#include "desktop/ui/task_panel.h"

#include <algorithm>

#include "desktop/ui/task_panel_control_container.h"
#include "platform/ui/cursor.h"
#include "platform/ui/resources.h"
#include "platform/ui/text.h"

namespace {

// Each nesting level moves a sub-group this many pixels to the right; DrawHeader takes the same
// amount off the width again.
constexpr int32_t kNestIndent = 12;

// The right and bottom edges are outside, so touching rectangles never both match. An empty
// rectangle contains nothing, which makes an item whose rectangle was reset impossible to hit.
bool Contains(const ui::Rect& r, ui::Point p) {
    return r.Width() > 0 && r.Height() > 0 && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Text without a line break comes back whole; "Open\nOpens a file" gives "Open".
CBrixString FirstLine(const CBrixString& text) {
    const QString all = ui::ToQString(text);
    const qsizetype at = all.indexOf(QLatin1Char('\n'));
    return at < 0 ? text : ui::FromQString(all.left(at));
}

// A filled call paints outline and inside in one colour. A hollow call leaves the inside alone, so
// callers fill first and then outline over it. The pen and brush stay selected in the DC
// afterwards.
void Frame(ui::DC& dc, const ui::Rect& r, ui::COLORREF colour, bool filled) {
    dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
    dc.SelectBrush(filled ? ui::Brush::Solid(colour) : ui::Brush::Hollow());
    dc.Rectangle(r);
}

}  // namespace

// ---- Items ----

bool CTaskPanelItem::Draw(ui::DC& dc, int32_t x, int32_t y) {
    if (group == nullptr || group->GetPanel() == nullptr || !visible) return false;
    CTaskPanelBase& panel = *group->GetPanel();
    // Kept for HitTestItem, PlaceRect and GetShownParts, which work from the last drawn position.
    rect = ui::Rect{x, y, x + panel.GetAvailableWidth(), y + height};
    // Disabled wins over selected, and selected over hot.
    ui::COLORREF colour = panel.itemTextColour;
    if (!enabled) colour = panel.disabledItemTextColour;
    else if (selected) colour = panel.selectedItemTextColour;
    else if (hot) colour = panel.hotItemTextColour;
    // The bar takes its left and right edges from the group's extent, so DrawHeader must have run
    // for the group in the same pass. It reaches 2 pixels above and below the row.
    if (selected) {
        const ui::Rect& extent = group->GetExtentRect();
        const ui::Rect bar{extent.left, rect.top - 2, extent.right, rect.bottom + 2};
        Frame(dc, bar, ui::RGB(198, 255, 179), true);
        Frame(dc, bar, ui::RGB(47, 185, 0), false);
    }
    // An item without image is not drawn and takes no room.
    if (!panel.DrawItemImage(dc, x, y, image)) {
        // With an empty rectangle the item cannot be hit by the mouse.
        rect = ui::Rect{};
        return false;
    }
    // The previous font is put back below, because the same DC goes on to draw the other rows.
    const ui::Font old = dc.SelectFont(panel.MakeFont(selected && panel.boldSelected, hot && !selected && panel.underlineHot));
    const int32_t textHeight = dc.GetTextExtent(text).cy;
    // Centres the text in the row: a height of 16 and text 12 high start it at y + 2. Text taller
    // than the row starts at y instead of above it.
    const int32_t textY = textHeight < height ? y + (height - textHeight) / 2 : y;
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(colour);
    const bool drawn = dc.TextOut(x + panel.GetImageWidth() + 5, textY, text);
    dc.SelectFont(old);
    return drawn;
}

// ---- Groups ----

CTaskPanelItem* CTaskPanelGroup::FindItem(int32_t command) const {
    // Looks at this group's own items and does not go into sub-groups.
    for (const auto& item : items_) {
        if (item->command == command) return item.get();
    }
    return nullptr;
}

// A command is unique within its group: adding it again returns the existing item with its old
// text and image. Empty text gives null. Items are held by pointer, so a returned address stays
// valid while the list grows.
CTaskPanelItem* CTaskPanelGroup::AddItem(const CBrixString& text, int32_t command, int32_t image) {
    if (text.IsEmpty()) return nullptr;
    if (CTaskPanelItem* existing = FindItem(command)) return existing;
    auto item = std::make_unique<CTaskPanelItem>();
    item->group = this;
    item->text = text;
    item->command = command;
    item->image = image;
    items_.push_back(std::move(item));
    return items_.back().get();
}

// The command number doubles as the id of the string resource that names the item.
CTaskPanelItem* CTaskPanelGroup::AddItemByStringId(int32_t command, int32_t image) {
    return AddItem(FirstLine(ui::Resources::String(command)), command, image);
}

// Titles of sibling sub-groups are compared by hash, and a repeated one gives null, not the
// existing group as AddItem would for an item. The new sub-group takes over this group's header
// height.
CTaskPanelGroup* CTaskPanelGroup::AddSubGroup(const CBrixString& title) {
    if (title.IsEmpty()) return nullptr;
    for (const auto& sub : subGroups_) {
        if (sub->title_.GetHash() == title.GetHash()) return nullptr;
    }
    subGroups_.push_back(std::make_unique<CTaskPanelGroup>(panel_, this, title, headerHeight_));
    return subGroups_.back().get();
}

CTaskPanelGroup* CTaskPanelGroup::AddSubGroupByStringId(int32_t stringId) {
    return AddSubGroup(FirstLine(ui::Resources::String(stringId)));
}

// A group with a selected item at any depth keeps its state. With recursive set, its sub-groups
// are still visited, but a sub-group that holds the selection is skipped together with everything
// below it.
void CTaskPanelGroup::SetExpanded(bool expanded, bool recursive) {
    if (FindSelectedItem(true) == nullptr) expanded_ = expanded;
    if (!recursive) return;
    for (const auto& sub : subGroups_) {
        if (sub->FindSelectedItem(true) == nullptr) sub->SetExpanded(expanded, true);
    }
}

// Checks the group's own items first, then goes depth first through the sub-groups if recursive is
// set.
CTaskPanelItem* CTaskPanelGroup::FindSelectedItem(bool recursive) const {
    for (const auto& item : items_) {
        if (item->selected) return item.get();
    }
    if (recursive) {
        for (const auto& sub : subGroups_) {
            if (CTaskPanelItem* item = sub->FindSelectedItem(true)) return item;
        }
    }
    return nullptr;
}

// Height below the header, worked out without drawing; a collapsed group counts 0. With a first
// gap of 8, an item gap of 4 and three items 16 high, the items take 8+16+4+16+4+16 = 64. Each
// sub-group adds the spacing, its header and its own content.
int32_t CTaskPanelGroup::GetContentHeight() const {
    if (!expanded_ || panel_ == nullptr) return 0;
    int32_t height = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        height += (i == 0 ? panel_->GetFirstItemGap() : panel_->GetItemGap()) + items_[i]->height;
    }
    for (const auto& sub : subGroups_) {
        height += panel_->GetGroupSpacing() + sub->headerHeight_ + sub->GetContentHeight();
    }
    return height;
}

// A top-level group has no parent and so has depth 0.
int32_t CTaskPanelGroup::GetDepth() const {
    int32_t depth = 0;
    for (const CTaskPanelGroup* g = parent_; g != nullptr; g = g->parent_) ++depth;
    return depth;
}

bool CTaskPanelGroup::DrawHeader(ui::DC& dc, int32_t x, int32_t y) {
    if (panel_ == nullptr) return false;
    // x already includes the indent of each level, so subtracting it again lines up the right
    // edges at every depth. With an available width of 200 and a margin of 5, a top-level header
    // ends at 5+200-12 = 193 and a sub-group's at 17+200-12-12 = 193.
    const int32_t right = x + panel_->GetAvailableWidth() - kNestIndent * GetDepth() - kNestIndent;
    const ui::Rect header{x, y, right, y + headerHeight_};
    Frame(dc, header, active_ ? ui::RGB(255, 239, 187) : ui::RGB(240, 240, 240), true);
    Frame(dc, header, active_ ? ui::RGB(229, 195, 101) : ui::RGB(206, 212, 223), false);
    const std::vector<QImage>& glyphs = panel_->GetGroupGlyphs();
    // The first glyph marks an expanded group and the second a collapsed one; with fewer than two
    // loaded, neither is drawn.
    if (glyphs.size() >= 2) dc.DrawImage(x + 5, y + (headerHeight_ - 9) / 2, glyphs[expanded_ ? 0 : 1]);
    const ui::Font old = dc.SelectFont(panel_->MakeFont(true, false));
    const int32_t textHeight = dc.GetTextExtent(title_).cy;
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(ui::RGB(0, 0, 0));
    const bool drawn = dc.TextOut(x + 19, textHeight < headerHeight_ ? y + (headerHeight_ - textHeight) / 2 : y, title_);
    dc.SelectFont(old);
    headerRect_ = header;
    // The extent starts again as the bare header on each pass; Draw then moves its bottom down as
    // items and sub-groups are drawn.
    extentRect_ = header;
    return drawn;
}

// Draws the header, then the items, then the sub-groups, each placed below what was drawn before.
// The result speaks for the header's title alone, not for the content.
bool CTaskPanelGroup::Draw(ui::DC& dc, int32_t x, int32_t y) {
    const bool drawn = DrawHeader(dc, x, y);
    if (!expanded_ || panel_ == nullptr) return drawn;
    int32_t next = headerRect_.bottom;
    if (!items_.empty()) {
        next += panel_->GetFirstItemGap();
        for (const auto& item : items_) {
            if (!item->visible) continue;
            // An item that reports false leaves next where it was, so the following item takes its
            // place. With the header's bottom at 25, a first gap of 8, an item gap of 4 and items
            // 16 high, the rows start at 33 and 53.
            if (item->Draw(dc, x + panel_->GetItemIndent(), next)) {
                extentRect_.bottom = item->rect.bottom;
                next = item->rect.bottom + panel_->GetItemGap();
            }
        }
    }
    for (const auto& sub : subGroups_) {
        next += panel_->GetGroupSpacing();
        if (sub->Draw(dc, x + kNestIndent, next)) {
            DrawConnector(dc, *sub);
            // The sub-group's extent covers its own drawn content, so the next sub-group starts
            // below the whole branch.
            next = sub->extentRect_.bottom;
            extentRect_.bottom = next;
        }
    }
    return drawn;
}

// Draws a short line from the sub-group's header to the left, and a vertical one from the bottom
// of this header down to it. Both header rectangles must be from the current pass, which is why
// Draw calls this after the sub-group has been drawn.
void CTaskPanelGroup::DrawConnector(ui::DC& dc, const CTaskPanelGroup& sub) {
    const int32_t mid = (sub.headerRect_.top + sub.headerRect_.bottom) / 2;
    const int32_t lx = headerRect_.left + 3;
    dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, ui::RGB(206, 212, 223)});
    dc.MoveTo(sub.headerRect_.left - 1, mid);
    dc.LineTo(lx, mid);
    dc.MoveTo(lx, headerRect_.bottom);
    dc.LineTo(lx, mid);
}

// ---- Panel ----

CTaskPanelBase::CTaskPanelBase() {
    // F6 reaches the task panel as one pane of its window.
    SetPane(true);
    // The timer is set up but left off; ExpandGroup and CollapseGroup start it.
    animationTimer_.SetInterval(kAnimationPeriodMs);
    animationTimer_.SetCallback([this] { OnAnimationTimer(); });
    animationTimer_.Enable(false);
}

CTaskPanelBase::~CTaskPanelBase() {
    // The callback captures this and steps through groups, so the timer stops before the groups
    // are freed.
    animationTimer_.Enable(false);
    RemoveAllGroups();
}

// Needs a parent, and a container set beforehand because the base width is read from it. The
// result is that of BuildGroups; the window and scroll bar are set up even when that is false.
bool CTaskPanelBase::Create(ui::Window* parent, int32_t id) {
    if (parent == nullptr || container_ == nullptr) return false;
    if (!CreateEx(parent, id, ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_TABSTOP, ui::Rect{})) return false;
    margin_ = 5;
    // The width without the scroll bar; UpdateScrollBar adds the bar's width to it.
    baseWidth_ = container_->GetTaskPanelWidth();
    const bool result = BuildGroups();
    MeasureContent();
    scrollBar_.CreateControl(this, kScrollBarId, ui::WS_CHILD | ui::WS_VISIBLE | ui::SBS_VERT,
                             ui::Rect{0, 0, kScrollBarWidth, 10}, CBrixString());
    // Set before Recalc so that, when the content fits, UpdateScrollBar sees a change from shown
    // to hidden and gives the container its width without the bar.
    scrollBarShown_ = true;
    PlaceScrollBar();
    Recalc();
    return result;
}

// Top-level titles must be unique and not empty, otherwise the result is null. The image height
// serves as the header height.
CTaskPanelGroup* CTaskPanelBase::AddGroup(const CBrixString& title) {
    if (title.IsEmpty() || FindGroupByTitle(title) != nullptr) return nullptr;
    groups_.push_back(std::make_unique<CTaskPanelGroup>(this, nullptr, title, imageHeight_));
    return groups_.back().get();
}

CTaskPanelGroup* CTaskPanelBase::AddGroupByStringId(int32_t stringId) {
    return AddGroup(FirstLine(ui::Resources::String(stringId)));
}

bool CTaskPanelBase::AddItem(CTaskPanelGroup* group, int32_t command, int32_t image) {
    if (group == nullptr) return false;
    CTaskPanelItem* item = group->AddItemByStringId(command, image);
    if (item == nullptr) return false;
    // The height is set here and not by the group, so an item added to the group directly does not
    // get the panel's image height. A repeated command counts as success, with its existing item
    // given the height.
    item->height = imageHeight_;
    return true;
}

// The key is the full 64-bit hash of the title, and only top-level groups are searched.
CTaskPanelGroup* CTaskPanelBase::FindGroup(uint64_t key) const {
    for (const auto& group : groups_) {
        if (group->GetTitle().GetHash() == key) return group.get();
    }
    return nullptr;
}

CTaskPanelGroup* CTaskPanelBase::FindGroupByTitle(const CBrixString& title) const {
    if (title.IsEmpty()) return nullptr;
    return FindGroup(title.GetHash());
}

CTaskPanelGroup* CTaskPanelBase::GetGroupAt(int32_t index) const {
    if (index < 0 || index >= GetGroupCount()) return nullptr;
    return groups_[index].get();
}

bool CTaskPanelBase::RemoveAllGroups() {
    const bool any = !groups_.empty();
    // The timer and the raw pointers to the animated group and the selected and hot items are
    // cleared before the groups that own those objects are destroyed.
    animationTimer_.Enable(false);
    animationGroup_ = nullptr;
    animationSteps_ = 0;
    selectedItem_ = nullptr;
    hotItem_ = nullptr;
    groups_.clear();
    return any;
}

// Searches each top-level group and its direct sub-groups, and returns the first match in display
// order of the groups.
CTaskPanelItem* CTaskPanelBase::FindItem(int32_t command) const {
    for (const auto& group : groups_) {
        if (CTaskPanelItem* item = group->FindItem(command)) return item;
        for (const auto& sub : group->GetSubGroups()) {
            if (CTaskPanelItem* item = sub->FindItem(command)) return item;
        }
    }
    return nullptr;
}

namespace {

CTaskPanelItem* HitItemIn(const CTaskPanelGroup& group, ui::Point point) {
    // Items of a collapsed group keep the rectangles of their last drawing, so without this test
    // they could be hit while not shown.
    if (!group.IsExpanded()) return nullptr;
    for (const auto& item : group.GetItems()) {
        if (Contains(item->rect, point)) return item.get();
    }
    for (const auto& sub : group.GetSubGroups()) {
        if (CTaskPanelItem* item = HitItemIn(*sub, point)) return item;
    }
    return nullptr;
}

CTaskPanelGroup* HitHeaderIn(CTaskPanelGroup& group, ui::Point point) {
    // The header is tested before the expanded flag, because a collapsed group must still be
    // clickable to open it.
    if (Contains(group.GetHeaderRect(), point)) return &group;
    if (!group.IsExpanded()) return nullptr;
    for (const auto& sub : group.GetSubGroups()) {
        if (CTaskPanelGroup* hit = HitHeaderIn(*sub, point)) return hit;
    }
    return nullptr;
}

// Resets flags only; the panel's selectedItem_ pointer is left to the caller.
void ClearGroup(CTaskPanelGroup& group) {
    group.SetActive(false);
    for (const auto& item : group.GetItems()) item->selected = false;
    for (const auto& sub : group.GetSubGroups()) ClearGroup(*sub);
}

void CollapseUnselectedBelow(CTaskPanelGroup& group) {
    for (const auto& sub : group.GetSubGroups()) {
        if (sub->FindSelectedItem(true) == nullptr) sub->SetExpandedFlag(false);
        // Goes on into a sub-group that holds the selection too, so that its unselected branches
        // close while the selected one stays open.
        CollapseUnselectedBelow(*sub);
    }
}

}  // namespace

CTaskPanelItem* CTaskPanelBase::HitTestItem(ui::Point point) const {
    for (const auto& group : groups_) {
        if (CTaskPanelItem* item = HitItemIn(*group, point)) return item;
    }
    return nullptr;
}

CTaskPanelGroup* CTaskPanelBase::HitTestGroupHeader(ui::Point point) const {
    for (const auto& group : groups_) {
        if (CTaskPanelGroup* hit = HitHeaderIn(*group, point)) return hit;
    }
    return nullptr;
}

// Clears the flags through the whole tree but not selectedItem_, which SelectItem and ChooseItem
// set right after calling this.
bool CTaskPanelBase::ClearSelection() {
    if (groups_.empty()) return false;
    for (const auto& group : groups_) ClearGroup(*group);
    return true;
}

// Marks the item and its group without running the command or opening the group. ChooseItem is the
// path that runs the command.
bool CTaskPanelBase::SelectItem(int32_t command) {
    CTaskPanelItem* item = FindItem(command);
    if (item == nullptr) return false;
    if (item->group != nullptr) {
        ClearSelection();
        item->group->SetActive(true);
    }
    item->selected = true;
    item->hot = false;
    // The item's hot flag and hotItem_ are cleared together, since OnMouseMove compares against
    // the pointer.
    if (hotItem_ == item) hotItem_ = nullptr;
    selectedItem_ = item;
    Invalidate();
    return true;
}

bool CTaskPanelBase::ClearSelectedItem() {
    if (selectedItem_ == nullptr) return false;
    selectedItem_->selected = false;
    selectedItem_ = nullptr;
    Invalidate();
    return true;
}

bool CTaskPanelBase::SetItemEnabled(int32_t groupKey, int32_t command, bool enabled) {
    // Group keys are the titles' hashes; a 32-bit key names the low bits.
    for (const auto& group : groups_) {
        if (static_cast<int32_t>(group->GetTitle().GetHash()) != groupKey) continue;
        CTaskPanelItem* item = group->FindItem(command);
        // The first group that matches the key decides; later groups are not tried when it lacks
        // the command.
        if (item == nullptr) return false;
        item->enabled = enabled;
        // A disabled item may not stay highlighted under the mouse.
        if (!enabled && hotItem_ == item) {
            item->hot = false;
            hotItem_ = nullptr;
        }
        Invalidate();
        return true;
    }
    return false;
}

bool CTaskPanelBase::ExpandAll() {
    for (const auto& group : groups_) {
        // Sets the flags of the top-level groups directly, without animation, and leaves a group
        // with a selection as it is.
        if (group->FindSelectedItem(true) == nullptr) group->SetExpandedFlag(true);
    }
    Recalc();
    Redraw();
    return false;
}

bool CTaskPanelBase::CollapseAll() {
    for (const auto& group : groups_) {
        if (group->FindSelectedItem(true) == nullptr) group->SetExpandedFlag(false);
    }
    Recalc();
    Redraw();
    return false;
}

bool CTaskPanelBase::ExpandGroup(CTaskPanelGroup* group) {
    // With animation off nothing happens here, and the flag ToggleGroup has already set stands.
    if (group == nullptr || !animate_) return false;
    group->SetExpandedFlag(true);
    animationGroup_ = group;
    // One step per item and per sub-group: 3 items and 1 sub-group make 4 ticks. The first three
    // each reveal an item, and the fourth finishes the run.
    animationSteps_ = static_cast<int32_t>(group->GetItems().size() + group->GetSubGroups().size());
    animationExpanding_ = true;
    for (const auto& item : group->GetItems()) item->visible = false;
    animationTimer_.Enable(true);
    return true;
}

bool CTaskPanelBase::CollapseGroup(CTaskPanelGroup* group) {
    if (group == nullptr || !animate_) return false;
    // The group must count as expanded while it closes, or its items would not be drawn as they
    // disappear one by one. The last step clears the flag.
    group->SetExpandedFlag(true);
    animationGroup_ = group;
    animationSteps_ = static_cast<int32_t>(group->GetItems().size() + group->GetSubGroups().size());
    animationExpanding_ = false;
    animationTimer_.Enable(true);
    return true;
}

void CTaskPanelBase::OnAnimationTimer() {
    if (animationSteps_ <= 0) {
        // A group without items or sub-groups has no steps: the timer stops
        // rather than ticking on for ever.
        animationTimer_.Enable(false);
        animationGroup_ = nullptr;
        return;
    }
    // Counted down before the step, so that the last step is passed 0 and does the finishing work.
    --animationSteps_;
    AnimateGroupStep(animationGroup_, animationExpanding_, animationSteps_);
}

bool CTaskPanelBase::AnimateGroupStep(CTaskPanelGroup* group, bool expanding, int32_t remaining) {
    if (group == nullptr) return false;
    const auto& items = group->GetItems();
    if (expanding) {
        // The items reappear from the bottom up.
        auto firstVisible = std::find_if(items.begin(), items.end(), [](const auto& item) { return item->visible; });
        // With no item visible the search ends at end(), so the last item is shown first. If
        // begin() is returned, the list is empty or its top item is already visible, and there is
        // nothing before it to show.
        if (firstVisible != items.begin()) (*(firstVisible - 1))->visible = true;
    } else {
        // Closing hides the topmost visible item, one per tick.
        for (const auto& item : items) {
            if (item->visible) {
                item->visible = false;
                break;
            }
        }
        // Sub-groups without a selection close together on the first tick, not one at a time.
        for (const auto& sub : group->GetSubGroups()) {
            if (sub->IsExpanded() && sub->FindSelectedItem(true) == nullptr) sub->SetExpandedFlag(false);
        }
    }
    if (remaining == 0) {
        animationTimer_.Enable(false);
        // Checked again at the end, so a group that has gained a selection during the animation
        // stays open.
        if (!expanding && group->FindSelectedItem(true) == nullptr) group->SetExpandedFlag(false);
        // The flags go back to visible even after closing, so the items are drawn the next time
        // the group opens.
        for (const auto& item : items) item->visible = true;
        animationGroup_ = nullptr;
    }
    Recalc();
    Redraw();
    return true;
}

// The client width less the scroll bar while it is shown; 0 before the window exists.
int32_t CTaskPanelBase::GetAvailableWidth() const {
    if (!IsWindow()) return 0;
    return GetClientRect().Width() - (scrollBarShown_ ? kScrollBarWidth : 0);
}

// Adds the margin above and below, the spacing between groups and each group's height. With a
// margin of 5, a spacing of 10 and two collapsed groups with headers 20 high, the total is
// 10+20+10+20 = 60.
void CTaskPanelBase::MeasureContent() {
    contentHeight_ = 0;
    if (groups_.empty()) return;
    int32_t height = 2 * margin_;
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (i > 0) height += groupSpacing_;
        height += groups_[i]->GetHeaderHeight() + groups_[i]->GetContentHeight();
    }
    contentHeight_ = height;
}

int32_t CTaskPanelBase::GetScrollMax() const {
    const int32_t client = IsWindow() ? GetClientRect().Height() : 0;
    // Content of 500 in a client area of 300 can scroll by 200; content that fits gives 0.
    return std::max(contentHeight_ - client, 0);
}

void CTaskPanelBase::UpdateScrollBar() {
    if (!scrollBar_.IsWindow()) return;
    const int32_t most = GetScrollMax();
    scrollBar_.SetScrollRange(0, most);
    // The container is laid out again only when the bar appears or disappears. If that resizes the
    // panel, OnSize comes back here through Recalc, and since the flag is already updated the
    // nested call does not repeat the layout for the same state.
    const bool wasShown = scrollBarShown_;
    if (most == 0) {
        scrollPosition_ = 0;
        scrollBar_.EnableWindow(false);
        scrollBar_.ShowWindow(ui::SW_HIDE);
        scrollBarShown_ = false;
    } else {
        scrollBar_.EnableWindow(true);
        scrollBar_.ShowWindow(ui::SW_SHOW);
        scrollBarShown_ = true;
    }
    if (wasShown != scrollBarShown_ && container_ != nullptr) {
        // The strip widens by the bar while it shows.
        container_->SetTaskPanelWidth(baseWidth_ + (scrollBarShown_ ? kScrollBarWidth : 0));
        container_->Relayout();
    }
}

// The order matters: the scroll limit depends on the measured height, and the position can be
// clamped only once that limit is known. Shrinking content thus pulls the position back into
// range.
void CTaskPanelBase::Recalc() {
    MeasureContent();
    UpdateScrollBar();
    scrollPosition_ = std::clamp(scrollPosition_, 0, GetScrollMax());
    if (scrollBar_.IsWindow()) scrollBar_.SetScrollPos(scrollPosition_);
}

void CTaskPanelBase::PlaceScrollBar() {
    if (!scrollBar_.IsWindow()) return;
    const ui::Rect client = GetClientRect();
    scrollBar_.MoveWindow(client.right - kScrollBarWidth, 0, kScrollBarWidth, client.Height());
}

bool CTaskPanelBase::Redraw() {
    if (!IsWindow()) return false;
    Invalidate();
    return true;
}

ui::Font CTaskPanelBase::MakeFont(bool bold, bool underline) const {
    ui::LogFont description;
    description.face = "MS Shell Dlg";
    description.height = fontHeight_;
    description.weight = bold ? ui::FW_BOLD : ui::FW_NORMAL;
    description.underline = underline;
    ui::Font font;
    font.Create(description);
    return font;
}

bool CTaskPanelBase::DrawItemImage(ui::DC& dc, int32_t x, int32_t y, int32_t index) {
    // A negative index means no image and makes the item vanish. An index beyond the loaded images
    // draws nothing but still returns true, so the text appears.
    if (index < 0) return false;
    if (index < static_cast<int32_t>(itemImages_.size())) dc.DrawImage(x, y, itemImages_[index]);
    return true;
}

bool CTaskPanelBase::LayoutAndDraw(ui::DC& dc) {
    if (groups_.empty()) return false;
    const int32_t x = margin_;
    // Scrolling moves the start up: a margin of 5 and a position of 50 start the first group at
    // -45.
    int32_t y = margin_ - scrollPosition_;
    bool any = false;
    for (const auto& group : groups_) {
        any |= group->Draw(dc, x, y);
        // Draw has just updated the extent, so its height covers the group with its shown content.
        y += group->GetExtentRect().Height() + groupSpacing_;
    }
    return any;
}

void CTaskPanelBase::OnPaint(ui::DC& dc) {
    const ui::Rect client = GetClientRect();
    if (client.Width() < 1 || client.Height() < 1) return;
    // Everything is drawn into a buffer and copied in one go, so the half-finished picture does
    // not show on the screen.
    ui::MemoryDC buffer(client.Width(), client.Height(), backgroundColour);
    buffer.SelectFont(MakeFont(false, false));
    LayoutAndDraw(buffer);
    // Must follow LayoutAndDraw, because PlaceRect reads the rectangles recorded by that pass.
    if (HasFocus()) {
        const std::vector<Place> places = ShownPlaces();
        if (!places.empty()) buffer.DrawFocusRect(PlaceRect(places[CaretIndex(places)]));
    }
    dc.BitBlt(0, 0, client.Width(), client.Height(), buffer, 0, 0);
}

void CTaskPanelBase::OnNcPaint(ui::DC& dc) {
    const ui::Rect frame = GetWindowRect();
    dc.FrameRect(ui::Rect{0, 0, frame.Width(), frame.Height()}, ui::Brush::Solid(ui::RGB(169, 177, 184)));
}

void CTaskPanelBase::OnSize(int32_t type, int32_t cx, int32_t cy) {
    ui::Window::OnSize(type, cx, cy);
    PlaceScrollBar();
    // A new height changes how far the content can scroll and whether the bar is needed.
    Recalc();
}

// True means the command was run, not that it succeeded; OnLButtonDown uses this to decide about
// the capture. A null, disabled or already selected item gives false.
bool CTaskPanelBase::ChooseItem(CTaskPanelItem* item) {
    if (item == nullptr || item == selectedItem_ || !item->enabled) return false;
    // The command runs first and the selection moves only if it reports success, so after a
    // failure the old item stays selected.
    if (OnItemCommand(item->command)) {
        ClearSelection();
        item->group->SetExpandedFlag(true);
        item->group->SetActive(true);
        item->selected = true;
        item->hot = false;
        if (hotItem_ == item) hotItem_ = nullptr;
        selectedItem_ = item;
    }
    return true;
}

void CTaskPanelBase::ToggleGroup(CTaskPanelGroup* group) {
    // A group that holds the selected item cannot be closed or opened by its header.
    if (group->FindSelectedItem(true) != nullptr) return;
    const bool opening = !group->IsExpanded();
    group->SetExpandedFlag(opening);
    // The group holds no selection at this point, so everything nested in it starts out closed.
    if (opening) CollapseUnselectedBelow(*group);
    bool anySelected = false;
    for (const auto& g : groups_) anySelected |= g->FindSelectedItem(true) != nullptr;
    // The active mark follows the toggled header only while no item is selected anywhere;
    // otherwise it stays with the selected item's group.
    if (!anySelected) {
        ClearSelection();
        group->SetActive(true);
    }
    // The flag already has its final value here, and these calls only add the animation.
    if (group->IsExpanded()) ExpandGroup(group);
    else CollapseGroup(group);
}

void CTaskPanelBase::OnLButtonDown(uint32_t, ui::Point point) {
    pressed_ = true;
    bool ranCommand = false;
    if (CTaskPanelGroup* group = HitTestGroupHeader(point)) {
        // The keyboard goes on from the place last clicked.
        caret_ = Place{group, nullptr};
        ToggleGroup(group);
    } else if (CTaskPanelItem* item = HitTestItem(point)) {
        // A disabled item does not become the caret, since OnKeyDown leaves such items out.
        if (item->enabled) caret_ = Place{item->group, item};
        ranCommand = ChooseItem(item);
    }
    Recalc();
    Invalidate();
    // A command opens a panel, which may wait for the server: the button may
    // be up by now, and a capture taken after it would keep every later
    // click from the new panel.
    if (ranCommand) pressed_ = false;
    else SetCapture();
}

void CTaskPanelBase::OnLButtonUp(uint32_t, ui::Point) {
    pressed_ = false;
    ReleaseCapture();
}

void CTaskPanelBase::OnRButtonDown(uint32_t, ui::Point) { ShowContextMenu(); }

void CTaskPanelBase::OnContextMenuKey() {
    // The menu a right click opens, under the place the keyboard is on.
    ui::Point point{margin_, 0};
    const std::vector<Place> places = ShownPlaces();
    if (!places.empty()) {
        const ui::Rect rect = PlaceRect(places[CaretIndex(places)]);
        // The place may be scrolled out of view, so the height is clamped to the client area.
        point = ui::Point{rect.left + 8, std::clamp(rect.bottom, 0, GetClientRect().Height())};
    }
    ClientToScreen(point);
    // Lives until the function returns and so covers the ShowContextMenu call; the point must be
    // in screen coordinates by then.
    const ui::CursorPosOverride pointer(point);
    ShowContextMenu();
}

void CTaskPanelBase::OnMouseMove(uint32_t, ui::Point point) {
    SetCursorShape(ui::CursorShape::Arrow);
    CTaskPanelItem* item = HitTestItem(point);
    // Moving within the item that is already hot changes nothing and causes no repaint.
    if (item != nullptr && item != hotItem_) {
        if (hotItem_ != nullptr) hotItem_->hot = false;
        hotItem_ = nullptr;
        // The capture taken by OnLButtonDown is kept while the button is held.
        if (!pressed_) ReleaseCapture();
        // Selected, disabled and hidden items do not become hot, though the previous hot item has
        // already lost its mark.
        if (!item->selected && item->enabled && item->visible) {
            item->hot = true;
            hotItem_ = item;
            Redraw();
        }
    } else if (item == nullptr && hotItem_ != nullptr) {
        hotItem_->hot = false;
        hotItem_ = nullptr;
        Redraw();
    }
}

namespace {

// Lists a header, its visible items and then its sub-groups, the order in which Draw places them,
// so Up and Down follow the screen. The type is a parameter so that this free function need not
// name the panel's nested Place.
template <class Place>
void AddShownPlaces(CTaskPanelGroup& group, std::vector<Place>* places) {
    places->push_back(Place{&group, nullptr});
    if (!group.IsExpanded()) return;
    for (const auto& item : group.GetItems()) {
        if (item->visible) places->push_back(Place{&group, item.get()});
    }
    for (const auto& sub : group.GetSubGroups()) AddShownPlaces(*sub, places);
}

}  // namespace

// Built afresh for each use, because expansion and animation change what is shown.
std::vector<CTaskPanelBase::Place> CTaskPanelBase::ShownPlaces() const {
    std::vector<Place> places;
    for (const auto& group : groups_) AddShownPlaces(*group, &places);
    return places;
}

std::vector<ui::ShownPart> CTaskPanelBase::GetShownParts() const {
    std::vector<ui::ShownPart> parts;
    for (const Place& place : ShownPlaces()) {
        const CTaskPanelGroup& group = *place.group;
        const CTaskPanelItem* item = place.item;
        // A header counts as selected when its group is active. The rectangles are those of the
        // last paint.
        parts.push_back(item == nullptr
                            ? ui::ShownPart{group.GetTitle(), group.GetHeaderRect(), group.IsActive()}
                            : ui::ShownPart{item->text, item->rect, item->selected});
    }
    return parts;
}

// Falls back to the selected item when the caret's place is not in the list, for example after its
// group closed, and to 0 when neither is. The list must not be empty if the result is used as an
// index.
size_t CTaskPanelBase::CaretIndex(const std::vector<Place>& places) const {
    size_t selected = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i] == caret_) return i;
        if (places[i].item != nullptr && places[i].item == selectedItem_) selected = i;
    }
    return selected;
}

ui::Rect CTaskPanelBase::PlaceRect(const Place& place) const {
    if (place.item == nullptr) {
        // Inside the header's frame.
        const ui::Rect& header = place.group->GetHeaderRect();
        return ui::Rect{header.left + 2, header.top + 2, header.right - 2, header.bottom - 2};
    }
    // Inside the bar a selected item is drawn on.
    const ui::Rect& extent = place.group->GetExtentRect();
    const ui::Rect& item = place.item->rect;
    // The bar reaches 2 pixels above and below the row, so 1 pixel puts the focus frame just
    // inside its border.
    return ui::Rect{extent.left + 1, item.top - 1, extent.right - 1, item.bottom + 1};
}

// The rectangle is in client coordinates at the current scroll position. With a height of 300 and
// a margin of 5, a bottom of 320 scrolls down by 25, and a top of -30 scrolls up by 35. A place
// already in view leaves the position unchanged.
void CTaskPanelBase::ScrollIntoView(const ui::Rect& rect) {
    const int32_t height = GetClientRect().Height();
    int32_t next = scrollPosition_;
    if (rect.top < 0) next += rect.top - margin_;
    else if (rect.bottom > height) next += rect.bottom - height + margin_;
    scrollPosition_ = std::clamp(next, 0, GetScrollMax());
    if (scrollBar_.IsWindow()) scrollBar_.SetScrollPos(scrollPosition_);
}

void CTaskPanelBase::OnKeyDown(uint32_t key, uint32_t, uint32_t) {
    // Disabled items are passed over, as a click on them does nothing.
    std::vector<Place> places = ShownPlaces();
    std::erase_if(places,
                  [](const Place& place) { return place.item != nullptr && !place.item->enabled; });
    if (places.empty()) return;
    size_t at = CaretIndex(places);
    switch (key) {
    case ui::VK_DOWN:
        // Movement stops at both ends and does not wrap round.
        if (at + 1 < places.size()) ++at;
        break;
    case ui::VK_UP:
        if (at > 0) --at;
        break;
    case ui::VK_RETURN:
        caret_ = places[at];
        if (caret_.item != nullptr) ChooseItem(caret_.item);
        else ToggleGroup(caret_.group);
        Recalc();
        Invalidate();
        // Return leaves the scroll position to Recalc, as the rectangles are out of date until the
        // next paint.
        return;
    default:
        return;
    }
    caret_ = places[at];
    ScrollIntoView(PlaceRect(caret_));
    Invalidate();
}

void CTaskPanelBase::OnSetFocus(ui::Window* old_focus) {
    ui::Window::OnSetFocus(old_focus);
    // OnPaint draws the focus frame only while the panel has the focus, so gaining or losing it
    // needs a repaint.
    Invalidate();
}

void CTaskPanelBase::OnKillFocus(ui::Window* new_focus) {
    ui::Window::OnKillFocus(new_focus);
    Invalidate();
}

void CTaskPanelBase::OnVScroll(int32_t code, int32_t position, ui::Window*) {
    int32_t next = scrollPosition_;
    switch (code) {
    case ui::SB_LINEDOWN:
    // Line and page steps are the same 50 pixels; the clamp below stops them at the ends.
    case ui::SB_PAGEDOWN: next += 50; break;
    case ui::SB_LINEUP:
    case ui::SB_PAGEUP: next -= 50; break;
    case ui::SB_THUMBPOSITION:
    case ui::SB_THUMBTRACK: next = position; break;
    case ui::SB_TOP: next = 0; break;
    case ui::SB_BOTTOM: next = GetScrollMax(); break;
    default: break;
    }
    scrollPosition_ = std::clamp(next, 0, GetScrollMax());
    if (scrollBar_.IsWindow()) scrollBar_.SetScrollPos(scrollPosition_);
    Redraw();
}

bool CTaskPanelBase::OnMouseWheel(int32_t delta) {
    // UpdateScrollBar disables the bar when the content fits, and the wheel is then reported as
    // not handled.
    if (!scrollBar_.IsWindow() || !scrollBar_.IsWindowEnabled()) return false;
    // 25 pixels a notch, whatever the delta's size.
    scrollPosition_ = delta > 0 ? std::max(scrollPosition_ - 25, 0) : std::min(scrollPosition_ + 25, GetScrollMax());
    scrollBar_.SetScrollPos(scrollPosition_);
    Redraw();
    return true;
}

bool CTaskPanelBase::OnMouseWheel(uint32_t, int32_t delta, ui::Point) { return OnMouseWheel(delta); }
