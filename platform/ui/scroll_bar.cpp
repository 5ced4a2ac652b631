/*
 * Turns a QScrollBar's signals into scroll codes for the parent window. Each user action is
 * translated by ScrollCode and sent through Report, and the parent answers by calling
 * SetScrollPos. Range and page live in fields that Apply pushes to the widget, so they can be set
 * before CreateControl, which applies them once the widget is attached.
 */
#include "platform/ui/scroll_bar.h"

#include <QAbstractSlider>
#include <QScrollBar>

namespace ui {

namespace {

QScrollBar* ScrollBarOf(const Window* w) { return qobject_cast<QScrollBar*>(w->GetWidget()); }

int32_t ScrollCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return -1;
    }
}

}  // namespace

bool ScrollBar::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                              const CBrixString&) {
    auto* bar = new QScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal);
    bar->setFocusPolicy(Qt::NoFocus);
    const WindowHandle self = GetHandle();
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [self, bar](int action) {
        // The handle is weak: the widget may still signal after its ScrollBar has gone, and then
        // the action is dropped.
        const std::shared_ptr<WindowAnchor> anchor = self.lock();
        if (!anchor || anchor->window == nullptr) return;
        const int32_t code = ScrollCode(action);
        if (code < 0) return;
        // Qt has moved the slider position by now but not yet the value. From value 10, a line
        // down reads 11 here; the reset below then keeps the value at 10 until the parent sets it.
        // Reading after the reset would report 10.
        const int32_t position = bar->sliderPosition();
        if (code != SB_THUMBTRACK) {
            // The parent decides where the bar goes.
            bar->setSliderPosition(bar->value());
        }
        static_cast<ScrollBar*>(anchor->window)->Report(code, position);
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [self, bar] {
        const std::shared_ptr<WindowAnchor> anchor = self.lock();
        if (!anchor || anchor->window == nullptr) return;
        auto* me = static_cast<ScrollBar*>(anchor->window);
        me->Report(SB_THUMBPOSITION, bar->sliderPosition());
        me->Report(SB_ENDSCROLL, 0);
    });
    if (!AttachWidget(bar, parent, id, style & ~WS_TABSTOP, rect)) return false;
    Apply();
    return true;
}

void ScrollBar::Report(int32_t code, int32_t position) {
    Window* parent = GetParent();
    if (parent == nullptr) return;
    if (IsVertical()) parent->OnVScroll(code, position, this);
    else parent->OnHScroll(code, position, this);
}

void ScrollBar::Apply() {
    QScrollBar* bar = ScrollBarOf(this);
    if (bar == nullptr) return;
    const int32_t page = std::max(page_, 0);
    // With 0 to 100 and a page of 10 the highest position is 91, so the last page covers 91 to
    // 100. A page of 0 leaves 100, and a page larger than the range leaves only the minimum.
    bar->setRange(minimum_, std::max(minimum_, maximum_ - std::max(page - 1, 0)));
    bar->setPageStep(std::max(page, 1));
    bar->setSingleStep(1);
}

void ScrollBar::SetScrollRange(int32_t minimum, int32_t maximum) {
    minimum_ = minimum;
    // A maximum below the minimum is raised to it: (5, 2) is kept as 5 to 5.
    maximum_ = std::max(minimum, maximum);
    Apply();
}

void ScrollBar::GetScrollRange(int32_t* minimum, int32_t* maximum) const {
    if (minimum) *minimum = minimum_;
    if (maximum) *maximum = maximum_;
}

void ScrollBar::SetPageSize(int32_t page) {
    page_ = page;
    Apply();
}

int32_t ScrollBar::SetScrollPos(int32_t position) {
    QScrollBar* bar = ScrollBarOf(this);
    if (bar == nullptr) return 0;
    const int32_t old = bar->value();
    // Qt clamps this to the range set by Apply. It does not raise actionTriggered, so a parent may
    // call it from OnVScroll without being called again.
    bar->setValue(position);
    return old;
}

int32_t ScrollBar::GetScrollPos() const {
    QScrollBar* bar = ScrollBarOf(this);
    return bar != nullptr ? bar->value() : 0;
}

}  // namespace ui
