#include "client/shell/client_server_interface.h"

#include "client/shell/main_frame.h"
#include "desktop/ui/toolkit_messages.h"
#include "platform/ui/message_queue.h"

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

bool CClientServerInterface::ContinueWaiting(CCommTransactionContext* context, int64_t elapsed_ms) {
    return owner_frame_ != nullptr && owner_frame_->OnWaitingForServer(context, elapsed_ms);
}

void CClientServerInterface::OnWaitFinished(CCommTransactionContext*, bool) {
    if (owner_frame_ != nullptr) {
        owner_frame_->EndWaitForServer();
    }
}
