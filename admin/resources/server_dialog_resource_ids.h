/*
 * Gives fixed numbers to the dialogs, controls, strings and help topics of local and remote server
 * management, and declares the function that registers the matching tables. A number links a table
 * row to the code that looks it up, so it must stay unique within its kind.
 */
#pragma once

#include <cstdint>

// Resource numbers of the server management dialogs.

constexpr int32_t IDD_MANAGE_LOCAL_SERVER = 3029;
constexpr int32_t IDD_MANAGE_REMOTE_SERVER = 3031;

// The local dialog's controls run from 2119 to 2137 and the remote dialog's start at 2138, so the
// two share no control number.
constexpr int32_t IDC_LOCAL_ADDRESS = 2119;
constexpr int32_t IDC_LOCAL_ADMIN_PORT = 2120;
constexpr int32_t IDC_LOCAL_CLIENT_PORT = 2121;
constexpr int32_t IDC_LOCAL_FOLDER = 2122;
constexpr int32_t IDC_LOCAL_BROWSE = 2123;
constexpr int32_t IDC_LOCAL_FOLDER_GROUP = 2124;
constexpr int32_t IDC_LOCAL_MAIL_GROUP = 2125;
constexpr int32_t IDC_LOCAL_GROUP = 2126;
constexpr int32_t IDC_LOCAL_NETWORK_GROUP = 2127;
constexpr int32_t IDC_LOCAL_PLACE = 2128;
constexpr int32_t IDC_LOCAL_REMOVE = 2129;
constexpr int32_t IDC_LOCAL_SMTP_DOMAIN = 2130;
constexpr int32_t IDC_LOCAL_SEND_USER = 2131;
constexpr int32_t IDC_LOCAL_SMTP_SERVER = 2132;
constexpr int32_t IDC_LOCAL_SMTP_USER = 2133;
constexpr int32_t IDC_LOCAL_SMTP_PASSWORD = 2134;
constexpr int32_t IDC_LOCAL_START = 2135;
constexpr int32_t IDC_LOCAL_STOP = 2136;
constexpr int32_t IDC_LOCAL_UPDATE = 2137;

constexpr int32_t IDC_REMOTE_CONNECT = 2138;
constexpr int32_t IDC_REMOTE_GROUP = 2139;
constexpr int32_t IDC_REMOTE_ADDRESS = 2140;
constexpr int32_t IDC_REMOTE_START = 2141;
constexpr int32_t IDC_REMOTE_STOP = 2142;

// The strings are not in numeric order, as 6104 before 6055 shows, so search the whole list before
// taking a number for a new one.
constexpr int32_t IDS_CONFIGURATION_NOT_APPLIED = 6054;
constexpr int32_t IDS_FOLDER_IN_INSTALLATION = 6104;
constexpr int32_t IDS_FOLDER_NOT_PERMITTED = 6055;
constexpr int32_t IDS_BROWSE_DATABASE_FOLDER = 6164;
constexpr int32_t IDS_LOCAL_SERVER = 6165;
constexpr int32_t IDS_REMOTE_SERVER = 6181;
constexpr int32_t IDS_REMOTE_IS_THIS_COMPUTER = 6182;
constexpr int32_t IDS_REMOTE_NOT_VALID = 6183;
constexpr int32_t IDS_REMOTE_NOT_AVAILABLE = 6184;
constexpr int32_t IDS_LOCAL_ADDRESS_NOT_VALID = 6185;
constexpr int32_t IDS_SERVICE_NOT_IN_SERVICE = 6186;
constexpr int32_t IDS_SERVICE_NOT_RUNNING = 6188;
constexpr int32_t IDS_SERVICE_RUNNING = 6189;
// A pattern with two string arguments, not a finished text.
constexpr int32_t IDS_SERVICE_CAPTION = 6190;
constexpr int32_t IDS_CONFIGURATION_WRITE_FAILED = 6197;
constexpr int32_t IDS_LOGGED_IN_TO_LOCAL_SERVER = 6246;
constexpr int32_t IDS_PLACE_INTO_SERVICE_FAILED = 6324;
constexpr int32_t IDS_REMOVE_FROM_SERVICE_FAILED = 6325;
constexpr int32_t IDS_SERVER_START_FAILED = 6328;
constexpr int32_t IDS_SERVER_STOP_FAILED = 6330;
constexpr int32_t IDS_SERVER_ALREADY_STOPPED = 6933;
constexpr int32_t IDS_LOCAL_PORT_NOT_VALID = 6960;
constexpr int32_t IDS_LOCAL_FOLDER_EMPTY = 6961;

// Plain constants: the registration function below passes on no help table.
constexpr int32_t kHelpTopicLocalServer = 1009;
constexpr int32_t kHelpTopicRemoteServer = 1018;

// Registers the strings and templates above; the administrator's resources
// call it.
void RegisterServerDialogResources();
