/*
 * Keeps a fixed-size dialog on the frame's list of open dialogs from OnInitDialog until OnDestroy,
 * or its destructor at the latest, and gives derived dialogs a folder chooser that checks the
 * choice. registered_ remembers whether the frame took the dialog, so that it is taken off only
 * once.
 */
#include "admin/shell/ui/admin_non_resizable_dialog.h"

#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "desktop/ui/browse_for_folder.h"
#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/files/program_folders.h"
#include "platform/ui/services.h"

CAdminNonResizableDialog::CAdminNonResizableDialog(int32_t template_id, CMainFrame* frame,
                                                   ui::Window* owner)
    : CNonResizableDialog(template_id, owner != nullptr ? owner : frame), main_frame_(frame) {
    SetFrame(frame);
}

// Covers a dialog that goes without OnDestroy, whose pointer would otherwise stay on the frame's
// list.
CAdminNonResizableDialog::~CAdminNonResizableDialog() { Unregister(); }

bool CAdminNonResizableDialog::OnInitDialog() {
    const bool result = CNonResizableDialog::OnInitDialog();
    if (main_frame_ != nullptr) {
        registered_ = main_frame_->RegisterOpenDialog(this);
    }
    return result;
}

void CAdminNonResizableDialog::OnDestroy() {
    Unregister();
    CNonResizableDialog::OnDestroy();
}

// Clearing the flag lets OnDestroy and the destructor both call this.
void CAdminNonResizableDialog::Unregister() {
    if (registered_ && main_frame_ != nullptr) {
        main_frame_->UnregisterOpenDialog(this);
    }
    registered_ = false;
}

void CAdminNonResizableDialog::BrowseForDataFolder(int32_t edit_id, int32_t title_string_id,
                                                   const CBrixString& permitted) {
    CBrowseForFolder browser;
    browser.owner_window = this;
    browser.initial_folder = GetDlgItemText(edit_id);
    // An empty permitted folder means no limit.
    if (!permitted.IsEmpty() && !IsPathInsideFolder(browser.initial_folder, permitted)) {
        browser.initial_folder = permitted;
    }
    browser.title_string_id = title_string_id;
    const CBrixString chosen = browser.Browse();
    if (chosen.IsEmpty()) {
        return;
    }
    CBrixString refusal;
    // The first check that applies decides, so a program folder is refused even inside the
    // permitted one. A path that passes both but does not exist changes nothing and gives no
    // message.
    if (IsInProgramFolder(chosen)) {
        refusal = FormatMessageById(IDS_FOLDER_IN_INSTALLATION, chosen);
    } else if (!permitted.IsEmpty() && !IsPathInsideFolder(chosen, permitted)) {
        refusal = FormatMessageById(IDS_FOLDER_NOT_PERMITTED, chosen, permitted);
    } else if (PathExists(chosen)) {
        SetDlgItemText(edit_id, chosen);
    }
    if (!refusal.IsEmpty() && main_frame_ != nullptr) {
        main_frame_->ShowMessageBox(this, refusal, ui::MB_OK | ui::MB_ICONERROR);
    }
}
