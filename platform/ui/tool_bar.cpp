/*
 * Builds a QToolBar whose actions carry their command id as data and keeps the keyboard's place on
 * it. A press runs from the action's trigger through a weak window handle to the command target's
 * OnCommand, and state comes back through GetShownStates and ShowState. Placed controls are
 * actions too, but without data, and that is how the loops tell them from buttons. LoadToolBar
 * comes before the calls that dress or look up buttons, since it clears the bar.
 */
#include "platform/ui/tool_bar.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "platform/ui/resources.h"
#include "platform/ui/text.h"

namespace ui {

namespace {

// Null when the widget is missing or is no QToolBar; the callers take that as a bar not yet
// created.
QToolBar* ToolBarOf(const Window* w) { return qobject_cast<QToolBar*>(w->GetWidget()); }

}  // namespace

bool ToolBar::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                            const CBrixString& text) {
    auto* bar = new QToolBar(ToQString(text));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFocusPolicy(Qt::NoFocus);
    SetPane(true);
    // WS_TABSTOP is taken out of the style because the bar manages its own place in the Tab order,
    // through SetTabStop and PlaceTabStop.
    return AttachWidget(bar, parent, id, style & ~WS_TABSTOP, rect);
}

// Replaces the whole content of the bar, but only after both the bar and the resource are found,
// so a missing resource leaves the old buttons in place. The focused command id is kept: if the
// new resource has it too, that button becomes the Tab stop again.
bool ToolBar::LoadToolBar(int32_t resource_id) {
    QToolBar* bar = ToolBarOf(this);
    const ToolBarResource* resource = Resources::FindToolBar(resource_id);
    if (bar == nullptr || resource == nullptr) {
        return false;
    }
    bar->clear();
    bar->setIconSize(QSize(resource->image_width, resource->image_height));
    const WindowHandle self = GetHandle();
    for (size_t i = 0; i < resource->command_count; ++i) {
        const int32_t command = resource->commands[i];
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        // Part 0 of the command's string is the caption and part 1 the tooltip. Without a part 1,
        // Qt derives the tooltip from the caption.
        QAction* action = bar->addAction(ToQString(Resources::StringPart(command, 0)));
        action->setData(command);
        const QString tip = ToQString(Resources::StringPart(command, 1));
        if (!tip.isEmpty()) action->setToolTip(tip);
        // The handler holds a weak handle, not the bar, so a press that arrives after the window
        // is gone does nothing. The target is looked up at each press, so a target changed after
        // loading is respected.
        QObject::connect(action, &QAction::triggered, bar, [self, command] {
            const std::shared_ptr<WindowAnchor> anchor = self.lock();
            if (!anchor || anchor->window == nullptr) return;
            if (Window* target = static_cast<ToolBar*>(anchor->window)->GetCommandTarget()) {
                target->OnCommand(command, 0);
            }
        });
    }
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    PlaceTabStop();
    return true;
}

// Pairs the n-th action that is no separator with image n: for Open, separator, Save, image 0 goes
// to Open and image 1 to Save. A control placed earlier takes up a number as well. A null image is
// left out of the icon, and Qt then derives that state from the ones given.
void ToolBar::SetImages(const ImageList& normal, const ImageList& hot, const ImageList& disabled) {
    QToolBar* bar = ToolBarOf(this);
    if (bar == nullptr) return;
    int32_t index = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) continue;
        QIcon icon;
        if (!normal.GetImage(index).isNull()) {
            icon.addPixmap(QPixmap::fromImage(normal.GetImage(index)), QIcon::Normal);
        }
        if (!hot.GetImage(index).isNull()) {
            icon.addPixmap(QPixmap::fromImage(hot.GetImage(index)), QIcon::Active);
        }
        if (!disabled.GetImage(index).isNull()) {
            icon.addPixmap(QPixmap::fromImage(disabled.GetImage(index)), QIcon::Disabled);
        }
        action->setIcon(icon);
        ++index;
    }
}

// Command ids on buttons are not 0, because LoadToolBar turns a 0 into a separator.
QAction* ToolBar::FindAction(int32_t command_id) const {
    QToolBar* bar = ToolBarOf(this);
    if (bar == nullptr) return nullptr;
    for (QAction* action : bar->actions()) {
        if (!action->isSeparator() && action->data().toInt() == command_id) return action;
    }
    return nullptr;
}

bool ToolBar::SetButtonText(int32_t command_id, const CBrixString& caption,
                            const CBrixString& tooltip) {
    QAction* action = FindAction(command_id);
    if (action == nullptr) return false;
    action->setText(ToQString(caption));
    if (!tooltip.IsEmpty()) action->setToolTip(ToQString(tooltip));
    // LoadToolBar made the whole bar icon-only; this changes the one button, so its neighbours
    // stay without text.
    if (auto* button = qobject_cast<QToolButton*>(ToolBarOf(this)->widgetForAction(action))) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return true;
}

bool ToolBar::HasButton(int32_t command_id) const { return FindAction(command_id) != nullptr; }

bool ToolBar::IsButtonEnabled(int32_t command_id) const {
    QAction* action = FindAction(command_id);
    return action != nullptr && action->isEnabled();
}

bool ToolBar::IsButtonChecked(int32_t command_id) const {
    QAction* action = FindAction(command_id);
    return action != nullptr && action->isChecked();
}

CBrixString ToolBar::GetButtonText(int32_t command_id) const {
    QAction* action = FindAction(command_id);
    return action != nullptr ? FromQString(action->text()) : CBrixString();
}

// Triggers the action, which runs the handler connected in LoadToolBar before this returns. False
// means that the button is missing or disabled and nothing was sent.
bool ToolBar::PressButton(int32_t command_id) {
    QAction* action = FindAction(command_id);
    if (action == nullptr || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

std::vector<CommandState> ToolBar::GetShownStates() const {
    std::vector<CommandState> states;
    QToolBar* bar = ToolBarOf(this);
    if (bar == nullptr) return states;
    for (QAction* action : bar->actions()) {
        // Placed controls have no command id, so their state is not asked for.
        if (action->isSeparator() || !action->data().isValid()) continue;
        CommandState state;
        state.id = action->data().toInt();
        state.enabled = action->isEnabled();
        state.checked = action->isChecked();
        states.push_back(state);
    }
    return states;
}

void ToolBar::ShowState(const CommandState& state) {
    QAction* action = FindAction(state.id);
    if (action == nullptr) return;
    const bool was_enabled = action->isEnabled();
    action->setEnabled(state.enabled);
    // Qt ignores setChecked on an action that is not checkable, so this comes first. An action
    // stays checkable once it was checked: a later state with checked false must still be able to
    // clear the mark.
    action->setCheckable(state.checked || action->isCheckable());
    action->setChecked(state.checked);
    // The stop has to move when its button is disabled, and may return when the button is enabled
    // again; other state changes do not affect it.
    if (tab_stop_ && was_enabled != state.enabled) PlaceTabStop();
}

// The buttons the keyboard can reach, in bar order. Placed controls are left out for want of data,
// so arrow keys pass over them.
std::vector<QWidget*> ToolBar::EnabledButtons() const {
    std::vector<QWidget*> buttons;
    QToolBar* bar = ToolBarOf(this);
    if (bar == nullptr) return buttons;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled() || !action->data().isValid()) {
            continue;
        }
        if (QWidget* button = bar->widgetForAction(action)) buttons.push_back(button);
    }
    return buttons;
}

void ToolBar::SetTabStop(bool on) {
    tab_stop_ = on;
    PlaceTabStop();
}

void ToolBar::PlaceTabStop() {
    QToolBar* bar = ToolBarOf(this);
    if (bar == nullptr) return;
    const std::vector<QWidget*> buttons = EnabledButtons();
    QWidget* stop = nullptr;
    if (tab_stop_ && !buttons.empty()) {
        // Before any button had the keyboard the id is 0, which matches no button, so the first
        // enabled one becomes the stop.
        QAction* last = FindAction(keyboard_command_);
        QWidget* last_button = last != nullptr ? bar->widgetForAction(last) : nullptr;
        stop = std::find(buttons.begin(), buttons.end(), last_button) != buttons.end() ? last_button
                                                                                       : buttons.front();
    }
    // A click takes no keyboard (no button takes it by the mouse); Tab
    // reaches the stop alone, and the keyboard given to the bar goes there.
    bar->setFocusProxy(stop);
    for (QAction* action : bar->actions()) {
        // Placed controls are skipped and keep the focus policy they came with.
        if (action->isSeparator() || !action->data().isValid()) continue;
        if (QWidget* button = bar->widgetForAction(action)) {
            button->setFocusPolicy(button == stop ? Qt::TabFocus : Qt::NoFocus);
        }
    }
}

// Answers 0 also when the keyboard is in a placed control: its action has no data, and a widget
// nested deeper is no child of the bar.
int32_t ToolBar::GetFocusedCommand() const {
    QToolBar* bar = ToolBarOf(this);
    QWidget* focus = QApplication::focusWidget();
    if (bar == nullptr || focus == nullptr || focus->parentWidget() != bar) return 0;
    for (QAction* action : bar->actions()) {
        if (!action->isSeparator() && bar->widgetForAction(action) == focus) return action->data().toInt();
    }
    return 0;
}

// The command is stored before PlaceTabStop runs, which reads it to make this button the stop.
// setFocus works even when the bar is no Tab stop and the button's policy is NoFocus, since an
// explicit call ignores the policy.
void ToolBar::FocusButton(QWidget* button) {
    QToolBar* bar = ToolBarOf(this);
    if (bar == nullptr || button == nullptr) return;
    for (QAction* action : bar->actions()) {
        if (!action->isSeparator() && bar->widgetForAction(action) == button) {
            keyboard_command_ = action->data().toInt();
        }
    }
    PlaceTabStop();
    // Only keys move it here: the style marks the button.
    button->setFocus(Qt::ShortcutFocusReason);
}

bool ToolBar::FocusPane() {
    const std::vector<QWidget*> buttons = EnabledButtons();
    if (buttons.empty() || !IsWindowVisible()) return false;
    QAction* last = FindAction(keyboard_command_);
    QWidget* last_button = last != nullptr ? ToolBarOf(this)->widgetForAction(last) : nullptr;
    FocusButton(std::find(buttons.begin(), buttons.end(), last_button) != buttons.end() ? last_button
                                                                                        : buttons.front());
    return true;
}

// Handles a key only while one of the bar's own buttons has the keyboard, so a placed edit field
// keeps its arrows, Home and End. True means the key was used up. Alt and Control combinations are
// passed over.
bool ToolBar::PreTranslateKey(const KeyMessage& key) {
    const int32_t command = GetFocusedCommand();
    if (command == 0 || key.IsAlt() || key.IsControl()) return false;
    const std::vector<QWidget*> buttons = EnabledButtons();
    const auto at = std::find(buttons.begin(), buttons.end(), QApplication::focusWidget());
    if (at == buttons.end()) return false;
    const size_t index = static_cast<size_t>(at - buttons.begin());
    switch (key.key) {
    case VK_LEFT:
    case VK_UP:
        // Movement wraps at both ends: with three buttons, left of index 0 is 2, and right of
        // index 2 is (2 + 1) % 3 = 0.
        FocusButton(buttons[index == 0 ? buttons.size() - 1 : index - 1]);
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        FocusButton(buttons[(index + 1) % buttons.size()]);
        return true;
    case VK_HOME:
        FocusButton(buttons.front());
        return true;
    case VK_END:
        FocusButton(buttons.back());
        return true;
    case VK_RETURN:
    case VK_SPACE:
        PressButton(command);
        return true;
    default:
        return false;
    }
}

// Finds the action the control goes before. For A, separator, B, index 1 puts it between the
// separator and B, while index 2 matches nothing, leaves before null and appends.
bool ToolBar::InsertControl(int32_t index, Window* control) {
    QToolBar* bar = ToolBarOf(this);
    if (bar == nullptr || control == nullptr || !control->IsWindow()) return false;
    QAction* before = nullptr;
    int32_t count = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) continue;
        if (count == index) {
            before = action;
            break;
        }
        ++count;
    }
    // The control keeps the width it was made with.
    control->GetWidget()->setFixedWidth(control->GetWidget()->width());
    return bar->insertWidget(before, control->GetWidget()) != nullptr;
}

int32_t ToolBar::GetControlCount() const {
    QToolBar* bar = ToolBarOf(this);
    if (bar == nullptr) return 0;
    int32_t count = 0;
    for (QAction* action : bar->actions()) {
        if (!action->isSeparator()) ++count;
    }
    return count;
}

bool ToolBar::OnCommand(int32_t id, int32_t code) {
    Window* target = GetCommandTarget();
    // The comparison with this keeps a bar that is its own target from calling itself without end.
    return target != nullptr && target != this && target->OnCommand(id, code);
}

// A bar not hidden itself has its height even while its window is not shown
// yet, so controls laid out before their dialog opens leave room for it.
int32_t ToolBar::GetHeight() const {
    return IsWindow() && !GetWidget()->isHidden() ? GetWidget()->sizeHint().height() : 0;
}

}  // namespace ui
