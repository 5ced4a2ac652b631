/*
 * Shows a sprint's items as cards on a scrolling board and lets the user drag a card to a new
 * place. LoadCards wraps the panel's items in cards that cards_ owns; display_ holds raw pointers
 * to the same cards in shown order, and layout, painting, hit testing and dragging work from it. A
 * layout writes layout_rect in unscrolled coordinates, and painting shifts it by scroll_pos_ into
 * draw_rect, which the mouse handling reads. A drop renumbers the cards and sends the order to the
 * server. Methods holding lock_ call others that take it again, so it has to be recursive.
 */
#include "client/planning/view_sprint_control.h"

#include <algorithm>

#include "client/items/item_display_names.h"
#include "client/planning/view_sprint_panel.h"
#include "client/resources/sprint_board_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/text/number_text.h"
#include "platform/ui/dc.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"
#include "client/shell/message_text.h"
#include "platform/ui/window_styles.h"

CViewSprintControl::CViewSprintControl() = default;

CViewSprintControl::~CViewSprintControl() { DeleteCards(); }

void CViewSprintControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
}

// The sprint is asked of the panel on each call and not kept here, so callers have to expect null
// while no panel is set or the panel has no sprint.
CClientDataSprintDefinition* CViewSprintControl::GetSprint() const {
    return panel_ != nullptr ? panel_->GetSprint() : nullptr;
}

bool CViewSprintControl::Create(ui::Window* parent, int32_t id) {
    if (!CClientNativeDisplayControl::Create(parent, id) || !IsWindow() || parent == nullptr) {
        return false;
    }
    // Taken before any drawing, since OnPaint, the card number and the group captions start from
    // this control's font. A parent without a font leaves the control's own one in place.
    const ui::Font parent_font = parent->GetFont();
    if (!parent_font.IsNull()) {
        SetFontFrom(&parent_font);
    }
    card_images_.LoadFromBitmap(kBitmapSprintCards, CViewSprintControlDisplayEntry::kWidth);
    marker_images_.LoadFromBitmap(kBitmapSprintLinkMarker, 24);
    // The rectangle is a placeholder; PlaceScrollBar below moves the bar to the right edge of the
    // board.
    scroll_bar_.CreateControl(this, kViewSprintScrollBarId, ui::WS_CHILD | ui::SBS_VERT,
                              ui::Rect{0, 0, kScrollBarWidth, 100}, CBrixString());
    scroll_bar_.ShowWindow(ui::SW_SHOW);
    scroll_bar_.BringWindowToTop();
    PlaceScrollBar();
    // With no cards loaded yet the range comes out as 0, which also disables the bar.
    UpdateScrollRange();
    SetCursorShape(ui::CursorShape::Arrow);
    return true;
}

// ---- Cards ----

void CViewSprintControl::DeleteCards() {
    // The raw pointers go first, before cards_ destroys the cards they point to. The drag state is
    // cleared as well because dragged_ and drop_target_ point into the same cards.
    display_.clear();
    cards_.clear();
    dragged_ = nullptr;
    drop_target_ = nullptr;
    dragging_ = false;
}

// Rebuilds the board from the panel's items and returns whether it has at least one card. The old
// cards are dropped before the checks, so a call without a sprint or frame leaves the board empty
// and returns false.
bool CViewSprintControl::LoadCards() {
    std::lock_guard hold(lock_);
    DeleteCards();
    CClientDataSprintDefinition* sprint = GetSprint();
    if (sprint == nullptr || frame_ == nullptr) {
        return false;
    }
    LoadProductRights();
    CBrixOptimizedMap& items = panel_->GetItems();
    // GetFirst and GetNext move a cursor kept in the map itself, so the loop must not start
    // another walk over the same map. The cursor is reset once the walk is done.
    for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext()) {
        AddCard(static_cast<CClientDataItem*>(v));
    }
    items.ResetCursor();
    RebuildDisplayList();
    if (!cards_.empty()) {
        // New cards have no position until a layout has run, and the scroll position of the former
        // set means nothing for them, so the view goes back to the top.
        Relayout(true);
    }
    return !cards_.empty();
}

// Copies the access level of the sprint's product into rights_level_, which CanReorder compares
// with 0 to allow or refuse a drag.
void CViewSprintControl::LoadProductRights() {
    const CClientDataSprintDefinition* sprint = GetSprint();
    const CClientDataProduct* product =
        frame_ != nullptr && sprint != nullptr ? frame_->FindProduct(sprint->ProductID) : nullptr;
    if (product != nullptr) {
        rights_level_ = product->AccessLevel;
    }
}

// Null items are refused here, and SaveItemOrder counts on that: it reads the item's ID from each
// card without a check.
bool CViewSprintControl::AddCard(CClientDataItem* item) {
    if (item == nullptr) {
        return false;
    }
    auto card = std::make_unique<CViewSprintControlDisplayEntry>(this, item);
    UpdateCardFlags(*card);
    SetCardStepName(*item);
    cards_.push_back(std::move(card));
    return true;
}

// Looks up the name of the item's workflow step and stores it with SetStepName, so that
// GetCardLines can read it back through GetStepName while painting without another search.
void CViewSprintControl::SetCardStepName(CClientDataItem& item) {
    if (frame_ == nullptr) {
        return;
    }
    if (const CClientDataWorkflowStep* step = frame_->FindWorkflowStep(item.StepID)) {
        SetStepName(item, step->Name);
    }
}

// The flags are a snapshot of what the panel says now. Sorting, layout and painting read completed
// from the card and do not ask the panel, so a changed status shows on the board only after this
// has run again and the list has been rebuilt or laid out.
void CViewSprintControl::UpdateCardFlags(CViewSprintControlDisplayEntry& card) {
    if (panel_ == nullptr) {
        return;
    }
    card.completed = panel_->IsItemCompleted(card.GetItem());
    card.resolved = panel_->IsItemResolved(card.GetItem());
    card.deferred = panel_->IsItemDeferred(card.GetItem());
}

CViewSprintControlDisplayEntry* CViewSprintControl::FindCard(int64_t item_id) const {
    for (const auto& card : cards_) {
        if (card->GetItem() != nullptr && card->GetItem()->ID == item_id) {
            return card.get();
        }
    }
    return nullptr;
}

// Fills display_ from cards_ and sorts it by stored display order. The sort is stable, so cards
// with equal order numbers keep the sequence in which they were loaded.
bool CViewSprintControl::RebuildDisplayList() {
    std::lock_guard hold(lock_);
    display_.clear();
    for (const auto& card : cards_) {
        display_.push_back(card.get());
    }
    const auto by_order = [](const CViewSprintControlDisplayEntry* a,
                             const CViewSprintControlDisplayEntry* b) {
        return a->GetDisplayOrder() < b->GetDisplayOrder();
    };
    std::stable_sort(display_.begin(), display_.end(), by_order);
    // NormaliseOrder changes numbers but leaves display_ as it is, so a second sort is needed to
    // bring the list in line with them.
    if (NormaliseOrder()) {
        std::stable_sort(display_.begin(), display_.end(), by_order);
    }
    return !display_.empty();
}

// Renumbers the cards so that open ones come before completed ones, keeping the sequence inside
// each group. With A completed at 0, B open at 1 and C open at 2, the result is B 0, C 1, A 2.
// Returns true when a number changed, which tells the caller to sort again.
bool CViewSprintControl::NormaliseOrder() {
    const bool any_completed = std::any_of(display_.begin(), display_.end(),
                                           [](const auto* card) { return card->completed; });
    const bool any_open = std::any_of(display_.begin(), display_.end(),
                                      [](const auto* card) { return !card->completed; });
    // A board with a single group has nothing to separate, so its numbers stay untouched, gaps and
    // duplicates included.
    if (!any_completed || !any_open) {
        return false;
    }
    bool changed = false;
    int32_t number = 0;
    // Open cards take the first numbers and completed cards continue the same count, so the lowest
    // completed number follows the highest open one.
    for (bool completed_group : {false, true}) {
        for (CViewSprintControlDisplayEntry* card : display_) {
            if (card->completed != completed_group) {
                continue;
            }
            CClientDataSprintItemDefinition* record = card->FindSprintItem();
            if (record != nullptr && record->DisplayOrder != number) {
                record->DisplayOrder = number;
                changed = true;
            }
            // Counted for a card without a sprint record too: it uses up its place although there
            // is no record to write the number to.
            ++number;
        }
    }
    // Loading a board can therefore write to the server. display_ is still in its former sequence
    // here, which does no harm, because each item ID is sent together with its own number.
    if (changed) {
        SaveItemOrder();
    }
    return changed;
}

// Sends the display order of the cards on the board as two parallel lists, where entry n of orders
// belongs to entry n of ids. Returns false when there is no client, sprint or card, or when the
// server call reports failure; DropDraggedCard shows that to the user.
bool CViewSprintControl::SaveItemOrder() {
    CClientInterface* client = GetClientInterface();
    const CClientDataSprintDefinition* sprint = GetSprint();
    if (client == nullptr || sprint == nullptr || display_.empty()) {
        return false;
    }
    std::lock_guard hold(lock_);
    CBrixList ids;
    CBrixList orders;
    // The key types are set before the first AddKey and have to match the variables whose
    // addresses are passed below: 64 bits for IDs, 32 bits for orders.
    ids.UseInt64Keys();
    orders.UseInt32Keys();
    for (const CViewSprintControlDisplayEntry* card : display_) {
        const int64_t id = card->GetItem()->ID;
        const int32_t order = card->GetDisplayOrder();
        ids.AddKey(&id);
        orders.AddKey(&order);
    }
    const bool stored = client->SetSprintItemOrder(sprint->ID, ids, orders);
    ids.RemoveAllKeys();
    orders.RemoveAllKeys();
    return stored;
}

// Takes a card off the board and its item out of the panel. Cards are matched by address, and a
// pointer that cards_ does not hold gives false and changes nothing. No layout or repaint happens
// here, so the remaining cards keep their places until the caller asks for one.
bool CViewSprintControl::RemoveCard(CViewSprintControlDisplayEntry* card) {
    std::lock_guard hold(lock_);
    const auto owned = std::find_if(cards_.begin(), cards_.end(),
                                    [card](const auto& entry) { return entry.get() == card; });
    if (card == nullptr || owned == cards_.end()) {
        return false;
    }
    // Each raw pointer to the card has to go before cards_ destroys it, or painting and dragging
    // would follow a dangling one.
    std::erase(display_, card);
    if (dragged_ == card) dragged_ = nullptr;
    if (drop_target_ == card) drop_target_ = nullptr;
    // Read before the erase, because the card no longer exists when the panel is told.
    CClientDataItem* item = card->GetItem();
    cards_.erase(owned);
    if (panel_ != nullptr && item != nullptr) {
        panel_->RemoveItem(item);
    }
    return true;
}

CViewSprintControlDisplayEntry* CViewSprintControl::GetSelectedCard() const {
    for (CViewSprintControlDisplayEntry* card : display_) {
        if (card->selected) {
            return card;
        }
    }
    return nullptr;
}

void CViewSprintControl::DeselectAll() {
    for (CViewSprintControlDisplayEntry* card : display_) {
        card->selected = false;
    }
}

// Tests against draw_rect, which DrawCards sets, so the answer fits the positions last painted.
// After a scroll or a layout it is out of date until the next paint.
CViewSprintControlDisplayEntry* CViewSprintControl::CardAt(ui::Point point) const {
    for (CViewSprintControlDisplayEntry* card : display_) {
        if (card->draw_rect.Contains(point)) {
            return card;
        }
    }
    return nullptr;
}

int32_t CViewSprintControl::DisplayIndexOf(const CViewSprintControlDisplayEntry* card) const {
    const auto found = std::find(display_.begin(), display_.end(), card);
    return found == display_.end() ? -1 : static_cast<int32_t>(found - display_.begin());
}

// Gives the condition for starting a drag: a sprint must be present and rights_level_ must be 0.
bool CViewSprintControl::CanReorder() const { return GetSprint() != nullptr && rights_level_ == 0; }

// ---- Layout and scrolling ----

ui::Rect CViewSprintControl::GetBoardArea() const { return GetClientRect(); }

void CViewSprintControl::Relayout(bool reset_scroll) {
    if (reset_scroll) {
        scroll_pos_ = 0;
    }
    // The layout leaves room for the scroll bar only while the bar is on,
    // and the layout decides whether it is: lay out without the bar first,
    // and again beside it when the cards then reach below the board.
    if (scroll_bar_.IsWindow()) {
        scroll_bar_.EnableWindow(false);
    }
    // The loop ends after the first pass when the bar stays off. The limit of two passes keeps the
    // layout from switching back and forth when a change in width changes the need for the bar.
    for (int32_t pass = 0; pass < 2; ++pass) {
        if (view_mode_ == kCompletionView) {
            LayoutCompletionView();
        } else {
            LayoutPriorityView();
        }
        UpdateScrollRange();
        if (!scroll_bar_.IsWindow() || !scroll_bar_.IsWindowEnabled()) {
            break;
        }
    }
}

namespace {

void PlaceCard(CViewSprintControlDisplayEntry* card, int32_t x, int32_t y) {
    card->layout_rect = ui::Rect{x, y, x + CViewSprintControlDisplayEntry::kWidth,
                                 y + CViewSprintControlDisplayEntry::kHeight};
}

}  // namespace

// Returns the width left for cards, or 0 when nothing can be laid out; both layouts take 0 as the
// sign to leave the card rectangles alone. The scroll bar's width is taken off only while the bar
// is enabled, which is why Relayout switches it off first.
int32_t CViewSprintControl::GetLayoutWidth() const {
    if (frame_ == nullptr || panel_ == nullptr || !IsWindow() || display_.empty()) {
        return 0;
    }
    const bool bar_shown = scroll_bar_.IsWindow() && scroll_bar_.IsWindowEnabled();
    return GetBoardArea().Width() - (bar_shown ? kScrollBarWidth : 0);
}

// Fills rows from left to right in display order. A card stays in the row while x + kCardReach
// does not exceed the width; otherwise it starts the next row at the left margin.
bool CViewSprintControl::LayoutPriorityView() {
    std::lock_guard hold(lock_);
    const int32_t width = GetLayoutWidth();
    if (width == 0) {
        return false;
    }
    const ui::Rect area = GetBoardArea();
    int32_t x = area.left + kMargin;
    int32_t y = area.top + kMargin;
    for (CViewSprintControlDisplayEntry* card : display_) {
        if (width < x + kCardReach) {
            y += kRowStep;
            x = kMargin;
        }
        PlaceCard(card, x, y);
        x += kColumnStep;
    }
    return true;
}

// Puts the completed cards in a block on the left and the open ones beside it, each in display
// order. The completed group is laid out first, because the open group begins where its widest row
// ends.
bool CViewSprintControl::LayoutCompletionView() {
    std::lock_guard hold(lock_);
    const int32_t width = GetLayoutWidth();
    if (width == 0) {
        return false;
    }
    const ui::Rect area = GetBoardArea();
    int32_t x = area.left + kMargin;
    int32_t y = area.top + kGroupTop;
    int32_t widest = -1;
    for (CViewSprintControlDisplayEntry* card : display_) {
        if (!card->completed) continue;
        // Completed cards wrap at half the width, which keeps the rest of the board for the open
        // ones.
        if (width / 2 < x + kCardReach) {
            y += kRowStep;
            x = kMargin;
        }
        PlaceCard(card, x, y);
        widest = std::max(widest, card->layout_rect.right);
        x += kColumnStep;
    }
    // Without completed cards widest is still -1, and the open group starts at the margin as if it
    // had the board to itself.
    const int32_t x0 = widest >= 0 ? widest + kGroupGap : kMargin;
    x = x0;
    y = area.top + kGroupTop;
    for (CViewSprintControlDisplayEntry* card : display_) {
        if (card->completed) continue;
        if (width < x + kCardReach) {
            y += kRowStep;
            // Further rows return to x0 and not to the margin, or they would run into the
            // completed block.
            x = x0;
        }
        PlaceCard(card, x, y);
        x += kColumnStep;
    }
    return true;
}

// Measures layout_rect, so the extent does not depend on the scroll position. An empty board gives
// 0 for both values.
void CViewSprintControl::GetMaxCardExtent(int32_t* right, int32_t* bottom) const {
    *right = 0;
    *bottom = 0;
    for (const CViewSprintControlDisplayEntry* card : display_) {
        *right = std::max(*right, card->layout_rect.right);
        *bottom = std::max(*bottom, card->layout_rect.bottom);
    }
}

// Works out how far the board can scroll from the lowest card. With a board 500 high starting at 0
// and a lowest edge of 800, scroll_max_ is 300, and at that position the last card ends exactly at
// the lower border. Must run after each layout, since it reads the new rectangles.
void CViewSprintControl::UpdateScrollRange() {
    const ui::Rect area = GetBoardArea();
    int32_t lowest = 0;
    for (const CViewSprintControlDisplayEntry* card : display_) {
        lowest = std::max(lowest, card->layout_rect.bottom);
    }
    scroll_max_ = lowest < area.Height() ? 0 : lowest + area.top - area.bottom;
    scroll_max_ = std::max(scroll_max_, 0);
    // Fewer cards or a taller board can shrink the range, so a position that now lies beyond it is
    // pulled back.
    scroll_pos_ = std::clamp(scroll_pos_, 0, scroll_max_);
    if (scroll_bar_.IsWindow()) {
        scroll_bar_.SetScrollRange(0, scroll_max_);
        scroll_bar_.SetPageSize(area.Height());
        // The enabled state is more than looks: GetLayoutWidth and Relayout read it to decide
        // whether the cards must leave room for the bar.
        scroll_bar_.EnableWindow(scroll_max_ > 0);
        scroll_bar_.SetScrollPos(scroll_pos_);
    }
}

// Does nothing until the bar has a window, so OnSize may call it before Create has made the bar.
void CViewSprintControl::PlaceScrollBar() {
    if (!scroll_bar_.IsWindow()) {
        return;
    }
    const ui::Rect area = GetBoardArea();
    scroll_bar_.MoveWindow(ui::Rect{area.right - kScrollBarWidth, area.top, area.right, area.bottom});
}

// Limits the position to 0 through scroll_max_, so callers can pass the plain sum of the current
// position and a step. The repaint it asks for also brings draw_rect up to date.
void CViewSprintControl::SetScrollPosition(int32_t position) {
    scroll_pos_ = std::clamp(position, 0, scroll_max_);
    if (scroll_bar_.IsWindow()) {
        scroll_bar_.SetScrollPos(scroll_pos_);
    }
    Invalidate();
}

// Scrolls only when the selected card is not fully inside the board. Its top edge then goes to
// mid-height where the range allows: with a top of 900 and a board 400 high the position becomes
// 700, and the card is drawn at 200.
void CViewSprintControl::EnsureSelectedVisible() {
    const CViewSprintControlDisplayEntry* card = GetSelectedCard();
    if (frame_ == nullptr || panel_ == nullptr || display_.empty() || card == nullptr) {
        return;
    }
    const ui::Rect area = GetBoardArea();
    if (card->layout_rect.top - scroll_pos_ >= area.top &&
        card->layout_rect.bottom - scroll_pos_ <= area.bottom) {
        return;
    }
    SetScrollPosition(card->layout_rect.top - area.Height() / 2);
}

void CViewSprintControl::RefreshStatistics() {
    if (panel_ != nullptr) {
        panel_->ComputeStatistics();
        panel_->UpdateSummaryColumns();
        panel_->Invalidate();
        panel_->GetHeader().Invalidate();
    }
}

// ---- Drawing ----

std::vector<ui::ShownPart> CViewSprintControl::GetShownParts() const {
    std::lock_guard hold(lock_);
    std::vector<ui::ShownPart> parts;
    const ui::Rect client = GetClientRect();
    for (const CViewSprintControlDisplayEntry* card : display_) {
        const ui::Rect& r = card->draw_rect;
        if (card->GetItem() != nullptr && r.right > client.left && r.left < client.right &&
            r.bottom > client.top && r.top < client.bottom) {
            parts.push_back(ui::ShownPart{card->GetItem()->Summary, r, card->selected});
        }
    }
    return parts;
}

// Paints into a memory bitmap and copies it over in one step, so the board does not flicker while
// cards are redrawn during a drag or scroll.
void CViewSprintControl::OnPaint(ui::DC& dc) {
    std::lock_guard hold(lock_);
    const ui::Rect client = GetClientRect();
    if (client.Width() < 1 || client.Height() < 1) {
        return;
    }
    ui::MemoryDC memory(client.Width(), client.Height(), ui::RGB(255, 255, 255));
    if (const ui::Font* font = OnGetFont()) {
        memory.SelectFont(*font);
    }
    memory.SetBkMode(ui::TRANSPARENT);
    DrawCards(memory);
    // The dragged card follows the pointer, drawn over the board while the
    // board holds the mouse.
    if (dragging_ && dragged_ != nullptr) {
        card_images_.Draw(memory, dragged_->completed ? 0 : 1, drag_point_);
    }
    dc.BitBlt(0, 0, client.Width(), client.Height(), memory, 0, 0);
}

void CViewSprintControl::DrawCards(ui::DC& dc) {
    std::lock_guard hold(lock_);
    const ui::Rect area = GetBoardArea();
    for (CViewSprintControlDisplayEntry* card : display_) {
        card->drawn = false;
        // Set for every card, also for those outside the view, because CardAt and the group
        // captions need current rectangles. Skipping this for hidden cards would leave them at
        // their old place for hit testing.
        card->draw_rect = card->layout_rect;
        card->draw_rect.Offset(0, -scroll_pos_);
        const ui::Rect& r = card->draw_rect;
        // Right and bottom lie just outside the rectangle, so the last pixel of the card is at
        // minus 1.
        const bool visible = area.Contains(ui::Point{r.left, r.top}) ||
                             area.Contains(ui::Point{r.right - 1, r.bottom - 1});
        if (r.Width() > 0 && r.Height() > 0 && visible) {
            DrawCard(dc, *card);
        }
    }
    if (view_mode_ == kCompletionView && !display_.empty()) {
        // Drawn after the loop, since the captions are centred over the draw_rect values set
        // there. Taking scroll_pos_ off the top makes them scroll along with the cards.
        DrawGroupCaptions(dc, area.top - scroll_pos_, display_);
    }
}

bool CViewSprintControl::GetGroupSpan(const std::vector<CViewSprintControlDisplayEntry*>& cards,
                                      bool completed_group, int32_t* left, int32_t* right) {
    *left = INT32_MAX;
    *right = INT32_MIN;
    for (const CViewSprintControlDisplayEntry* card : cards) {
        if (card->completed == completed_group) {
            *left = std::min(*left, card->draw_rect.left);
            *right = std::max(*right, card->draw_rect.right);
        }
    }
    // An empty group leaves the two extreme start values, with left above right, and so yields
    // false; the caller then draws no caption for it.
    return *left <= *right;
}

void CViewSprintControl::DrawGroupCaptions(
    ui::DC& dc, int32_t y, const std::vector<CViewSprintControlDisplayEntry*>& cards) {
    ui::Font caption_font;
    ui::LogFont description = OnGetFont() != nullptr ? OnGetFont()->GetLogFont() : ui::LogFont{};
    description.height = kCaptionHeight;
    if (!caption_font.Create(description)) {
        return;
    }
    const ui::Font previous = dc.SelectFont(caption_font);
    for (bool completed_group : {true, false}) {
        int32_t left = 0;
        int32_t right = 0;
        if (!GetGroupSpan(cards, completed_group, &left, &right)) {
            continue;
        }
        const CBrixString text =
            ui::Resources::String(completed_group ? kStringItemsCompleted : kStringItemsNotCompleted);
        const int32_t width = dc.GetTextExtent(text).cx;
        // Centres the text over its group: a span from 10 to 410 and a text 100 wide start it at
        // 10 + (400 - 100) / 2 = 160.
        dc.TextOut(left + (right - left - width) / 2, y, text);
    }
    // The former font goes back in while caption_font still exists, so the DC is not left with a
    // font that is about to be destroyed.
    dc.SelectFont(previous);
}

CBrixString CViewSprintControl::GetCardNumber(const CClientDataItem& item) const {
    CBrixString number;
    number.Format("%I64d", item.ItemNumber);
    return number;
}

// Returns the detail lines in fixed order. A type or priority that is not found gives an empty
// string instead of a shorter list, so the lines after it keep their rows on the card.
std::vector<CBrixString> CViewSprintControl::GetCardLines(const CClientDataItem& item) const {
    if (frame_ == nullptr) {
        return {};
    }
    const auto named = [](int32_t string_id, const CBrixString* name) {
        return name != nullptr ? FormatMessageText(string_id, *name) : CBrixString();
    };
    const CClientDataItemType* type = frame_->FindItemType(item.ItemTypeID);
    const CClientDataItemPriority* priority = frame_->FindItemPriority(item.ItemPriorityID);
    const CClientDataUser* user = frame_->FindUser(item.AssignedUserID);
    CBrixString hours = ui::Resources::String(kStringCardEstimatedHours);
    hours += FormatDecimalGrouped(item.EstimatedHours);
    return {
        named(kStringCardType, type != nullptr ? &type->Name : nullptr),
        named(kStringCardPriority, priority != nullptr ? &priority->Name : nullptr),
        user != nullptr ? FormatMessageText(kStringCardAssignedTo, user->FullName)
                        : ui::Resources::String(kStringCardNotAssigned),
        FormatMessageText(kStringCardStep, GetStepName(item)),
        hours,
    };
}

// Draws one card at its draw_rect, which DrawCards must have set before. Returns false without
// drawing when the item or the frame is missing.
bool CViewSprintControl::DrawCard(ui::DC& dc, CViewSprintControlDisplayEntry& card) {
    using Card = CViewSprintControlDisplayEntry;
    CClientDataItem* item = card.GetItem();
    if (item == nullptr || frame_ == nullptr) {
        return false;
    }
    const ui::Rect& r = card.draw_rect;
    // RestoreDC at the end undoes the clipping, colours and pen set below, so that the next card
    // starts from a clean state. The clip cuts off text that is longer than the card is wide.
    const int32_t saved = dc.SaveDC();
    dc.IntersectClipRect(r);
    dc.DrawImage(r.left, r.top, card_images_.GetImage(card.GetImageIndex()));
    if (item->HasLinks != 0) {
        marker_images_.Draw(dc, 0,
                            ui::Point{r.right - Card::kMarkFromRight, r.top + Card::kMarkTop});
    }
    dc.SetTextColor(ui::RGB(0, 0, 0));
    dc.SetBkMode(ui::TRANSPARENT);

    // The number, larger, centred across the top.
    ui::Font number_font;
    ui::LogFont description = OnGetFont() != nullptr ? OnGetFont()->GetLogFont() : ui::LogFont{};
    description.height = Card::kNumberHeight;
    if (number_font.Create(description)) {
        const ui::Font previous = dc.SelectFont(number_font);
        const CBrixString number = GetCardNumber(*item);
        dc.TextOut(r.left + (r.Width() - dc.GetTextExtent(number).cx) / 2, r.top + Card::kNumberTop,
                   number);
        dc.SelectFont(previous);
    }

    int32_t y = r.top + Card::kLinesTop;
    for (const CBrixString& line : GetCardLines(*item)) {
        if (!line.IsEmpty()) {
            dc.TextOut(r.left + Card::kTextLeft, y, line);
        }
        // Advances for an empty line as well, which keeps each kind of detail at the same height
        // on each card.
        y += Card::kLinePitch;
    }

    dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, kRuleColour});
    dc.MoveTo(r.left + Card::kTextLeft, r.top + Card::kRuleTop);
    dc.LineTo(r.right - Card::kTextLeft, r.top + Card::kRuleTop);

    // Works on a copy, because WrapLine removes from the string what it returns. What has not
    // fitted when y reaches the lower edge of the card is not shown.
    CBrixString remaining = item->Summary;
    const int32_t width = r.Width() - 2 * Card::kTextLeft;
    for (y = r.top + Card::kSummaryTop; !remaining.IsEmpty() && y < r.bottom;
         y += Card::kLinePitch) {
        dc.TextOut(r.left + Card::kTextLeft, y, WrapLine(dc, remaining, width));
    }
    dc.RestoreDC(saved);
    card.drawn = true;
    return true;
}

CBrixString CViewSprintControl::WrapLine(ui::DC& dc, CBrixString& remaining, int32_t width) {
    return WrapLine(remaining, width, [&dc](const QString& text) {
        return static_cast<double>(dc.GetTextExtent(text).cx);
    });
}

// Takes the next line off the front of remaining and returns it, leaving the rest for the
// following call. Text that fits is returned whole and empties remaining. The measure function is
// a parameter, so the wrapping does not depend on a DC.
CBrixString CViewSprintControl::WrapLine(CBrixString& remaining, double width,
                                         const std::function<double(const QString&)>& measure) {
    const QString all = ui::ToQString(remaining);
    if (measure(all) <= width) {
        CBrixString line = remaining;
        remaining = CBrixString();
        return line;
    }
    int32_t length = static_cast<int32_t>(all.size());
    while (length > 1 && measure(all.left(length)) > width) {
        --length;
    }
    // Back to the last space, unless the word alone fills the line.
    int32_t cut = length;
    // If 10 characters of "fix the login page" fit, that is "fix the lo"; stepping back to the
    // space gives a cut of 8, the line "fix the " and "login page" as the rest. The space stays at
    // the end of the line, so the next one starts with a word.
    while (cut > 1 && all[cut - 1] != QChar(' ')) {
        --cut;
    }
    if (cut <= 1 && all[0] != QChar(' ')) {
        cut = 1;
    }
    remaining = ui::FromQString(all.mid(cut));
    return ui::FromQString(all.left(cut));
}

// ---- Selection and dragging ----

void CViewSprintControl::OnLButtonDown(uint32_t flags, ui::Point point) {
    CClientNativeDisplayControl::OnLButtonDown(flags, point);
    SetFocus();
    button_down_ = true;
    CViewSprintControlDisplayEntry* card = CardAt(point);
    if (card == nullptr) {
        return;
    }
    // Pressing the selected card deselects it, and pressing another moves the selection there, so
    // at most one card is selected this way. The selected card is the one OnMouseMove will drag.
    if (card->selected) {
        card->selected = false;
    } else {
        DeselectAll();
        card->selected = true;
    }
    Invalidate();
    if (panel_ != nullptr) {
        panel_->UpdateToolBarState();
    }
}

// A drag does not start with the first movement but when the pointer, with the button held,
// reaches a card other than the selected one. From then on the moves update the drop target,
// scroll the board or just carry the card picture along.
void CViewSprintControl::OnMouseMove(uint32_t flags, ui::Point point) {
    CClientNativeDisplayControl::OnMouseMove(flags, point);
    if (!button_down_) {
        return;
    }
    const ui::Rect client = GetClientRect();
    if (client.Contains(point)) {
        CViewSprintControlDisplayEntry* over = CardAt(point);
        if (!dragging_) {
            CViewSprintControlDisplayEntry* selected = GetSelectedCard();
            // Dragging belongs to the priority view, where place and display order are the same
            // thing; the completion view shows the cards by group.
            if (view_mode_ != kPriorityView || !CanReorder() || display_.size() < 2 ||
                selected == nullptr || over == nullptr || over == selected) {
                return;
            }
            dragged_ = selected;
            MarkDropTarget(over, point);
            dragging_ = true;
            // With the capture the control keeps receiving moves and the button release outside
            // its window. captured_ records it, so that the release happens once.
            SetCapture();
            captured_ = true;
        } else if (over != nullptr && over != dragged_) {
            MarkDropTarget(over, point);
        }
    } else if (dragging_) {
        // The capture brings the moves outside the board: scroll towards them.
        if (point.y < client.top) {
            SetScrollPosition(scroll_pos_ - kDragScrollStep);
        } else if (point.y >= client.bottom) {
            SetScrollPosition(scroll_pos_ + kDragScrollStep);
        }
    }
    if (dragging_) {
        drag_point_ = point;
        Invalidate();
    }
}

// Sets where a drop would go: before the card when the pointer is in its left half, otherwise
// after it. On a card drawn from 100 to 300, x = 199 means before and x = 200 means after.
void CViewSprintControl::MarkDropTarget(CViewSprintControlDisplayEntry* card, ui::Point point) {
    ClearDropFlags();
    drop_target_ = card;
    card->drop_target = true;
    // The neighbour across the gap is marked too; neighbours are found by
    // their place in the display list, which stored orders need not match.
    const int32_t index = DisplayIndexOf(card);
    const int32_t count = static_cast<int32_t>(display_.size());
    const bool has_record = card->FindSprintItem() != nullptr;
    const auto mark = [&](int32_t neighbour, int32_t side) {
        // The ends of the list have no neighbour, and the dragged card is not marked since it is
        // about to leave its place.
        if (neighbour < 0 || neighbour >= count || display_[neighbour] == dragged_) {
            return;
        }
        display_[neighbour]->drop_target = true;
        display_[neighbour]->drop_side = side;
    };
    if (point.x < card->draw_rect.left + card->draw_rect.Width() / 2) {
        card->drop_side = CViewSprintControlDisplayEntry::kDropBefore;
        if (has_record && index > 0) {
            mark(index - 1, CViewSprintControlDisplayEntry::kDropAfter);
        }
    } else {
        card->drop_side = CViewSprintControlDisplayEntry::kDropAfter;
        if (has_record && index < count - 1) {
            mark(index + 1, CViewSprintControlDisplayEntry::kDropBefore);
        }
    }
}

void CViewSprintControl::ClearDropFlags() {
    for (CViewSprintControlDisplayEntry* card : display_) {
        card->drop_target = false;
    }
}

void CViewSprintControl::OnLButtonUp(uint32_t flags, ui::Point point) {
    CClientNativeDisplayControl::OnLButtonUp(flags, point);
    button_down_ = false;
    if (captured_) {
        ReleaseCapture();
        captured_ = false;
    }
    if (dragging_) {
        // Must come before EndDrag, which clears the two card pointers and the flags that the drop
        // reads.
        DropDraggedCard();
    }
    EndDrag();
    Invalidate();
}

// Moves the dragged card to the marked gap, numbers the cards anew and stores the order. Dragging
// A onto the right half of C in A B C D gives position 3, so A goes behind C: B C A D.
void CViewSprintControl::DropDraggedCard() {
    std::lock_guard hold(lock_);
    if (dragged_ == nullptr || drop_target_ == nullptr) {
        return;
    }
    const int32_t target_index = DisplayIndexOf(drop_target_);
    const int32_t dragged_index = DisplayIndexOf(dragged_);
    int32_t position = 0;
    if (drop_target_->drop_target) {
        position = drop_target_->drop_side == CViewSprintControlDisplayEntry::kDropAfter
                       ? target_index + 1
                       : target_index;
    }
    // The gap just before the next card is where the dragged card already sits. With B at index 1,
    // dropping before C gives position 2, and nothing needs to move or be stored. This also
    // ensures that before below is not the dragged card itself.
    if (dragged_->FindSprintItem() == nullptr || position == dragged_index + 1) {
        return;
    }
    // The predecessor is remembered as a card and not as an index, because erasing the dragged
    // card shifts the indexes behind it.
    CViewSprintControlDisplayEntry* before = position > 0 ? display_[position - 1] : nullptr;
    std::erase(display_, dragged_);
    const auto at = before == nullptr ? display_.begin()
                                      : std::find(display_.begin(), display_.end(), before) + 1;
    display_.insert(at, dragged_);
    // Each card gets its index as order number, which closes gaps and removes duplicates left in
    // the stored numbers.
    for (int32_t index = 0; index < static_cast<int32_t>(display_.size()); ++index) {
        display_[index]->SetDisplayOrder(index);
    }
    const bool stored = SaveItemOrder();
    // Keeps the scroll position, so the board does not jump to the top after a drop;
    // EnsureSelectedVisible then moves it only if the card landed out of view.
    Relayout(false);
    EnsureSelectedVisible();
    // The order the board now shows is not the server's: say so.
    if (!stored) {
        if (frame_ != nullptr) {
            frame_->ShowMessageBox(this, ui::Resources::String(kStringSprintOrderNotStored),
                                   ui::MB_ICONERROR);
        }
    }
}

// Resets the drag state without touching the order. OnLButtonUp also runs it after a plain click,
// when there is nothing to clear.
void CViewSprintControl::EndDrag() {
    ClearDropFlags();
    dragged_ = nullptr;
    drop_target_ = nullptr;
    dragging_ = false;
}

// Drops the drag without storing anything: display_ is not changed before DropDraggedCard, so
// there is no order to put back.
void CViewSprintControl::CancelDrag() {
    if (captured_) {
        ReleaseCapture();
        captured_ = false;
    }
    EndDrag();
    Invalidate();
}

void CViewSprintControl::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    if (key == ui::VK_ESCAPE) {
        CancelDrag();
        return;
    }
    // Not taken during a drag, because a reload may replace the cards that dragged_ and
    // drop_target_ point to.
    if (key == ui::VK_F5 && panel_ != nullptr && !dragging_) {
        panel_->Reload();
        return;
    }
    CClientNativeDisplayControl::OnKeyDown(key, repeat, flags);
}

// ---- Scrolling ----

void CViewSprintControl::OnVScroll(int32_t code, int32_t position, ui::Window* bar) {
    (void)bar;
    // Line and page commands move by the same step. The position argument counts only for the
    // thumb codes, and SetScrollPosition limits whatever comes out.
    int32_t next = scroll_pos_;
    switch (code) {
    case ui::SB_LINEDOWN:
    case ui::SB_PAGEDOWN: next += kScrollStep; break;
    case ui::SB_LINEUP:
    case ui::SB_PAGEUP: next -= kScrollStep; break;
    case ui::SB_THUMBPOSITION:
    case ui::SB_THUMBTRACK: next = position; break;
    case ui::SB_TOP: next = 0; break;
    case ui::SB_BOTTOM: next = scroll_max_; break;
    default: return;
    }
    SetScrollPosition(next);
}

bool CViewSprintControl::OnMouseWheel(uint32_t flags, int32_t delta, ui::Point point) {
    (void)flags;
    (void)point;
    // Only the sign of delta matters: a turn of 120 or 240 moves the board by one kWheelStep
    // towards the top.
    SetScrollPosition(scroll_pos_ + (delta < 1 ? kWheelStep : -kWheelStep));
    UpdateScrollRange();
    return true;
}

void CViewSprintControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    PlaceScrollBar();
    // A new width changes how many cards fit in a row, so the former scroll position would show
    // other cards; the view starts again at the top.
    Relayout(true);
    Invalidate();
}
