#pragma once

#include <cstdint>

#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

// "Manage Local Server": edits the configuration file of the server on this
// computer (address, ports, database folder, mail connection) and places
// the server into service, starts, stops and removes it. The file can be
// edited only while the server program is installed and not running; the
// file and the service are asked again at every update of the controls.
class CManageLocalServerDialog : public CAdminNonResizableDialog {
public:
    explicit CManageLocalServerDialog(CMainFrame* frame);

    bool OnInitDialog() override;
    void OnCancel() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

    // Writes the edited values when they differ from the held ones; false
    // when the address is not this computer's or the file could not be
    // written (the edits stay as typed either way). An empty address, every
    // interface of this computer, is written empty.
    bool Apply();

private:
    // The values as last loaded or applied.
    struct HeldValues {
        CBrixString address;
        int32_t administrator_port = 0;
        int32_t client_port = 0;
        CBrixString folder;
        CBrixString smtp_server;
        CBrixString smtp_user;
        CBrixString smtp_password;
        CBrixString smtp_domain;
        CBrixString send_user;
    };

    void Load();
    void FillEdits();
    void UpdateControls();
    bool IsEditable();
    bool IsModified();
    // Asks whether to apply unapplied edits; false when the user said No.
    bool ApplyIfAgreed();
    void OnStart();
    void OnStop();
    void OnPlaceIntoService();
    void OnRemoveFromService();
    void OnBrowse();
    void ShowError(int32_t string_id, const CBrixString& argument);

    CBrixString Text(int32_t id) const { return GetDlgItemText(id); }
    // The port the edit holds, 0 when its text is no usable port.
    int32_t Port(int32_t id) const;
    void SetPort(int32_t id, int32_t port);

    HeldValues held_;
    ui::Button start_;
    ui::Button stop_;
    ui::Button place_;
    ui::Button remove_;
    ui::Button update_;
    bool ready_ = false;
};
