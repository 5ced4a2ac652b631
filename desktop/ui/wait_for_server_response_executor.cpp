#include "desktop/ui/wait_for_server_response_executor.h"

#include "desktop/ui/wait_for_server_response_dialog.h"
#include "platform/ui/active_window.h"
#include "platform/ui/reply_wait_loop.h"

namespace {

// Enough rounds of the loop for a posted message to arrive.
constexpr int kHandOverRounds = 50;

}  // namespace

CWaitForServerResponseExecutor::CWaitForServerResponseExecutor(ui::Window* owner) : owner_(owner) {
    // Above the window that waits: a modal dialog's request waits under the
    // dialog, which the window manager keeps above the frame and which
    // shuts out every window but its own.
    ui::Window* modal = owner != nullptr ? ui::GetInnermostModalWindow() : nullptr;
    ui::Window* above = modal != nullptr ? modal : owner;
    dialog_ = std::make_unique<CWaitForServerResponseDialog>(above);
    dialog_->SetExecutor(this);
    if (!dialog_->CreateModeless(above)) {
        // The wait goes on without the dialog.
        dialog_.reset();
        return;
    }
    ui::ReplyWaitLoop::Instance().AllowInput(dialog_->GetWidget());
    for (int round = 0; round < kHandOverRounds && !dialog_ready_; ++round) {
        Pump();
    }
}

CWaitForServerResponseExecutor::~CWaitForServerResponseExecutor() { Stop(); }

bool CWaitForServerResponseExecutor::Pump() {
    if (owner_ == nullptr) {
        return false;
    }
    // Inside a wait the loop shuts out all input but the dialog's.
    ui::ReplyWaitLoop& loop = ui::ReplyWaitLoop::Instance();
    loop.BeginWait();
    loop.Pump();
    loop.EndWait();
    return true;
}

bool CWaitForServerResponseExecutor::Update(int32_t elapsed_ms) {
    if (dialog_ != nullptr) {
        dialog_->UpdateProgress(elapsed_ms);
    }
    return Pump();
}

bool CWaitForServerResponseExecutor::IsCancelled() {
    const bool cancelled = dialog_ != nullptr && dialog_->IsCancelled();
    Pump();
    return cancelled;
}

bool CWaitForServerResponseExecutor::Stop() {
    if (dialog_ == nullptr) {
        return false;
    }
    ui::ReplyWaitLoop::Instance().DisallowInput(dialog_->GetWidget());
    dialog_->RequestClose();
    for (int round = 0; round < kHandOverRounds && dialog_->IsWindow(); ++round) {
        Pump();
    }
    if (dialog_->IsWindow()) {
        dialog_->EndDialog(1);
    }
    dialog_.reset();
    dialog_ready_ = false;
    return true;
}

