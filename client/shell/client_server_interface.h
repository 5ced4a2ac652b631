#pragma once

#include <cstdint>

#include "client_protocol/client_interface.h"
#include "foundation/text/brix_string.h"

class CMainFrame;

// The client's connection to the server: its notices go to the main frame.
// A connection that closes without the client closing it posts the frame
// kMsgConnectionLost (the socket's thread may report it); the questions of
// a long wait for a reply are the frame's to answer.
class CClientServerInterface : public CClientInterface {
public:
    CClientServerInterface() = default;
    ~CClientServerInterface() override { Teardown(); }

    void SetOwnerFrame(CMainFrame* frame) { owner_frame_ = frame; }
    CMainFrame* GetOwnerFrame() const { return owner_frame_; }

    // ConnectToServer, remembering the user's name while logged in.
    int32_t LogIn(const CBrixString& user_name, const CBrixString& password);
    // The name of the user logged in; empty when not connected.
    CBrixString GetLoggedInUserName();

    void OnConnectionLost() override;
    // Without a frame the wait is given up.
    bool ContinueWaiting(CCommTransactionContext* context, int64_t elapsed_ms) override;
    void OnWaitFinished(CCommTransactionContext* context, bool replied) override;

private:
    CMainFrame* owner_frame_ = nullptr;
    CBrixString user_name_;
};
