/*
 * Gives fixed numbers to the dialogs, controls, strings, bitmaps and help topics of the server
 * windows, and declares the function that registers the dialog templates and strings among them.
 * Tables and window code meet only through these numbers, so changing one here changes both sides,
 * while a duplicate within a kind would make two entries indistinguishable.
 */
#pragma once

#include <cstdint>

// Resource numbers of the server windows: global options, backup, restore,
// integrity analysis, server properties and about.

// Dialog templates.
constexpr int32_t IDD_ABOUT = 3000;
constexpr int32_t IDD_DATABASE_BACKUP = 3021;
constexpr int32_t IDD_DATABASE_INTEGRITY_ANALYSIS = 3022;
constexpr int32_t IDD_DATABASE_RESTORE = 3023;
constexpr int32_t IDD_GLOBAL_OPTIONS = 3026;

// About.
constexpr int32_t IDC_ABOUT_DOWNLOAD = 2001;
// A custom control in the template, as is the update text below, so a window class must draw it.
constexpr int32_t IDC_ABOUT_BANNER = 2006;
constexpr int32_t IDC_ABOUT_UPDATE_TEXT = 2007;
constexpr int32_t IDC_ABOUT_VERSION = 2008;

// Backup.
constexpr int32_t IDC_BACKUP_RESULTS_GROUP = 2068;
constexpr int32_t IDC_BACKUP_BASE_NAME = 2069;
// Every time field has the number of its check box plus one: 2070 and 2071 here, 2075 and 2076 for
// Monday. The days themselves do not follow the week, since Friday is 2073 and Sunday 2085, so a
// weekday index cannot be turned into an id by arithmetic and needs a lookup table.
constexpr int32_t IDC_BACKUP_DAILY = 2070;
constexpr int32_t IDC_BACKUP_DAILY_TIME = 2071;
constexpr int32_t IDC_BACKUP_ENABLED = 2072;
constexpr int32_t IDC_BACKUP_FRIDAY = 2073;
constexpr int32_t IDC_BACKUP_FRIDAY_TIME = 2074;
constexpr int32_t IDC_BACKUP_MONDAY = 2075;
constexpr int32_t IDC_BACKUP_MONDAY_TIME = 2076;
constexpr int32_t IDC_BACKUP_FOLDER = 2077;
constexpr int32_t IDC_BACKUP_BROWSE = 2078;
constexpr int32_t IDC_BACKUP_OUTPUT_GROUP = 2079;
constexpr int32_t IDC_BACKUP_NOW = 2080;
constexpr int32_t IDC_BACKUP_CLEAR_RESULTS = 2081;
constexpr int32_t IDC_BACKUP_SATURDAY = 2082;
constexpr int32_t IDC_BACKUP_SATURDAY_TIME = 2083;
constexpr int32_t IDC_BACKUP_SCHEDULE_GROUP = 2084;
constexpr int32_t IDC_BACKUP_SUNDAY = 2085;
constexpr int32_t IDC_BACKUP_SUNDAY_TIME = 2086;
constexpr int32_t IDC_BACKUP_THURSDAY = 2087;
constexpr int32_t IDC_BACKUP_THURSDAY_TIME = 2088;
constexpr int32_t IDC_BACKUP_TUESDAY = 2089;
constexpr int32_t IDC_BACKUP_TUESDAY_TIME = 2090;
// The check box for a timestamp in the file name, not a time field. It sits between the Tuesday
// and Wednesday pairs and breaks any stepping by two.
constexpr int32_t IDC_BACKUP_TIMESTAMP = 2091;
constexpr int32_t IDC_BACKUP_WEDNESDAY = 2092;
constexpr int32_t IDC_BACKUP_WEDNESDAY_TIME = 2093;

// Restore.
constexpr int32_t IDC_RESTORE_ARCHIVE = 2094;
constexpr int32_t IDC_RESTORE_BROWSE_ARCHIVE = 2095;
constexpr int32_t IDC_RESTORE_FOLDER = 2096;
constexpr int32_t IDC_RESTORE_BROWSE_FOLDER = 2097;

// Global options.
constexpr int32_t IDC_GLOBAL_PASSWORD_CHANGE = 2102;
constexpr int32_t IDC_GLOBAL_DATE_GROUP = 2103;
// The numbers run against the screen order: the month-first button, 2105, is the upper one in the
// dialog.
constexpr int32_t IDC_GLOBAL_DATE_DAY_FIRST = 2104;
constexpr int32_t IDC_GLOBAL_DATE_MONTH_FIRST = 2105;
constexpr int32_t IDC_GLOBAL_EXPLICIT_LOG_IN = 2106;
constexpr int32_t IDC_GLOBAL_USER_GROUP = 2107;

// Server properties panel: its two groups.
constexpr int32_t IDC_PROPERTIES_DATABASE_GROUP = 320;
// No dialog template uses these two groups, so whatever builds the panel has to create them.
constexpr int32_t IDC_PROPERTIES_USER_GROUP = 321;

// Strings.
constexpr int32_t IDS_BROWSE_BACKUP_FOLDER = 6051;
// A single word for a result, "Failed"; the sentence shown when a backup cannot be started is
// IDS_BACKUP_START_FAILED.
constexpr int32_t IDS_BACKUP_FAILED = 6052;
constexpr int32_t IDS_BACKUP_SUCCESSFUL = 6053;
constexpr int32_t IDS_CLEAR_BACKUP_RESULTS = 6072;
constexpr int32_t IDS_DEFAULT_BACKUP_NAME = 6073;
constexpr int32_t IDS_BACKUP_START_FAILED = 6074;
constexpr int32_t IDS_COLUMN_LOG_TEXT = 6075;
constexpr int32_t IDS_COLUMN_RESULT = 6076;
constexpr int32_t IDS_COLUMN_TIMESTAMP = 6077;
constexpr int32_t IDS_BACKUP_SETTINGS_FAILED = 6078;
constexpr int32_t IDS_BACKUP_TIME_NOT_VALID = 6057;
// Three separate reasons for refusing a backup name. The first two messages quote the name; the
// one for control characters takes no argument.
constexpr int32_t IDS_BACKUP_NAME_HOLDS_SEPARATOR = 6930;
constexpr int32_t IDS_BACKUP_NAME_HOLDS_PARENT_STEP = 6931;
constexpr int32_t IDS_BACKUP_NAME_HOLDS_CONTROL = 6932;
constexpr int32_t IDS_BACKUP_SCHEDULED = 6079;
// The analysis ran and found errors in the database, whereas IDS_ANALYSIS_FAILED reports that the
// analysis itself could not be carried out.
constexpr int32_t IDS_ANALYSIS_ERRORS_FOUND = 6080;
constexpr int32_t IDS_ANALYSIS_FAILED = 6081;
constexpr int32_t IDS_ANALYSIS_PASSED = 6082;
constexpr int32_t IDS_RESTORE_FAILED = 6083;
constexpr int32_t IDS_DOWNLOAD_FAILED = 6086;
constexpr int32_t IDS_DOWNLOAD_SUCCEEDED = 6087;
constexpr int32_t IDS_DOWNLOAD_FOLDER = 6088;
// A path pattern with one argument, the file name, not a message; translating it would change the
// path.
constexpr int32_t IDS_DOWNLOAD_PATH = 6089;
constexpr int32_t IDS_BROWSE_RESTORE_FOLDER = 6247;
constexpr int32_t IDS_RESTORE_UNC_FOLDER = 6248;
constexpr int32_t IDS_PROPERTY_ADMIN_PORT = 6251;
constexpr int32_t IDS_PROPERTY_CLIENT_PORT = 6252;
constexpr int32_t IDS_PROPERTY_DATABASE_FOLDER = 6253;
constexpr int32_t IDS_PROPERTIES_DATABASE_GROUP = 6254;
constexpr int32_t IDS_PROPERTY_DATABASE_NOT_OPEN = 6255;
constexpr int32_t IDS_PROPERTIES_USER_GROUP = 6260;
constexpr int32_t IDS_PROPERTY_HOST_NAME = 6261;
constexpr int32_t IDS_PROPERTY_LAST_LOG_IN = 6262;
constexpr int32_t IDS_PROPERTY_USERS_LOGGED_IN = 6264;
constexpr int32_t IDS_PROPERTY_RUN_TIME = 6266;
constexpr int32_t IDS_PROPERTY_EMAIL_SERVER = 6267;
constexpr int32_t IDS_PROPERTY_CONNECTIONS = 6268;
constexpr int32_t IDS_PROPERTY_TRANSACTIONS = 6269;
constexpr int32_t IDS_GLOBAL_OPTIONS_FAILED = 6270;
// This text and the next each take a version as their one argument.
constexpr int32_t IDS_UPDATE_AVAILABLE = 6332;
constexpr int32_t IDS_UPDATE_LATEST = 6333;
constexpr int32_t IDS_NEVER_LOGGED_IN = 6335;

// Bitmaps.
constexpr int32_t IDB_ABOUT_BANNER = 1000;
// Bitmap numbers are only named here: the registration function below passes on dialogs and
// strings, not images.
constexpr int32_t IDB_BACKUP_RESULTS = 1001;

// Help topics.
constexpr int32_t kHelpTopicServerProperties = 1008;
constexpr int32_t kHelpTopicGlobalOptions = 1015;
constexpr int32_t kHelpTopicBackup = 1026;
constexpr int32_t kHelpTopicRestore = 1032;
constexpr int32_t kHelpTopicIntegrityAnalysis = 1052;
constexpr int32_t kHelpTopicAbout = 1062;

// Registers the strings and templates above; the administrator's resources
// call it.
void RegisterServerWindowResources();
