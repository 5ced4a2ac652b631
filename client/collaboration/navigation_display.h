#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client_protocol/client_conversation_records.h"
#include "desktop/ui/base_tree_control.h"
#include "desktop/ui/client_area_messaging_display.h"

class CClientInterface;
class CMainFrame;
class CNavigationDisplay;
class CNavigationDisplayOwner;

// One entry of the conversation tree: a group or a topic, whose record it
// owns. A group's children (subgroups, then topics) are fetched once, when
// it is first opened.
class CNavigationDisplayEntry : public CBaseTreeControlEntry {
public:
    CNavigationDisplayEntry() = default;
    // Deletes both records.
    ~CNavigationDisplayEntry() override;

    CClientDataConversationGroup* GetGroup() const { return group_; }
    CClientDataConversationDocument* GetDocument() const { return document_; }
    // Takes the record; the entry then holds a group (or a topic) alone.
    void SetGroup(CClientDataConversationGroup* group);
    void SetDocument(CClientDataConversationDocument* document);
    // Gives the record up without deleting it.
    CClientDataConversationGroup* DetachGroup();
    CClientDataConversationDocument* DetachDocument();
    bool AreChildrenLoaded() const { return children_loaded_; }
    void SetChildrenLoaded(bool loaded) { children_loaded_ = loaded; }

    CNavigationDisplayEntry* GetParentEntry() const;
    // 0 public group, 1 private group, 2 topic.
    void GetImages(int32_t* image, int32_t* selectedImage) const override;
    // By CompareNavigationEntries.
    bool SortChildren() override;

    // This entry or the first below it, depth first, holding the group;
    // null for -1.
    CNavigationDisplayEntry* FindGroupEntry(int64_t group_id);
    // The direct child holding the topic; null for -1.
    CNavigationDisplayEntry* FindTopicEntry(int64_t document_id) const;
    // The direct child holding a topic of the title, whatever its case;
    // null for an empty title.
    CNavigationDisplayEntry* FindTopicEntryByTitle(const CBrixString& title) const;
    // This group or one above it is private.
    bool IsPrivate() const;
    // The product of this group or the nearest group above with one; -1.
    int64_t GetInheritedProductId() const;
    bool HasProductAssociation() const;
    // A group above this one (not this one) has a product.
    bool HasAncestorProduct() const;
    // The entries below this one, at every depth.
    int32_t CountDescendants() const;
    bool Expand();
    bool ExpandParent();

private:
    CClientDataConversationGroup* group_ = nullptr;
    CClientDataConversationDocument* document_ = nullptr;
    bool children_loaded_ = false;
};

// Groups before topics, private groups before public ones, then the texts
// in natural order (2 before 10); -1, 0 or 1, and 0 when one is missing.
int CompareNavigationEntries(const CNavigationDisplayEntry* a, const CNavigationDisplayEntry* b);

// The three lines shown over the tree while it holds nothing, with the Add
// Group and Add Topic button images before the instructions.
class CConversationNavigationNoResultsDisplay : public CClientAreaMessagingDisplay {
public:
    bool Refresh() override;
    bool LoadImages() override;
};

// The tree of conversation groups and their topics, loaded from the server
// a level at a time as groups are opened. It changes nothing on the
// server: its owner's commands do, and then mirror the change here through
// the operations below. The navigation control and the group picker both
// host it.
//
// Order: a fetched level is inserted sorted by name without regard to case
// (groups, then topics); the root level, and a level a command changes, is
// re-sorted by CompareNavigationEntries.
class CNavigationDisplay : public CBaseTreeControl {
public:
    CNavigationDisplay();
    ~CNavigationDisplay() override;

    void SetMainFrame(CMainFrame* frame) { frame_ = frame; }
    CMainFrame* GetMainFrame() const { return frame_; }
    void SetOwner(CNavigationDisplayOwner* owner) { owner_ = owner; }
    CNavigationDisplayOwner* GetOwner() const { return owner_; }
    // The frame's; null without a frame.
    CClientInterface* GetClientInterface() const;
    CConversationNavigationNoResultsDisplay& GetNoResultsDisplay() { return no_results_; }

    // The tree window (id 275) over rect, then Initialise.
    bool CreateTree(ui::Window* parent, const ui::Rect& rect, uint32_t style);
    // The base's, the images and the no-results display.
    bool Initialise() override;
    // Every entry removed, then the root groups fetched and sorted.
    bool Reload() override;
    bool LoadImageList();
    bool SortRootEntries() override;
    CBaseTreeControlEntry* CreateEntry() override;
    bool DeleteAllEntries() override;
    bool DeleteEntry(CBaseTreeControlEntry* entry) override;
    bool SelectEntry(CBaseTreeControlEntry* entry) override;
    // The Delete key: the owner's Delete Group or Delete Topic.
    bool OnDeleteKey() override;

    // ---- Loading ----
    // The children of the group (-1: the root groups) unless loaded, then
    // their topics; with recursive, every level below as well. True when a
    // group entry was inserted.
    virtual bool LoadChildren(int64_t group_id, bool recursive);
    bool LoadChildrenOf(const CClientDataConversationGroup* group);
    // The topics of a group that has an entry; true when one was inserted.
    virtual bool LoadTopics(int64_t group_id);
    // Every level below the group (-1: all), each fetched once.
    virtual bool LoadSubtree(int64_t group_id);

    // ---- Entries ----
    CNavigationDisplayEntry* FindEntryById(int64_t group_id) const;
    // The direct child group of parent named text, whatever its case.
    CNavigationDisplayEntry* FindEntryByName(const CNavigationDisplayEntry* parent,
                                             const CBrixString& text) const;
    // Takes the record; appended under parent (null: the root). Null (the
    // record deleted) when the tree refuses.
    CNavigationDisplayEntry* InsertRecordEntry(CClientDataConversationGroup* group,
                                               CNavigationDisplayEntry* parent);
    // Topics only under a group: null (the record deleted) at the root.
    CNavigationDisplayEntry* InsertTopicEntry(CClientDataConversationDocument* document,
                                              CNavigationDisplayEntry* parent);
    bool RenameGroupEntry(const CClientDataConversationGroup* group, CNavigationDisplayEntry* entry);
    bool RenameTopicEntry(const CClientDataConversationDocument* document,
                          CNavigationDisplayEntry* entry);
    CNavigationDisplayEntry* GetSelectedNavigationEntry() const;
    CClientDataConversationGroup* GetSelectedRecord() const;
    CClientDataConversationDocument* GetSelectedDocument() const;
    // Shown while there is no root entry.
    void UpdateNoResultsDisplay();

    static void SortChildren(std::vector<std::unique_ptr<CClientDataConversationGroup>>& groups);
    static void SortTopicRecords(
        std::vector<std::unique_ptr<CClientDataConversationDocument>>& documents);

    // ---- The owner's hooks ----
    virtual void EditEntry(CNavigationDisplayEntry* entry);
    virtual void DeleteGroupEntry(CNavigationDisplayEntry* entry);
    virtual void DeleteTopicEntry(CNavigationDisplayEntry* entry);
    // Loads a group's children the first time it opens.
    virtual void OnEntryExpanding(CNavigationDisplayEntry* entry);

    // ---- Tree notifications ----
    void ShowEntryContextMenu(CBaseTreeControlEntry* entry, ui::Point screen) override;
    void OnEntryExpanded(CBaseTreeControlEntry* entry, bool expanded) override;
    void OnTreeClick(ui::Point point) override;
    void OnTreeSelectionChanged(ui::TreeItem item) override;
    void OnTreeItemExpanding(ui::TreeItem item, bool expand) override;
    void OnTreeDoubleClick(ui::Point point) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;

protected:
    // The two requests the tree sends; false when the server gave nothing.
    virtual bool FetchGroups(int64_t parent_id,
                             std::vector<std::unique_ptr<CClientDataConversationGroup>>* groups);
    virtual bool FetchTopics(int64_t group_id,
                             std::vector<std::unique_ptr<CClientDataConversationDocument>>* topics);

private:
    CMainFrame* frame_ = nullptr;
    CNavigationDisplayOwner* owner_ = nullptr;
    CConversationNavigationNoResultsDisplay no_results_;
    // Set while entries go away or a refused selection is put back: the
    // tree's selection moves then without the user.
    bool quiet_ = false;
};
