#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/ui/window.h"

class CColumnViewControl;

// The header above a column view's rows: it owns the column widths, shows
// the sort mark, lets the user drag a column wider and sorts by a click on
// a title. It is drawn by us so that its measures are those of the list.
class CColumnViewControlHeader : public ui::Window {
public:
    static constexpr int32_t kControlId = 8889;
    static constexpr int32_t kHeight = 20;
    static constexpr int32_t kSortAscendingCommand = 9325;
    static constexpr int32_t kSortDescendingCommand = 9326;

    explicit CColumnViewControlHeader(CColumnViewControl* owner) : owner_(owner) {}

    bool Create(ui::Window* parent);

    // Items, each a title and a width in pixels.
    bool InsertItem(int32_t index, const CBrixString& title, int32_t width);
    void DeleteAllItems();
    int32_t GetItemCount() const { return static_cast<int32_t>(items_.size()); }
    // -1 when there is no such item.
    int32_t GetItemWidth(int32_t index) const;
    // Notifies OnItemChanged when the width changed; false for a bad index.
    bool SetItemWidth(int32_t index, int32_t width);
    CBrixString GetItemText(int32_t index) const;

    // The mark of the sorted column; -1 for none.
    void SetSortMark(int32_t column, bool ascending);
    int32_t GetSortMarkColumn() const { return sortColumn_; }
    bool IsSortMarkAscending() const { return sortAscending_; }

    virtual void OnItemClick(int32_t item);
    virtual void OnItemChanged(int32_t item);
    // Places the header so that it scrolls with the rows.
    virtual bool Reposition();
    virtual void SetPopupMenu(int32_t menuId, int32_t subMenuIndex);
    int32_t GetPopupMenuId() const { return menuId_; }
    int32_t GetPopupSubMenuIndex() const { return subMenuIndex_; }
    // Shows the submenu of the popup menu at a screen point; the command
    // chosen, 0 for none.
    virtual int32_t TrackPopupMenu(int32_t menuId, int32_t subMenuIndex, ui::Point screen);
    virtual void OnSortAscending();
    virtual void OnSortDescending();

    void OnPaint(ui::DC& dc) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonUp(uint32_t flags, ui::Point point) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;
    bool OnCommand(int32_t id, int32_t code) override;

    // The item under an x in header coordinates, -1 for none.
    int32_t HitItem(int32_t x) const;
    // The item whose right edge is within 3 pixels of x, -1 for none.
    int32_t HitDivider(int32_t x) const;

private:
    struct Item {
        CBrixString title;
        int32_t width = 0;
    };

    CColumnViewControl* owner_;
    std::vector<Item> items_;
    int32_t sortColumn_ = -1;
    bool sortAscending_ = true;
    int32_t menuId_ = 0;
    int32_t subMenuIndex_ = 0;
    // A press on a title waits for its release to count as a click; a
    // press on a divider drags that item's width.
    int32_t pressedItem_ = -1;
    int32_t dragItem_ = -1;
    int32_t dragStartX_ = 0;
    int32_t dragStartWidth_ = 0;
};
