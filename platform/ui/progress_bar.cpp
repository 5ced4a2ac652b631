/*
 * Drives a Qt progress bar with a range, a position, a wrapping step and a marquee. Qt shows the
 * marquee as the empty range 0 to 0, so the real range is kept in lower_ and upper_ meanwhile and
 * put back when the marquee stops.
 */
#include "platform/ui/progress_bar.h"

#include <QProgressBar>

namespace ui {

namespace {

QProgressBar* ProgressBarOf(const Window* w) { return qobject_cast<QProgressBar*>(w->GetWidget()); }

}  // namespace

bool ProgressBar::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                                const CBrixString&) {
    auto* bar = new QProgressBar();
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFocusPolicy(Qt::NoFocus);
    return AttachWidget(bar, parent, id, style & ~WS_TABSTOP, rect);
}

void ProgressBar::SetRange(int32_t lower, int32_t upper) {
    if (marquee_) {
        // Taken up when the marquee stops.
        lower_ = lower;
        upper_ = upper;
        return;
    }
    if (QProgressBar* bar = ProgressBarOf(this)) bar->setRange(lower, upper);
}

void ProgressBar::GetRange(int32_t* lower, int32_t* upper) const {
    QProgressBar* bar = ProgressBarOf(this);
    if (lower) *lower = bar ? bar->minimum() : 0;
    if (upper) *upper = bar ? bar->maximum() : 0;
}

int32_t ProgressBar::SetPos(int32_t position) {
    QProgressBar* bar = ProgressBarOf(this);
    if (bar == nullptr) return 0;
    // A reset Qt bar holds a value one below its minimum; with 0 to 100 that is -1, reported here
    // as 0.
    const int32_t old = bar->value() < bar->minimum() ? bar->minimum() : bar->value();
    // Qt ignores a value outside the range, so without the clamp the bar would stay where it was.
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
    return old;
}

int32_t ProgressBar::GetPos() const {
    QProgressBar* bar = ProgressBarOf(this);
    return bar != nullptr ? std::max(bar->value(), bar->minimum()) : 0;
}

void ProgressBar::SetMarquee(bool on) {
    QProgressBar* bar = ProgressBarOf(this);
    // Switching on twice must stop here, or the empty range would be saved over the real one.
    if (bar == nullptr || on == marquee_) return;
    marquee_ = on;
    // Qt runs its busy bar over the empty range.
    if (on) {
        lower_ = bar->minimum();
        upper_ = bar->maximum();
        bar->setRange(0, 0);
    } else {
        bar->setRange(lower_, upper_);
    }
}

int32_t ProgressBar::StepIt() {
    QProgressBar* bar = ProgressBarOf(this);
    if (bar == nullptr) return 0;
    const int32_t old = GetPos();
    int32_t next = old + step_;
    // Steps past the end carry on from the start: with 0 to 100, position 95 and a step of 10, 105
    // becomes 0 + 5 - 1 = 4.
    if (next > bar->maximum()) next = bar->minimum() + (next - bar->maximum()) - 1;
    // Catches a step longer than the whole range, or a negative one that falls below the minimum.
    bar->setValue(std::clamp(next, bar->minimum(), bar->maximum()));
    return old;
}

}  // namespace ui
