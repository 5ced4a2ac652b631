#pragma once

#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "desktop/ui/group_box.h"
#include "foundation/options/global_options.h"

// "Global Options": whether users must log in explicitly, whether they may
// change their own passwords, and the date format of every program. The
// values live on the server (requests 59 and 61); OK merges what another
// administrator set meanwhile (stored_record_merge.h).
class CGlobalOptionsDialog : public CAdminNonResizableDialog {
public:
    explicit CGlobalOptionsDialog(CMainFrame* frame);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;

    // Whether the server's options could be read at opening.
    bool HasServerOptions() const { return loaded_; }

private:
    void EnableControls(bool enable);
    // The check boxes from the options held.
    void ShowOptions();

    CGlobalOptions options_;
    CGroupBox user_group_;
    CGroupBox date_group_;
    bool loaded_ = false;
};
