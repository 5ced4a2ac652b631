#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image_list.h"
#include "platform/ui/window.h"

class QTreeWidgetItem;

namespace ui {

// A tree item handle; 0 is no item.
using TreeItem = uint64_t;

// Where a point lies on a row, as the tree's hit test reports it.
constexpr uint32_t TVHT_NOWHERE = 0x0001;
constexpr uint32_t TVHT_ONITEMICON = 0x0002;
constexpr uint32_t TVHT_ONITEMLABEL = 0x0004;
constexpr uint32_t TVHT_ONITEMINDENT = 0x0008;
constexpr uint32_t TVHT_ONITEMBUTTON = 0x0010;
constexpr uint32_t TVHT_ONITEMRIGHT = 0x0020;
constexpr uint32_t TVHT_ONITEMSTATEICON = 0x0040;
constexpr uint32_t TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;

// What an owner-drawn item is painted with: its rectangles in client
// coordinates and its state.
struct TreeItemPaint {
    TreeItem item = 0;
    Rect row;    // the full row, to the tree's right edge
    Rect label;  // the text
    bool selected = false;
    bool focused = false;  // the caret item of a tree that has the focus
    bool hot = false;      // under the mouse
    bool enabled = true;
    bool tree_has_focus = false;
    COLORREF text_colour = 0;
    COLORREF text_background = 0;
};

// A tree view over a Qt tree widget, with the operations and notifications
// the navigation trees use. Each item carries a text, an image index into
// the tree's images, a children indicator (whether an expand button shows)
// and a 64-bit item data value. Hit flags are computed from the item's
// indentation: button, then icon, then label.
class TreeView : public Window {
public:
    TreeView();
    ~TreeView() override;

    bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                       const CBrixString& text) override;

    // 0 when the tree refuses; parent 0 is the root.
    TreeItem InsertItem(const CBrixString& text, int32_t image, int32_t selectedImage,
                        TreeItem parent, uint64_t data);
    bool DeleteItem(TreeItem item);
    bool DeleteAllItems();
    int32_t GetCount() const;
    bool SetItemText(TreeItem item, const CBrixString& text);
    CBrixString GetItemText(TreeItem item) const;
    bool SetItemImage(TreeItem item, int32_t image, int32_t selectedImage);
    bool GetItemImage(TreeItem item, int32_t* image, int32_t* selectedImage) const;
    uint64_t GetItemData(TreeItem item) const;
    bool SetChildIndicator(TreeItem item, bool hasChildren);
    bool HasChildIndicator(TreeItem item) const;
    bool Expand(TreeItem item, bool expand);
    bool IsExpanded(TreeItem item) const;
    bool SelectItem(TreeItem item);
    TreeItem GetSelectedItem() const;
    TreeItem GetParentItem(TreeItem item) const;
    std::vector<TreeItem> GetChildItems(TreeItem item) const;  // 0: the roots
    // Orders the children of an item (0: the roots) by a comparison of
    // their item data: negative, 0 or positive.
    bool SortChildren(TreeItem item, const std::function<int(uint64_t, uint64_t)>& compare);
    bool EnsureVisible(TreeItem item);
    // The item's row (full width) or its text, in client coordinates.
    bool GetItemRect(TreeItem item, Rect* rect, bool textOnly) const;
    TreeItem HitTest(Point point, uint32_t* flags) const;
    void SetLinesAtRoot(bool on);
    bool HasLinesAtRoot() const;
    bool SetDropHighlight(TreeItem item);
    TreeItem GetDropHighlight() const { return dropHighlight_; }
    int32_t GetVisibleCount() const;
    // The images the items' image indices name (a copy is kept); the
    // selected image shows while an item is selected.
    void SetImageList(const ImageList& images);
    const ImageList& GetImageList() const { return images_; }
    // With owner-drawn items the tree draws an item's image and leaves the
    // rest of its row to OnTreeItemPostPaint.
    void SetOwnerDrawnItems(bool on);
    bool HasOwnerDrawnItems() const { return ownerDrawn_; }
    bool ScrollLines(int32_t lines);
    // A picture of the item's row that floats at a screen point while a
    // right-drag runs.
    bool ShowDragImage(TreeItem item, Point screen);
    bool MoveDragImage(Point screen);
    void HideDragImage();
    bool IsDragImageShown() const;

    // ---- Notifications (the tree's own reactions come first) ----
    virtual void OnTreeClick(Point) {}
    // A left double click, after the tree's own reaction to it.
    virtual void OnTreeDoubleClick(Point) {}
    virtual void OnTreeRightClick(Point) {}
    virtual void OnTreeSelectionChanged(TreeItem) {}
    virtual void OnTreeItemExpanding(TreeItem, bool) {}
    virtual void OnTreeItemExpanded(TreeItem, bool) {}
    virtual void OnTreeBeginRightDrag(TreeItem, Point) {}
    virtual void OnTreeMouseMove(Point) {}
    virtual void OnTreeRightButtonUp(Point) {}
    virtual void OnTreeMouseLeave() {}
    // False passes the key on to the tree's own handling.
    virtual bool OnTreeKeyDown(uint32_t) { return false; }
    // False passes the character on.
    virtual bool OnTreeChar(uint32_t) { return false; }
    // Paints an owner-drawn item's label after its image; false lets the
    // tree draw the text plainly.
    virtual bool OnTreeItemPostPaint(DC&, const TreeItemPaint&) { return false; }

    static QTreeWidgetItem* ToQt(TreeItem item) { return reinterpret_cast<QTreeWidgetItem*>(item); }
    static TreeItem FromQt(QTreeWidgetItem* item) { return reinterpret_cast<TreeItem>(item); }

private:
    class Events;
    class Painter;
    bool Owns(TreeItem item) const;

    void ForgetItem(QTreeWidgetItem* item);

    std::unique_ptr<Events> events_;
    // The live items: a handle of a deleted item is refused, never followed.
    std::unordered_set<TreeItem> items_;
    std::unique_ptr<QWidget> dragPicture_;
    TreeItem dropHighlight_ = 0;
    ImageList images_;
    bool ownerDrawn_ = false;
};

}  // namespace ui
