/*
 * Passes the connection's events on to the frame. Drops and state changes are posted as messages
 * to the window handle that SetFrame stored, while waits for a reply call the frame directly.
 * Without a frame nothing is posted and waits follow the base class.
 */
#include "admin/shell/ui/administrator_interface.h"

#include "admin/shell/ui/main_frame.h"
#include "platform/ui/message_queue.h"

void CAdministratorInterface::SetFrame(CMainFrame* frame) {
    frame_ = frame;
    // Kept beside the pointer so that PostToFrame can post without calling into the frame. A null
    // frame resets it.
    frame_window_ = frame != nullptr ? frame->GetHandle() : ui::WindowHandle();
}

bool CAdministratorInterface::PostToFrame(uint32_t message) {
    return frame_ != nullptr && ui::PostMessage(frame_window_, message);
}

void CAdministratorInterface::ResetLogInState() {
    // The state is reset before the status bar is told to show it.
    CAdminInterface::ResetLogInState();
    PostToFrame(kMsgUpdateStatusBar);
}

void CAdministratorInterface::OnConnectionDropped() { PostToFrame(kMsgConnectionDropped); }

void CAdministratorInterface::OnConnectionChanged() { PostToFrame(kMsgUpdateStatusBar); }

bool CAdministratorInterface::OnWaitingForReply(CCommTransactionContext* context,
                                                int64_t elapsed_ms) {
    if (frame_ == nullptr) {
        return CAdminInterface::OnWaitingForReply(context, elapsed_ms);
    }
    return frame_->OnWaitingForServer(context, elapsed_ms);
}

void CAdministratorInterface::OnWaitFinished(CCommTransactionContext* context, bool replied) {
    if (frame_ == nullptr) {
        CAdminInterface::OnWaitFinished(context, replied);
        return;
    }
    frame_->EndWaitForServer();
}
