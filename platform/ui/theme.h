#pragma once

#include <cstdint>
#include <string>

namespace ui {

// The look of the desktop programs' windows: Qt's Fusion style with a fixed
// palette made of the fixed system colours, so that the desktop's own theme
// changes no picture, and the timing and size of tooltips.
struct Theme {
    // How long the pointer rests before a tooltip shows.
    int32_t tooltip_delay_ms = 700;
    // A longer tooltip wraps to this width; 0 leaves tooltips unbounded.
    int32_t tooltip_max_width = 0;
    // The space between a tooltip's border and its text, on every side.
    int32_t tooltip_margin = 2;
};

// Installs the style and palette for the whole application (replacing an
// earlier theme); false before the application object exists.
bool ApplyTheme(const Theme& theme);
// The theme installed last; the defaults when none was.
Theme GetTheme();
// The name of the style under the theme ("fusion" once a theme is applied).
std::string GetStyleName();

}  // namespace ui
