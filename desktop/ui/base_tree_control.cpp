/*
 * Keeps a tree view and a parallel tree of entry objects in step. InsertEntry creates the item,
 * maps it to its entry in items_ and hands the entry to its parent entry or to roots_, which then
 * owns it. Notifications arrive with an item or a point, are turned into an entry through
 * LookupEntry, update selected_ and end in a virtual hook. Deletion runs the other way: an entry
 * is unmapped before its item goes, so a lookup made meanwhile finds nothing. Labels are painted
 * here from the entries' text over the tree's own drawing.
 */
#include "desktop/ui/base_tree_control.h"

#include <algorithm>

#include "desktop/ui/colour_palettes.h"
#include "desktop/ui/ui_utilities.h"
#include "foundation/text/text_lists.h"
#include "platform/ui/cursor.h"
#include "platform/ui/key_codes.h"

// ---- CBaseTreeControlEntry ----

CBaseTreeControlEntry::~CBaseTreeControlEntry() {
    // DeleteAllChildren clears parent_ before it deletes a child, so this step runs only for an
    // entry deleted on its own.
    if (parent_ != nullptr) parent_->RemoveChild(this);
    // Children first: their items live inside this entry's item.
    DeleteAllChildren();
    // DeleteAllEntries sets every item to 0 beforehand, which skips this block for items the tree
    // has already dropped.
    if (item_ != 0 && tree_ != nullptr) {
        tree_->UnmapItem(item_);
        if (tree_->IsWindow()) tree_->DeleteItem(item_);
        item_ = 0;
    }
}

CBaseTreeControlEntry* CBaseTreeControlEntry::GetRoot() {
    CBaseTreeControlEntry* entry = this;
    while (entry->parent_ != nullptr) entry = entry->parent_;
    return entry;
}

// Takes ownership: the child is deleted along with this entry. Neither a second add nor a former
// parent is checked for, so the child must not be in any list yet.
bool CBaseTreeControlEntry::AddChild(CBaseTreeControlEntry* child) {
    if (child == nullptr) return false;
    child->parent_ = this;
    children_.push_back(child);
    return true;
}

// Ownership passes to the caller. The child's parent_ stays as it was, so a caller that keeps the
// child has to reset it with SetParent.
bool CBaseTreeControlEntry::RemoveChild(CBaseTreeControlEntry* child) {
    const auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return false;
    children_.erase(it);
    return true;
}

void CBaseTreeControlEntry::DeleteAllChildren() {
    while (!children_.empty()) {
        CBaseTreeControlEntry* child = children_.back();
        children_.pop_back();
        // With parent_ cleared, the child's destructor doesn't search this list, which it has
        // already left.
        child->parent_ = nullptr;
        delete child;
    }
}

void CBaseTreeControlEntry::GetImages(int32_t* image, int32_t* selectedImage) const {
    if (image) *image = 0;
    if (selectedImage) *selectedImage = 0;
}

CBaseTreeControlEntry* CBaseTreeControlEntry::LookupEntry(ui::TreeItem item) const {
    return tree_ != nullptr ? tree_->LookupEntry(item) : nullptr;
}

// Pushes the images that GetImages reports into the tree item. True means that SetItemImage
// returned true for this entry or, when recursive, for one below it; the |= visits every child
// even after a first success.
bool CBaseTreeControlEntry::UpdateItem(bool recursive) {
    bool any = false;
    if (tree_ != nullptr && item_ != 0) {
        int32_t image = 0;
        int32_t selected = 0;
        GetImages(&image, &selected);
        any = tree_->SetItemImage(item_, image, selected);
    }
    if (recursive) {
        for (CBaseTreeControlEntry* child : children_) any |= child->UpdateItem(true);
    }
    return any;
}

// The result is that of the indicator alone; whether the root lines changed is not reported.
bool CBaseTreeControlEntry::UpdateChildIndicator() {
    const bool result = SetHasChildren(!children_.empty());
    if (tree_ != nullptr) tree_->UpdateLinesAtRoot();
    return result;
}

bool CBaseTreeControlEntry::SetHasChildren(bool hasChildren) {
    if (tree_ == nullptr || item_ == 0) return false;
    return tree_->SetChildIndicator(item_, hasChildren);
}

// The comparison reads each item's data as an entry pointer, so the children must have been
// inserted with item data 0. Only the tree's items are reordered: children_ keeps the order of
// insertion.
bool CBaseTreeControlEntry::SortChildren() {
    if (tree_ == nullptr || item_ == 0) return false;
    return tree_->SortChildren(item_, [](uint64_t a, uint64_t b) {
        const auto* x = reinterpret_cast<const CBaseTreeControlEntry*>(a);
        const auto* y = reinterpret_cast<const CBaseTreeControlEntry*>(b);
        return CompareTextNatural(x->GetText(), y->GetText());
    });
}

bool CBaseTreeControlEntry::IsExpanded() const {
    return tree_ != nullptr && item_ != 0 && tree_->IsExpanded(item_);
}

// Removes the item but keeps the entry and its text. The qualified call goes straight to the tree
// view's own version, past any override, and the zeroed item_ keeps the destructor from deleting
// the item again.
bool CBaseTreeControlEntry::DeleteItem() {
    if (item_ == 0) return false;
    if (tree_ != nullptr) {
        tree_->UnmapItem(item_);
        if (tree_->IsWindow()) tree_->ui::TreeView::DeleteItem(item_);
    }
    item_ = 0;
    return true;
}

bool CBaseTreeControlEntry::DeleteItemRecursive() {
    // The children's items go first, as they live inside this one.
    for (CBaseTreeControlEntry* child : children_) child->DeleteItemRecursive();
    return DeleteItem();
}

// Works from the parent down, and that order matters: OnTreeItemExpanding closes the children of
// an item that is about to open, so children expanded first would be shut again by their parent.
bool CBaseTreeControlEntry::ExpandRecursive(bool expand) {
    if (item_ != 0 && tree_ != nullptr) {
        UpdateChildIndicator();
        tree_->Expand(item_, expand);
    }
    for (CBaseTreeControlEntry* child : children_) child->ExpandRecursive(expand);
    return true;
}

// ---- CBaseTreeControl ----

CBaseTreeControl::CBaseTreeControl() {
    SetOwnerDrawnItems(true);
    InitGradients();
}

CBaseTreeControl::~CBaseTreeControl() {
    // Inside a destructor these virtual calls reach this class's versions, not a derived class's
    // overrides. A derived class that needs its own cleanup must do it in its own destructor.
    EndDrag();
    DeleteAllEntries();
    DeleteGradients();
}

bool CBaseTreeControl::InitGradients() {
    // Emptying the lists first lets this be called again without piling a second palette onto the
    // first.
    DeleteGradients();
    return BuildStandardPalettes(&selectedGradient_, &hotGradient_, &inactiveSelectedGradient_);
}

bool CBaseTreeControl::DeleteGradients() {
    // Each result is stored before they are combined, as a chain of || would stop at the first
    // true and leave the other lists filled.
    const bool hot = DeleteListValues(&hotGradient_);
    const bool selected = DeleteListValues(&selectedGradient_);
    const bool inactive = DeleteListValues(&inactiveSelectedGradient_);
    return hot || selected || inactive;
}

// Returns false without painting when the item has no entry, the redraw flag is off or the control
// is disabled.
bool CBaseTreeControl::OnTreeItemPostPaint(ui::DC& dc, const ui::TreeItemPaint& item) {
    CBaseTreeControlEntry* entry = LookupEntry(item.item);
    if (entry == nullptr || !redraw_ || !IsEnabled()) return false;
    const ui::Rect& row = item.row;
    const ui::Rect& label = item.label;
    // Covers the tree's own drawing of the label.
    FillRectColour(&dc, label.left - 1, row.top, row.right, row.bottom,
                   item.enabled ? ui::GetSysColor(ui::COLOR_WINDOW) : item.text_background);

    // Selection wins over hot, so an item is never both. A focused item that isn't selected counts
    // as hot even without the pointer on it.
    const bool hot = !item.selected && (item.focused || item.hot);
    const bool highlighted = item.selected || (hot && hotHighlight_ && item.enabled);
    CBrixList* gradient = nullptr;
    // With the focus in the tree, a selected item gets the selected bar and a hot one the hot bar.
    // Without the focus, a selected item gets the inactive bar and a hot one none, though its text
    // still turns black.
    if (highlighted && item.tree_has_focus) {
        gradient = item.selected ? &selectedGradient_ : &hotGradient_;
    } else if (highlighted && item.selected) {
        gradient = &inactiveSelectedGradient_;
    }
    constexpr ui::COLORREF kBlack = ui::RGB(0, 0, 0);
    ui::COLORREF text = hot ? kBlack : item.text_colour;
    dc.SelectFont(font_.IsNull() ? GetFont() : font_);
    if (gradient != nullptr) {
        const ui::Rect area{label.left - 1, row.top, row.right, row.bottom};
        // A text that fits leaves a gap of 4 at the right: with row.right at 200 the bar ends at
        // 196, otherwise at 200.
        const int32_t right = TextFitsInRect(&dc, entry->GetText(), area, 4) ? row.right - 4 : row.right;
        DrawGradientBar(&dc, label.left - 1, row.top, right, row.bottom, gradient);
        text = kBlack;
    }
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(text);
    dc.TextOut(label.left + 2, label.top + 1, entry->GetText());
    return true;
}


// The font comes first so that an OnInitialise override finds it in place. A font that can't be
// created doesn't stop the set-up; the result is OnInitialise's alone.
bool CBaseTreeControl::Initialise() {
    CreateDefaultFont();
    return OnInitialise();
}

bool CBaseTreeControl::CreateDefaultFont() {
    ui::LogFont description;
    description.face = "MS Shell Dlg";
    description.height = 14;
    description.weight = ui::FW_NORMAL;
    description.quality = ui::CLEARTYPE_QUALITY;
    ui::Font font;
    // On failure font_ keeps its former value, and painting uses GetFont() while font_ is null.
    if (!font.Create(description)) return false;
    font_ = font;
    if (IsWindow()) SetFont(font_);
    return true;
}

bool CBaseTreeControl::Clear() {
    selected_ = nullptr;
    return DeleteAllEntries();
}

// The base version only empties the tree, and returns false even if entries were deleted.
bool CBaseTreeControl::Reload() {
    DeleteAllEntries();
    return false;
}

// Returns 0 if the tree made no item; the entry has then joined no list and still belongs to the
// caller. A parentItem other than 0 must already be mapped, since its entry is what takes
// ownership.
ui::TreeItem CBaseTreeControl::InsertEntry(CBaseTreeControlEntry* entry, ui::TreeItem parentItem,
                                           const CBrixString& text, uint64_t itemData) {
    if (entry == nullptr) return 0;
    // Tree and text are set before GetImages is asked, so an override may depend on both.
    entry->SetTree(this);
    entry->SetText(text);
    int32_t image = 0;
    int32_t selectedImage = 0;
    entry->GetImages(&image, &selectedImage);
    const uint64_t data = itemData != 0 ? itemData : reinterpret_cast<uint64_t>(entry);
    const ui::TreeItem item = InsertItem(text, image, selectedImage, parentItem, data);
    entry->SetItem(item);
    if (item == 0) return 0;
    entry->UpdateChildIndicator();
    MapItem(item, entry);
    if (parentItem != 0) {
        if (CBaseTreeControlEntry* parent = LookupEntry(parentItem)) parent->AddChild(entry);
    } else {
        AddRootEntry(entry);
    }
    UpdateLinesAtRoot();
    return item;
}

// The text is held twice, in the tree's item and in the entry. Painting uses the entry's copy, so
// both must change together. An empty text is refused.
bool CBaseTreeControl::RenameItem(ui::TreeItem item, const CBrixString& text) {
    CBaseTreeControlEntry* entry = LookupEntry(item);
    if (item == 0 || text.IsEmpty() || entry == nullptr) return false;
    SetItemText(item, text);
    entry->SetText(text);
    return true;
}

// Lines appear from a count of two: 1 gives none, 2 turns them on. True means the setting changed,
// not that lines are shown.
bool CBaseTreeControl::UpdateLinesAtRoot() {
    const bool wanted = GetCount() >= 2;
    if (wanted == HasLinesAtRoot()) return false;
    SetLinesAtRoot(wanted);
    return true;
}

bool CBaseTreeControl::AddRootEntry(CBaseTreeControlEntry* entry) {
    if (entry == nullptr) return false;
    roots_.push_back(entry);
    return true;
}

bool CBaseTreeControl::DeleteAllEntries() {
    selected_ = nullptr;
    dropTarget_ = nullptr;
    if (IsWindow()) SetRedraw(false);
    // The map is emptied before the items go, so a selection change reported during DeleteAllItems
    // finds no entry and reaches no hook.
    items_.clear();
    if (IsWindow()) DeleteAllItems();
    const bool any = !roots_.empty();
    // The items are gone: the entries must not delete them again.
    std::vector<CBaseTreeControlEntry*> roots;
    roots.swap(roots_);
    // Walks all descendants with a stack of its own and zeroes their items before the first
    // delete.
    std::vector<CBaseTreeControlEntry*> pending(roots.begin(), roots.end());
    while (!pending.empty()) {
        CBaseTreeControlEntry* entry = pending.back();
        pending.pop_back();
        entry->SetItem(0);
        for (CBaseTreeControlEntry* child : entry->GetChildren()) pending.push_back(child);
    }
    deleting_ = true;
    for (CBaseTreeControlEntry* root : roots) delete root;
    deleting_ = false;
    // Redraw ends up on whatever it was before, so a caller that had turned it off must do so
    // again.
    if (IsWindow()) SetRedraw(true);
    return any;
}

bool CBaseTreeControl::DeleteSelectedEntry() {
    if (selected_ == nullptr) return false;
    DeleteEntry(selected_);
    selected_ = nullptr;
    return true;
}

bool CBaseTreeControl::DeleteEntry(CBaseTreeControlEntry* entry) {
    if (entry == nullptr) return false;
    // Finds nothing for a child entry, which leaves its parent's list in its own destructor
    // instead.
    roots_.erase(std::remove(roots_.begin(), roots_.end(), entry), roots_.end());
    if (selected_ == entry) selected_ = nullptr;
    if (dropTarget_ == entry) dropTarget_ = nullptr;
    // Read before the delete, because the parent's indicator can be refreshed only once the child
    // has left its list.
    CBaseTreeControlEntry* parent = entry->GetParent();
    deleting_ = true;
    delete entry;
    deleting_ = false;
    if (parent != nullptr) parent->UpdateChildIndicator();
    UpdateLinesAtRoot();
    return true;
}

// Selection changes are ignored while entries are deleted, so selected_ can lag behind the tree's
// caret until it is read again here.
bool CBaseTreeControl::OnDeleteKey() {
    selected_ = LookupEntry(GetSelectedItem());
    return false;
}

// Wraps round: with roots A, B and C, a selected A gives B, and a selected C gives A. A selected
// entry that is no root also gives A; with fewer than two roots the result is null.
CBaseTreeControlEntry* CBaseTreeControl::GetRootEntryAfterSelected() const {
    if (selected_ == nullptr || roots_.size() < 2) return nullptr;
    const auto it = std::find(roots_.begin(), roots_.end(), selected_);
    if (it == roots_.end() || it + 1 == roots_.end()) return roots_.front();
    return *(it + 1);
}

// Leaves selected_ alone; that is set in OnTreeSelectionChanged.
bool CBaseTreeControl::SelectEntry(CBaseTreeControlEntry* entry) {
    if (entry == nullptr) return false;
    SelectItem(entry->GetItem());
    entry->UpdateItem(false);
    return true;
}

bool CBaseTreeControl::SelectFirstRootEntry() {
    // Asks the tree rather than roots_, because SortRootEntries changes the order of the items
    // only.
    const std::vector<ui::TreeItem> roots = GetChildItems(0);
    if (roots.empty()) return false;
    return SelectEntry(LookupEntry(roots.front()));
}

// Does nothing unless a drag is on, so it can be called at any time. dropTarget_ is kept and can
// still be read afterwards.
bool CBaseTreeControl::EndDrag() {
    if (!dragging_) return false;
    SetDropHighlight(0);
    HideDragImage();
    dragging_ = false;
    return true;
}

// True says that there were roots to refresh, not that an image changed.
bool CBaseTreeControl::RefreshAllEntries() {
    if (roots_.empty()) return false;
    for (CBaseTreeControlEntry* root : roots_) root->UpdateItem(true);
    return true;
}

void CBaseTreeControl::GetDefaultImages(int32_t* image, int32_t* selectedImage) const {
    if (image) *image = 0;
    if (selectedImage) *selectedImage = 0;
}

// Opens the first level only, and always returns false.
bool CBaseTreeControl::ExpandRootItems() {
    SetRedraw(false);
    for (CBaseTreeControlEntry* root : roots_) Expand(root->GetItem(), true);
    SetRedraw(true);
    return false;
}

bool CBaseTreeControl::ExpandAll() {
    SetRedraw(false);
    for (CBaseTreeControlEntry* root : roots_) root->ExpandAll();
    SetRedraw(true);
    return true;
}

bool CBaseTreeControl::CollapseAll() {
    for (CBaseTreeControlEntry* root : roots_) root->CollapseAll();
    return true;
}

bool CBaseTreeControl::MapItem(ui::TreeItem item, CBaseTreeControlEntry* entry) {
    if (entry == nullptr) return false;
    items_[item] = entry;
    return true;
}

bool CBaseTreeControl::UnmapItem(ui::TreeItem item) {
    // False means the map was empty; an item that simply isn't mapped still gives true.
    if (items_.empty()) return false;
    items_.erase(item);
    return true;
}

CBaseTreeControlEntry* CBaseTreeControl::LookupEntry(ui::TreeItem item) const {
    if (item == 0) return nullptr;
    const auto it = items_.find(item);
    return it != items_.end() ? it->second : nullptr;
}

bool CBaseTreeControl::SetRedraw(bool on) {
    // OnTreeItemPostPaint checks this flag and paints no labels while it is off.
    redraw_ = on;
    EnableRedraw(on);
    return true;
}

CBaseTreeControlEntry* CBaseTreeControl::GetFirstRootEntry() {
    iteration_ = 0;
    return GetNextRootEntry();
}

// There is one position for the whole control, so walks can't be nested. With two roots it goes 0,
// 1, 2; the third call returns null and sets -1, and later calls stay null until
// GetFirstRootEntry. Deleting a root already passed shifts the rest and makes the walk skip one.
CBaseTreeControlEntry* CBaseTreeControl::GetNextRootEntry() {
    if (iteration_ < 0 || iteration_ >= GetRootEntryCount()) {
        iteration_ = -1;
        return nullptr;
    }
    return roots_[iteration_++];
}

// As with SortChildren, the item data must be the entries themselves, and roots_ keeps its own
// order.
bool CBaseTreeControl::SortRootEntries() {
    return SortChildren(0, [](uint64_t a, uint64_t b) {
        const auto* x = reinterpret_cast<const CBaseTreeControlEntry*>(a);
        const auto* y = reinterpret_cast<const CBaseTreeControlEntry*>(b);
        return CompareTextNatural(x->GetText(), y->GetText());
    });
}

bool CBaseTreeControl::EnsureVisibleCentered(ui::TreeItem item) {
    if (item == 0 || !EnsureVisible(item)) return false;
    const int32_t rows = GetVisibleCount();
    // Scrolling a page on and then back to the item brings it in near the top edge when enough
    // rows follow it. The loop then scrolls back line by line until its bottom passes the middle:
    // with a height of 200 and rows of 20, a bottom at 20 moves to 120 in five steps.
    ScrollLines(rows);
    EnsureVisible(item);
    const int32_t half = GetClientRect().Height() / 2;
    for (int32_t i = 0; i < rows; ++i) {
        ui::Rect rect;
        if (GetItemRect(item, &rect, false) && rect.bottom > half) return true;
        ScrollLines(-1);
    }
    // Reached when the item never got past the middle, as near the start of the tree, where there
    // is nothing left to scroll back.
    return EnsureVisible(item);
}

// The new entry is in no list yet and belongs to the caller until InsertEntry places it.
CBaseTreeControlEntry* CBaseTreeControl::CreateEntry() {
    auto* entry = new CBaseTreeControlEntry;
    entry->SetTree(this);
    return entry;
}

// ---- Notifications ----

void CBaseTreeControl::OnTreeClick(ui::Point point) {
    if (!IsEnabled()) return;
    uint32_t flags = 0;
    const ui::TreeItem item = HitTest(point, &flags);
    CBaseTreeControlEntry* entry = LookupEntry(item);
    if (entry == nullptr) return;
    // Set before the hooks run, so they already see the clicked entry as selected. An
    // OnEntryClicked override must not delete the entry, which is still used after it.
    selected_ = entry;
    entry->UpdateItem(false);
    OnEntryClicked(entry);
    if (flags & ui::TVHT_ONITEMBUTTON) {
        OnExpandButtonClicked(entry);
    } else if (flags & ui::TVHT_ONITEM) {
        // A click on the row only ever opens it; closing is left to the expand button.
        Expand(item, true);
    }
}

void CBaseTreeControl::OnTreeRightClick(ui::Point point) {
    if (!IsEnabled()) return;
    ui::Point screen = point;
    ClientToScreen(screen);
    CBaseTreeControlEntry* entry = LookupEntry(HitTest(point, nullptr));
    // Selected first, so the menu opens with its entry as the tree's selection. A click on empty
    // space still asks for a menu, with a null entry.
    if (entry != nullptr) SelectEntry(entry);
    ShowEntryContextMenu(entry, screen);
}

void CBaseTreeControl::OnContextMenuKey() {
    if (!IsEnabled()) return;
    CBaseTreeControlEntry* entry = LookupEntry(GetSelectedItem());
    // The fallback near the control's top left corner, used when no entry is selected or its row
    // can't be shown. Otherwise a label with left 40 and bottom 60 gives the point (48, 60).
    ui::Point point{8, 0};
    ui::Rect rect;
    if (entry != nullptr && EnsureVisible(entry->GetItem()) &&
        GetItemRect(entry->GetItem(), &rect, true)) {
        point = ui::Point{rect.left + 8, rect.bottom};
    }
    ClientToScreen(point);
    // Owners open the menu at the pointer, as for a right click there.
    const ui::CursorPosOverride pointer(point);
    ShowEntryContextMenu(entry, point);
}

void CBaseTreeControl::OnTreeSelectionChanged(ui::TreeItem item) {
    // Without the deleting_ check, hooks would run for entries that are about to be deleted.
    if (!IsEnabled() || deleting_) return;
    CBaseTreeControlEntry* entry = LookupEntry(item);
    selected_ = entry;
    if (entry == nullptr) return;
    entry->UpdateItem(false);
    OnEntrySelected(entry);
}

// Closes the direct children, so a branch opens with its lower levels folded. The direction is
// ignored, so this happens on collapsing too.
void CBaseTreeControl::OnTreeItemExpanding(ui::TreeItem item, bool) {
    if (!IsEnabled()) return;
    CBaseTreeControlEntry* entry = LookupEntry(item);
    if (entry == nullptr) return;
    for (CBaseTreeControlEntry* child : entry->GetChildren()) {
        if (child->GetItem() != 0) ui::TreeView::Expand(child->GetItem(), false);
    }
}

void CBaseTreeControl::OnTreeItemExpanded(ui::TreeItem item, bool expanded) {
    if (!IsEnabled()) return;
    if (CBaseTreeControlEntry* entry = LookupEntry(item)) OnEntryExpanded(entry, expanded);
}

void CBaseTreeControl::OnTreeBeginRightDrag(ui::TreeItem item, ui::Point point) {
    if (!IsEnabled() || !rightDragEnabled_) return;
    CBaseTreeControlEntry* entry = LookupEntry(item);
    if (entry == nullptr) return;
    // During a drag selected_ is the dragged entry; OnTreeMouseMove compares the row under the
    // pointer with it.
    selected_ = entry;
    entry->UpdateItem(false);
    ui::Point screen = point;
    ClientToScreen(screen);
    // If no drag image could be shown, no drag begins.
    dragging_ = ShowDragImage(item, screen);
}

void CBaseTreeControl::OnTreeMouseMove(ui::Point point) {
    if (!IsEnabled()) return;
    if (dragging_) {
        CBaseTreeControlEntry* entry = LookupEntry(HitTest(point, nullptr));
        // Over the dragged row itself the last target stays. Elsewhere the target is cleared first
        // and set again only if CanDropOn agrees, which the base never does.
        if (entry != selected_) {
            dropTarget_ = nullptr;
            SetDropHighlight(0);
            if (entry != nullptr && CanDropOn(entry)) {
                dropTarget_ = entry;
                SetDropHighlight(entry->GetItem());
            }
        }
        ui::Point screen = point;
        ClientToScreen(screen);
        MoveDragImage(screen);
    }
    trackingMouse_ = true;
}

void CBaseTreeControl::OnTreeRightButtonUp(ui::Point) {
    if (!IsEnabled()) return;
    EndDrag();
}

void CBaseTreeControl::OnTreeMouseLeave() { trackingMouse_ = false; }

bool CBaseTreeControl::OnTreeKeyDown(uint32_t key) {
    if (!IsEnabled()) return false;
    // Cleared at each key, so an override that wants the following character swallowed must set it
    // after calling this.
    swallowCharacters_ = false;
    EndDrag();
    if (key == ui::VK_DELETE) {
        // The hook's result is not used: Delete counts as handled either way.
        OnDeleteKey();
        return true;
    }
    return false;
}

bool CBaseTreeControl::OnTreeChar(uint32_t) { return IsEnabled() && swallowCharacters_; }
