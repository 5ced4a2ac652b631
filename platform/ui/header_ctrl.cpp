/*
 * Shows a row of column headings with a QHeaderView over a model that has columns but no rows.
 * Each column lives twice, in the model and as a HeaderItem in items_, and the two must change
 * together at the same index. Calls write to both, while a drag by the user comes back through the
 * view's resize signal into items_ and on to the callbacks. CreateControl has to come first, since
 * inserting needs the view.
 */
#include "platform/ui/header_ctrl.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include "platform/ui/text.h"

namespace ui {

namespace {

// The low two bits of the format choose the alignment; the others are masked off, and what is
// neither right nor centre is left.
Qt::Alignment Alignment(int32_t format) {
    switch (format & 0x3) {
    case HDF_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case HDF_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

HeaderCtrl::HeaderCtrl() = default;

HeaderCtrl::~HeaderCtrl() {
    // The view goes first, while its model still exists. A view does not own its model, so the
    // model is deleted here.
    DestroyWindow();
    delete model_;
}

QHeaderView* HeaderCtrl::View() const { return qobject_cast<QHeaderView*>(GetWidget()); }

bool HeaderCtrl::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                               const CBrixString&) {
    auto* view = new QHeaderView(Qt::Horizontal);
    model_ = new QStandardItemModel(0, 0);
    view->setModel(model_);
    // QHeaderView sends sectionClicked only while its sections are clickable.
    view->setSectionsClickable(true);
    view->setSectionResizeMode(QHeaderView::Interactive);
    // A stretched last section would take a width other than the one its item asks for.
    view->setStretchLastSection(false);
    view->setSortIndicatorShown(false);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setFocusPolicy(Qt::NoFocus);
    const WindowHandle self = GetHandle();
    // Finds the control again when a signal arrives, and gives null once the handle no longer
    // locks, so the lambdas must test the result.
    auto me = [self]() -> HeaderCtrl* {
        const auto anchor = self.lock();
        return anchor ? static_cast<HeaderCtrl*>(anchor->window) : nullptr;
    };
    QObject::connect(view, &QHeaderView::sectionClicked, view, [me](int index) {
        if (HeaderCtrl* h = me(); h != nullptr && h->on_item_click) h->on_item_click(index);
    });
    // Also runs when SetItem resizes a section, so on_item_resized hears of changes made by code,
    // not just of drags. The range test drops a signal for a column the model has and items_ does
    // not yet, as InsertItem grows the model first. The width is stored before the callback, which
    // can therefore read it with GetItem.
    QObject::connect(view, &QHeaderView::sectionResized, view, [me](int index, int, int width) {
        HeaderCtrl* h = me();
        if (h == nullptr || index < 0 || index >= h->GetItemCount()) return;
        h->items_[static_cast<size_t>(index)].width = width;
        if (h->on_item_resized) h->on_item_resized(index, width);
    });
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [me, view](const QPoint& p) {
        HeaderCtrl* h = me();
        if (h == nullptr || !h->on_right_click) return;
        const QPoint global = view->mapToGlobal(p);
        // The index is -1 when the click is beside the columns; the point handed on is in screen
        // coordinates.
        h->on_right_click(view->logicalIndexAt(p), Point{global.x(), global.y()});
    });
    // The tab stop is taken out to agree with the NoFocus policy above.
    return AttachWidget(view, parent, id, style & ~WS_TABSTOP, rect);
}

int32_t HeaderCtrl::InsertItem(int32_t index, const HeaderItem& item) {
    QHeaderView* view = View();
    if (view == nullptr || index < 0) return -1;
    // An index past the end appends: 9 with three columns becomes 3, which is also the value
    // returned.
    const int32_t at = std::min(index, GetItemCount());
    model_->insertColumn(at);
    items_.insert(items_.begin() + at, item);
    // Must follow both insertions, since SetItem checks the index against items_ and writes to the
    // model's column.
    SetItem(at, item);
    return at;
}

bool HeaderCtrl::DeleteItem(int32_t index) {
    if (View() == nullptr || index < 0 || index >= GetItemCount()) return false;
    model_->removeColumn(index);
    items_.erase(items_.begin() + index);
    return true;
}

void HeaderCtrl::DeleteAllItems() {
    if (model_ != nullptr) model_->setColumnCount(0);
    items_.clear();
}

int32_t HeaderCtrl::GetItemCount() const { return static_cast<int32_t>(items_.size()); }

bool HeaderCtrl::SetItem(int32_t index, const HeaderItem& item) {
    QHeaderView* view = View();
    if (view == nullptr || index < 0 || index >= GetItemCount()) return false;
    items_[static_cast<size_t>(index)] = item;
    model_->setHeaderData(index, Qt::Horizontal, ToQString(item.text), Qt::DisplayRole);
    model_->setHeaderData(index, Qt::Horizontal, static_cast<int>(Alignment(item.format)),
                          Qt::TextAlignmentRole);
    view->resizeSection(index, std::max(item.width, 0));
    // The view has a single sort arrow, so giving it to this column takes it from the one that had
    // it. Without an arrow in the item, it is hidden only if this column holds it; updating
    // another column leaves it alone.
    if (item.sort != SortArrow::None) {
        view->setSortIndicatorShown(true);
        view->setSortIndicator(index, item.sort == SortArrow::Up ? Qt::AscendingOrder
                                                                 : Qt::DescendingOrder);
    } else if (view->sortIndicatorSection() == index) {
        view->setSortIndicatorShown(false);
    }
    return true;
}

bool HeaderCtrl::GetItem(int32_t index, HeaderItem* item) const {
    if (item == nullptr || index < 0 || index >= GetItemCount()) return false;
    *item = items_[static_cast<size_t>(index)];
    return true;
}

bool HeaderCtrl::SetItemWidth(int32_t index, int32_t width) {
    if (index < 0 || index >= GetItemCount()) return false;
    // Goes through SetItem with a changed copy, so the view and items_ are both updated and a
    // missing view gives false.
    HeaderItem item = items_[static_cast<size_t>(index)];
    item.width = width;
    return SetItem(index, item);
}

int32_t HeaderCtrl::GetItemWidth(int32_t index) const {
    QHeaderView* view = View();
    if (view == nullptr || index < 0 || index >= GetItemCount()) return 0;
    return view->sectionSize(index);
}

Rect HeaderCtrl::GetItemRect(int32_t index) const {
    QHeaderView* view = View();
    if (view == nullptr || index < 0 || index >= GetItemCount()) return Rect{};
    // The position includes the scroll offset: with widths 100 and 80 and an offset of 30, column
    // 1 spans 70 to 150 and column 0 starts at -30.
    const int32_t left = view->sectionViewportPosition(index);
    return Rect{left, 0, left + view->sectionSize(index), view->height()};
}

int32_t HeaderCtrl::HitTest(Point point) const {
    QHeaderView* view = View();
    // logicalIndexAt looks at x alone, so the height is tested here. It also gives -1 for an x
    // beyond the last column.
    if (view == nullptr || point.y < 0 || point.y >= view->height()) return -1;
    return view->logicalIndexAt(point.x);
}

void HeaderCtrl::SetOffset(int32_t offset) {
    // Scrolls the headings left by this many pixels; GetItemRect and HitTest follow.
    if (QHeaderView* view = View()) view->setOffset(offset);
}

int32_t HeaderCtrl::GetHeight() const {
    QHeaderView* view = View();
    // The height the view would like, not the one it has now, so it can be used to lay the control
    // out.
    return view != nullptr ? view->sizeHint().height() : 0;
}

}  // namespace ui
