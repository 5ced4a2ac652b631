#include "platform/ui/tree_view.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/ui/text.h"

namespace ui {

namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

QTreeWidgetItem* Q(HTREEITEM item) { return reinterpret_cast<QTreeWidgetItem*>(item); }
HTREEITEM H(QTreeWidgetItem* item) { return reinterpret_cast<HTREEITEM>(item); }

}  // namespace

QTreeWidget* TreeView::Tree() const { return qobject_cast<QTreeWidget*>(GetWidget()); }

bool TreeView::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                             const CBrixString&) {
    auto* tree = new QTreeWidget();
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated(true);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setFocusPolicy(Qt::StrongFocus);
    const WindowHandle self = GetHandle();
    auto me = [self]() -> TreeView* {
        const auto anchor = self.lock();
        return anchor ? static_cast<TreeView*>(anchor->window) : nullptr;
    };
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [me](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                         TreeView* t = me();
                         if (t == nullptr) return;
                         // The images follow the selection.
                         if (before) t->SetItemImage(H(before), before->data(0, kImageRole).toInt(),
                                                     before->data(0, kSelectedImageRole).toInt());
                         if (now) t->SetItemImage(H(now), now->data(0, kImageRole).toInt(),
                                                  now->data(0, kSelectedImageRole).toInt());
                         if (t->on_selection_changed) t->on_selection_changed(H(before), H(now));
                     });
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [me](QTreeWidgetItem* item) {
        if (TreeView* t = me(); t != nullptr && t->on_expanded) t->on_expanded(H(item), true);
    });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [me](QTreeWidgetItem* item) {
        if (TreeView* t = me(); t != nullptr && t->on_expanded) t->on_expanded(H(item), false);
    });
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [me](QTreeWidgetItem* item, int) {
        if (TreeView* t = me(); t != nullptr && t->on_double_click) t->on_double_click(H(item));
    });
    QObject::connect(tree, &QWidget::customContextMenuRequested, tree, [me, tree](const QPoint& p) {
        TreeView* t = me();
        if (t == nullptr || !t->on_right_click) return;
        const QPoint global = tree->viewport()->mapToGlobal(p);
        t->on_right_click(H(tree->itemAt(p)), Point{global.x(), global.y()});
    });
    return AttachWidget(tree, parent, id, style, rect);
}

HTREEITEM TreeView::InsertItem(const CBrixString& text, int32_t image, int32_t selected_image,
                               HTREEITEM parent, HTREEITEM after) {
    QTreeWidget* tree = Tree();
    if (tree == nullptr) return nullptr;
    auto* item = new QTreeWidgetItem();
    item->setText(0, ToQString(text));
    item->setData(0, kDataRole, QVariant::fromValue<qlonglong>(0));
    QTreeWidgetItem* owner = parent != nullptr ? Q(parent) : tree->invisibleRootItem();
    int index = owner->childCount();
    if (after != nullptr) {
        const int at = owner->indexOfChild(Q(after));
        if (at >= 0) index = at + 1;
    }
    owner->insertChild(index, item);
    SetItemImage(H(item), image, selected_image);
    return H(item);
}

bool TreeView::DeleteItem(HTREEITEM item) {
    if (Tree() == nullptr || item == nullptr) return false;
    delete Q(item);
    return true;
}

void TreeView::DeleteAllItems() {
    if (QTreeWidget* tree = Tree()) tree->clear();
}

int32_t TreeView::GetCount() const {
    QTreeWidget* tree = Tree();
    if (tree == nullptr) return 0;
    int32_t count = 0;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) ++count;
    return count;
}

HTREEITEM TreeView::GetRootItem() const {
    QTreeWidget* tree = Tree();
    return tree != nullptr && tree->topLevelItemCount() > 0 ? H(tree->topLevelItem(0)) : nullptr;
}

HTREEITEM TreeView::GetParentItem(HTREEITEM item) const {
    return item != nullptr ? H(Q(item)->parent()) : nullptr;
}

HTREEITEM TreeView::GetChildItem(HTREEITEM item) const {
    if (item == nullptr) return GetRootItem();
    return Q(item)->childCount() > 0 ? H(Q(item)->child(0)) : nullptr;
}

HTREEITEM TreeView::GetNextSiblingItem(HTREEITEM item) const {
    QTreeWidget* tree = Tree();
    if (tree == nullptr || item == nullptr) return nullptr;
    QTreeWidgetItem* owner = Q(item)->parent() != nullptr ? Q(item)->parent() : tree->invisibleRootItem();
    const int index = owner->indexOfChild(Q(item)) + 1;
    return index < owner->childCount() ? H(owner->child(index)) : nullptr;
}

HTREEITEM TreeView::GetPrevSiblingItem(HTREEITEM item) const {
    QTreeWidget* tree = Tree();
    if (tree == nullptr || item == nullptr) return nullptr;
    QTreeWidgetItem* owner = Q(item)->parent() != nullptr ? Q(item)->parent() : tree->invisibleRootItem();
    const int index = owner->indexOfChild(Q(item)) - 1;
    return index >= 0 ? H(owner->child(index)) : nullptr;
}

bool TreeView::ItemHasChildren(HTREEITEM item) const {
    return item != nullptr && Q(item)->childCount() > 0;
}

bool TreeView::SetItemText(HTREEITEM item, const CBrixString& text) {
    if (item == nullptr) return false;
    Q(item)->setText(0, ToQString(text));
    return true;
}

CBrixString TreeView::GetItemText(HTREEITEM item) const {
    return item != nullptr ? FromQString(Q(item)->text(0)) : CBrixString();
}

bool TreeView::SetItemData(HTREEITEM item, int64_t data) {
    if (item == nullptr) return false;
    Q(item)->setData(0, kDataRole, QVariant::fromValue<qlonglong>(data));
    return true;
}

int64_t TreeView::GetItemData(HTREEITEM item) const {
    return item != nullptr ? Q(item)->data(0, kDataRole).toLongLong() : 0;
}

bool TreeView::SetItemImage(HTREEITEM item, int32_t image, int32_t selected_image) {
    if (item == nullptr) return false;
    QTreeWidgetItem* q = Q(item);
    q->setData(0, kImageRole, image);
    q->setData(0, kSelectedImageRole, selected_image);
    const bool selected = Tree() != nullptr && Tree()->currentItem() == q;
    const int32_t shown = selected && selected_image >= 0 ? selected_image : image;
    q->setIcon(0, images_.GetIcon(shown));
    return true;
}

bool TreeView::Expand(HTREEITEM item, TreeExpand action) {
    if (item == nullptr) return false;
    QTreeWidgetItem* q = Q(item);
    const bool expand = action == TreeExpand::Expand ||
                        (action == TreeExpand::Toggle && !q->isExpanded());
    q->setExpanded(expand);
    return true;
}

bool TreeView::IsExpanded(HTREEITEM item) const { return item != nullptr && Q(item)->isExpanded(); }

bool TreeView::SelectItem(HTREEITEM item) {
    QTreeWidget* tree = Tree();
    if (tree == nullptr) return false;
    tree->setCurrentItem(Q(item));
    return true;
}

HTREEITEM TreeView::GetSelectedItem() const {
    QTreeWidget* tree = Tree();
    return tree != nullptr ? H(tree->currentItem()) : nullptr;
}

bool TreeView::EnsureVisible(HTREEITEM item) {
    QTreeWidget* tree = Tree();
    if (tree == nullptr || item == nullptr) return false;
    for (QTreeWidgetItem* up = Q(item)->parent(); up != nullptr; up = up->parent()) up->setExpanded(true);
    tree->scrollToItem(Q(item));
    return true;
}

int32_t TreeView::GetIndent() const {
    QTreeWidget* tree = Tree();
    return tree != nullptr ? tree->indentation() : 0;
}

int32_t TreeView::Depth(HTREEITEM item) const {
    int32_t depth = 0;
    for (QTreeWidgetItem* up = Q(item)->parent(); up != nullptr; up = up->parent()) ++depth;
    return depth;
}

bool TreeView::GetItemRect(HTREEITEM item, Rect* rect, bool text_only) const {
    QTreeWidget* tree = Tree();
    if (tree == nullptr || item == nullptr || rect == nullptr) return false;
    QRect row = tree->visualItemRect(Q(item));
    if (!row.isValid()) return false;
    const QPoint offset = tree->viewport()->mapTo(tree, QPoint(0, 0));
    row.translate(offset);
    if (!text_only) {
        *rect = Rect{0, row.top(), tree->viewport()->width() + offset.x(), row.top() + row.height()};
        return true;
    }
    const int32_t icon = Q(item)->icon(0).isNull() ? 0 : tree->iconSize().width() + 4;
    const int32_t text = tree->fontMetrics().horizontalAdvance(Q(item)->text(0)) + 6;
    const int32_t left = row.left() + icon;
    *rect = Rect{left, row.top(), left + text, row.top() + row.height()};
    return true;
}

HTREEITEM TreeView::HitTest(Point point, uint32_t* flags) const {
    QTreeWidget* tree = Tree();
    uint32_t where = TVHT_NOWHERE;
    HTREEITEM found = nullptr;
    if (tree != nullptr) {
        const QPoint offset = tree->viewport()->mapTo(tree, QPoint(0, 0));
        QTreeWidgetItem* item = tree->itemAt(QPoint(point.x - offset.x(), point.y - offset.y()));
        if (item != nullptr) {
            found = H(item);
            const int32_t indent = tree->indentation();
            // With the root decorated, every level has its step, the first
            // included; the expand button sits in an item's last step.
            const int32_t steps = Depth(found) + (tree->rootIsDecorated() ? 1 : 0);
            const int32_t x = point.x - offset.x() + tree->header()->offset();
            const int32_t indent_end = steps * indent;
            Rect label;
            GetItemRect(found, &label, true);
            const int32_t icon_end = indent_end + (item->icon(0).isNull() ? 0 : tree->iconSize().width() + 4);
            if (x < indent_end) {
                where = (x >= indent_end - indent && item->childCount() > 0) ? TVHT_ONITEMBUTTON
                                                                             : TVHT_ONITEMINDENT;
            } else if (x < icon_end) {
                where = TVHT_ONITEMICON;
            } else if (point.x < label.right) {
                where = TVHT_ONITEMLABEL;
            } else {
                where = TVHT_ONITEMRIGHT;
            }
        }
    }
    if (flags != nullptr) *flags = where;
    return found;
}

void TreeView::SetImageList(const ImageList& images) {
    images_ = images;
    if (QTreeWidget* tree = Tree(); tree != nullptr && images.IsValid()) {
        tree->setIconSize(QSize(images.GetImageSize().cx, images.GetImageSize().cy));
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            SetItemImage(H(*it), (*it)->data(0, kImageRole).toInt(),
                         (*it)->data(0, kSelectedImageRole).toInt());
        }
    }
}

}  // namespace ui
