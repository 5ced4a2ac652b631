#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/font.h"
#include "platform/ui/tree_view.h"

class CBaseTreeControl;

// One node of a navigation tree: owns its children and knows its tree item.
class CBaseTreeControlEntry {
public:
    CBaseTreeControlEntry() = default;
    // Leaves its parent, deletes its children and then its own tree item.
    virtual ~CBaseTreeControlEntry();
    CBaseTreeControlEntry(const CBaseTreeControlEntry&) = delete;
    CBaseTreeControlEntry& operator=(const CBaseTreeControlEntry&) = delete;

    virtual ui::TreeItem GetItem() const { return item_; }
    virtual void SetItem(ui::TreeItem item) { item_ = item; }
    virtual CBaseTreeControlEntry* GetParent() const { return parent_; }
    virtual void SetParent(CBaseTreeControlEntry* parent) { parent_ = parent; }
    virtual CBaseTreeControlEntry* GetRoot();
    virtual bool AddChild(CBaseTreeControlEntry* child);
    // Without deleting it.
    virtual bool RemoveChild(CBaseTreeControlEntry* child);
    virtual void DeleteAllChildren();
    virtual int32_t GetChildCount() const { return static_cast<int32_t>(children_.size()); }
    virtual void GetImages(int32_t* image, int32_t* selectedImage) const;
    virtual CBaseTreeControlEntry* LookupEntry(ui::TreeItem item) const;
    virtual const std::vector<CBaseTreeControlEntry*>& GetChildren() const { return children_; }
    virtual bool UpdateItem(bool recursive);
    virtual bool UpdateChildIndicator();
    virtual bool SetHasChildren(bool hasChildren);
    virtual bool ExpandAll() { return ExpandRecursive(true); }
    virtual bool CollapseAll() { return ExpandRecursive(false); }
    virtual bool SortChildren();
    virtual bool IsExpanded() const;
    virtual const CBrixString& GetText() const { return text_; }
    virtual void SetText(const CBrixString& text) { text_ = text; }
    virtual bool DeleteItem();
    virtual bool DeleteItemRecursive();
    virtual bool ExpandRecursive(bool expand);

    CBaseTreeControl* GetTree() const { return tree_; }
    void SetTree(CBaseTreeControl* tree) { tree_ = tree; }

private:
    CBaseTreeControl* tree_ = nullptr;
    ui::TreeItem item_ = 0;
    CBaseTreeControlEntry* parent_ = nullptr;
    std::vector<CBaseTreeControlEntry*> children_;
    CBrixString text_;
};

// The tree of the navigation displays: a tree view mirroring a tree of
// entries, with hooks for clicks, selection, expansion and the context menu,
// a right-drag that shows the dragged row as a floating picture (no entry
// accepts a drop), and its own painting of the items' labels: a gradient
// bar under the selected item and the hot one, the text in the tree's font.
class CBaseTreeControl : public ui::TreeView {
public:
    CBaseTreeControl();
    ~CBaseTreeControl() override;

    virtual bool Initialise();
    virtual bool Clear();
    virtual bool Reload();
    virtual bool OnInitialise() { return false; }
    // Item data 0 stands for the entry itself.
    virtual ui::TreeItem InsertEntry(CBaseTreeControlEntry* entry, ui::TreeItem parentItem,
                                     const CBrixString& text, uint64_t itemData = 0);
    virtual bool RenameItem(ui::TreeItem item, const CBrixString& text);

    // ---- Hooks ----
    virtual void OnEntryClicked(CBaseTreeControlEntry*) {}
    virtual void ShowEntryContextMenu(CBaseTreeControlEntry*, ui::Point) {}
    virtual void OnEntrySelected(CBaseTreeControlEntry*) {}
    virtual void OnEntryExpanded(CBaseTreeControlEntry*, bool) {}
    virtual void OnExpandButtonClicked(CBaseTreeControlEntry*) {}
    virtual bool CanDropOn(CBaseTreeControlEntry*) { return false; }
    virtual bool IsEnabled() { return true; }

    virtual bool UpdateLinesAtRoot();
    CBaseTreeControlEntry* GetSelectedEntry() const { return selected_; }
    void SetSelectedEntry(CBaseTreeControlEntry* entry) { selected_ = entry; }
    virtual bool AddRootEntry(CBaseTreeControlEntry* entry);
    int32_t GetRootEntryCount() const { return static_cast<int32_t>(roots_.size()); }
    virtual bool DeleteAllEntries();
    virtual bool DeleteSelectedEntry();
    virtual bool DeleteEntry(CBaseTreeControlEntry* entry);
    // The base only re-reads the selected entry from the caret item.
    virtual bool OnDeleteKey();
    CBaseTreeControlEntry* FindEntry(ui::TreeItem item) const { return LookupEntry(item); }
    CBaseTreeControlEntry* GetRootEntryAfterSelected() const;
    virtual bool SelectEntry(CBaseTreeControlEntry* entry);
    virtual bool SelectFirstRootEntry();
    virtual bool EndDrag();
    virtual bool RefreshAllEntries();
    virtual void GetDefaultImages(int32_t* image, int32_t* selectedImage) const;
    virtual bool ExpandRootItems();
    virtual bool ExpandAll();
    virtual bool CollapseAll();
    bool IsRightDragEnabled() const { return rightDragEnabled_; }
    void SetRightDragEnabled(bool on) { rightDragEnabled_ = on; }
    bool MapItem(ui::TreeItem item, CBaseTreeControlEntry* entry);
    bool UnmapItem(ui::TreeItem item);
    CBaseTreeControlEntry* LookupEntry(ui::TreeItem item) const;
    bool IsHotHighlightEnabled() const { return hotHighlight_; }
    void SetHotHighlightEnabled(bool on) { hotHighlight_ = on; }
    bool SetRedraw(bool on);
    bool GetRedrawFlag() const { return redraw_; }
    void SetRedrawFlag(bool on) { redraw_ = on; }
    CBaseTreeControlEntry* GetFirstRootEntry();
    CBaseTreeControlEntry* GetNextRootEntry();
    void EndRootIteration() { iteration_ = -1; }
    virtual bool SortRootEntries();
    virtual bool EnsureVisibleCentered(ui::TreeItem item);
    const std::vector<CBaseTreeControlEntry*>& GetRootEntries() const { return roots_; }
    bool IsDragging() const { return dragging_; }
    CBaseTreeControlEntry* GetDropTarget() const { return dropTarget_; }
    void SetDropTarget(CBaseTreeControlEntry* entry) { dropTarget_ = entry; }
    bool IsTrackingMouse() const { return trackingMouse_; }
    void SetTrackingMouse(bool on) { trackingMouse_ = on; }
    virtual CBaseTreeControlEntry* CreateEntry();
    bool GetSwallowCharacters() const { return swallowCharacters_; }
    void SetSwallowCharacters(bool on) { swallowCharacters_ = on; }
    virtual bool CreateDefaultFont();
    const ui::Font& GetItemFont() const { return font_; }

    // The label highlights: lists of PaletteEntry, the edge colour first.
    CBrixList* GetHotGradient() { return &hotGradient_; }
    CBrixList* GetSelectedGradient() { return &selectedGradient_; }
    CBrixList* GetInactiveSelectedGradient() { return &inactiveSelectedGradient_; }
    // Fills them with the standard palettes (blue, pale blue, grey).
    virtual bool InitGradients();
    virtual bool DeleteGradients();

    // Shift+F10 and the Menu key: the menu a right click opens, under the
    // selected entry.
    void OnContextMenuKey() override;

    // ---- Tree notifications ----
    void OnTreeClick(ui::Point point) override;
    void OnTreeRightClick(ui::Point point) override;
    void OnTreeSelectionChanged(ui::TreeItem item) override;
    void OnTreeItemExpanding(ui::TreeItem item, bool expand) override;
    void OnTreeItemExpanded(ui::TreeItem item, bool expanded) override;
    void OnTreeBeginRightDrag(ui::TreeItem item, ui::Point point) override;
    void OnTreeMouseMove(ui::Point point) override;
    void OnTreeRightButtonUp(ui::Point point) override;
    void OnTreeMouseLeave() override;
    bool OnTreeKeyDown(uint32_t key) override;
    bool OnTreeChar(uint32_t character) override;
    bool OnTreeItemPostPaint(ui::DC& dc, const ui::TreeItemPaint& item) override;

private:
    friend class CBaseTreeControlEntry;

    std::vector<CBaseTreeControlEntry*> roots_;
    std::unordered_map<ui::TreeItem, CBaseTreeControlEntry*> items_;
    CBaseTreeControlEntry* selected_ = nullptr;
    CBaseTreeControlEntry* dropTarget_ = nullptr;
    bool dragging_ = false;
    bool trackingMouse_ = false;
    bool rightDragEnabled_ = true;
    bool swallowCharacters_ = false;
    bool hotHighlight_ = true;
    bool redraw_ = true;
    // Set while entries are deleted: the tree's selection moves from item to
    // item then, through entries that are going away.
    bool deleting_ = false;
    ui::Font font_;
    int32_t iteration_ = -1;
    CBrixList hotGradient_;
    CBrixList selectedGradient_;
    CBrixList inactiveSelectedGradient_;
};
