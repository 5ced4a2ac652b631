#pragma once

#include <string>

#include "platform/display_testing/screen_image.h"
#include "platform/display_testing/screen_probe.h"

// How a list shows a row chosen before it opened, read from the list's
// screen node (its rows are its parts, top to bottom) and from the pixels
// the screen shows.

namespace row_in_view {

// What is wrong with how the list shows the row whose text starts with
// chosen, when that row lies below the list's first screenful; "" when
// nothing is. The row is selected and wholly in view at the list's bottom
// (scrolled only as far as it needs), the rows fill the list down to its
// bottom (no room for an empty row after the last), and the picture shows
// it so: the chosen row highlighted, every row wholly in view with its text.
std::string CheckChosenRowBelowFirstScreenful(const platform::ScreenNode& list,
                                              const platform::ScreenImage& picture,
                                              const std::string& chosen);

// The part of the list where its rows show: its rectangle without the scroll
// bars along its right and bottom edges.
platform::ScreenRect RowArea(const platform::ScreenNode& list);

}  // namespace row_in_view
