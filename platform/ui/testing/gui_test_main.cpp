#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "platform/ui/application.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/testing/outside_library_leaks.h"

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

extern "C" const char* __lsan_default_suppressions() { return kOutsideLibraryLeaks; }

// Every desktop test runs offscreen, whatever display the machine has.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt wants a private runtime folder; test machines often have none.
    char runtime[] = "/tmp/korvane-gui-XXXXXX";
    const bool own_runtime = std::getenv("XDG_RUNTIME_DIR") == nullptr && mkdtemp(runtime) != nullptr;
    if (own_runtime) {
        setenv("XDG_RUNTIME_DIR", runtime, 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        ui::Application application(argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new FailurePictures());
        result = RUN_ALL_TESTS();
    }
    if (own_runtime) {
        rmdir(runtime);
    }
    return result;
}
