#pragma once

#include <cstdint>

#include "platform/ui/geometry.h"

class CMainFrame;
namespace ui {
class Window;
}

// Shows a list's popup, a sub-menu of menu 5015, at a screen point; the
// owner's command states grey its entries first. The chosen command, or 0.
int32_t TrackListPopupMenu(CMainFrame* frame, int32_t popup_index, ui::Window* owner,
                           ui::Point screen);
