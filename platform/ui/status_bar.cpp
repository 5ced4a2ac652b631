/*
 * Builds a row of QLabel panes inside a QStatusBar. CreateControl must come first, since
 * SetIndicators needs the bar to put labels in; CommandToIndex then turns an id into the index the
 * pane methods take. Those methods treat a bad index and a label that no longer exists alike,
 * returning false or an empty value.
 */
#include "platform/ui/status_bar.h"

#include <QLabel>
#include <QStatusBar>

#include "platform/ui/text.h"

namespace ui {

// The bar owns its labels as their Qt parent and may delete them first; QPointer then reads null
// instead of dangling.
struct StatusBar::Pane {
    int32_t id;
    QPointer<QLabel> label;
};

StatusBar::StatusBar() = default;

StatusBar::~StatusBar() = default;

bool StatusBar::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                              const CBrixString&) {
    auto* bar = new QStatusBar();
    bar->setSizeGripEnabled(false);
    return AttachWidget(bar, parent, id, style & ~WS_TABSTOP, rect);
}

bool StatusBar::SetIndicators(const int32_t* ids, int32_t count) {
    auto* bar = qobject_cast<QStatusBar*>(GetWidget());
    // Checked before anything is removed, so a failed call keeps the old panes. Null ids with a
    // count of 0 is allowed and clears them.
    if (bar == nullptr || (ids == nullptr && count > 0)) {
        return false;
    }
    // Deleting a label also takes it out of the bar; deleting a null one does nothing.
    for (const std::unique_ptr<Pane>& pane : panes_) {
        delete pane->label.data();
    }
    panes_.clear();
    for (int32_t i = 0; i < count; ++i) {
        auto* label = new QLabel();
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMargin(1);
        if (i == 0) {
            bar->addWidget(label, 1);
        } else {
            bar->addPermanentWidget(label);
        }
        label->show();
        panes_.push_back(std::make_unique<Pane>(Pane{ids[i], label}));
    }
    return true;
}

int32_t StatusBar::CommandToIndex(int32_t id) const {
    for (size_t i = 0; i < panes_.size(); ++i) {
        // With duplicate ids the leftmost pane wins.
        if (panes_[i]->id == id) return static_cast<int32_t>(i);
    }
    return -1;
}

bool StatusBar::SetPaneText(int32_t index, const CBrixString& text) {
    if (index < 0 || index >= GetPaneCount() || panes_[index]->label.isNull()) return false;
    panes_[static_cast<size_t>(index)]->label->setText(ToQString(text));
    return true;
}

CBrixString StatusBar::GetPaneText(int32_t index) const {
    if (index < 0 || index >= GetPaneCount() || panes_[index]->label.isNull()) return CBrixString();
    return FromQString(panes_[static_cast<size_t>(index)]->label->text());
}

bool StatusBar::SetPaneWidth(int32_t index, int32_t width) {
    if (index < 0 || index >= GetPaneCount() || panes_[index]->label.isNull()) return false;
    // Only a minimum, so longer text can still widen the pane.
    panes_[static_cast<size_t>(index)]->label->setMinimumWidth(width);
    return true;
}

bool StatusBar::ShowPane(int32_t index, bool show) {
    if (index < 0 || index >= GetPaneCount() || panes_[index]->label.isNull()) return false;
    panes_[static_cast<size_t>(index)]->label->setVisible(show);
    return true;
}

bool StatusBar::IsPaneVisible(int32_t index) const {
    if (index < 0 || index >= GetPaneCount() || panes_[index]->label.isNull()) return false;
    // isHidden reflects the pane's own flag, so a pane counts as visible even while the frame is
    // not yet on screen.
    return !panes_[static_cast<size_t>(index)]->label->isHidden();
}

Rect StatusBar::GetItemRect(int32_t index) const {
    if (!IsPaneVisible(index)) return Rect{};
    const QRect r = panes_[static_cast<size_t>(index)]->label->geometry();
    // Right and bottom are exclusive: left 10 and width 50 give 60, where QRect::right() would
    // give 59.
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int32_t StatusBar::GetHeight() const {
    // The height the bar asks for, not the one it currently has.
    return IsWindow() ? GetWidget()->sizeHint().height() : 0;
}

}  // namespace ui
