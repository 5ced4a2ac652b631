/*
 * Keeps the tree of conversation groups and topics, fetching each group's children from the server
 * when it is first expanded or selected. Replies become owned records, are sorted by name and move
 * into entries, which delete them when they go. User actions are passed to the owner, which opens,
 * edits or deletes; the tree itself changes only when its insert, rename and delete methods are
 * called. While quiet_ is set, notifications caused by the tree's own changes neither load
 * children nor reach the owner. The id -1 stands for the root level and never for a group.
 */
#include "client/collaboration/navigation_display.h"

#include <algorithm>

#include "client/collaboration/navigation_display_owner.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/ui_utilities.h"
#include "foundation/text/owned_records.h"
#include "foundation/text/text_lists.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace {

// A null entry gives null, as does an entry of another class, so lookup results can be passed in
// unchecked and tested once afterwards.
CNavigationDisplayEntry* AsNavigationEntry(CBaseTreeControlEntry* entry) {
    return dynamic_cast<CNavigationDisplayEntry*>(entry);
}

// Moves the records of a reply into a vector, in the reply's order.
template <class Record>
std::vector<std::unique_ptr<Record>> TakeRecords(COwnedRecordMap<Record>& records) {
    std::vector<std::unique_ptr<Record>> out;
    records.ForEach([&](Record& record) { out.emplace_back(&record); });
    // Each record now belongs to a unique_ptr in the vector. The map has to let go of its
    // pointers, or the same records would have two owners.
    records.map().RemoveAll();
    return out;
}

template <class Record, class Key>
void SortByName(std::vector<std::unique_ptr<Record>>& records, Key key) {
    if (records.size() < 2) return;
    // Names are compared without case, and the stable sort leaves records with equal names in the
    // order of the reply.
    std::stable_sort(records.begin(), records.end(), [&](const auto& a, const auto& b) {
        return key(*a).CompareNoCase(key(*b)) < 0;
    });
}

}  // namespace

// ---- CNavigationDisplayEntry ----

CNavigationDisplayEntry::~CNavigationDisplayEntry() {
    // The children go first, while this entry's records still stand for
    // them in the tree.
    DeleteAllChildren();
    delete group_;
    delete document_;
}

// Takes ownership and deletes the record held before. The new record must therefore be a different
// object from the current one; null just empties the entry.
void CNavigationDisplayEntry::SetGroup(CClientDataConversationGroup* group) {
    delete group_;
    group_ = group;
}

void CNavigationDisplayEntry::SetDocument(CClientDataConversationDocument* document) {
    delete document_;
    document_ = document;
}

// Hands the record to the caller, who must delete it or give it to another entry. This entry then
// no longer counts as a group: searches pass over it and its destructor has nothing to free.
CClientDataConversationGroup* CNavigationDisplayEntry::DetachGroup() {
    return std::exchange(group_, nullptr);
}

CClientDataConversationDocument* CNavigationDisplayEntry::DetachDocument() {
    return std::exchange(document_, nullptr);
}

CNavigationDisplayEntry* CNavigationDisplayEntry::GetParentEntry() const {
    return AsNavigationEntry(GetParent());
}

void CNavigationDisplayEntry::GetImages(int32_t* image, int32_t* selectedImage) const {
    int32_t index = kImagePublicGroup;
    // The document is tested first, so a topic shows the topic image whatever else the entry
    // holds. A group of type 1 gets the private image; any other entry falls back to the public
    // one.
    if (document_ != nullptr) {
        index = kImageTopic;
    } else if (group_ != nullptr && group_->Type == 1) {
        index = kImagePrivateGroup;
    }
    if (image) *image = index;
    if (selectedImage) *selectedImage = index;
}

bool CNavigationDisplayEntry::SortChildren() {
    if (GetTree() == nullptr || GetItem() == 0) return false;
    // The control passes back the item data of two siblings, which are the entry pointers
    // themselves. The casts hold only while the items of this tree carry navigation entries.
    return GetTree()->SortChildren(GetItem(), [](uint64_t a, uint64_t b) {
        return CompareNavigationEntries(reinterpret_cast<const CNavigationDisplayEntry*>(a),
                                        reinterpret_cast<const CNavigationDisplayEntry*>(b));
    });
}

// Searches depth first, starting with this entry. Only entries already in the tree can be found,
// so a group under a parent not yet loaded gives null.
CNavigationDisplayEntry* CNavigationDisplayEntry::FindGroupEntry(int64_t group_id) {
    if (group_id == -1) return nullptr;
    if (group_ != nullptr && group_->ID == group_id) return this;
    for (CBaseTreeControlEntry* child : GetChildren()) {
        if (auto* entry = AsNavigationEntry(child)) {
            if (CNavigationDisplayEntry* found = entry->FindGroupEntry(group_id)) return found;
        }
    }
    return nullptr;
}

// Looks at the direct children only, unlike FindGroupEntry: a topic in a subgroup has to be asked
// for at that subgroup.
CNavigationDisplayEntry* CNavigationDisplayEntry::FindTopicEntry(int64_t document_id) const {
    if (document_id == -1) return nullptr;
    for (CBaseTreeControlEntry* child : GetChildren()) {
        auto* entry = AsNavigationEntry(child);
        if (entry != nullptr && entry->document_ != nullptr && entry->document_->ID == document_id) {
            return entry;
        }
    }
    return nullptr;
}

// Case does not count, so "Plans" finds a topic titled "plans". An empty title matches nothing,
// and of several equal titles the first child wins.
CNavigationDisplayEntry* CNavigationDisplayEntry::FindTopicEntryByTitle(const CBrixString& title) const {
    if (title.IsEmpty()) return nullptr;
    for (CBaseTreeControlEntry* child : GetChildren()) {
        auto* entry = AsNavigationEntry(child);
        if (entry != nullptr && entry->document_ != nullptr &&
            entry->document_->Title.CompareNoCase(title) == 0) {
            return entry;
        }
    }
    return nullptr;
}

// One group of type 1 anywhere on the way to the root makes everything below it private, topics
// included.
bool CNavigationDisplayEntry::IsPrivate() const {
    for (const CNavigationDisplayEntry* e = this; e != nullptr; e = e->GetParentEntry()) {
        if (e->group_ != nullptr && e->group_->Type == 1) return true;
    }
    return false;
}

// The nearest group with a product decides, this entry's own first. A group with -1 under a parent
// with product 7 returns 7; if it has 9 itself, it returns 9.
int64_t CNavigationDisplayEntry::GetInheritedProductId() const {
    for (const CNavigationDisplayEntry* e = this; e != nullptr; e = e->GetParentEntry()) {
        if (e->group_ != nullptr && e->group_->ProductID != -1) return e->group_->ProductID;
    }
    return -1;
}

bool CNavigationDisplayEntry::HasProductAssociation() const {
    return group_ != nullptr && GetInheritedProductId() != -1;
}

// Starts at the parent and so leaves out the group's own product: this tells an association that
// comes from above from one set on the group. A root group always gives false.
bool CNavigationDisplayEntry::HasAncestorProduct() const {
    const CNavigationDisplayEntry* parent = GetParentEntry();
    return group_ != nullptr && parent != nullptr && parent->GetInheritedProductId() != -1;
}

// Counts groups and topics at every loaded level, without the entry itself. A group with two
// children, one of which has three of its own, gives 5; children not yet fetched are missing from
// the number.
int32_t CNavigationDisplayEntry::CountDescendants() const {
    int32_t count = 0;
    for (CBaseTreeControlEntry* child : GetChildren()) {
        ++count;
        if (auto* entry = AsNavigationEntry(child)) count += entry->CountDescendants();
    }
    return count;
}

bool CNavigationDisplayEntry::Expand() {
    return GetTree() != nullptr && GetItem() != 0 && GetTree()->Expand(GetItem(), true);
}

bool CNavigationDisplayEntry::ExpandParent() {
    CNavigationDisplayEntry* parent = GetParentEntry();
    return parent != nullptr && parent->Expand();
}

// Groups stand before topics, groups of type 1 before groups of other types, and text decides the
// rest. The result is cut down to -1, 0 or 1, and a missing entry counts as equal. The root sort
// and SortChildren both use it, so that all levels follow one order.
int CompareNavigationEntries(const CNavigationDisplayEntry* a, const CNavigationDisplayEntry* b) {
    if (a == nullptr || b == nullptr) return 0;
    const bool a_group = a->GetGroup() != nullptr;
    const bool b_group = b->GetGroup() != nullptr;
    if (a_group != b_group) return a_group ? -1 : 1;
    if (a_group && a->GetGroup()->Type != b->GetGroup()->Type) {
        return a->GetGroup()->Type == 1 ? -1 : 1;
    }
    const int order = CompareTextNatural(a->GetText(), b->GetText());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// ---- CConversationNavigationNoResultsDisplay ----

bool CConversationNavigationNoResultsDisplay::Refresh() {
    CClientAreaMessagingDisplay::Refresh();
    // The hints and the button images are added only once the first message has been set.
    if (SetMessageById(kStringNoConversations)) {
        SetMessageById(kStringSelectAddGroup);
        SetMessageById(kStringSelectAddTopic);
        AddImage(1, kImageAddGroupButton);
        AddImage(2, kImageAddTopicButton);
    }
    Invalidate();
    return true;
}

bool CConversationNavigationNoResultsDisplay::LoadImages() {
    return GetImages().LoadFromBitmap(kBitmapConversationNavigation, kImageWidth);
}

// ---- CNavigationDisplay ----

CNavigationDisplay::CNavigationDisplay() = default;

CNavigationDisplay::~CNavigationDisplay() {
    // The entries go while this class still answers for them.
    DeleteAllEntries();
    if (no_results_.IsWindow()) no_results_.DestroyWindow();
}

CClientInterface* CNavigationDisplay::GetClientInterface() const {
    return frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
}

bool CNavigationDisplay::CreateTree(ui::Window* parent, const ui::Rect& rect, uint32_t style) {
    if (!CreateControl(parent, kNavigationTreeId, style, rect, CBrixString())) return false;
    Initialise();
    return true;
}

bool CNavigationDisplay::Initialise() {
    CBaseTreeControl::Initialise();
    LoadImageList();
    // The display is made once; a repeated Initialise keeps the existing window.
    if (!no_results_.IsWindow()) no_results_.Create(this);
    return true;
}

bool CNavigationDisplay::LoadImageList() {
    ui::ImageList images;
    if (!images.LoadFromBitmap(kBitmapNavigationTree, 16)) return false;
    SetImageList(images);
    return true;
}

bool CNavigationDisplay::Reload() {
    if (frame_ != nullptr) frame_->SetCursorShape(ui::CursorShape::Wait);
    // The old entries must go first. The root level has no loaded mark of its own, so
    // LoadChildren(-1) fetches it on each call and would add the root groups a second time.
    DeleteAllEntries();
    LoadChildren(-1, false);
    SortRootEntries();
    if (frame_ != nullptr) frame_->SetCursorShape(ui::CursorShape::Arrow);
    return true;
}

// The root has no entry to call SortChildren on, so the control is asked directly, with item 0 as
// the parent.
bool CNavigationDisplay::SortRootEntries() {
    return ui::TreeView::SortChildren(0, [](uint64_t a, uint64_t b) {
        return CompareNavigationEntries(reinterpret_cast<const CNavigationDisplayEntry*>(a),
                                        reinterpret_cast<const CNavigationDisplayEntry*>(b));
    });
}

CBaseTreeControlEntry* CNavigationDisplay::CreateEntry() {
    auto* entry = new CNavigationDisplayEntry;
    entry->SetTree(this);
    return entry;
}

bool CNavigationDisplay::DeleteAllEntries() {
    // Removing items moves the control's selection, which would otherwise open topics and prompt
    // the owner while entries are disappearing. The earlier value is put back instead of false, so
    // a caller that was already quiet stays so.
    const bool was_quiet = std::exchange(quiet_, true);
    const bool any = CBaseTreeControl::DeleteAllEntries();
    quiet_ = was_quiet;
    return any;
}

bool CNavigationDisplay::DeleteEntry(CBaseTreeControlEntry* entry) {
    const bool was_quiet = std::exchange(quiet_, true);
    const bool deleted = CBaseTreeControl::DeleteEntry(entry);
    // The tree's caret moved to a neighbour; nothing is current now.
    SelectItem(0);
    SetSelectedEntry(nullptr);
    quiet_ = was_quiet;
    return deleted;
}

bool CNavigationDisplay::SelectEntry(CBaseTreeControlEntry* entry) {
    CBaseTreeControl::SelectEntry(entry);
    OnEntrySelected(entry);
    return entry != nullptr;
}

// The tree removes nothing here: it asks the owner, which may still refuse. True means that an
// entry was selected, not that it was deleted.
bool CNavigationDisplay::OnDeleteKey() {
    CBaseTreeControl::OnDeleteKey();
    CNavigationDisplayEntry* entry = GetSelectedNavigationEntry();
    if (entry == nullptr) return false;
    if (entry->GetGroup() != nullptr) {
        DeleteGroupEntry(entry);
    } else if (entry->GetDocument() != nullptr) {
        DeleteTopicEntry(entry);
    }
    return true;
}

// ---- Loading ----

bool CNavigationDisplay::FetchGroups(int64_t parent_id,
                                     std::vector<std::unique_ptr<CClientDataConversationGroup>>* groups) {
    CClientInterface* client = GetClientInterface();
    COwnedRecordMap<CClientDataConversationGroup> records;
    if (client == nullptr || !client->GetConversationGroups(parent_id, records.map())) return false;
    *groups = TakeRecords(records);
    return true;
}

bool CNavigationDisplay::FetchTopics(int64_t group_id,
                                     std::vector<std::unique_ptr<CClientDataConversationDocument>>* topics) {
    CClientInterface* client = GetClientInterface();
    COwnedRecordMap<CClientDataConversationDocument> records;
    // The texts stay on the server until the document view opens a topic.
    if (client == nullptr || !client->GetConversationTopics(group_id, records.map(), true)) return false;
    *topics = TakeRecords(records);
    return true;
}

// Fetches one level: the subgroups first, then the topics. A group already marked as loaded is not
// fetched again, though recursion still goes down into its children. The result says whether an
// entry was added, so a second call for the same group normally returns false.
bool CNavigationDisplay::LoadChildren(int64_t group_id, bool recursive) {
    bool inserted = false;
    CNavigationDisplayEntry* entry = FindEntryById(group_id);
    // An id without an entry loads nothing: its groups are not root groups.
    const bool known = group_id == -1 || entry != nullptr;
    if (frame_ != nullptr && known && (entry == nullptr || !entry->AreChildrenLoaded())) {
        std::vector<std::unique_ptr<CClientDataConversationGroup>> groups;
        if (FetchGroups(group_id, &groups)) {
            SortChildren(groups);
            for (auto& group : groups) {
                // The insert stands before the || so that it runs for each group, even after one
                // has succeeded. release() passes the record on, and the insert owns it from then
                // on.
                inserted = InsertRecordEntry(group.release(), entry) != nullptr || inserted;
            }
        }
        // At the root this adds nothing: LoadTopics needs a group entry, so topics always lie
        // inside a group.
        LoadTopics(group_id);
        if (entry != nullptr) {
            entry->SetChildrenLoaded(true);
            entry->UpdateItem(false);
        }
    }
    // The root has no entry and is not walked here; LoadSubtree is the way to load the whole tree.
    if (frame_ != nullptr && recursive && entry != nullptr) {
        // A copy: loading below does not change this level.
        const std::vector<CBaseTreeControlEntry*> children = entry->GetChildren();
        for (CBaseTreeControlEntry* child : children) {
            auto* group_entry = AsNavigationEntry(child);
            if (group_entry != nullptr && group_entry->GetGroup() != nullptr) {
                inserted = LoadChildren(group_entry->GetGroup()->ID, true) || inserted;
            }
        }
    }
    // Runs after every load, even one that added nothing, as that is when the empty display has to
    // appear.
    UpdateNoResultsDisplay();
    if (IsWindow()) Invalidate();
    return inserted;
}

bool CNavigationDisplay::LoadChildrenOf(const CClientDataConversationGroup* group) {
    return group != nullptr && LoadChildren(group->ID, false);
}

// Has no loaded mark of its own: a second call for the same group would insert its topics again.
// LoadChildren calls it behind its own check.
bool CNavigationDisplay::LoadTopics(int64_t group_id) {
    CNavigationDisplayEntry* entry = FindEntryById(group_id);
    if (frame_ == nullptr || entry == nullptr) return false;
    std::vector<std::unique_ptr<CClientDataConversationDocument>> topics;
    if (!FetchTopics(group_id, &topics)) return false;
    SortTopicRecords(topics);
    bool inserted = false;
    for (auto& topic : topics) {
        inserted = InsertTopicEntry(topic.release(), entry) != nullptr || inserted;
    }
    return inserted;
}

// Loads everything below a group, or below each root group for -1. Unlike LoadChildren with
// recursion, it fetches only groups not yet loaded and reports whether any had to be.
bool CNavigationDisplay::LoadSubtree(int64_t group_id) {
    bool loaded = false;
    if (group_id == -1) {
        const std::vector<CBaseTreeControlEntry*> roots = GetRootEntries();
        for (CBaseTreeControlEntry* root : roots) {
            auto* entry = AsNavigationEntry(root);
            if (entry != nullptr && entry->GetGroup() != nullptr) {
                loaded = LoadSubtree(entry->GetGroup()->ID) || loaded;
            }
        }
    } else if (CNavigationDisplayEntry* entry = FindEntryById(group_id)) {
        // The || true makes a group count as loaded once it has been asked for, even if it turned
        // out to be empty.
        if (!entry->AreChildrenLoaded()) loaded = LoadChildren(group_id, false) || true;
        const std::vector<CBaseTreeControlEntry*> children = entry->GetChildren();
        for (CBaseTreeControlEntry* child : children) {
            auto* group_entry = AsNavigationEntry(child);
            if (group_entry != nullptr && group_entry->GetGroup() != nullptr) {
                loaded = LoadSubtree(group_entry->GetGroup()->ID) || loaded;
            }
        }
    }
    SortRootEntries();
    return loaded;
}

void CNavigationDisplay::SortChildren(std::vector<std::unique_ptr<CClientDataConversationGroup>>& groups) {
    SortByName(groups, [](const CClientDataConversationGroup& g) -> const CBrixString& { return g.Name; });
}

void CNavigationDisplay::SortTopicRecords(
    std::vector<std::unique_ptr<CClientDataConversationDocument>>& documents) {
    SortByName(documents,
               [](const CClientDataConversationDocument& d) -> const CBrixString& { return d.Title; });
}

// ---- Entries ----

CNavigationDisplayEntry* CNavigationDisplay::FindEntryById(int64_t group_id) const {
    if (group_id == -1) return nullptr;
    for (CBaseTreeControlEntry* root : GetRootEntries()) {
        auto* entry = AsNavigationEntry(root);
        if (entry == nullptr) continue;
        if (CNavigationDisplayEntry* found = entry->FindGroupEntry(group_id)) return found;
    }
    return nullptr;
}

// Matches the names of the parent's direct subgroups; topics with the same text are passed over.
CNavigationDisplayEntry* CNavigationDisplay::FindEntryByName(const CNavigationDisplayEntry* parent,
                                                             const CBrixString& text) const {
    if (parent == nullptr || text.IsEmpty()) return nullptr;
    for (CBaseTreeControlEntry* child : parent->GetChildren()) {
        auto* entry = AsNavigationEntry(child);
        if (entry != nullptr && entry->GetGroup() != nullptr &&
            entry->GetGroup()->Name.CompareNoCase(text) == 0) {
            return entry;
        }
    }
    return nullptr;
}

// Takes ownership of the record in every case. If the control refuses the item, deleting the entry
// deletes the record too, so the caller must not touch it after null comes back.
CNavigationDisplayEntry* CNavigationDisplay::InsertRecordEntry(CClientDataConversationGroup* group,
                                                               CNavigationDisplayEntry* parent) {
    if (group == nullptr) return nullptr;
    auto* entry = static_cast<CNavigationDisplayEntry*>(CreateEntry());
    entry->SetGroup(group);
    if (InsertEntry(entry, parent != nullptr ? parent->GetItem() : 0, group->Name) == 0) {
        delete entry;
        return nullptr;
    }
    if (parent != nullptr) parent->UpdateChildIndicator();
    // Shows the group as expandable before its children are known. They are fetched when it is
    // first expanded.
    if (group->HasChildren != 0) entry->SetHasChildren(true);
    return entry;
}

CNavigationDisplayEntry* CNavigationDisplay::InsertTopicEntry(CClientDataConversationDocument* document,
                                                              CNavigationDisplayEntry* parent) {
    // The record was handed over, so it has to be freed here when there is no parent to put it
    // under.
    if (document == nullptr || parent == nullptr) {
        delete document;
        return nullptr;
    }
    auto* entry = static_cast<CNavigationDisplayEntry*>(CreateEntry());
    entry->SetDocument(document);
    if (InsertEntry(entry, parent->GetItem(), document->Title) == 0) {
        delete entry;
        return nullptr;
    }
    parent->UpdateChildIndicator();
    return entry;
}

// Changes only the text of the item. The record inside the entry stays as it is, and the entry is
// not moved to its new place in the order.
bool CNavigationDisplay::RenameGroupEntry(const CClientDataConversationGroup* group,
                                          CNavigationDisplayEntry* entry) {
    return group != nullptr && entry != nullptr && RenameItem(entry->GetItem(), group->Name);
}

bool CNavigationDisplay::RenameTopicEntry(const CClientDataConversationDocument* document,
                                          CNavigationDisplayEntry* entry) {
    return document != nullptr && entry != nullptr && RenameItem(entry->GetItem(), document->Title);
}

CNavigationDisplayEntry* CNavigationDisplay::GetSelectedNavigationEntry() const {
    return AsNavigationEntry(GetSelectedEntry());
}

CClientDataConversationGroup* CNavigationDisplay::GetSelectedRecord() const {
    CNavigationDisplayEntry* entry = GetSelectedNavigationEntry();
    return entry != nullptr ? entry->GetGroup() : nullptr;
}

CClientDataConversationDocument* CNavigationDisplay::GetSelectedDocument() const {
    CNavigationDisplayEntry* entry = GetSelectedNavigationEntry();
    return entry != nullptr ? entry->GetDocument() : nullptr;
}

void CNavigationDisplay::UpdateNoResultsDisplay() {
    if (no_results_.IsWindow()) {
        // Only root entries count: a single group, even an empty one, hides the display. It is
        // fitted before it is shown, because OnSize leaves it alone while hidden.
        const bool empty = GetRootEntryCount() == 0;
        if (empty) no_results_.FitToParent();
        no_results_.SetVisible(empty);
    }
    SetCursorShape(ui::CursorShape::Arrow);
}

// ---- The owner's hooks ----

void CNavigationDisplay::EditEntry(CNavigationDisplayEntry* entry) {
    if (owner_ == nullptr || entry == nullptr) return;
    if (entry->GetGroup() != nullptr) {
        owner_->OnEditGroup();
    } else if (entry->GetDocument() != nullptr) {
        owner_->OnEditTopicTitle();
    }
}

void CNavigationDisplay::DeleteGroupEntry(CNavigationDisplayEntry* entry) {
    if (owner_ != nullptr && entry != nullptr && entry->GetGroup() != nullptr) owner_->OnDeleteGroup();
}

void CNavigationDisplay::DeleteTopicEntry(CNavigationDisplayEntry* entry) {
    if (owner_ != nullptr && entry != nullptr && entry->GetDocument() != nullptr) owner_->OnDeleteTopic();
}

// Reached from expanding, from expanded and from selection, so one user action can come here more
// than once. The loaded mark makes the later calls return at once, and topics, having no group,
// never load anything.
void CNavigationDisplay::OnEntryExpanding(CNavigationDisplayEntry* entry) {
    if (entry == nullptr || entry->GetGroup() == nullptr || entry->AreChildrenLoaded()) return;
    LoadChildrenOf(entry->GetGroup());
    entry->SetChildrenLoaded(true);
    entry->UpdateItem(false);
}

// ---- Tree notifications ----

void CNavigationDisplay::ShowEntryContextMenu(CBaseTreeControlEntry*, ui::Point screen) {
    if (owner_ != nullptr) owner_->OnContextMenu(screen);
}

void CNavigationDisplay::OnEntryExpanded(CBaseTreeControlEntry* entry, bool expanded) {
    if (expanded && !quiet_) OnEntryExpanding(AsNavigationEntry(entry));
}

void CNavigationDisplay::OnTreeItemExpanding(ui::TreeItem item, bool expand) {
    CBaseTreeControl::OnTreeItemExpanding(item, expand);
    if (expand && !quiet_) OnEntryExpanding(AsNavigationEntry(LookupEntry(item)));
}

// Runs in fixed steps: ask about the topic being left, accept the new selection, load its
// children, then let the owner open or clear the view. OnSelectionChanged comes last, so the owner
// sees the view already matching the selection.
void CNavigationDisplay::OnTreeSelectionChanged(ui::TreeItem item) {
    if (quiet_) return;
    // Read before the base handler runs, while the entry being left still counts as the selected
    // one.
    CNavigationDisplayEntry* previous = GetSelectedNavigationEntry();
    CNavigationDisplayEntry* entry = AsNavigationEntry(LookupEntry(item));
    // Leaving a topic: its unsaved changes may keep the selection there.
    if (owner_ != nullptr && previous != nullptr && previous != entry &&
        previous->GetDocument() != nullptr && !owner_->PromptSaveDocument()) {
        // Putting the selection back raises this same notification again; quiet_ keeps it from
        // asking a second time. Plain false is right afterwards, since a quiet call has already
        // returned at the top.
        quiet_ = true;
        SelectItem(previous->GetItem());
        quiet_ = false;
        return;
    }
    CBaseTreeControl::OnTreeSelectionChanged(item);
    if (entry == nullptr) return;
    // Selecting a group loads its children as well, without expanding it.
    OnEntryExpanding(entry);
    entry->UpdateItem(false);
    if (owner_ == nullptr) return;
    if (entry->GetDocument() != nullptr) {
        owner_->OpenTopicDocument(entry);
    } else {
        // A group has no text to show, so the view is emptied and the owner learns which entry is
        // current.
        owner_->ClearDocumentView(entry);
    }
    owner_->OnSelectionChanged();
}

void CNavigationDisplay::OnTreeClick(ui::Point point) {
    // A click whose selection change was refused left the caret where it
    // was: the clicked entry must not become current behind its back.
    const ui::TreeItem item = HitTest(point, nullptr);
    if (item != 0 && item != GetSelectedItem()) return;
    CBaseTreeControl::OnTreeClick(point);
}

void CNavigationDisplay::OnTreeDoubleClick(ui::Point point) {
    uint32_t flags = 0;
    const ui::TreeItem item = HitTest(point, &flags);
    CNavigationDisplayEntry* entry = AsNavigationEntry(LookupEntry(item));
    if (entry == nullptr) return;
    SetSelectedEntry(entry);
    entry->UpdateItem(false);
    // Only a hit on the item itself expands it. The edit that follows goes to the owner for a
    // group and for a topic alike.
    if ((flags & ui::TVHT_ONITEM) != 0) Expand(item, true);
    EditEntry(GetSelectedNavigationEntry());
}

void CNavigationDisplay::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CBaseTreeControl::OnSize(type, cx, cy);
    // The base has resized the tree by now, so the display takes the new size. A hidden one is
    // fitted when UpdateNoResultsDisplay shows it.
    if (no_results_.IsWindow() && no_results_.IsShown()) no_results_.FitToParent();
}
