/*
 * Gives fixed numbers to the user, group, administrator and policy parts of the program, so that
 * the code which registers a resource and the code which asks for it mean the same one. The values
 * are plain int32_t constants with no type of their own per kind, so the compiler won't notice a
 * control number passed where a string number is wanted. RegisterUserResources ties the dialog,
 * tool bar, command and string numbers to their contents. It hands over nothing for the bitmap and
 * help topic numbers.
 */
#pragma once

#include <cstdint>

// Resource numbers of the administrator's accounts: the users, security
// groups and administrators panels, their dialogs, the group policy dialog
// and the user assignments dialog.

// Dialog templates.
constexpr int32_t IDD_ADD_ADMINISTRATOR = 3004;
constexpr int32_t IDD_ADD_GROUP = 3005;
constexpr int32_t IDD_ADD_USER = 3012;
constexpr int32_t IDD_COPY_GROUP = 3018;
constexpr int32_t IDD_MANAGE_USER_ASSIGNMENTS = 3033;
constexpr int32_t IDD_SELECT_GROUP = 3035;
constexpr int32_t IDD_SELECT_USER = 3039;
constexpr int32_t IDD_SET_POLICY = 3042;

// Controls.
constexpr int32_t IDC_ADMINISTRATOR_MAY_EDIT = 2023;
// Control numbers tell controls apart inside a dialog, so a number has to be unique among the
// controls of the dialog that uses it, including a list which that dialog makes at run time.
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
constexpr int32_t IDC_POLICY_CHANGE_PASSWORD = 2150;
constexpr int32_t IDC_POLICY_OPTIONS_BOX = 2151;
constexpr int32_t IDC_POLICY_EXPLICIT_LOGIN = 2152;
// The four rights choices don't have consecutive numbers: they are 2153, 2154, 2156 and 2157, and
// 2155 between them is the box drawn round them. A range from the lowest to the highest would take
// in the box as well, so name the buttons one by one.
constexpr int32_t IDC_POLICY_FULL_CONTROL = 2153;
constexpr int32_t IDC_POLICY_COMMENT_ONLY = 2154;
constexpr int32_t IDC_POLICY_RIGHTS_BOX = 2155;
constexpr int32_t IDC_POLICY_NONE = 2156;
constexpr int32_t IDC_POLICY_READ_ONLY = 2157;
// Lists the dialogs make themselves (numbers of this program's choosing).
constexpr int32_t IDC_SELECT_USER_LIST = 2202;
constexpr int32_t IDC_SELECT_GROUP_LIST = 2203;
constexpr int32_t IDC_USER_ASSIGNMENTS_LIST = 2204;
constexpr int32_t IDC_SET_POLICY_LIST = 2205;
// Why OK stays grey in the user dialog (this program's own).
constexpr int32_t IDC_USER_PASSWORD_HINT = 2206;

// Bitmaps of the policy dialog: its command bar (normal, hot, disabled)
// and its row images.
constexpr int32_t IDB_POLICY_TOOLBAR = 1058;
constexpr int32_t IDB_POLICY_TOOLBAR_HOT = 1059;
constexpr int32_t IDB_POLICY_TOOLBAR_DISABLED = 1060;
constexpr int32_t IDB_POLICY_ROWS = 1061;

// Tool bars.
constexpr int32_t IDR_TOOLBAR_SET_POLICY = 5016;

// Commands of the panels and dialogs.
constexpr int32_t ID_ADD_ADMINISTRATOR = 4007;
// A command number that sits on a tool bar is also the number of a string: 4008 is the delete
// command and the key of its caption and tooltip. Commands and strings therefore share one number
// space, and a new IDS_ value must not equal an ID_ value. Here commands run from 4007 to 4077 and
// strings from 6011 up.
constexpr int32_t ID_DELETE_ADMINISTRATOR = 4008;
constexpr int32_t ID_EDIT_ADMINISTRATOR = 4009;
constexpr int32_t ID_ADD_GROUP = 4011;
constexpr int32_t ID_COPY_GROUP = 4012;
constexpr int32_t ID_DELETE_GROUP = 4013;
constexpr int32_t ID_EDIT_GROUP = 4014;
constexpr int32_t ID_SET_GROUP_POLICY = 4015;
constexpr int32_t ID_SELECT_USER_TO_ASSIGN = 4041;
constexpr int32_t ID_ADD_USER = 4044;
constexpr int32_t ID_DELETE_USER = 4045;
constexpr int32_t ID_EDIT_USER = 4046;
constexpr int32_t ID_FORCE_LOG_OUT = 4047;
constexpr int32_t ID_SELECT_USER_GROUP = 4048;
constexpr int32_t ID_DISALLOW_ALL = 4075;
constexpr int32_t ID_ENABLE_ALL = 4076;
constexpr int32_t ID_ENABLE_PRODUCT_ONLY = 4077;

// Strings.
constexpr int32_t IDS_ADD_USER = 6033;
// Grouped by subject and not sorted by value, so the last line of a group doesn't show the next
// free number; search the whole list before adding one.
constexpr int32_t IDS_USER_ERROR = 6034;
constexpr int32_t IDS_USER_EXISTS = 6036;
constexpr int32_t IDS_EDIT_USER = 6098;
constexpr int32_t IDS_MADE_USER_ASSIGNMENTS = 6198;
constexpr int32_t IDS_USER_INFORMATION = 6208;
constexpr int32_t IDS_ADDING_USER = 6288;
constexpr int32_t IDS_UPDATING_USER = 6303;
constexpr int32_t IDS_ACCOUNT_EDIT_LOCKED = 6338;
constexpr int32_t IDS_DELETE_USERS_QUESTION = 6360;
constexpr int32_t IDS_DELETE_USER_ERROR = 6361;
constexpr int32_t IDS_FORCE_LOG_OUT_QUESTION = 6375;
constexpr int32_t IDS_FORCE_LOG_OUT_ERROR = 6376;
constexpr int32_t IDS_USERS_GROUP_LATER = 6379;
constexpr int32_t IDS_USER_GROUP_LATER = 6380;
constexpr int32_t IDS_SET_USER_GROUP_ERROR = 6381;
constexpr int32_t IDS_DELETE_USER_QUESTION = 6382;
constexpr int32_t IDS_ADD_ADMINISTRATOR_ERROR = 6011;
constexpr int32_t IDS_ADMINISTRATOR_EXISTS = 6050;
constexpr int32_t IDS_DELETE_ADMINISTRATOR_ERROR = 6084;
constexpr int32_t IDS_DELETE_ADMINISTRATOR_QUESTION = 6085;
constexpr int32_t IDS_CHANGE_ADMINISTRATOR_ERROR = 6090;
constexpr int32_t IDS_EDIT_ADMINISTRATOR = 6091;
constexpr int32_t IDS_ADD_GROUP = 6012;
constexpr int32_t IDS_GROUP_ERROR = 6013;
constexpr int32_t IDS_GROUP_EXISTS = 6014;
constexpr int32_t IDS_COPY_GROUP_ERROR = 6059;
constexpr int32_t IDS_COPY_GROUP_EXISTS = 6060;
constexpr int32_t IDS_EDIT_GROUP = 6092;
constexpr int32_t IDS_SELECT_GROUP_TOOLBAR = 6249;
constexpr int32_t IDS_SET_POLICY_ERROR = 6272;
constexpr int32_t IDS_SET_POLICY_TITLE = 6273;
constexpr int32_t IDS_SET_POLICY_TOOLBAR = 6274;
constexpr int32_t IDS_SAVE_POLICY_QUESTION = 6275;
constexpr int32_t IDS_RIGHTS_FULL_CONTROL = 6276;
constexpr int32_t IDS_RIGHTS_COMMENT_ONLY = 6277;
constexpr int32_t IDS_RIGHTS_NONE = 6278;
constexpr int32_t IDS_RIGHTS_READ_ONLY = 6279;
constexpr int32_t IDS_ADDING_GROUP = 6281;
constexpr int32_t IDS_COPYING_GROUP = 6293;
constexpr int32_t IDS_UPDATING_GROUP = 6297;
constexpr int32_t IDS_DELETE_GROUP_QUESTION = 6341;
constexpr int32_t IDS_DELETE_GROUP_ERROR = 6342;
// The users panel's header labels (numbers of this program's choosing).
constexpr int32_t IDS_ACTIVE_USERS = 6912;
constexpr int32_t IDS_LAST_LOG_IN = 6913;
constexpr int32_t IDS_LOGGED_IN_USERS = 6914;
constexpr int32_t IDS_LOGGED_OUT_USERS = 6915;
constexpr int32_t IDS_PASSWORDS_DIFFER = 6962;

// Help topics.
constexpr int32_t kHelpTopicAddAdministrator = 1005;
constexpr int32_t kHelpTopicAddGroup = 1006;
constexpr int32_t kHelpTopicAddUser = 1007;
constexpr int32_t kHelpTopicCopyGroup = 1011;
// Adding and editing an administrator have separate topics, 1005 and 1012, although there is one
// dialog template for administrators. The same holds for groups and users.
constexpr int32_t kHelpTopicEditAdministrator = 1012;
constexpr int32_t kHelpTopicEditGroup = 1013;
constexpr int32_t kHelpTopicEditUser = 1014;
constexpr int32_t kHelpTopicManageAdministrators = 1017;
constexpr int32_t kHelpTopicManageGroups = 1020;
constexpr int32_t kHelpTopicManageUsers = 1021;
constexpr int32_t kHelpTopicSelectGroup = 1027;
constexpr int32_t kHelpTopicSetPolicy = 1028;
// Help topics are numbered apart from the other kinds: 1060 and 1061 are also bitmap numbers
// above. An overlap between kinds like this is harmless as long as the two are looked up
// separately.
constexpr int32_t kHelpTopicSelectUser = 1060;
constexpr int32_t kHelpTopicUserAssignments = 1061;

// Strings of the lists (numbers of this program's choosing).
constexpr int32_t IDS_USER_LOGGED_IN_YES = 6910;
constexpr int32_t IDS_USER_LOGGED_IN_NO = 6911;

// Registers the strings, templates, menus and tool bars above.
void RegisterUserResources();
