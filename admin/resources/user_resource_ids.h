#pragma once

#include <cstdint>

// Resource numbers of the administrator's accounts: the users, security
// groups and administrators panels, their dialogs, the group policy dialog
// and the user assignments dialog.

// Dialog templates.
constexpr int32_t IDD_ADD_ADMINISTRATOR = 3004;
constexpr int32_t IDD_ADD_GROUP = 3005;
constexpr int32_t IDD_ADD_USER = 3012;
constexpr int32_t IDD_SELECT_GROUP = 3018;
constexpr int32_t IDD_MANAGE_USER_ASSIGNMENTS = 3033;
constexpr int32_t IDD_SET_POLICY = 3035;
constexpr int32_t IDD_SELECT_USER = 3039;
constexpr int32_t IDD_COPY_GROUP = 3042;

// Controls.
constexpr int32_t IDC_ADMINISTRATOR_MAY_EDIT = 2023;
constexpr int32_t IDC_ADMINISTRATOR_CONFIRM = 2024;
constexpr int32_t IDC_ADMINISTRATOR_PASSWORD = 2025;
constexpr int32_t IDC_ADMINISTRATOR_NAME = 2026;
constexpr int32_t IDC_GROUP_DESCRIPTION = 2029;
constexpr int32_t IDC_GROUP_NAME = 2030;
constexpr int32_t IDC_USER_CONFIRM = 2044;
constexpr int32_t IDC_USER_FULL_NAME = 2045;
constexpr int32_t IDC_USER_PASSWORD = 2046;
constexpr int32_t IDC_USER_NAME = 2047;
constexpr int32_t IDC_COPY_GROUP_NEW_NAME = 2062;
constexpr int32_t IDC_COPY_GROUP_SOURCE = 2063;
constexpr int32_t IDC_SELECT_GROUP_CLEAR = 2149;
// Lists the dialogs make themselves (numbers of this program's choosing).
constexpr int32_t IDC_SELECT_USER_LIST = 2202;
constexpr int32_t IDC_SELECT_GROUP_LIST = 2203;
constexpr int32_t IDC_USER_ASSIGNMENTS_LIST = 2204;
constexpr int32_t IDC_SET_POLICY_LIST = 2205;

// Help topics.
constexpr int32_t kHelpTopicSelectUser = 1060;

// Strings of the lists (numbers of this program's choosing).
constexpr int32_t IDS_USER_LOGGED_IN_YES = 6910;
constexpr int32_t IDS_USER_LOGGED_IN_NO = 6911;

// Registers the strings, templates, menus and tool bars above.
void RegisterUserResources();
