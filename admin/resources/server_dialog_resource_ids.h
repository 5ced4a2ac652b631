#pragma once

#include <cstdint>

// Resource numbers of the server management dialogs.

constexpr int32_t IDD_MANAGE_REMOTE_SERVER = 3031;

constexpr int32_t IDC_REMOTE_CONNECT = 2138;
constexpr int32_t IDC_REMOTE_GROUP = 2139;
constexpr int32_t IDC_REMOTE_ADDRESS = 2140;
constexpr int32_t IDC_REMOTE_START = 2141;
constexpr int32_t IDC_REMOTE_STOP = 2142;

constexpr int32_t IDS_REMOTE_SERVER = 6181;
constexpr int32_t IDS_REMOTE_IS_THIS_COMPUTER = 6182;
constexpr int32_t IDS_REMOTE_NOT_VALID = 6183;
constexpr int32_t IDS_REMOTE_NOT_AVAILABLE = 6184;
constexpr int32_t IDS_SERVICE_NOT_IN_SERVICE = 6186;
constexpr int32_t IDS_SERVICE_NOT_RUNNING = 6188;
constexpr int32_t IDS_SERVICE_RUNNING = 6189;
constexpr int32_t IDS_SERVICE_CAPTION = 6190;
constexpr int32_t IDS_SERVER_START_FAILED = 6328;
constexpr int32_t IDS_SERVER_STOP_FAILED = 6330;

constexpr int32_t kHelpTopicRemoteServer = 1018;

// Registers the strings and templates above; the administrator's resources
// call it.
void RegisterServerDialogResources();
