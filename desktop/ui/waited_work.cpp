/*
 * Runs blocking work on a second thread while the calling thread alternates between pumping the
 * wait loop and short waits on a condition variable. The rule can end the wait but not the work,
 * so an abandoned thread stays in thread_ until JoinLast.
 */
#include "desktop/ui/waited_work.h"

#include <chrono>

#include "desktop/ui/server_wait_rule.h"
#include "platform/ui/reply_wait_loop.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

CWaitedWork::~CWaitedWork() { JoinLast(); }

void CWaitedWork::JoinLast() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool CWaitedWork::Run(std::function<void()> work) {
    // Work given up before ends first: the two would share what they use.
    JoinLast();
    // Shared with the thread, which may still signal through it after a Run that gave up has
    // returned.
    auto state = std::make_shared<State>();
    thread_ = std::thread([work = std::move(work), state] {
        work();
        std::lock_guard<std::mutex> hold(state->mutex);
        state->done = true;
        state->ended.notify_all();
    });

    ui::ReplyWaitLoop& loop = ui::ReplyWaitLoop::Instance();
    const auto start = Clock::now();
    auto next_question = start + std::chrono::milliseconds(kSliceMs);
    bool ended = false;
    bool given_up = false;
    loop.BeginWait();
    while (!ended && !given_up) {
        loop.Pump();
        {
            std::unique_lock<std::mutex> hold(state->mutex);
            ended = state->ended.wait_for(hold, std::chrono::milliseconds(loop.GetSubSliceMs()),
                                          [&] { return state->done; });
        }
        if (!ended && rule_ != nullptr && Clock::now() >= next_question) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            given_up = !rule_->OnWaitingForServer(true, elapsed.count());
            // Counts on from the planned time, not from now, so small delays do not add up.
            next_question += std::chrono::milliseconds(kSliceMs);
        }
    }
    loop.EndWait();
    if (rule_ != nullptr) {
        rule_->EndWaitForServer();
    }
    if (ended) {
        // The work has already reported its end, so this join is short.
        JoinLast();
    }
    return ended;
}
