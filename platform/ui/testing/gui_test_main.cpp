#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/application.h"

// Leaks of the outside libraries under the layer (font configuration, Qt's
// own caches kept until exit) are theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libfreetype.so\n"
           "leak:libQt6Core.so\n"
           "leak:libQt6Gui.so\n"
           "leak:libQt6Widgets.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libdbus-1.so\n";
}

// Every desktop test runs offscreen, whatever display the machine has.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    ui::Application application(argc, argv);
    return RUN_ALL_TESTS();
}
