/*
 * Describes the about, backup, restore, integrity analysis and global options dialogs and holds
 * the texts of the server windows, including the labels of the server properties panel. Each item
 * table is a fixed layout that kDialogs binds to a template id, while kStrings is looked up by
 * number. RegisterServerWindowResources passes both on and must run before one of these windows is
 * opened. Several controls are of the Custom kind, so the template gives only their place and text
 * and a window class has to draw them.
 */
#include <iterator>

#include "admin/resources/server_window_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace server_window_resources {

using ui::ControlKind;
using ui::DialogItem;
using ui::DialogTemplate;

// For buttons, check boxes and radio buttons; labels and custom controls pass 0 and are skipped by
// the Tab key.
constexpr uint32_t kTab = ui::WS_TABSTOP;
// For single-line fields. ES_AUTOHSCROLL lets the text scroll past the visible width; without it,
// a standard edit field stops taking characters when the box is full, which would cut off long
// folder paths.
constexpr uint32_t kEdit = ui::WS_TABSTOP | ui::ES_AUTOHSCROLL;

// The banner fills the top of the dialog: 550 x 60 pixels.
const DialogItem kAboutItems[] = {
    {IDC_ABOUT_BANNER, ControlKind::Custom, "", 0, 0, 367, 37, 0},
    {-1, ControlKind::Static, "Version", 10, 46, 40, 8, 0},
    {IDC_ABOUT_VERSION, ControlKind::Static, "", 55, 46, 150, 8, 0},
    {-1, ControlKind::Static,
     "Korvane Administrator keeps the users, products, workflows and server of Korvane.", 10, 60,
     350, 8, 0},
    {IDC_ABOUT_UPDATE_TEXT, ControlKind::Custom, "", 10, 74, 350, 10, 0},
    {ui::IDOK, ControlKind::DefPushButton, "OK", 160, 92, 50, 14, kTab},
    {IDC_ABOUT_DOWNLOAD, ControlKind::PushButton, "&Download Update", 215, 92, 80, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 300, 92, 50, 14, kTab},
};

// The two group frames are custom controls and hold nothing in the template's own terms: the boxes
// and radio buttons belong to them by position alone. The first frame covers 7 to 53 down and the
// second 58 to 104, so moving a frame means moving its buttons as well.
const DialogItem kGlobalOptionsItems[] = {
    {IDC_GLOBAL_USER_GROUP, ControlKind::Custom, "User Options", 7, 7, 216, 46, 0},
    {IDC_GLOBAL_EXPLICIT_LOG_IN, ControlKind::CheckBox, "Require &Explicit User Log In", 17, 21,
     196, 10, kTab},
    {IDC_GLOBAL_PASSWORD_CHANGE, ControlKind::CheckBox, "Allow Users to Change Their &Passwords",
     17, 36, 196, 10, kTab},
    {IDC_GLOBAL_DATE_GROUP, ControlKind::Custom, "Date Format", 7, 58, 216, 46, 0},
    {IDC_GLOBAL_DATE_MONTH_FIRST, ControlKind::RadioButton, "United States (MM-DD-YYYY)", 17, 72,
     196, 10, kTab},
    {IDC_GLOBAL_DATE_DAY_FIRST, ControlKind::RadioButton, "Canada / United Kingdom (DD-MM-YYYY)",
     17, 87, 196, 10, kTab},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 63, 112, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 118, 112, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 173, 112, 50, 14, kTab},
};

// The default button is captioned Restore but keeps IDOK, so Enter starts the restore and code
// must test for IDOK. Each browse button begins 4 units after its field, which ends at 80 + 190 =
// 270, and is as far right as Help, at 290.
const DialogItem kRestoreItems[] = {
    {-1, ControlKind::Static, "Archive to Restore:", 7, 9, 70, 8, 0},
    {IDC_RESTORE_ARCHIVE, ControlKind::Edit, "", 80, 7, 190, 12, kEdit},
    {IDC_RESTORE_BROWSE_ARCHIVE, ControlKind::PushButton, "...", 274, 6, 16, 14, kTab},
    {-1, ControlKind::Static, "Database Folder:", 7, 27, 70, 8, 0},
    {IDC_RESTORE_FOLDER, ControlKind::Edit, "", 80, 25, 190, 12, kEdit},
    {IDC_RESTORE_BROWSE_FOLDER, ControlKind::PushButton, "...", 274, 24, 16, 14, kTab},
    {ui::IDOK, ControlKind::DefPushButton, "&Restore", 130, 48, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "&Cancel", 185, 48, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 240, 48, 50, 14, kTab},
};

// The explanation is one static item 236 wide, the dialog's 250 less 7 on each side. It ends at 7
// + 48 = 55, above the buttons at 62, so a longer text needs more height and lower buttons. As in
// the restore dialog, the button that begins the work is IDOK.
const DialogItem kIntegrityAnalysisItems[] = {
    {-1, ControlKind::Static,
     "Select Perform Analysis to perform an integrity analysis on the database.\n\nNote that the "
     "database will be unavailable while the analysis is being performed.",
     7, 7, 236, 48, 0},
    {ui::IDOK, ControlKind::DefPushButton, "&Perform Analysis", 68, 62, 65, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "&Cancel", 138, 62, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 193, 62, 50, 14, kTab},
};

// The schedule is a grid of check box and time field pairs, with columns at 15, 145 and 275 and
// weekday rows at 111, 127 and 143. The check boxes of the third column are 56 wide rather than 60
// because their fields start at 335, and 275 + 56 = 331 leaves a gap of 4. Time fields use kEdit,
// not a digits-only style, since they must take text such as "9:30 PM". The results frame covers
// 163 to 283 and has no list inside it in this table.
const DialogItem kBackupItems[] = {
    {IDC_BACKUP_OUTPUT_GROUP, ControlKind::Custom, "Backup Output", 7, 7, 386, 66, 0},
    {IDC_BACKUP_ENABLED, ControlKind::CheckBox, "&Enable Scheduled Backup", 15, 20, 120, 10, kTab},
    {-1, ControlKind::Static, "Output Folder:", 15, 37, 60, 8, 0},
    {IDC_BACKUP_FOLDER, ControlKind::Edit, "", 80, 35, 285, 12, kEdit},
    {IDC_BACKUP_BROWSE, ControlKind::PushButton, "...", 369, 34, 16, 14, kTab},
    {-1, ControlKind::Static, "Base Filename:", 15, 53, 60, 8, 0},
    {IDC_BACKUP_BASE_NAME, ControlKind::Edit, "", 80, 51, 150, 12, kEdit},
    {IDC_BACKUP_TIMESTAMP, ControlKind::CheckBox, "Include timestamp in filename", 240, 52, 140,
     10, kTab},
    {IDC_BACKUP_SCHEDULE_GROUP, ControlKind::Custom, "Scheduled Backup Times", 7, 78, 386, 80, 0},
    {IDC_BACKUP_DAILY, ControlKind::CheckBox, "&Daily Backup", 15, 92, 60, 10, kTab},
    {IDC_BACKUP_DAILY_TIME, ControlKind::Edit, "", 80, 90, 50, 12, kEdit},
    {IDC_BACKUP_MONDAY, ControlKind::CheckBox, "&Monday", 15, 111, 60, 10, kTab},
    {IDC_BACKUP_MONDAY_TIME, ControlKind::Edit, "", 80, 109, 50, 12, kEdit},
    {IDC_BACKUP_TUESDAY, ControlKind::CheckBox, "&Tuesday", 145, 111, 60, 10, kTab},
    {IDC_BACKUP_TUESDAY_TIME, ControlKind::Edit, "", 210, 109, 50, 12, kEdit},
    {IDC_BACKUP_WEDNESDAY, ControlKind::CheckBox, "&Wednesday", 275, 111, 56, 10, kTab},
    {IDC_BACKUP_WEDNESDAY_TIME, ControlKind::Edit, "", 335, 109, 50, 12, kEdit},
    {IDC_BACKUP_THURSDAY, ControlKind::CheckBox, "T&hursday", 15, 127, 60, 10, kTab},
    {IDC_BACKUP_THURSDAY_TIME, ControlKind::Edit, "", 80, 125, 50, 12, kEdit},
    {IDC_BACKUP_FRIDAY, ControlKind::CheckBox, "&Friday", 145, 127, 60, 10, kTab},
    {IDC_BACKUP_FRIDAY_TIME, ControlKind::Edit, "", 210, 125, 50, 12, kEdit},
    {IDC_BACKUP_SATURDAY, ControlKind::CheckBox, "&Saturday", 275, 127, 56, 10, kTab},
    {IDC_BACKUP_SATURDAY_TIME, ControlKind::Edit, "", 335, 125, 50, 12, kEdit},
    {IDC_BACKUP_SUNDAY, ControlKind::CheckBox, "&Sunday", 15, 143, 60, 10, kTab},
    {IDC_BACKUP_SUNDAY_TIME, ControlKind::Edit, "", 80, 141, 50, 12, kEdit},
    {IDC_BACKUP_RESULTS_GROUP, ControlKind::Custom, "Backup / Integrity Analysis Results", 7, 163,
     386, 120, 0},
    {IDC_BACKUP_NOW, ControlKind::PushButton, "&Backup Now", 7, 290, 60, 14, kTab},
    {IDC_BACKUP_CLEAR_RESULTS, ControlKind::PushButton, "&Clear Results", 72, 290, 60, 14, kTab},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 233, 290, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 288, 290, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 343, 290, 50, 14, kTab},
};

// Sizes are in dialog units, not pixels. The about dialog shows the scale: its banner of 367 by 37
// units is about 550 by 60 pixels, at 1.5 pixels a unit across and 1.625 down. The other four
// leave 7 units beyond the last button; for the backup dialog 343 + 50 + 7 = 400 and 290 + 14 + 7
// = 311. Every row passes 0 as its extra style, so none asks for a resizable border.
const DialogTemplate kDialogs[] = {
    {IDD_ABOUT, "About Korvane Administrator", 367, 112, 0, kAboutItems, std::size(kAboutItems)},
    {IDD_DATABASE_BACKUP, "Backup Database", 400, 311, 0, kBackupItems, std::size(kBackupItems)},
    {IDD_DATABASE_INTEGRITY_ANALYSIS, "Database Integrity Analysis", 250, 83, 0,
     kIntegrityAnalysisItems, std::size(kIntegrityAnalysisItems)},
    {IDD_DATABASE_RESTORE, "Restore Database", 297, 69, 0, kRestoreItems,
     std::size(kRestoreItems)},
    {IDD_GLOBAL_OPTIONS, "Global Options", 230, 133, 0, kGlobalOptionsItems,
     std::size(kGlobalOptionsItems)},
};

// No row has more than one '%s', and the caller supplies it: a path, a file name, a typed time or
// a version. IDS_DOWNLOAD_PATH turns a file name such as "setup.exe" into "downloads/setup.exe".
// In the separator message '\\' is an escape for one backslash. IDS_ANALYSIS_ERRORS_FOUND breaks
// its lines with "\r\n" and the other multi-line texts with "\n", so code that splits or measures
// text has to accept both.
const StringTableEntry kStrings[] = {
    {IDS_BROWSE_BACKUP_FOLDER, "Browse for Database Backup Folder"},
    {IDS_BACKUP_FAILED, "Failed"},
    {IDS_BACKUP_SUCCESSFUL, "Successful"},
    {IDS_CLEAR_BACKUP_RESULTS,
     "Are you sure you want to clear the backup and integrity analysis results history?"},
    {IDS_DEFAULT_BACKUP_NAME, "KorvaneDatabase.dat"},
    {IDS_BACKUP_START_FAILED, "An error occurred starting the backup of the database."},
    {IDS_COLUMN_LOG_TEXT, "Log Text"},
    {IDS_COLUMN_RESULT, "Result"},
    {IDS_COLUMN_TIMESTAMP, "Timestamp"},
    {IDS_BACKUP_SETTINGS_FAILED, "An error occurred updating the backup settings for the database."},
    {IDS_BACKUP_TIME_NOT_VALID,
     "'%s' is not a time of day. Type the hours and minutes, such as 9:30 PM."},
    {IDS_BACKUP_NAME_HOLDS_SEPARATOR,
     "The backup file name '%s' holds a folder separator ('/' or '\\'). Type the file's name "
     "alone: the backup is written into the backup folder."},
    {IDS_BACKUP_NAME_HOLDS_PARENT_STEP,
     "The backup file name '%s' holds '..', which would lead out of the backup folder. Type "
     "the file's name alone."},
    {IDS_BACKUP_NAME_HOLDS_CONTROL,
     "The backup file name holds a tab, a line break or another control character. Type the "
     "file's name alone."},
    {IDS_BACKUP_SCHEDULED,
     "A backup of the database has been scheduled to start and will begin shortly."},
    {IDS_ANALYSIS_ERRORS_FOUND,
     "The database integrity analysis failed.\r\n\r\nOne or more errors were found in the "
     "database.\r\n\r\nRefer to the Backup / Integrity Analysis Results section in the Backup "
     "Database dialog for more information."},
    {IDS_ANALYSIS_FAILED, "An error occurred performing the integrity analysis."},
    {IDS_ANALYSIS_PASSED, "The database integrity analysis succeeded and all tests passed."},
    {IDS_RESTORE_FAILED, "An error occurred restoring the database archive '%s'."},
    {IDS_DOWNLOAD_FAILED, "An error occurred downloading the Korvane installation executable."},
    {IDS_DOWNLOAD_SUCCEEDED,
     "The Korvane installation executable was successfully downloaded to '%s'."},
    {IDS_DOWNLOAD_FOLDER, "Select the folder in which to download the installation update."},
    {IDS_DOWNLOAD_PATH, "downloads/%s"},
    {IDS_BROWSE_RESTORE_FOLDER, "Browse for Database Restore Folder"},
    {IDS_RESTORE_UNC_FOLDER,
     "The database folder '%s' is a UNC (Universal Naming Convention) path.\n\nUNC "
     "references to databases is not allowed due to network reliability issues."},
    {IDS_PROPERTY_ADMIN_PORT, "Administrator Port Number:"},
    {IDS_PROPERTY_CLIENT_PORT, "Client Port Number:"},
    {IDS_PROPERTY_DATABASE_FOLDER, "Database Folder:"},
    {IDS_PROPERTIES_DATABASE_GROUP, "Korvane Server Connection Information"},
    {IDS_PROPERTY_DATABASE_NOT_OPEN, "%s (not open: the server runs without a database)"},
    {IDS_PROPERTIES_USER_GROUP, "User Statistics"},
    {IDS_PROPERTY_HOST_NAME, "Server Host Name:"},
    {IDS_PROPERTY_LAST_LOG_IN, "Last User Log In:"},
    {IDS_PROPERTY_USERS_LOGGED_IN, "Number Users Currently Logged In:"},
    {IDS_PROPERTY_RUN_TIME, "Server Run Time:"},
    {IDS_PROPERTY_EMAIL_SERVER, "E-mail Server:"},
    {IDS_PROPERTY_CONNECTIONS, "Total User Connections:"},
    {IDS_PROPERTY_TRANSACTIONS, "Total User Transactions:"},
    {IDS_GLOBAL_OPTIONS_FAILED, "An error occurred setting the global options."},
    {IDS_UPDATE_AVAILABLE, "The new Korvane update %s is available for download"},
    {IDS_UPDATE_LATEST, "The currently installed version %s is the latest available"},
    {IDS_NEVER_LOGGED_IN, "Never Logged In"},
};

}  // namespace server_window_resources

// Makes the five dialogs and all the strings above available by number. It opens no window and
// returns nothing, so a caller gets no result to test. The tables have static storage and stay
// valid after the call.
void RegisterServerWindowResources() {
    using namespace server_window_resources;
    // std::size takes the length from the array type, so a template added to kDialogs is
    // registered without a change here.
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    // The properties panel has no template in kDialogs, so this call is the only one that brings
    // in anything for it: its labels and group titles.
    RegisterStringTable(kStrings, std::size(kStrings));
}
