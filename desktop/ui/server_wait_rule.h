#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "desktop/ui/wait_for_server_response_executor.h"

namespace ui {
class Window;
}  // namespace ui

// The main frame's rule for a request that waits long for its reply: from
// the threshold on it shows the wait dialog and keeps waiting until the
// user cancels; asked after every slice of the wait.
class CServerWaitRule {
public:
    static constexpr int64_t kDialogAfterMs = 60000;

    // owner: the window the dialog belongs to, asked when it opens.
    explicit CServerWaitRule(std::function<ui::Window*()> owner) : owner_(std::move(owner)) {}
    ~CServerWaitRule() { DestroyWaitExecutor(); }

    // Keep waiting or not; false when not waiting.
    bool OnWaitingForServer(bool waiting, int64_t elapsed_ms);
    bool BeginWaitForServer();
    // False when a teardown is already under way; true when an executor was
    // deleted.
    bool DestroyWaitExecutor();
    void EndWaitForServer() { DestroyWaitExecutor(); }

    CWaitForServerResponseExecutor* GetExecutor() const { return executor_.get(); }
    // Tests shorten the minute.
    void SetDialogAfterMs(int64_t ms) { dialog_after_ms_ = ms; }
    // How the dialog's bar is fed: the elapsed time stretched by this factor,
    // so that tests with short waits see the bar move.
    void SetElapsedScale(int64_t scale) { elapsed_scale_ = scale; }
    // The dialog gives the wait up when its bar is full (ten minutes); for a
    // program that waits without limit it shows a busy bar instead and
    // waits until the user cancels.
    void SetWithoutLimit(bool without_limit) { without_limit_ = without_limit; }

private:
    std::function<ui::Window*()> owner_;
    std::unique_ptr<CWaitForServerResponseExecutor> executor_;
    int64_t dialog_after_ms_ = kDialogAfterMs;
    int64_t elapsed_scale_ = 1;
    bool tearing_down_ = false;
    bool without_limit_ = false;
};

