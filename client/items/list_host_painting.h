#pragma once

#include "platform/ui/dc.h"

class CNativeDisplayControl;
namespace ui {
class Window;
}

// The paint of a control that holds one list: its background colour over
// the content rectangle around the list, which paints itself.
void PaintAroundList(CNativeDisplayControl& control, ui::Window& list, ui::DC& dc);
