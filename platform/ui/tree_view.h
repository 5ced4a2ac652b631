#pragma once

#include <functional>

#include "platform/ui/image_list.h"
#include "platform/ui/window.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

// An item of a tree view; null stands for the root (or no item).
class TreeItemTag;
using HTREEITEM = TreeItemTag*;

// Where a point lies relative to an item (TreeView::HitTest).
constexpr uint32_t TVHT_NOWHERE = 0x0001;
constexpr uint32_t TVHT_ONITEMICON = 0x0002;
constexpr uint32_t TVHT_ONITEMLABEL = 0x0004;
constexpr uint32_t TVHT_ONITEMINDENT = 0x0008;
constexpr uint32_t TVHT_ONITEMBUTTON = 0x0010;
constexpr uint32_t TVHT_ONITEMRIGHT = 0x0020;
constexpr uint32_t TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL;

enum class TreeExpand { Collapse, Expand, Toggle };

// A tree of text items with images and 64-bit data (over QTreeWidget). The
// hit-test flags are computed from the items' indentation, as the programs
// read them: indent, then the expand button in the last indent step, the
// icon, the label and the space right of it.
class TreeView : public Window {
public:
    bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                       const CBrixString& text) override;

    // Appended under parent (null: the root), after `after` when given.
    HTREEITEM InsertItem(const CBrixString& text, int32_t image = -1, int32_t selected_image = -1,
                         HTREEITEM parent = nullptr, HTREEITEM after = nullptr);
    bool DeleteItem(HTREEITEM item);
    void DeleteAllItems();
    int32_t GetCount() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    bool ItemHasChildren(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const CBrixString& text);
    CBrixString GetItemText(HTREEITEM item) const;
    bool SetItemData(HTREEITEM item, int64_t data);
    int64_t GetItemData(HTREEITEM item) const;
    bool SetItemImage(HTREEITEM item, int32_t image, int32_t selected_image);
    bool Expand(HTREEITEM item, TreeExpand action);
    bool IsExpanded(HTREEITEM item) const;
    bool SelectItem(HTREEITEM item);
    HTREEITEM GetSelectedItem() const;
    bool EnsureVisible(HTREEITEM item);
    // The item's row (or, with text_only, its label) in client coordinates.
    bool GetItemRect(HTREEITEM item, Rect* rect, bool text_only) const;
    HTREEITEM HitTest(Point point, uint32_t* flags) const;
    void SetImageList(const ImageList& images);
    int32_t GetIndent() const;

    std::function<void(HTREEITEM old_item, HTREEITEM new_item)> on_selection_changed;
    std::function<void(HTREEITEM item, bool expanded)> on_expanded;
    std::function<void(HTREEITEM item)> on_double_click;
    std::function<void(HTREEITEM item, Point screen_point)> on_right_click;

private:
    QTreeWidget* Tree() const;
    int32_t Depth(HTREEITEM item) const;

    ImageList images_;
};

}  // namespace ui
