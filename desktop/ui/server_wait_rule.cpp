/*
 * Decides after each slice of a server wait whether to go on, opening a wait dialog at the
 * threshold and feeding it the elapsed time until it reports a cancel.
 */
#include "desktop/ui/server_wait_rule.h"

#include <algorithm>

#include "desktop/ui/wait_for_server_response_dialog.h"

bool CServerWaitRule::OnWaitingForServer(bool waiting, int64_t elapsed_ms) {
    if (!waiting) {
        return false;
    }
    bool keep_waiting = true;
    // With the default of 60000, a wait of 59999 ms opens nothing and 60000 opens the dialog;
    // later calls find the executor and ask it about a cancel.
    if (elapsed_ms > dialog_after_ms_ - 1) {
        keep_waiting = executor_ != nullptr ? !executor_->IsCancelled() : BeginWaitForServer();
    }
    if (executor_ != nullptr) {
        executor_->Update(static_cast<int32_t>(std::min<int64_t>(elapsed_ms * elapsed_scale_, INT32_MAX)));
    }
    if (!keep_waiting) {
        DestroyWaitExecutor();
    }
    return keep_waiting;
}

bool CServerWaitRule::BeginWaitForServer() {
    DestroyWaitExecutor();
    executor_ = std::make_unique<CWaitForServerResponseExecutor>(owner_ ? owner_() : nullptr);
    if (CWaitForServerResponseDialog* dialog = executor_->GetDialog()) {
        dialog->SetWithoutLimit(without_limit_);
    }
    return executor_ != nullptr;
}

bool CServerWaitRule::DestroyWaitExecutor() {
    if (tearing_down_) {
        return false;
    }
    // If destroying the executor leads back here, the flag makes the nested call return false.
    tearing_down_ = true;
    const bool had = executor_ != nullptr;
    executor_.reset();
    tearing_down_ = false;
    return had;
}

