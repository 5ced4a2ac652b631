#include "client/shell/client_server_interface.h"

#include "client/shell/main_frame.h"
#include "desktop/ui/toolkit_messages.h"
#include "platform/ui/message_queue.h"
#include "transport/reply_wait_pump.h"

int32_t CClientServerInterface::LogIn(const CBrixString& user_name, const CBrixString& password) {
    const int32_t result = ConnectToServer(user_name, password);
    user_name_ = result == 0 ? user_name : CBrixString();
    return result;
}

CBrixString CClientServerInterface::GetLoggedInUserName() {
    return IsConnected() ? user_name_ : CBrixString();
}

void CClientServerInterface::OnConnectionLost() {
    if (owner_frame_ != nullptr) {
        ui::PostMessage(owner_frame_->GetHandle(), ui::kMsgConnectionLost, 0, 0);
    }
}

namespace {

// A request a timer started waits on a thread of its own, which has no
// wait pump (the window's thread has one): it waits without the window's
// rules and dialog, while the connection lasts, up to this long.
constexpr int64_t kBackgroundWaitLimitMs = 600000;

bool OnWindowThread() { return CCommReplyWaitPump::ForThisThread() != nullptr; }

}  // namespace

bool CClientServerInterface::ContinueWaiting(CCommTransactionContext* context, int64_t elapsed_ms) {
    if (!OnWindowThread()) {
        return IsConnected() && elapsed_ms < kBackgroundWaitLimitMs;
    }
    return owner_frame_ != nullptr && owner_frame_->OnWaitingForServer(context, elapsed_ms);
}

void CClientServerInterface::OnWaitFinished(CCommTransactionContext*, bool) {
    if (owner_frame_ != nullptr && OnWindowThread()) {
        owner_frame_->EndWaitForServer();
    }
}
