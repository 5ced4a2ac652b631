#pragma once

#include "platform/ui/window.h"

namespace ui {

// Tells a control's parent of a notification: OnCommand(control id, code).
// Nothing when the control or its parent is gone.
inline void NotifyParent(const WindowHandle& control, int32_t code) {
    const std::shared_ptr<WindowAnchor> anchor = control.lock();
    if (!anchor || anchor->window == nullptr) {
        return;
    }
    Window* self = anchor->window;
    if (Window* parent = self->GetParent()) {
        parent->OnCommand(self->GetDlgCtrlID(), code);
    }
}

}  // namespace ui
