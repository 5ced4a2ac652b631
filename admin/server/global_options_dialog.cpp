/*
 * Shows the server's global options and stores the user's changes without losing those of another
 * administrator. OnInitDialog reads the options into options_, which then serves as the base for
 * comparing and merging. OnOK builds an edited copy from the controls, reads the server's options
 * afresh, merges the two and sends the whole record. A conflict sends nothing and offers to load
 * the stored options instead. The controls are locked during all this and must be unlocked on each
 * path that keeps the dialog open for another try.
 */
#include "admin/server/global_options_dialog.h"

#include "admin/resources/server_window_resource_ids.h"
#include "admin/shell/stored_record_merge.h"
#include "admin/shell/ui/main_frame.h"
#include "foundation/text/regional_format.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

// These are the values kept in date_format, not button positions, so they must stay as they are
// for options already stored.
constexpr int32_t kDateMonthFirst = 0;
constexpr int32_t kDateDayFirst = 1;

// OK and the four choices, enabled and disabled together.
constexpr int32_t kOptionControls[] = {ui::IDOK, IDC_GLOBAL_EXPLICIT_LOG_IN,
                                       IDC_GLOBAL_PASSWORD_CHANGE, IDC_GLOBAL_DATE_MONTH_FIRST,
                                       IDC_GLOBAL_DATE_DAY_FIRST};

}  // namespace

CGlobalOptionsDialog::CGlobalOptionsDialog(CMainFrame* frame)
    : CAdminNonResizableDialog(IDD_GLOBAL_OPTIONS, frame) {
    BindControl(IDC_GLOBAL_USER_GROUP, &user_group_);
    BindControl(IDC_GLOBAL_DATE_GROUP, &date_group_);
}

bool CGlobalOptionsDialog::OnInitDialog() {
    const bool result = CAdminNonResizableDialog::OnInitDialog();
    CMainFrame* frame = GetMainFrame();
    user_group_.AttachControls(this, frame);
    date_group_.AttachControls(this, frame);
    if (frame != nullptr) {
        loaded_ = frame->GetAdminInterface().GetGlobalOptions(options_);
    }
    if (loaded_) {
        ShowOptions();
    }
    // Without the server's values OK would store choices nobody made over
    // them: the dialog then only shows, and Cancel closes it.
    EnableControls(loaded_);
    return result;
}

void CGlobalOptionsDialog::EnableControls(bool enable) {
    for (const int32_t id : kOptionControls) {
        if (ui::Window* control = GetDlgItem(id)) {
            control->EnableWindow(enable);
        }
    }
}

void CGlobalOptionsDialog::OnOK() {
    EnableControls(false);
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        EndDialog(ui::IDOK);
        return;
    }
    // Without a successful first read there is no base to compare or merge with, so the controls
    // stay locked.
    if (!loaded_) {
        return;
    }
    // Starting from a copy keeps the fields that have no control here, the text and the two
    // numbers, as they were read.
    CGlobalOptions edited = options_;
    edited.password_change_allowed = IsDlgButtonChecked(IDC_GLOBAL_PASSWORD_CHANGE) != 0;
    // A ticked box for explicit log-in means that remembering the login is forbidden, so the value
    // is taken over without being inverted.
    edited.remember_login_forbidden = IsDlgButtonChecked(IDC_GLOBAL_EXPLICIT_LOG_IN) != 0;
    edited.date_format =
        IsDlgButtonChecked(IDC_GLOBAL_DATE_MONTH_FIRST) != 0 ? kDateMonthFirst : kDateDayFirst;
    // OK with nothing changed closes without a request.
    if (edited.password_change_allowed == options_.password_change_allowed &&
        edited.remember_login_forbidden == options_.remember_login_forbidden &&
        edited.date_format == options_.date_format) {
        EndDialog(ui::IDOK);
        return;
    }
    // The options are sent whole: what another administrator set since
    // this dialog read them is merged in, never overwritten unseen.
    CAdminInterface& server = frame->GetAdminInterface();
    // Taken before the request so that the code can tell afterwards whether the window is gone.
    // Once it has expired, no member may be touched, which is why the check is repeated after the
    // question below.
    const ui::WindowHandle self = GetHandle();
    CGlobalOptions stored;
    const bool read = server.GetGlobalOptions(stored);
    if (!!self.expired()) {
        return;
    }
    if (read) {
        // Each call takes the value first read, the value stored now and the edited one. If the
        // user turns date_format from 0 to 1 while someone else allows password changes, the
        // record sent holds both changes.
        CStoredRecordMerge merge;
        merge.Field(options_.remember_login_forbidden, stored.remember_login_forbidden,
                    &edited.remember_login_forbidden);
        merge.Field(options_.password_change_allowed, stored.password_change_allowed,
                    &edited.password_change_allowed);
        merge.Field(options_.text, stored.text, &edited.text);
        merge.Field(options_.first_number, stored.first_number, &edited.first_number);
        merge.Field(options_.date_format, stored.date_format, &edited.date_format);
        merge.Field(options_.second_number, stored.second_number, &edited.second_number);
        if (merge.HasConflict()) {
            if (frame->AskToLoadStoredRecord(this, GetWindowText()) && !self.expired()) {
                // The stored options become the new base, so the next OK compares and merges
                // against what the user now sees. If the user declines, the base and the choices
                // on screen stay.
                options_ = stored;
                ShowOptions();
            }
            if (!self.expired()) {
                EnableControls(true);
            }
            return;
        }
        options_ = edited;
        // This program shows the chosen format at once, whatever the server says.
        SetRegionalFormat(options_.date_format);
        if (server.SetGlobalOptions(options_)) {
            EndDialog(ui::IDOK);
            return;
        }
    }
    // Reached both when the fresh read failed and when the server did not take the options.
    frame->ShowMessageByIdFormat(this, IDS_GLOBAL_OPTIONS_FAILED, ui::MB_OK | ui::MB_ICONERROR);
    EnableControls(true);
}

void CGlobalOptionsDialog::ShowOptions() {
    CheckDlgButton(IDC_GLOBAL_EXPLICIT_LOG_IN, options_.remember_login_forbidden ? 1 : 0);
    CheckDlgButton(IDC_GLOBAL_PASSWORD_CHANGE, options_.password_change_allowed ? 1 : 0);
    // Each button is set from its own comparison, so a date_format other than 0 or 1 leaves both
    // unchecked.
    CheckDlgButton(IDC_GLOBAL_DATE_MONTH_FIRST, options_.date_format == kDateMonthFirst);
    CheckDlgButton(IDC_GLOBAL_DATE_DAY_FIRST, options_.date_format == kDateDayFirst);
}

void CGlobalOptionsDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicGlobalOptions);
    }
}
