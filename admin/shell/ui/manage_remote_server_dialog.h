#pragma once

#include <cstdint>

#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

// "Manage Remote Server": starts and stops the server's service on another
// computer. Connect checks the address and that computer's service manager;
// Start and Stop are usable only while that check holds, and any edit of
// the address drops it. Needs no log-in and changes no file.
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

    ui::Edit address_edit_;
    ui::Button connect_;
    ui::Button start_;
    ui::Button stop_;
    bool connected_ = false;
    bool ready_ = false;
};
