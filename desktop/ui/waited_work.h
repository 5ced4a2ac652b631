#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CServerWaitRule;

// Work that blocks for a while (another computer asked over the network,
// say), run on a thread of its own while the GUI thread waits as it does for
// a server reply: windows paint and posted messages arrive, user input is
// shut out but for the wait dialog, which the rule shows after its
// threshold. The rule is asked after every second of the wait; when it gives
// the wait up (the user pressed Cancel), Run returns at once and the work
// goes on to its own end on its thread, its result unused. The next Run, and
// the destructor, first wait for such work to end.
//
// The work therefore uses only what outlives this object, or what it owns.
class CWaitedWork {
public:
    static constexpr int kSliceMs = 1000;

    explicit CWaitedWork(CServerWaitRule* rule) : rule_(rule) {}
    ~CWaitedWork();
    CWaitedWork(const CWaitedWork&) = delete;
    CWaitedWork& operator=(const CWaitedWork&) = delete;

    // True when the work ended; false when the wait was given up.
    bool Run(std::function<void()> work);

private:
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };
    // Waits for the thread of the last work (given up or not) to end.
    void JoinLast();

    CServerWaitRule* rule_;
    std::thread thread_;
};
