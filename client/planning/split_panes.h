#pragma once

#include <cstdint>

#include "client/ui/splitter_window.h"
#include "platform/ui/geometry.h"
#include "platform/ui/window.h"

// The two panes of a planning panel either side of its vertical splitter:
// the splitter kept within left_minimum of the content's left edge and
// right_minimum of its right edge, left pane up to the bar, right pane
// after it.
void LayOutSplitPanes(const ui::Rect& content, CSplitterWindow& splitter, ui::Window& left,
                      ui::Window& right, int32_t left_minimum, int32_t right_minimum);
