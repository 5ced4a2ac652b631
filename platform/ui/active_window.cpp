/*
 * Answers which window is in front by asking Qt and mapping between its widgets and the layer's
 * windows.
 */
#include "platform/ui/active_window.h"

#include <QApplication>
#include <QWidget>

#include "platform/ui/window.h"

namespace ui {

bool IsTopLevelActive(const Window* window) {
    // The widget's window() climbs to the enclosing top level, so a child control counts as active
    // along with its frame.
    return window != nullptr && window->IsWindow() && window->GetWidget() != nullptr &&
           window->GetWidget()->window()->isActiveWindow();
}

Window* GetInnermostModalWindow() { return Window::FromWidget(QApplication::activeModalWidget()); }

}  // namespace ui
