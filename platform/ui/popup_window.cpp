#include "platform/ui/popup_window.h"

#include <QWidget>
#include <cmath>

namespace ui {

bool MakePopupWindow(Window* window, Window* owner) {
    if (window == nullptr || !window->IsWindow() || owner == nullptr || !owner->IsWindow()) {
        return false;
    }
    QWidget* frame = window->GetWidget();
    frame->setParent(owner->GetWidget()->window(), Qt::ToolTip | Qt::FramelessWindowHint);
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    return true;
}

bool SetWindowAlpha(Window* window, int32_t alpha) {
    if (window == nullptr || !window->IsWindow() || alpha < 0 || alpha > 255) {
        return false;
    }
    window->GetWidget()->setWindowOpacity(alpha / 255.0);
    return true;
}

int32_t GetWindowAlpha(const Window* window) {
    if (window == nullptr || !window->IsWindow()) {
        return 0;
    }
    return static_cast<int32_t>(std::lround(window->GetWidget()->windowOpacity() * 255));
}

}  // namespace ui
