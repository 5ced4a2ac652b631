/*
 * Wraps a QTreeWidget as a control whose items are TreeItem handles, with 0 for no item or, as a
 * parent, for the top level. CreateControl builds the tree and attaches an event filter and a
 * delegate: the filter and the tree's signals call the view's OnTree handlers, and the delegate
 * draws with the view's images or lets the view draw. Inserted handles are recorded in items_, and
 * methods that take one look it up there before using the Qt item. Images and caller data are kept
 * in the items themselves.
 */
#include "platform/ui/tree_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>

#include "platform/ui/text.h"

namespace ui {

namespace {

// Roles under which column 0 of an item keeps the caller's 64-bit value and its two image numbers.
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;
// Room of the image before the label, as the tree lays its rows out.
constexpr int kImageWidth = 16;
// The label starts 16 + 3 = 19 pixels right of the row's left edge. Owner-drawn painting,
// GetItemRect and HitTest all count on this, so they must change together.
constexpr int kImageGap = 3;

QTreeWidget* Tree(const Window* w) { return qobject_cast<QTreeWidget*>(w->GetWidget()); }

Point ToTreePoint(const QPoint& p) { return Point{p.x(), p.y()}; }

}  // namespace

// Reads the viewport's mouse and the tree's keys and passes them on as
// notifications; a right press followed by a move of a few pixels begins a
// right-drag.
class TreeView::Events : public QObject {
public:
    explicit Events(TreeView* view) : view_(view) {}

    // Installed on both the tree and its viewport, and run before they see the event. Returning
    // true keeps the event from them, false lets Qt go on with it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        QTreeWidget* tree = Tree(view_);
        if (tree == nullptr) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::RightButton) {
                // Only the start point is noted. The press is kept from the tree, so a right click
                // does not change the selection by itself.
                rightPress_ = e->position().toPoint();
                rightDown_ = true;
                dragging_ = false;
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                const Point p = ToTreePoint(e->position().toPoint());
                // Queued because the filter runs ahead of the tree: the handler is called once the
                // tree has dealt with the double click itself.
                QMetaObject::invokeMethod(tree, [view = view_, p] { view->OnTreeDoubleClick(p); },
                                          Qt::QueuedConnection);
            }
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            const Point p = ToTreePoint(e->position().toPoint());
            if (e->button() == Qt::LeftButton) {
                QMetaObject::invokeMethod(tree, [view = view_, p] { view->OnTreeClick(p); }, Qt::QueuedConnection);
                return false;
            }
            if (e->button() == Qt::RightButton) {
                // The state is saved and reset before the handlers run, so that mouse moves
                // arriving while a handler runs its own event loop, as a menu does, cannot begin a
                // drag. A release that ends a drag reports only the button going up; otherwise the
                // click is reported first.
                const bool wasDragging = dragging_;
                rightDown_ = false;
                dragging_ = false;
                if (!wasDragging) view_->OnTreeRightClick(p);
                view_->OnTreeRightButtonUp(p);
                return true;
            }
            return false;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint p = e->position().toPoint();
            // With a drag distance of 10, a press at (100, 50) and a move to (106, 54) gives 6 + 4
            // = 10 and begins the drag. It is reported once, for the item under the press and not
            // the one now under the pointer; from empty space nothing is reported.
            if (rightDown_ && !dragging_ && (p - rightPress_).manhattanLength() >= QApplication::startDragDistance()) {
                dragging_ = true;
                const TreeItem item = FromQt(tree->itemAt(rightPress_));
                if (item != 0) view_->OnTreeBeginRightDrag(item, ToTreePoint(rightPress_));
            }
            view_->OnTreeMouseMove(ToTreePoint(p));
            return false;
        }
        case QEvent::Leave:
            // The filter sees the Leave of both widgets; only the viewport's means that the
            // pointer left the items.
            if (watched == tree->viewport()) view_->OnTreeMouseLeave();
            return false;
        case QEvent::KeyPress: {
            if (watched != tree) return false;
            auto* e = static_cast<QKeyEvent*>(event);
            // The view is offered the key first and, if it declines, the first UTF-16 unit of the
            // key's text. A key taken by either does not reach the tree's own navigation and
            // type-ahead search.
            if (view_->OnTreeKeyDown(VirtualKeyFromQt(e->key()))) return true;
            if (!e->text().isEmpty() && view_->OnTreeChar(e->text().at(0).unicode())) return true;
            return false;
        }
        default:
            return false;
        }
    }

private:
    TreeView* view_;
    QPoint rightPress_;
    bool rightDown_ = false;
    bool dragging_ = false;
};

// Gives the items their images and, for owner-drawn items, draws the image
// where the hit test expects it and hands the label to the view.
class TreeView::Painter : public QStyledItemDelegate {
public:
    explicit Painter(TreeView* view, QObject* parent) : QStyledItemDelegate(parent), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows grow to fit the images: a 14-pixel text row with 16-pixel images becomes 16 high.
        if (view_->images_.IsValid()) size.setHeight(std::max(size.height(), view_->images_.GetImageSize().cy));
        return size;
    }

    // Draws in one of two ways. Without owner drawing the image is put into a copy of the option
    // and Qt paints the row; with it the image is drawn here, the view gets a chance to draw the
    // label, and plain text is the fallback.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QTreeWidget* tree = Tree(view_);
        if (tree == nullptr) return;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QImage image = Image(index, selected);
        if (!view_->ownerDrawn_) {
            QStyleOptionViewItem plain(option);
            if (!image.isNull()) {
                // The icon set here lasts through Qt's painting because the items hold no
                // decoration of their own that would replace it.
                plain.icon = QIcon(QPixmap::fromImage(image));
                plain.features |= QStyleOptionViewItem::HasDecoration;
                plain.decorationSize = image.size();
            }
            QStyledItemDelegate::paint(painter, plain, index);
            return;
        }
        const QRect r = option.rect;
        if (!image.isNull()) painter->drawImage(r.left(), r.top() + (r.height() - image.height()) / 2, image);
        TreeItemPaint item;
        item.item = FromQt(tree->itemFromIndex(index));
        // QRect's bottom is the last row inside while Rect's is one past it, hence the + 1: top 40
        // and height 20 give bottom 59, stored as 60.
        item.row = Rect{0, r.top(), tree->viewport()->width(), r.bottom() + 1};
        const QString text = index.data(Qt::DisplayRole).toString();
        const int left = r.left() + kImageWidth + kImageGap;
        // The text's width plus 4, two pixels on either side: a row at x 10 with a text 50 wide
        // has its label from 29 to 83.
        item.label = Rect{left, r.top(), left + option.fontMetrics.horizontalAdvance(text) + 4, r.bottom() + 1};
        item.selected = selected;
        item.focused = (option.state & QStyle::State_HasFocus) != 0;
        item.hot = (option.state & QStyle::State_MouseOver) != 0;
        item.enabled = (option.state & QStyle::State_Enabled) != 0;
        item.tree_has_focus = tree->hasFocus();
        const QPalette::ColorGroup group = item.enabled ? QPalette::Active : QPalette::Disabled;
        item.text_colour = FromQColor(option.palette.color(group, QPalette::Text));
        item.text_background = FromQColor(option.palette.color(group, QPalette::Base));
        // The DC lives in its own block, so that it is gone before the painter is used again for
        // the fallback text.
        bool drawn = false;
        {
            DC dc(painter);
            drawn = view_->OnTreeItemPostPaint(dc, item);
        }
        if (!drawn) {
            painter->save();
            painter->setPen(option.palette.color(group, QPalette::Text));
            painter->drawText(QRect(left + 2, r.top(), r.right() - left, r.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, text);
            painter->restore();
        }
    }

private:
    QImage Image(const QModelIndex& index, bool selected) const {
        if (!view_->images_.IsValid()) return QImage();
        return view_->images_.GetImage(index.data(selected ? kSelectedImageRole : kImageRole).toInt());
    }

    TreeView* view_;
};

TreeView::TreeView() : events_(std::make_unique<Events>(this)) {}

// The event filter belongs to this object and the signal handlers capture it, so both are detached
// from the tree before the members are destroyed.
TreeView::~TreeView() {
    HideDragImage();
    if (QTreeWidget* tree = Tree(this)) {
        tree->removeEventFilter(events_.get());
        tree->viewport()->removeEventFilter(events_.get());
        QObject::disconnect(tree, nullptr, nullptr, nullptr);
    }
}

// Sets up the filter, delegate and signals before the widget is attached. The text argument is
// unused, as a tree has no caption.
bool TreeView::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect, const CBrixString&) {
    auto* tree = new QTreeWidget();
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setFocusPolicy(Qt::StrongFocus);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setExpandsOnDoubleClick(true);
    tree->installEventFilter(events_.get());
    tree->viewport()->installEventFilter(events_.get());
    // Without tracking, Qt sends moves only while a button is held, and OnTreeMouseMove would miss
    // plain hovering.
    tree->viewport()->setMouseTracking(true);
    // Hot items are drawn as such only when the viewport follows hovering.
    tree->viewport()->setAttribute(Qt::WA_Hover);
    // The tree does not take ownership of a delegate set on it, so the tree is made its parent and
    // deletes it that way.
    tree->setItemDelegate(new Painter(this, tree));
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnTreeSelectionChanged(FromQt(current)); });
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [this](QTreeWidgetItem* item) {
        OnTreeItemExpanded(FromQt(item), true);
    });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [this](QTreeWidgetItem* item) {
        OnTreeItemExpanded(FromQt(item), false);
    });
    if (!AttachWidget(tree, parent, id, style, rect)) return false;
    // Applies a choice made before the tree existed, when SetOwnerDrawnItems could only store the
    // flag.
    SetOwnerDrawnItems(ownerDrawn_);
    return true;
}

// Looks the handle up by value without following it, so asking about an item already deleted
// touches no freed memory.
bool TreeView::Owns(TreeItem item) const {
    return item != 0 && Tree(this) != nullptr && items_.count(item) != 0;
}

// Drops an item and everything below it from the records, and the drop highlight if it was on one
// of them. It walks the Qt children, so it must run while they still exist.
void TreeView::ForgetItem(QTreeWidgetItem* item) {
    items_.erase(FromQt(item));
    if (dropHighlight_ == FromQt(item)) dropHighlight_ = 0;
    for (int i = 0; i < item->childCount(); ++i) ForgetItem(item->child(i));
}

// Returns 0, adding nothing, when there is no tree or the parent is not a known item. Parent 0
// adds at the top level, and new items go after their siblings.
TreeItem TreeView::InsertItem(const CBrixString& text, int32_t image, int32_t selectedImage, TreeItem parent,
                              uint64_t data) {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr || (parent != 0 && !Owns(parent))) return 0;
    auto* item = new QTreeWidgetItem();
    item->setText(0, ToQString(text));
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    // By default the expand button follows the children; SetChildIndicator replaces this with a
    // fixed choice.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (parent == 0) tree->addTopLevelItem(item);
    else ToQt(parent)->addChild(item);
    items_.insert(FromQt(item));
    return FromQt(item);
}

bool TreeView::DeleteItem(TreeItem item) {
    if (!Owns(item)) return false;
    // Forgotten before deletion: deleting the current item makes the tree pick another and report
    // it, and a handler called then already finds the old handles unknown. The delete takes the
    // children along.
    ForgetItem(ToQt(item));
    delete ToQt(item);
    return true;
}

bool TreeView::DeleteAllItems() {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr) return false;
    // The records are emptied before the tree, for the same reason as in DeleteItem.
    dropHighlight_ = 0;
    items_.clear();
    tree->clear();
    return true;
}

// Counts items at every depth, those in collapsed branches included.
int32_t TreeView::GetCount() const {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr) return 0;
    int32_t count = 0;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) ++count;
    return count;
}

bool TreeView::SetItemText(TreeItem item, const CBrixString& text) {
    if (!Owns(item)) return false;
    ToQt(item)->setText(0, ToQString(text));
    return true;
}

CBrixString TreeView::GetItemText(TreeItem item) const {
    return Owns(item) ? FromQString(ToQt(item)->text(0)) : CBrixString();
}

bool TreeView::SetItemImage(TreeItem item, int32_t image, int32_t selectedImage) {
    if (!Owns(item)) return false;
    ToQt(item)->setData(0, kImageRole, image);
    ToQt(item)->setData(0, kSelectedImageRole, selectedImage);
    return true;
}

bool TreeView::GetItemImage(TreeItem item, int32_t* image, int32_t* selectedImage) const {
    if (!Owns(item)) return false;
    if (image) *image = ToQt(item)->data(0, kImageRole).toInt();
    if (selectedImage) *selectedImage = ToQt(item)->data(0, kSelectedImageRole).toInt();
    return true;
}

// An unknown item gives 0, which cannot be told from an item whose data is 0.
uint64_t TreeView::GetItemData(TreeItem item) const {
    return Owns(item) ? ToQt(item)->data(0, kDataRole).toULongLong() : 0;
}

bool TreeView::SetChildIndicator(TreeItem item, bool hasChildren) {
    if (!Owns(item)) return false;
    ToQt(item)->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                                    : QTreeWidgetItem::DontShowIndicator);
    return true;
}

// True only when the indicator was forced on through SetChildIndicator; an item that merely has
// children answers false.
bool TreeView::HasChildIndicator(TreeItem item) const {
    return Owns(item) && ToQt(item)->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

bool TreeView::Expand(TreeItem item, bool expand) {
    if (!Owns(item)) return false;
    // Called before the tree changes, so that a handler can still add the children about to be
    // shown. It must not delete the item, which is used on the next line.
    OnTreeItemExpanding(item, expand);
    ToQt(item)->setExpanded(expand);
    return true;
}

bool TreeView::IsExpanded(TreeItem item) const { return Owns(item) && ToQt(item)->isExpanded(); }

// Changing the current item raises the tree's signal, so OnTreeSelectionChanged runs for
// selections made by code as well as by the user. Item 0 passes the check.
bool TreeView::SelectItem(TreeItem item) {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr || (item != 0 && !Owns(item))) return false;
    tree->setCurrentItem(ToQt(item));
    return true;
}

TreeItem TreeView::GetSelectedItem() const {
    QTreeWidget* tree = Tree(this);
    return tree != nullptr ? FromQt(tree->currentItem()) : 0;
}

TreeItem TreeView::GetParentItem(TreeItem item) const { return Owns(item) ? FromQt(ToQt(item)->parent()) : 0; }

// Direct children only, in display order; item 0 asks for the top level, and an unknown item gives
// an empty list.
std::vector<TreeItem> TreeView::GetChildItems(TreeItem item) const {
    std::vector<TreeItem> out;
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr) return out;
    if (item == 0) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) out.push_back(FromQt(tree->topLevelItem(i)));
    } else if (Owns(item)) {
        for (int i = 0; i < ToQt(item)->childCount(); ++i) out.push_back(FromQt(ToQt(item)->child(i)));
    }
    return out;
}

// Reorders one level by taking the children out, sorting them and adding them back; their own
// children travel with them. The comparison sees the items' data, not their texts, and a negative
// result puts the first before the second. Data 3, 1, 2 compared by difference ends as 1, 2, 3,
// and equal items keep their order.
bool TreeView::SortChildren(TreeItem item, const std::function<int(uint64_t, uint64_t)>& compare) {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr || (item != 0 && !Owns(item))) return false;
    // Taking children out can move the current item, so it is noted here and set again at the end.
    // OnTreeSelectionChanged may run on the way.
    QTreeWidgetItem* current = tree->currentItem();
    QList<QTreeWidgetItem*> children;
    if (item == 0) {
        children = tree->invisibleRootItem()->takeChildren();
    } else {
        children = ToQt(item)->takeChildren();
    }
    std::vector<std::pair<QTreeWidgetItem*, bool>> kept;
    for (QTreeWidgetItem* child : children) kept.emplace_back(child, child->isExpanded());
    std::stable_sort(kept.begin(), kept.end(), [&](const auto& a, const auto& b) {
        return compare(a.first->data(0, kDataRole).toULongLong(), b.first->data(0, kDataRole).toULongLong()) < 0;
    });
    QTreeWidgetItem* parent = item == 0 ? tree->invisibleRootItem() : ToQt(item);
    for (const auto& [child, expanded] : kept) {
        parent->addChild(child);
        child->setExpanded(expanded);
    }
    if (current != nullptr) tree->setCurrentItem(current);
    return true;
}

void TreeView::SetImageList(const ImageList& images) {
    images_ = images;
    if (QTreeWidget* tree = Tree(this)) {
        const Size size = images_.GetImageSize();
        tree->setIconSize(QSize(size.cx, size.cy));
        // Row heights come from the delegate's size hint, which depends on the images, so the rows
        // are laid out anew and not just repainted.
        tree->doItemsLayout();
        tree->viewport()->update();
    }
}

void TreeView::SetOwnerDrawnItems(bool on) {
    ownerDrawn_ = on;
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr) return;
    // The owner highlights the label; the tree's own row highlight (under
    // the expand button) would stand apart from it.
    QPalette palette = tree->palette();
    // Turning owner drawing off takes the highlight from the application's palette, since the
    // tree's own was overwritten when it was turned on.
    palette.setColor(QPalette::Highlight, on ? palette.color(QPalette::Base)
                                             : QApplication::palette(tree).color(QPalette::Highlight));
    tree->setPalette(palette);
    tree->viewport()->update();
}

bool TreeView::EnsureVisible(TreeItem item) {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr || !Owns(item)) return false;
    tree->scrollToItem(ToQt(item));
    return true;
}

// Gives viewport coordinates, either for the whole row or for the label as the painter lays it
// out. An item inside a collapsed branch has no valid rectangle: the result is false and rect is
// left alone.
bool TreeView::GetItemRect(TreeItem item, Rect* rect, bool textOnly) const {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr || !Owns(item) || rect == nullptr) return false;
    const QRect r = tree->visualItemRect(ToQt(item));
    if (!r.isValid()) return false;
    if (textOnly) {
        const int left = r.left() + kImageWidth + kImageGap;
        const int width = tree->fontMetrics().horizontalAdvance(ToQt(item)->text(0)) + 4;
        *rect = Rect{left, r.top(), left + width, r.bottom() + 1};
    } else {
        *rect = Rect{0, r.top(), tree->viewport()->width(), r.bottom() + 1};
    }
    return true;
}

// Names the part of the row under a viewport point, comparing x from left to right. With
// indentation 20, row left 40 and a text 50 wide, x below 20 is indent, 20 to 39 the button if
// there is one, 40 to 58 the image, 59 to 112 the label, and the rest lies right of it. The flags
// pointer may be null.
TreeItem TreeView::HitTest(Point point, uint32_t* flags) const {
    QTreeWidget* tree = Tree(this);
    uint32_t where = TVHT_NOWHERE;
    QTreeWidgetItem* item = tree != nullptr ? tree->itemAt(point.x, point.y) : nullptr;
    // An item already forgotten but still in the tree counts as empty space, so a handle returned
    // here passes Owns.
    if (item != nullptr && items_.count(FromQt(item)) == 0) item = nullptr;
    if (item != nullptr) {
        // The row begins at its indentation: the expand button sits in the
        // indentation step just before it, the image after it, then the label.
        const QRect r = tree->visualItemRect(item);
        const int rowLeft = r.left();
        const int labelLeft = rowLeft + kImageWidth + kImageGap;
        const int labelRight = labelLeft + tree->fontMetrics().horizontalAdvance(item->text(0)) + 4;
        const bool hasButton = item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator || item->childCount() > 0;
        if (point.x < rowLeft - tree->indentation()) where = TVHT_ONITEMINDENT;
        else if (point.x < rowLeft) where = hasButton ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
        else if (point.x < labelLeft) where = TVHT_ONITEMICON;
        else if (point.x < labelRight) where = TVHT_ONITEMLABEL;
        else where = TVHT_ONITEMRIGHT;
    }
    if (flags != nullptr) *flags = where;
    return FromQt(item);
}

void TreeView::SetLinesAtRoot(bool on) {
    if (QTreeWidget* tree = Tree(this)) tree->setRootIsDecorated(on);
}

bool TreeView::HasLinesAtRoot() const {
    QTreeWidget* tree = Tree(this);
    return tree != nullptr && tree->rootIsDecorated();
}

bool TreeView::SetDropHighlight(TreeItem item) {
    if (item != 0 && !Owns(item)) return false;
    // Only one item is highlighted at a time, so the former one gets its background back first.
    // Item 0 just clears it.
    if (dropHighlight_ != 0 && Owns(dropHighlight_)) ToQt(dropHighlight_)->setBackground(0, QBrush());
    dropHighlight_ = item;
    if (item != 0) ToQt(item)->setBackground(0, QBrush(QColor(51, 153, 255)));
    return true;
}

int32_t TreeView::GetVisibleCount() const {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr) return 0;
    // The first row's height stands for all rows, and a viewport of 210 with rows of 20 gives 10
    // whole rows. An empty tree has no usable hint, and the minimum of 1 avoids dividing by zero
    // or less.
    const int row = std::max(tree->sizeHintForRow(0), 1);
    return tree->viewport()->height() / row;
}

bool TreeView::ScrollLines(int32_t lines) {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr) return false;
    QScrollBar* bar = tree->verticalScrollBar();
    // The scroll bar holds the value within its range, so scrolling past either end stops there;
    // negative lines scroll up.
    bar->setValue(bar->value() + lines);
    return true;
}

// Shows a picture of the item's row in a small window of its own, which is why the position is in
// screen coordinates. The view owns that window, and a second call replaces the first picture.
bool TreeView::ShowDragImage(TreeItem item, Point screen) {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr || !Owns(item)) return false;
    const QRect r = tree->visualItemRect(ToQt(item));
    auto* label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    // The picture lies near the pointer during a drag and must not catch the mouse events meant
    // for the windows below.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setPixmap(tree->viewport()->grab(r));
    label->setWindowOpacity(0.7);
    dragPicture_.reset(label);
    label->move(screen.x, screen.y);
    label->show();
    return true;
}

bool TreeView::MoveDragImage(Point screen) {
    if (!dragPicture_) return false;
    dragPicture_->move(screen.x, screen.y);
    return true;
}

void TreeView::HideDragImage() { dragPicture_.reset(); }

bool TreeView::IsDragImageShown() const { return dragPicture_ != nullptr && dragPicture_->isVisible(); }

}  // namespace ui
