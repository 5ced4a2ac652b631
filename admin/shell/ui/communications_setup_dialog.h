#pragma once

#include <cstdint>

#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

// "Setup Network": the host name and port of the server, kept as option 8
// "host:port". OK is enabled only for a host and a usable port; a changed
// address closes a connection that is open, after asking.
class CCommunicationsSetupDialog : public CAdminNonResizableDialog {
public:
    explicit CCommunicationsSetupDialog(CMainFrame* frame);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

private:
    void ReadFields();
    void UpdateControls();

    ui::Edit host_edit_;
    ui::Edit port_edit_;
    ui::Button ok_;
    CBrixString host_;
    int32_t port_ = 0;
    CBrixString initial_host_;
    int32_t initial_port_ = 0;
    bool fields_ready_ = false;
};
