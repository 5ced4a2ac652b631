#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/application.h"
#include "platform/ui/testing/gui_harness.h"

namespace {

// Saves a failing test's windows at its first failure, before the test's
// windows go out of scope.
class FailurePictures : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (result.failed()) {
            ui::testing::GuiTest::SaveOnFailure();
        }
    }
};

}  // namespace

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
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailurePictures());
    return RUN_ALL_TESTS();
}
