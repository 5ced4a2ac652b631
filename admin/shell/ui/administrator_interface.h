#pragma once

#include <cstdint>

#include "admin/shell/admin_interface.h"
#include "platform/ui/window.h"

class CMainFrame;

// Window messages of the administrator's frame.
constexpr uint32_t kMsgUpdateStatusBar = 1130;
constexpr uint32_t kMsgConnectionDropped = 1131;
constexpr uint32_t kMsgShowDefaultPanel = 1165;
constexpr uint32_t kMsgCommandBarsChanged = 10349;

// The frame's connection to the server: the protocol object that tells the
// frame of its changes. Callbacks from the transport's threads reach the
// frame only as posted messages; the waits of the GUI thread go to the
// frame's waiting rules.
class CAdministratorInterface : public CAdminInterface {
public:
    CAdministratorInterface() = default;
    ~CAdministratorInterface() override { Teardown(); }

    void SetFrame(CMainFrame* frame);
    CMainFrame* GetFrame() const { return frame_; }

    void ResetLogInState() override;
    void OnConnectionDropped() override;
    void OnConnectionChanged() override;
    bool OnWaitingForReply(CCommTransactionContext* context, int64_t elapsed_ms) override;
    void OnWaitFinished(CCommTransactionContext* context, bool replied) override;

private:
    bool PostToFrame(uint32_t message);

    CMainFrame* frame_ = nullptr;
    // The frame's window, safe to post to from any thread.
    ui::WindowHandle frame_window_;
};
