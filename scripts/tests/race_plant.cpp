// A planted race for the race check to find (scripts/tests/tsan_plant_test.sh):
// a member that a lock guards, written by a second thread under the lock and
// by the main thread as the mode says.
//
//   race_plant locked     both writers take the lock: no race
//   race_plant unlocked   the main thread writes without the lock
//   race_plant child      runs "race_plant unlocked" as a child process and
//                         exits 0 whatever became of it, as a test may with a
//                         server it started

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "foundation/sync/brix_lock.h"
#include "platform/process.h"
#include "platform/program_launch.h"

namespace {

class Tally {
public:
    void AddLocked() {
        CLockHold hold(lock_);
        ++count_;
    }
    // The planted fault.
    void AddUnlocked() { ++count_; }
    int Count() {
        CLockHold hold(lock_);
        return count_;
    }

private:
    CBrixLock lock_;
    int count_ = 0;
};

int Write(bool locked) {
    // On the heap, as shared objects are: the compiler may leave a local
    // object's members unchecked.
    auto tally = std::make_unique<Tally>();
    std::thread other([&] {
        for (int i = 0; i < 1000; ++i) {
            tally->AddLocked();
        }
    });
    for (int i = 0; i < 1000; ++i) {
        if (locked) {
            tally->AddLocked();
        } else {
            tally->AddUnlocked();
        }
    }
    other.join();
    std::printf("%d\n", tally->Count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "locked" || mode == "unlocked") {
        return Write(mode == "locked");
    }
    if (mode == "child") {
        platform::ProgramLaunch launch;
        launch.path = platform::ExecutablePath();
        launch.arguments = {"unlocked"};
        const int pid = platform::LaunchProgram(launch);
        return pid > 0 && platform::WaitForProcessWithin(pid, 60000, nullptr, nullptr) ? 0 : 2;
    }
    std::fprintf(stderr, "usage: race_plant locked|unlocked|child\n");
    return 2;
}
