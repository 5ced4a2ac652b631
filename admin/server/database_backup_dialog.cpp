/*
 * Edits the server's backup schedule, starts a backup at once and shows the results of earlier
 * runs. Two copies of the schedule carry the work: opening_ is what the server held when the
 * dialog read it, settings_ is what the controls say. A store reads the controls into settings_,
 * compares it with opening_, merges in what the server holds by then and sends the result.
 * Controls are greyed while a command runs, and UpdateControls brings them back if the dialog
 * stays open. Server calls and message boxes can outlive the dialog, so a window handle is checked
 * before members are used again.
 */
#include "admin/server/database_backup_dialog.h"

#include <vector>

#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/resources/server_window_resource_ids.h"
#include "admin/shell/stored_record_merge.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "foundation/files/file_name_check.h"
#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/time/date_text.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// The check box and time field of each day, Monday first as the settings
// hold them.
struct DayControls {
    int32_t check;
    int32_t time;
};
// The index of a row is also the index into Day, DayTime and day_times_, so the order here must
// stay that of the settings.
constexpr DayControls kDays[CDatabaseBackupDialog::kDayCount] = {
    {IDC_BACKUP_MONDAY, IDC_BACKUP_MONDAY_TIME},       {IDC_BACKUP_TUESDAY, IDC_BACKUP_TUESDAY_TIME},
    {IDC_BACKUP_WEDNESDAY, IDC_BACKUP_WEDNESDAY_TIME}, {IDC_BACKUP_THURSDAY, IDC_BACKUP_THURSDAY_TIME},
    {IDC_BACKUP_FRIDAY, IDC_BACKUP_FRIDAY_TIME},       {IDC_BACKUP_SATURDAY, IDC_BACKUP_SATURDAY_TIME},
    {IDC_BACKUP_SUNDAY, IDC_BACKUP_SUNDAY_TIME},
};
// Index of the last day, since Monday is 0. The single daily time field is filled from this day
// when the controls are loaded.
constexpr int32_t kSunday = 6;

// The results list lies this far inside its group.
constexpr int32_t kListInset = 12;
constexpr int32_t kListTopInset = 24;

}  // namespace

CDatabaseBackupDialog::CDatabaseBackupDialog(CMainFrame* frame)
    : CAdminNonResizableDialog(IDD_DATABASE_BACKUP, frame), daily_time_(this) {
    BindControl(IDC_BACKUP_OUTPUT_GROUP, &output_group_);
    BindControl(IDC_BACKUP_SCHEDULE_GROUP, &schedule_group_);
    BindControl(IDC_BACKUP_RESULTS_GROUP, &results_group_);
    BindControl(IDC_BACKUP_DAILY_TIME, &daily_time_);
    for (int32_t day = 0; day < kDayCount; ++day) {
        // day_times_ owns the time fields, while BindControl is given only a raw pointer; they
        // therefore have to live as long as the dialog.
        day_times_[day] = std::make_unique<CDatabaseBackupTimePick>(this);
        BindControl(kDays[day].time, day_times_[day].get());
    }
}

CDatabaseBackupDialog::~CDatabaseBackupDialog() { DeleteResults(); }

// The list holds untyped pointers to records this dialog owns, so the record type must be named
// for them to be destroyed properly. It runs before results are fetched, after they are cleared
// and at destruction.
void CDatabaseBackupDialog::DeleteResults() {
    DeleteOwnedRecords<CKorvaneDataDatabaseBackupResults>(results_);
}

bool CDatabaseBackupDialog::OnInitDialog() {
    const bool result = CAdminNonResizableDialog::OnInitDialog();
    CMainFrame* frame = GetMainFrame();
    for (CGroupBox* group : {&output_group_, &schedule_group_, &results_group_}) {
        group->AttachControls(this, frame);
    }
    // The results list has to exist before LoadControls, because RefillResults does nothing
    // without its window.
    CreateResultDisplay();
    if (frame != nullptr) {
        CAdminInterface& admin = frame->GetAdminInterface();
        // When the read fails settings_loaded_ stays false, which keeps both OK and Backup Now
        // grey. opening_ is kept as the base for later comparisons and settings_ starts as a copy
        // of it.
        settings_loaded_ = admin.GetBackupSettings(opening_);
        settings_.CopyFrom(opening_);
        DeleteResults();
        admin.GetBackupResults(results_);
    }
    LoadControls();
    // Set only once the controls are filled: filling them can raise change notices, and
    // UpdateControls would then judge a half-loaded dialog.
    ready_ = true;
    UpdateControls();
    return result;
}

void CDatabaseBackupDialog::CreateResultDisplay() {
    ui::Rect rect = results_group_.GetWindowRect();
    // The group's rectangle is in screen coordinates, but the list is placed as a child of the
    // dialog. A group from (10, 10) to (410, 210) in the dialog gives a list from (22, 34) to
    // (398, 198); the larger top inset leaves room for the caption.
    ScreenToClient(rect);
    rect.left += kListInset;
    rect.right -= kListInset;
    rect.bottom -= kListInset;
    rect.top += kListTopInset;
    result_display_.SetMainFrame(GetMainFrame());
    result_display_.CreateDefault(this, rect);
}

void CDatabaseBackupDialog::LoadControls() {
    CheckDlgButton(IDC_BACKUP_ENABLED, settings_.Enabled ? 1 : 0);
    CheckDlgButton(IDC_BACKUP_TIMESTAMP, settings_.UseTimestampInFilename ? 1 : 0);
    CheckDlgButton(IDC_BACKUP_DAILY, settings_.DailyEnabled ? 1 : 0);
    SetDlgItemText(IDC_BACKUP_FOLDER, settings_.OutputPath);
    SetDlgItemText(IDC_BACKUP_BASE_NAME, settings_.BaseFilename);
    daily_time_.SetTime(settings_.DayTime[kSunday]);
    daily_time_.ShowTime();
    for (int32_t day = 0; day < kDayCount; ++day) {
        CheckDlgButton(kDays[day].check, settings_.Day[day] ? 1 : 0);
        day_times_[day]->SetTime(settings_.DayTime[day]);
        day_times_[day]->ShowTime();
    }
    // An empty stored name is shown as the default one. ReadControls will then pick that name up
    // as if typed, which ChangesSettings has to allow for.
    if (GetDlgItemText(IDC_BACKUP_BASE_NAME).IsEmpty()) {
        SetDlgItemText(IDC_BACKUP_BASE_NAME, ui::Resources::String(IDS_DEFAULT_BACKUP_NAME));
    }
    RefillResults();
}

void CDatabaseBackupDialog::RefillResults() {
    if (!result_display_.IsWindow()) {
        return;
    }
    // Redrawing is off while entries are replaced, so the list is painted once at the end and not
    // for each row. The columns are sized after the rebuild, when the new rows are in place.
    result_display_.SetRedraw(false);
    result_display_.RemoveAllEntries();
    SetCursorShape(ui::CursorShape::Wait);
    for (CBrixListElement* e = results_.GetHead(); e != nullptr; e = e->next) {
        const auto* record = static_cast<const CKorvaneDataDatabaseBackupResults*>(e->value);
        if (record != nullptr) {
            result_display_.AddEntry(new CDatabaseBackupResultDisplayEntry(*record));
        }
    }
    SetCursorShape(ui::CursorShape::Arrow);
    result_display_.RebuildDisplayList();
    result_display_.AutoSizeColumns();
    result_display_.SetRedraw(true);
}

// Controls are read whether or not they are greyed, so switching the schedule off does not lose
// the folder, days or times. TakeTypedTimes must have run before, as the times come from the
// fields' stored values and not from their text.
void CDatabaseBackupDialog::ReadControls() {
    settings_.Enabled = IsChecked(IDC_BACKUP_ENABLED);
    settings_.UseTimestampInFilename = IsChecked(IDC_BACKUP_TIMESTAMP);
    settings_.DailyEnabled = IsChecked(IDC_BACKUP_DAILY);
    settings_.OutputPath = GetDlgItemText(IDC_BACKUP_FOLDER);
    settings_.BaseFilename = GetDlgItemText(IDC_BACKUP_BASE_NAME);
    // The daily field itself is not read: its time is in the seven days.
    for (int32_t day = 0; day < kDayCount; ++day) {
        settings_.Day[day] = IsChecked(kDays[day].check);
        settings_.DayTime[day] = day_times_[day]->GetTime();
    }
}

void CDatabaseBackupDialog::EnableControl(int32_t id, bool enable) {
    if (ui::Window* control = GetDlgItem(id)) {
        control->EnableWindow(enable);
    }
}

// Works out afresh which controls can be used, from the check boxes, the two text fields and the
// number of results shown. It also undoes DisableForCommand, so every path that leaves the dialog
// open after that call must come through here.
void CDatabaseBackupDialog::UpdateControls() {
    if (!ready_) {
        return;
    }
    EnableControl(ui::IDCANCEL, true);
    EnableControl(ui::ID_HELP, true);
    EnableControl(IDC_BACKUP_CLEAR_RESULTS, result_display_.GetEntryCount() > 0);
    const bool enabled = IsChecked(IDC_BACKUP_ENABLED);
    const bool daily = IsChecked(IDC_BACKUP_DAILY);
    for (const int32_t id : {IDC_BACKUP_FOLDER, IDC_BACKUP_BROWSE, IDC_BACKUP_BASE_NAME,
                             IDC_BACKUP_TIMESTAMP, IDC_BACKUP_DAILY}) {
        EnableControl(id, enabled);
    }
    EnableControl(IDC_BACKUP_DAILY_TIME, enabled && daily);
    bool any_day = false;
    for (const DayControls& day : kDays) {
        const bool check_enabled = enabled && !daily;
        EnableControl(day.check, check_enabled);
        // A day's time can be edited only if the schedule is on, daily is off and that day is
        // ticked.
        EnableControl(day.time, check_enabled && IsChecked(day.check));
        any_day = any_day || IsChecked(day.check);
    }
    if (!settings_loaded_) {
        // Without the server's schedule OK would store defaults nobody chose
        // over it: nothing can be stored, and Cancel closes.
        EnableControl(ui::IDOK, false);
        EnableControl(IDC_BACKUP_NOW, false);
    } else if (enabled) {
        // A schedule that is on needs a folder, a name and at least one day. With both texts
        // filled, daily off and no day ticked, complete is false; ticking Tuesday, or daily, makes
        // it true.
        const bool complete = !GetDlgItemText(IDC_BACKUP_FOLDER).IsEmpty() &&
                              !GetDlgItemText(IDC_BACKUP_BASE_NAME).IsEmpty() && (daily || any_day);
        EnableControl(ui::IDOK, complete);
        EnableControl(IDC_BACKUP_NOW, complete);
    } else {
        // A schedule that is off may be incomplete, so OK can store the switching off even with an
        // empty folder.
        EnableControl(ui::IDOK, true);
        EnableControl(IDC_BACKUP_NOW, false);
    }
}

void CDatabaseBackupDialog::CopyDailyTimeToDays() {
    for (const auto& pick : day_times_) {
        pick->SetTime(daily_time_.GetTime());
        pick->ShowTime();
    }
}

// Daily is kept as seven equal days: ticking it gives every day the daily time and a tick, which
// ReadControls then stores. Unticking leaves those days and times as they are, as a start for
// editing them one by one.
void CDatabaseBackupDialog::OnDailyBackup() {
    if (IsChecked(IDC_BACKUP_DAILY)) {
        CopyDailyTimeToDays();
        for (const DayControls& day : kDays) {
            CheckDlgButton(day.check, 1);
        }
    }
    UpdateControls();
}

// Turns typed text into stored times and returns false once the user has been told of a bad one.
// Greyed fields are skipped, so it must run before DisableForCommand, which greys them all and
// would let typed times go unread.
bool CDatabaseBackupDialog::TakeTypedTimes() {
    std::vector<CDatabaseBackupTimePick*> picks = {&daily_time_};
    for (const auto& pick : day_times_) {
        picks.push_back(pick.get());
    }
    for (CDatabaseBackupTimePick* pick : picks) {
        // A field left as it showed keeps its time to the second.
        if (!pick->IsWindowEnabled() || pick->GetWindowText() == FormatTimeOfDay(pick->GetTime())) {
            continue;
        }
        // A time that cannot be read is said so, never put back unseen.
        if (!pick->HoldsTime()) {
            const ui::WindowHandle self = GetHandle();
            GetMainFrame()->ShowMessageBox(
                this, FormatMessageById(IDS_BACKUP_TIME_NOT_VALID, pick->GetWindowText()),
                ui::MB_OK | ui::MB_ICONEXCLAMATION);
            // The message box runs while the dialog can still be closed from elsewhere; pick
            // belongs to the dialog and may be gone with it.
            if (!self.expired()) {
                pick->SetFocus();
                pick->SetSel(0, -1);
            }
            return false;
        }
        pick->Refresh();
    }
    return true;
}

bool CDatabaseBackupDialog::TakeBaseName() {
    ui::Window* field = GetDlgItem(IDC_BACKUP_BASE_NAME);
    const CBrixString name = GetDlgItemText(IDC_BACKUP_BASE_NAME);
    int32_t reason = 0;
    switch (FindFileNameFault(name)) {
    case EFileNameFault::kSeparator: reason = IDS_BACKUP_NAME_HOLDS_SEPARATOR; break;
    case EFileNameFault::kParentStep: reason = IDS_BACKUP_NAME_HOLDS_PARENT_STEP; break;
    case EFileNameFault::kControlCharacter: reason = IDS_BACKUP_NAME_HOLDS_CONTROL; break;
    // An empty name keeps OK grey while the schedule is on; off, the server
    // takes it.
    case EFileNameFault::kEmpty:
    case EFileNameFault::kNone: return true;
    }
    // Refused here, as typed: the server's refusal would say no more than
    // that the settings were not stored.
    const ui::WindowHandle self = GetHandle();
    GetMainFrame()->ShowMessageBox(this, FormatMessageById(reason, name),
                                   ui::MB_OK | ui::MB_ICONEXCLAMATION);
    if (!self.expired() && field != nullptr) {
        field->SetFocus();
    }
    return false;
}

void CDatabaseBackupDialog::DisableForCommand() {
    for (const int32_t id : {static_cast<int32_t>(ui::IDOK), static_cast<int32_t>(ui::IDCANCEL),
                             static_cast<int32_t>(ui::ID_HELP), IDC_BACKUP_NOW, IDC_BACKUP_ENABLED,
                             IDC_BACKUP_DAILY, IDC_BACKUP_DAILY_TIME}) {
        EnableControl(id, false);
    }
    for (const DayControls& day : kDays) {
        EnableControl(day.check, false);
        EnableControl(day.time, false);
    }
}

void CDatabaseBackupDialog::OnOK() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        EndDialog(ui::IDOK);
        return;
    }
    // Both checks come before anything is greyed or read, so a refused entry leaves the dialog as
    // the user had it, with the focus on the faulty field.
    if (!TakeTypedTimes() || !TakeBaseName()) {
        return;
    }
    DisableForCommand();
    if (!settings_loaded_) {
        UpdateControls();
        return;
    }
    ReadControls();
    if (!ChangesSettings()) {
        EndDialog(ui::IDOK);
        return;
    }
    const ui::WindowHandle self = GetHandle();
    if (!StoreChangedSettings(IDS_BACKUP_SETTINGS_FAILED)) {
        // A failed store may mean that the dialog itself has gone, in which case no control may be
        // touched.
        if (!self.expired()) {
            UpdateControls();
        }
        return;
    }
    EndDialog(ui::IDOK);
}

// Tells whether OK has anything to store. If the server's name was empty and the field holds the
// default that LoadControls put there, the name counts as still empty, so opening the dialog and
// pressing OK sends nothing. The adjustment is made on a copy: when something else did change,
// settings_ still carries the default name to the server.
bool CDatabaseBackupDialog::ChangesSettings() const {
    CKorvaneDataDatabaseBackupSettings compared;
    compared.CopyFrom(settings_);
    if (opening_.BaseFilename.IsEmpty() &&
        compared.BaseFilename == ui::Resources::String(IDS_DEFAULT_BACKUP_NAME)) {
        compared.BaseFilename.Empty();
    }
    return compared.IsDifferent(opening_);
}

// Expects ReadControls to have filled settings_ and the frame to exist. True means that the server
// took the settings or that there was nothing to send. False means that the store did not happen,
// and the caller must check that the dialog still exists before using it.
bool CDatabaseBackupDialog::StoreChangedSettings(int32_t failure_id) {
    CMainFrame* frame = GetMainFrame();
    if (!settings_.IsDifferent(opening_)) {
        return true;
    }
    // The schedule is sent whole: what another administrator stored since
    // this dialog read it is merged in, never overwritten unseen.
    CAdminInterface& admin = frame->GetAdminInterface();
    const ui::WindowHandle self = GetHandle();
    CKorvaneDataDatabaseBackupSettings stored;
    const bool read = admin.GetBackupSettings(stored);
    if (self.expired()) {
        return false;
    }
    if (!read) {
        frame->ShowMessageByIdFormat(this, failure_id, ui::MB_OK | ui::MB_ICONERROR);
        return false;
    }
    CStoredRecordMerge merge;
    // Each field is compared three ways: as the dialog opened, as the server has it now, and as
    // the user wants it. A field added to the settings needs a line here too, or another
    // administrator's change to it would be overwritten.
    merge.Field(opening_.Enabled, stored.Enabled, &settings_.Enabled);
    merge.Field(opening_.DailyEnabled, stored.DailyEnabled, &settings_.DailyEnabled);
    merge.Field(opening_.UseTimestampInFilename, stored.UseTimestampInFilename,
                &settings_.UseTimestampInFilename);
    merge.Field(opening_.BaseFilename, stored.BaseFilename, &settings_.BaseFilename);
    merge.Field(opening_.OutputPath, stored.OutputPath, &settings_.OutputPath);
    for (int32_t day = 0; day < kDayCount; ++day) {
        merge.Field(opening_.Day[day], stored.Day[day], &settings_.Day[day]);
        merge.Field(opening_.DayTime[day], stored.DayTime[day], &settings_.DayTime[day]);
    }
    // What the server keeps of its own runs is always its own.
    settings_.BackupHasBeenPerformed = stored.BackupHasBeenPerformed;
    settings_.LastBackupTime = stored.LastBackupTime;
    if (merge.HasConflict()) {
        if (frame->AskToLoadStoredRecord(this, GetWindowText()) && !self.expired()) {
            // Both copies take the server's record, so the next comparison starts from what the
            // user now sees. The result is still false: the dialog stays open and nothing is sent
            // until the user presses a button again.
            opening_.CopyFrom(stored);
            settings_.CopyFrom(stored);
            LoadControls();
        } else if (!self.expired()) {
            // Drops what the merge may have written into settings_. The controls keep the user's
            // entries, and the next ReadControls takes them from there.
            settings_.CopyFrom(opening_);
        }
        return false;
    }
    if (!admin.SetBackupSettings(settings_)) {
        if (!self.expired()) {
            ReportRefusedSettings(failure_id);
        }
        return false;
    }
    return true;
}

void CDatabaseBackupDialog::ReportRefusedSettings(int32_t failure_id) {
    CBrixString text = ui::Resources::String(failure_id);
    // The server's reply carries no reason; a folder outside those it
    // writes to is the one a user can mend.
    const ui::WindowHandle self = GetHandle();
    // This asks the server again, so the dialog can be gone by the time the answer is in. An empty
    // answer means the folder is not known, and the message then goes out without the hint.
    const CBrixString permitted = GetPermittedFolder();
    if (self.expired()) {
        return;
    }
    if (!permitted.IsEmpty() && !IsPathInsideFolder(settings_.OutputPath, permitted)) {
        text.AppendAnsi("\n\n");
        text.Append(FormatMessageById(IDS_FOLDER_NOT_PERMITTED, settings_.OutputPath, permitted));
    }
    GetMainFrame()->ShowMessageBox(this, text, ui::MB_OK | ui::MB_ICONERROR);
}

CBrixString CDatabaseBackupDialog::GetPermittedFolder() {
    CMainFrame* frame = GetMainFrame();
    CAdminDataServerStatistics statistics;
    if (frame == nullptr || !frame->GetAdminInterface().GetServerStatistics(statistics)) {
        return CBrixString();
    }
    // The server writes backups, and restores, only inside the folder that
    // holds its database folder.
    return GetFolderPart(statistics.DatabaseFolder);
}

// Stores changed settings first, so that the backup runs with what the dialog shows, then asks the
// server to start. The dialog closes only when the start succeeds; otherwise it stays open with
// its controls restored.
void CDatabaseBackupDialog::OnBackupNow() {
    CMainFrame* frame = GetMainFrame();
    if (frame != nullptr && (!TakeTypedTimes() || !TakeBaseName())) {
        return;
    }
    DisableForCommand();
    if (frame != nullptr && settings_loaded_) {
        CAdminInterface& admin = frame->GetAdminInterface();
        ReadControls();
        // Taken before the store, because the merge in there can alter settings_ and blur what the
        // user changed.
        const bool changed = settings_.IsDifferent(opening_);
        const ui::WindowHandle self = GetHandle();
        if (!StoreChangedSettings(IDS_BACKUP_START_FAILED)) {
            if (!self.expired()) {
                UpdateControls();
            }
            return;
        }
        // Once true it stays true through later attempts. It matters when the start fails after a
        // store: the dialog is then still open, and Cancel has a schedule to put back.
        settings_sent_ = settings_sent_ || changed;
        if (admin.StartBackup()) {
            frame->ShowMessageByIdFormat(this, IDS_BACKUP_SCHEDULED, ui::MB_ICONINFORMATION);
            EndDialog(ui::IDOK);
            return;
        }
        frame->ShowMessageByIdFormat(this, IDS_BACKUP_START_FAILED, ui::MB_OK | ui::MB_ICONERROR);
    }
    UpdateControls();
}

void CDatabaseBackupDialog::OnClearResults() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    const int32_t answer =
        frame->ShowMessageByIdFormat(this, IDS_CLEAR_BACKUP_RESULTS, ui::MB_YESNO | ui::MB_ICONERROR);
    // The server clears its results first; if the user declines or the server refuses, the list
    // keeps showing what it showed.
    if (answer != ui::IDYES || !frame->GetAdminInterface().ClearBackupResults()) {
        return;
    }
    DeleteResults();
    RefillResults();
    // Must follow the refill, as the clear button goes by the number of entries in the list.
    UpdateControls();
}

void CDatabaseBackupDialog::OnBrowse() {
    const ui::WindowHandle self = GetHandle();
    // Asking the server for the folder can take a while, hence the check of the handle before the
    // browse window opens.
    const CBrixString permitted = GetPermittedFolder();
    if (self.expired()) {
        return;
    }
    BrowseForDataFolder(IDC_BACKUP_FOLDER, IDS_BROWSE_BACKUP_FOLDER, permitted);
    UpdateControls();
}

void CDatabaseBackupDialog::OnCancel() {
    // A Backup Now stored changed settings: the schedule goes back to what
    // it was when the dialog opened.
    CMainFrame* frame = GetMainFrame();
    if (settings_sent_ && frame != nullptr) {
        frame->GetAdminInterface().SetBackupSettings(opening_);
    }
    CAdminNonResizableDialog::OnCancel();
}

void CDatabaseBackupDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicBackup);
    }
}

// Routes edits and clicks to their handlers. A change in the folder or name can make the schedule
// complete or incomplete, so the buttons are judged again on each one; changes in other fields go
// to the base class.
bool CDatabaseBackupDialog::OnCommand(int32_t id, int32_t code) {
    if (code == ui::EN_CHANGE) {
        if (id == IDC_BACKUP_FOLDER || id == IDC_BACKUP_BASE_NAME) {
            UpdateControls();
            return true;
        }
        return CAdminNonResizableDialog::OnCommand(id, code);
    }
    if (code == ui::BN_CLICKED) {
        switch (id) {
        case IDC_BACKUP_NOW: OnBackupNow(); return true;
        case IDC_BACKUP_CLEAR_RESULTS: OnClearResults(); return true;
        case IDC_BACKUP_BROWSE: OnBrowse(); return true;
        case IDC_BACKUP_DAILY: OnDailyBackup(); return true;
        case IDC_BACKUP_ENABLED: UpdateControls(); return true;
        default: break;
        }
        // Ticking a day frees or greys its time field and can decide whether any day is chosen at
        // all, which OK and Backup Now depend on.
        for (const DayControls& day : kDays) {
            if (id == day.check) {
                UpdateControls();
                return true;
            }
        }
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}
