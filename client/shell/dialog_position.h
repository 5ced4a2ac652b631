#pragma once

#include <cstdint>

class CMainFrame;
namespace ui {
class Window;
}

// Where a dialog opens: the window's left, top, width and height kept in a
// WindowPosition option of the frame's options.

// False without a frame or window.
bool SaveDialogPosition(CMainFrame* frame, ui::Window& dialog, int32_t option);
// Moves the window to the stored place, fitted to the work area; without one, widens it by a pixel
// in place, which lays it out. False when nothing was stored.
bool RestoreDialogPosition(CMainFrame* frame, ui::Window& dialog, int32_t option);
