/*
 * Keeps a dialog's place between openings as left, top, width and height in one of the frame's
 * options. The same option number must be used for saving and restoring.
 */
#include "client/shell/dialog_position.h"

#include "client/shell/main_frame.h"
#include "platform/ui/work_area_placement.h"

bool SaveDialogPosition(CMainFrame* frame, ui::Window& dialog, int32_t option) {
    CClientOptions* options = frame != nullptr ? frame->GetClientOptions() : nullptr;
    if (options == nullptr || !dialog.IsWindow()) return false;
    const ui::Rect place = dialog.GetWindowRect();
    return options->SetWindowPosition(option, place.left, place.top, place.Width(), place.Height());
}

bool RestoreDialogPosition(CMainFrame* frame, ui::Window& dialog, int32_t option) {
    CClientOptions* options = frame != nullptr ? frame->GetClientOptions() : nullptr;
    if (options == nullptr || !dialog.IsWindow()) return false;
    int32_t left = 0, top = 0, width = 0, height = 0;
    // A stored width or height of zero or less counts as nothing stored.
    if (!options->GetWindowPosition(option, &left, &top, &width, &height) || width <= 0 ||
        height <= 0) {
        const ui::Rect place = dialog.GetWindowRect();
        dialog.MoveWindow(place.left, place.top, place.Width() + 1, place.Height());
        return false;
    }
    // Back from sizes to edges: 100, 50, 400, 300 becomes a rectangle from 100, 50 to 500, 350.
    return ui::MoveWindowOntoWorkArea(dialog, ui::Rect{left, top, left + width, top + height});
}
