#include "platform/ui/desktop_keys.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// Where the keyboard was in each pane F6 left, to give it back there.
struct PanePlace {
    QPointer<QWidget> pane;
    QPointer<QWidget> focus;
};

std::vector<PanePlace>& PanePlaces() {
    static std::vector<PanePlace> places;
    return places;
}

void RememberPlace(const Window& pane, QWidget* focus) {
    std::vector<PanePlace>& places = PanePlaces();
    places.erase(std::remove_if(places.begin(), places.end(),
                                [&](const PanePlace& place) {
                                    return place.pane.isNull() || place.pane == pane.GetWidget();
                                }),
                 places.end());
    places.push_back(PanePlace{pane.GetWidget(), focus});
}

// The control of the pane that had the keyboard when F6 left it, while it
// can take the keyboard again; null otherwise.
QWidget* RememberedPlace(const Window& pane) {
    for (const PanePlace& place : PanePlaces()) {
        QWidget* focus = place.focus.data();
        if (place.pane == pane.GetWidget() && focus != nullptr && focus->isVisible() &&
            focus->isEnabled() && pane.GetWidget()->isAncestorOf(focus)) {
            return focus;
        }
    }
    return nullptr;
}

// The shown panes of the top-level widget, outer ones before those inside
// them, in the order the window holds them.
std::vector<Window*> PanesOf(QWidget* top) {
    std::vector<Window*> panes;
    // Qt lists the descendants depth first, each before its children.
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        Window* window = Window::FromWidget(widget);
        if (window != nullptr && window->GetWidget() == widget && window->IsPane() &&
            widget->isVisible() && widget->isEnabled()) {
            panes.push_back(window);
        }
    }
    return panes;
}

// The innermost pane around the widget; null when it lies in none.
Window* PaneAround(QWidget* widget) {
    for (Window* window = Window::FromWidget(widget); window != nullptr;
         window = window->GetParent()) {
        if (window->IsPane()) {
            return window;
        }
    }
    return nullptr;
}

bool EnterPane(Window& pane) {
    if (QWidget* place = RememberedPlace(pane)) {
        // A key moved it: the style marks where it lands.
        place->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return pane.FocusPane();
}

// The window of ours that holds the keyboard, found only within the
// top-level window the keyboard is in: a message box or file chooser Qt
// draws above one of our windows is no window of ours, and the desktop keys
// pressed there must not reach the window behind it.
Window* KeyboardWindow() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        return nullptr;
    }
    Window* window = Window::FromWidget(focus);
    if (window == nullptr || window->GetWidget()->window() != focus->window()) {
        return nullptr;
    }
    return window;
}

bool IsContextMenuKey(const KeyMessage& key) {
    return (key.key == VK_APPS && key.modifiers == 0) ||
           (key.key == VK_F10 && key.modifiers == KEY_SHIFT);
}

// The direction of a page key: 1 forward, -1 back, 0 for another key.
int PageStep(const KeyMessage& key) {
    if (!key.IsControl() || key.IsAlt()) {
        return 0;
    }
    if (key.key == VK_TAB) {
        return key.IsShift() ? -1 : 1;
    }
    if (key.IsShift()) {
        return 0;
    }
    if (key.key == VK_NEXT) {
        return 1;
    }
    if (key.key == VK_PRIOR) {
        return -1;
    }
    return 0;
}

}  // namespace

bool FocusNextPane(bool forward) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* top = focus != nullptr ? focus->window() : QApplication::activeWindow();
    if (top == nullptr) {
        return false;
    }
    std::vector<Window*> panes = PanesOf(top);
    if (panes.empty()) {
        return false;
    }
    if (!forward) {
        std::reverse(panes.begin(), panes.end());
    }
    Window* current = focus != nullptr ? PaneAround(focus) : nullptr;
    const auto at = std::find(panes.begin(), panes.end(), current);
    size_t start = 0;
    if (at != panes.end()) {
        start = static_cast<size_t>(at - panes.begin()) + 1;
        RememberPlace(*current, focus);
    }
    for (size_t k = 0; k < panes.size(); ++k) {
        Window* pane = panes[(start + k) % panes.size()];
        if (pane == current) {
            break;
        }
        if (EnterPane(*pane)) {
            return true;
        }
    }
    return false;
}

bool HandleDesktopKey(const KeyMessage& key) {
    if (QApplication::activePopupWidget() != nullptr) {
        return false;
    }
    Window* focus = KeyboardWindow();
    if (IsContextMenuKey(key)) {
        if (focus == nullptr) {
            return false;
        }
        focus->OnContextMenuKey();
        return true;
    }
    if (const int step = PageStep(key); step != 0) {
        if (focus == nullptr || focus->UsesKey(key)) {
            return false;
        }
        for (Window* window = focus; window != nullptr; window = window->GetParent()) {
            if (window->ShowAdjacentPage(step > 0)) {
                return true;
            }
        }
        // In a dialog the keys turn its tab strip from any of its controls.
        Window* top = focus->GetTopLevel();
        if (dynamic_cast<Dialog*>(top) == nullptr) {
            return false;
        }
        for (QWidget* widget : top->GetWidget()->findChildren<QWidget*>()) {
            Window* window = Window::FromWidget(widget);
            if (window != nullptr && window->GetWidget() == widget && widget->isVisible() &&
                window->ShowAdjacentPage(step > 0)) {
                return true;
            }
        }
        return false;
    }
    if (key.key == VK_F6 && (key.modifiers & ~KEY_SHIFT) == 0) {
        FocusNextPane(!key.IsShift());
        return true;
    }
    return false;
}

}  // namespace ui
