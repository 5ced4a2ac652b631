#pragma once

#include <cstdint>

class CClientDataItem;
class CClientDataItemFilter;

// What an item grid asks of the view that owns it and its item records: the
// Manage Items panel, the link editor and the roadmap each own a grid. The
// records stay the owner's; the grid refers to them by item id.
class CManageItemsDisplayOwner {
public:
    virtual ~CManageItemsDisplayOwner() = default;

    // The owner's record of the item; null when it holds none.
    virtual CClientDataItem* FindItemRecord(int64_t item_id) = 0;
    // F5: query the items again.
    virtual void Requery() {}
    // The filter the rows were chosen by, built from the owner's header, for
    // the head of a published report; false when the owner has none.
    virtual bool BuildItemFilter(CClientDataItemFilter* /*filter*/) { return false; }

    // The grid's events.
    virtual void OnItemsDeleteKey() {}
    virtual void OnItemsClicked() {}
    virtual void OnItemsDoubleClicked() {}
    virtual void OnItemsContextMenu() {}
    virtual void OnItemsCaretMoved() {}
    virtual void OnItemsSelectionChanged() {}
};
