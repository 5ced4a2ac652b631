#pragma once

#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"

// "Restore Database": asks the server to restore a backup archive into a
// database folder (request 350). Both paths are the server's: the server
// confines them to its own folders, says why when it refuses, and keeps the
// restored folder in its own configuration. After a restore the display
// returns to its default panel, since every panel's data may have changed.
class CDatabaseRestoreDialog : public CAdminNonResizableDialog {
public:
    explicit CDatabaseRestoreDialog(CMainFrame* frame);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

private:
    void UpdateControls();
    void EnableControls(bool enable);
    void OnBrowseArchive();
    void OnBrowseFolder();
};
