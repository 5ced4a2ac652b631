#pragma once

#include <cstdint>
#include <memory>

#include "admin/server/database_backup_result_display.h"
#include "admin/server/database_backup_time_pick.h"
#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "admin_protocol/catalogue_records.h"
#include "desktop/ui/group_box.h"
#include "foundation/text/brix_list.h"

// "Backup Database": the server's backup schedule (requests 343 and 345), a
// backup started at once (349), and the history of backup and integrity
// analysis results (346, cleared by 348). The server runs the backups; the
// dialog only stores the schedule.
//
// Every comparison is against the settings as they were at opening, so OK
// sends them only when they differ from those (the default base name shown
// in place of none, and a time field left as it showed, are no change by
// themselves); and when Backup Now stored changed settings, Cancel puts the
// opening settings back.
class CDatabaseBackupDialog : public CAdminNonResizableDialog {
public:
    static constexpr int32_t kDayCount = CKorvaneDataDatabaseBackupSettings::kDayCount;

    explicit CDatabaseBackupDialog(CMainFrame* frame);
    ~CDatabaseBackupDialog() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

    // Enables the controls as the schedule's state allows.
    void UpdateControls();
    // The daily time into the seven day fields.
    void CopyDailyTimeToDays();
    void OnBackupNow();
    void OnClearResults();
    void OnBrowse();
    void OnDailyBackup();

    // Monday first.
    CDatabaseBackupTimePick& GetDayTimePick(int32_t day) { return *day_times_[day]; }
    CDatabaseBackupTimePickDaily& GetDailyTimePick() { return daily_time_; }
    CDatabaseBackupResultDisplay& GetResultDisplay() { return result_display_; }
    const CKorvaneDataDatabaseBackupSettings& GetOpeningSettings() const { return opening_; }
    bool HasSentSettings() const { return settings_sent_; }
    bool HasServerSettings() const { return settings_loaded_; }

private:
    void CreateResultDisplay();
    void LoadControls();
    void ReadControls();
    // Whether OK would store anything: the settings read from the controls
    // differ from the opening ones by more than the default base name.
    bool ChangesSettings() const;
    // Sends the settings when they differ from the opening ones, merged
    // first with what another administrator stored since the dialog read
    // them. False (told why, or offered the stored settings) when they
    // were not stored.
    bool StoreChangedSettings(int32_t failure_id);
    // The settings were refused: the failure's text, and when the output
    // folder lies outside those the server writes to, which those are.
    void ReportRefusedSettings(int32_t failure_id);
    // The folder the server keeps backups inside, as its properties tell;
    // empty when they do not.
    CBrixString GetPermittedFolder();
    void RefillResults();
    void DeleteResults();
    // Reads every enabled time field; false, with the user told and the
    // field focused, at the first that holds no time.
    bool TakeTypedTimes();
    // False, with the user told why and the field focused, when the base
    // name is none the server would take as one file in the backup folder.
    bool TakeBaseName();
    void DisableForCommand();
    void EnableControl(int32_t id, bool enable);
    bool IsChecked(int32_t id) const { return IsDlgButtonChecked(id) != 0; }

    CKorvaneDataDatabaseBackupSettings settings_;
    CKorvaneDataDatabaseBackupSettings opening_;
    CBrixList results_;  // CKorvaneDataDatabaseBackupResults, owned
    bool settings_sent_ = false;
    bool settings_loaded_ = false;  // the server's schedule was read
    bool ready_ = false;

    CGroupBox output_group_;
    CGroupBox schedule_group_;
    CGroupBox results_group_;
    CDatabaseBackupResultDisplay result_display_;
    CDatabaseBackupTimePickDaily daily_time_;
    std::unique_ptr<CDatabaseBackupTimePick> day_times_[kDayCount];
};
