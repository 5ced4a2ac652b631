/*
 * Collects an archive and a target folder, asks the server to restore the one into the other, and
 * shows the server's log text. OnCommand routes the browse buttons and each edit of the two
 * fields, and UpdateControls then decides whether OK is available. OnOK locks all controls first,
 * so each path that leaves the dialog open must call UpdateControls to unlock them. Only a
 * successful restore, or a missing main frame, closes the dialog from OnOK.
 */
#include "admin/server/database_restore_dialog.h"

#include <string>

#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/resources/server_window_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "desktop/ui/browse_for_file.h"
#include "foundation/files/folders.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

constexpr int32_t kControls[] = {ui::IDOK,           ui::IDCANCEL,
                                 ui::ID_HELP,        IDC_RESTORE_ARCHIVE,
                                 IDC_RESTORE_FOLDER, IDC_RESTORE_BROWSE_ARCHIVE,
                                 IDC_RESTORE_BROWSE_FOLDER};

// A network share written the Windows way: refused, as a database on a
// share is not reliable.
bool IsUncFolder(const CBrixString& folder) {
    // Only two leading backslashes count: \\host\data is a share, while C:\data and \data are not.
    CBrixString copy(folder);
    const std::string text = copy.GetAnsi();
    return text.size() >= 2 && text[0] == '\\' && text[1] == '\\';
}

}  // namespace

CDatabaseRestoreDialog::CDatabaseRestoreDialog(CMainFrame* frame)
    : CAdminNonResizableDialog(IDD_DATABASE_RESTORE, frame) {}

bool CDatabaseRestoreDialog::OnInitDialog() {
    const bool result = CAdminNonResizableDialog::OnInitDialog();
    UpdateControls();
    return result;
}

void CDatabaseRestoreDialog::EnableControls(bool enable) {
    for (const int32_t id : kControls) {
        if (ui::Window* control = GetDlgItem(id)) {
            control->EnableWindow(enable);
        }
    }
}

// Enables everything first and then sets OK by itself, so it serves both after an edit and as the
// way back from the lock in OnOK. OK needs text in both fields; their content is judged only in
// OnOK.
void CDatabaseRestoreDialog::UpdateControls() {
    EnableControls(true);
    const bool complete =
        !GetDlgItemText(IDC_RESTORE_ARCHIVE).IsEmpty() && !GetDlgItemText(IDC_RESTORE_FOLDER).IsEmpty();
    GetDlgItem(ui::IDOK)->EnableWindow(complete);
}

void CDatabaseRestoreDialog::OnOK() {
    EnableControls(false);
    // Paints the disabled controls now, since the restore request below holds this call until the
    // server answers.
    UpdateWindow();
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        EndDialog(ui::IDOK);
        return;
    }
    const CBrixString archive = GetDlgItemText(IDC_RESTORE_ARCHIVE);
    const CBrixString folder = GetDlgItemText(IDC_RESTORE_FOLDER);
    // Checked again here, so that no request goes out with an empty path even if OnOK is reached
    // while a field is empty.
    if (archive.IsEmpty() || folder.IsEmpty()) {
        UpdateControls();
        return;
    }
    if (IsUncFolder(folder)) {
        frame->ShowMessageBox(this, FormatMessageById(IDS_RESTORE_UNC_FOLDER, folder),
                              ui::MB_OK | ui::MB_ICONERROR);
        UpdateControls();
        return;
    }
    SetCursorShape(ui::CursorShape::Wait);
    CBrixString log;
    // The log is used on both outcomes: it explains a failure below the dialog's own text, and is
    // the whole message after a success.
    const bool restored = frame->GetAdminInterface().RestoreDatabase(archive, folder, &log);
    SetCursorShape(ui::CursorShape::Arrow);
    if (!restored) {
        // The server's words say why ("Restore Folder In Use By Another
        // Server").
        CBrixString text = FormatMessageById(IDS_RESTORE_FAILED, archive);
        // The blank line is added only with a log, so a failure without one shows just the text
        // naming the archive.
        if (!log.IsEmpty()) {
            text.AppendAnsi("\n\n");
            text.Append(log);
        }
        frame->ShowMessageBox(this, text, ui::MB_OK | ui::MB_ICONERROR);
        UpdateControls();
        return;
    }
    // The server stores the restored folder in its own configuration; this
    // computer's is not touched, since the server restoring may be another
    // than the one this computer runs as its service.
    frame->ShowMessageBox(this, log, ui::MB_OK | ui::MB_ICONINFORMATION);
    // Done before the dialog ends, and only after a success; a failed restore leaves the display
    // as it was.
    frame->GetMainDisplay().ResetToDefaultPanel();
    EndDialog(ui::IDOK);
}

void CDatabaseRestoreDialog::OnBrowseArchive() {
    CBrowseForFile browser;
    browser.owner_window = this;
    const CBrixString chosen =
        browser.BrowseForOpen(CBrixString("Korvane Archive Files|*.dat"), false);
    // An empty choice, or a file that does not exist as seen from this program, leaves the field's
    // earlier text in place.
    if (!chosen.IsEmpty() && FileExists(chosen)) {
        SetDlgItemText(IDC_RESTORE_ARCHIVE, chosen);
    }
    UpdateControls();
}

void CDatabaseRestoreDialog::OnBrowseFolder() {
    BrowseForDataFolder(IDC_RESTORE_FOLDER, IDS_BROWSE_RESTORE_FOLDER);
    UpdateControls();
}

void CDatabaseRestoreDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicRestore);
    }
}

bool CDatabaseRestoreDialog::OnCommand(int32_t id, int32_t code) {
    switch (id) {
    case IDC_RESTORE_BROWSE_ARCHIVE:
        if (code == ui::BN_CLICKED) {
            OnBrowseArchive();
            return true;
        }
        break;
    case IDC_RESTORE_BROWSE_FOLDER:
        if (code == ui::BN_CLICKED) {
            OnBrowseFolder();
            return true;
        }
        break;
    case IDC_RESTORE_ARCHIVE:
    case IDC_RESTORE_FOLDER:
        // Typing counts as much as browsing: each change of either field decides anew whether OK
        // is enabled. Other notifications go to the base class.
        if (code == ui::EN_CHANGE) {
            UpdateControls();
            return true;
        }
        break;
    default:
        break;
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}
