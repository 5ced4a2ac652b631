/*
 * Erases the area around a control's list in an off-screen buffer and copies the result out in one
 * step.
 */
#include "client/items/list_host_painting.h"

#include "desktop/ui/native_display_control.h"

void PaintAroundList(CNativeDisplayControl& control, ui::Window& list, ui::DC& dc) {
    if (!control.IsWindow()) {
        return;
    }
    COffScreenDeviceContext* buffer = control.GetOffScreenDC();
    buffer->bound_window = &control;
    buffer->background_colour = control.GetBackgroundColour();
    const ui::Rect content = control.GetContentRect();
    if (buffer->Create()) {
        control.EraseAroundChild(&list);
        dc.BitBlt(content.left, content.top, content.Width(), content.Height(), *buffer->GetDC(),
                  content.left, content.top);
    }
    // Reached whether or not Create succeeded; without a buffer nothing is drawn.
    buffer->Release();
}
