#pragma once

#include <cstdint>
#include <functional>

#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

// "Manage Remote Server": starts and stops the server's service on another
// computer. Connect checks the address and that computer's service manager;
// Start and Stop are usable only while that check holds, and any edit of
// the address drops it. Needs no log-in and changes no file. Whatever asks
// the other computer runs off the window's thread with the wait cursor (and
// the wait dialog when it takes long); a wait the user gives up counts as
// no answer, and drops the check.
class CAdminInterface;

class CManageRemoteServerDialog : public CAdminNonResizableDialog {
public:
    explicit CManageRemoteServerDialog(CMainFrame* frame);

    bool OnInitDialog() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

    bool IsConnected() const { return connected_; }

private:
    // The address as typed, without leading and trailing white space.
    CBrixString GetAddress();
    void UpdateControls();
    void OnConnect();
    void OnStart();
    void OnStop();
    // The message of the string, with the address put in when it has %s.
    void ShowError(int32_t string_id, const CBrixString& address);
    // Runs ask with the frame's administrator interface (through the frame's
    // service work); false without a frame or when the wait was given up.
    // ask runs on another thread and must own what it writes.
    bool AskRemote(std::function<void(CAdminInterface&)> ask);

    ui::Edit address_edit_;
    ui::Button connect_;
    ui::Button start_;
    ui::Button stop_;
    bool connected_ = false;
    bool ready_ = false;
};
