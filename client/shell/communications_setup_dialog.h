#pragma once

#include <cstdint>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

class CMainFrame;

// "Setup Network": the host name and port of the server, kept as option 6
// "host:port". OK is enabled only for a host and a port from 2 to 65534.
// A changed server closes an open connection, after asking.
class CCommunicationsSetupDialog : public CClientNonResizableDialog {
public:
    explicit CCommunicationsSetupDialog(CMainFrame* frame);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

    const CBrixString& GetHost() const { return host_; }
    int32_t GetPort() const { return port_; }

private:
    // The boxes into host and port (an empty or unreadable port is 0), once
    // the dialog has filled them.
    void ReadFields();
    void UpdateControls();

    CMainFrame* frame_;
    ui::Edit host_edit_;
    ui::Edit port_edit_;
    ui::Button ok_;
    CBrixString host_;
    int32_t port_ = 0;
    CBrixString initial_host_;
    int32_t initial_port_ = 0;
    bool fields_ready_ = false;
};
