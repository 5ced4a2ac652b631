#pragma once

#include <cstdint>

// The numbers of the client's resources: strings, commands, the frame's
// resource (title, menu and keys) and the bitmaps.

// The frame: its title text, its menu and its keys share this number; the
// not-logged-in display's image strip has it too.
constexpr int32_t kClientFrameResource = 25005;
constexpr int32_t kClientIcon = 9000;

// Commands.
constexpr int32_t kCommandExit = 57665;
constexpr int32_t kCommandLogIn = 24039;
constexpr int32_t kCommandLogOut = 24040;
constexpr int32_t kCommandHelp = 24124;

// Strings.
constexpr int32_t kStringHelpFolder = 26319;
constexpr int32_t kStringHelpPageMissing = 26315;
constexpr int32_t kStringServerStatus = 26517;
constexpr int32_t kStringNotLoggedInStatus = 26523;
constexpr int32_t kStringUserStatus = 26524;
constexpr int32_t kStringNotLoggedIn = 26341;
constexpr int32_t kStringSelectLogIn = 26342;

// Bitmaps (PNG strips in the bitmap folder).
constexpr int32_t kBitmapLargeRadio = 21008;
constexpr int32_t kBitmapSmallRadio = 21066;
constexpr int32_t kBitmapHeaderArrows = 21083;
