#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "client/items/manage_items_display.h"
#include "client/items/manage_items_display_owner.h"
#include "desktop/ui/client_native_display_control.h"

class CClientDataItem;
class CMainFrame;

// The linked items as an item grid whose widths are kept apart from the
// grid's and whose totals are not shown; its rows' records and events are
// the editor's.
class CItemLinkEditorDisplay : public CManageItemsDisplay {
public:
    CItemLinkEditorDisplay() { SetShowsTotals(false); }
    bool GetStoredColumnWidths(CBrixString* text) override;
    bool StoreColumnWidths(const CBrixString& text) override;
};

// The items linked to one item, with Edit Item and Unlink Item. Links are
// not made here, and removing one is deferred: the editor only records the
// removed links, which the Edit Item dialog applies when it saves. No
// request but the load is sent.
class CItemLinkEditor : public CClientNativeDisplayControl, public CManageItemsDisplayOwner {
public:
    using ItemMap = std::map<int64_t, std::unique_ptr<CClientDataItem>>;

    CItemLinkEditor();
    ~CItemLinkEditor() override;

    void SetMainFrame(CMainFrame* frame);
    // The item whose links show; the host keeps it.
    void SetItem(const CClientDataItem* item) { item_ = item; }
    // Edit Item and Unlink Item disabled.
    void SetReadOnly(bool read_only) { read_only_ = read_only; }
    // No tool bar and no context menu; set before Create.
    void SetNoToolBar(bool no_tool_bar) { no_tool_bar_ = no_tool_bar; }
    bool IsReadOnly() const { return read_only_; }
    bool IsModified() const { return modified_; }
    CItemLinkEditorDisplay& GetDisplay() { return list_; }
    const ItemMap& GetLinkedItems() const { return linked_; }
    // The links the user removed, by the linked item's id.
    const ItemMap& GetRemovedLinks() const { return removed_; }

    // Replaces the rows with the items linked to the item (a linked item
    // that cannot be read is left out) and forgets earlier removals; true
    // when any row was added.
    bool LoadLinks();
    // The rows and both maps emptied.
    void Clear();

    // ---- Commands ----
    bool IsCommandEnabled(int32_t command);
    void OnEditItem();
    void OnUnlinkItems();
    void ShowContextMenu();
    virtual bool FocusList();
    virtual void MarkModified() { modified_ = true; }

    // ---- The list's owner ----
    CClientDataItem* FindItemRecord(int64_t item_id) override;
    void OnItemsDeleteKey() override { OnUnlinkItems(); }
    void OnItemsDoubleClicked() override { OnEditItem(); }
    void OnItemsContextMenu() override { ShowContextMenu(); }
    void OnItemsSelectionChanged() override { RefreshToolBar(); }

    // ---- The window ----
    bool Create(ui::Window* parent, int32_t id) override;
    // The host places the control.
    bool LayoutInParent() override { return false; }
    void OnPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

private:
    void RefreshToolBar();
    // The first sort again, columns fitted, rows sorted, repainted.
    void ResortRows();

    CMainFrame* frame_ = nullptr;
    const CClientDataItem* item_ = nullptr;
    CItemLinkEditorDisplay list_;
    ItemMap linked_;
    ItemMap removed_;
    bool read_only_ = false;
    bool no_tool_bar_ = false;
    bool modified_ = false;
};

// The Edit Item dialog's link editor: the same editor under a type of its own.
class CEditItemLinkEditor : public CItemLinkEditor {};
