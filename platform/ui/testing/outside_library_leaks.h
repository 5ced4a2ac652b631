#pragma once

// LeakSanitizer's suppressions for the outside libraries under the desktop
// layer (font configuration, Qt's own caches kept until exit): their leaks
// are theirs, not ours. The offscreen harness and the display tests, which
// run the real programs, both use them.
inline constexpr const char kOutsideLibraryLeaks[] =
    "leak:libfontconfig.so\n"
    "leak:libfreetype.so\n"
    "leak:libQt6Core.so\n"
    "leak:libQt6Gui.so\n"
    "leak:libQt6Widgets.so\n"
    "leak:libglib-2.0.so\n"
    "leak:libdbus-1.so\n";
