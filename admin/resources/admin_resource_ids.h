/*
 * Gives the administrator's code and its resource tables one set of numbers for the same dialog,
 * control, string, bitmap, menu or command. It holds no data itself: admin_resources.cpp and
 * frame_command_resources.cpp attach templates, menus and text to these constants, and
 * RegisterAdminResources puts their tables in place. The thousands digit broadly tells the kinds
 * apart: bitmaps from 1000, controls from 2000, dialogs from 3000, commands from 4000, menus from
 * 5000 and strings from 6000. list_panel_resource_ids.h draws on the same ranges, so a number that
 * looks free here may be taken there.
 */
#pragma once

#include <cstdint>

// The administrator's numbered resources: dialog templates and their
// controls, strings, bitmaps and commands.

// Dialog templates.
constexpr int32_t IDD_SETUP_NETWORK = 3017;
constexpr int32_t IDD_FIND_TEXT = 3025;
constexpr int32_t IDD_LOGIN = 3028;
constexpr int32_t IDD_MESSAGE_BOX = 3034;
constexpr int32_t IDD_WAIT_FOR_SERVER = 3043;

// Controls.
constexpr int32_t IDC_SETUP_HOST = 2060;
constexpr int32_t IDC_SETUP_PORT = 2061;
constexpr int32_t IDC_FIND_CASE = 2098;
constexpr int32_t IDC_FIND_NEXT = 2099;
constexpr int32_t IDC_FIND_PREVIOUS = 2100;
constexpr int32_t IDC_FIND_TEXT = 2101;
constexpr int32_t IDC_LOGIN_PASSWORD = 2115;
constexpr int32_t IDC_LOGIN_SETUP = 2116;
constexpr int32_t IDC_LOGIN_USER = 2117;
// The three buttons are numbered by place, not by meaning, because one template serves every set
// of answers. The captions have numbers of their own, IDS_BUTTON_OK to IDS_BUTTON_YES, and
// kAdminMessageBox carries both groups.
constexpr int32_t IDC_MESSAGE_FIRST = 2145;
constexpr int32_t IDC_MESSAGE_SECOND = 2146;
constexpr int32_t IDC_MESSAGE_THIRD = 2147;
constexpr int32_t IDC_WAIT_PROGRESS = 2159;
constexpr int32_t IDC_WAIT_TEXT = 2160;

// Strings.
constexpr int32_t IDS_OPTIONS_FILE = 6049;
constexpr int32_t IDS_RESET_VIEW_POSITIONS = 6056;
constexpr int32_t IDS_CONNECTION_LOST = 6058;
constexpr int32_t IDS_GROUP_ITEM_DATA = 6071;
constexpr int32_t IDS_FIND_NO_MORE = 6102;
constexpr int32_t IDS_FIND_NOT_FOUND = 6103;
constexpr int32_t IDS_RIBBON_GROUP_HELP = 6105;
constexpr int32_t IDS_RIBBON_GROUP_MANAGE_SERVER = 6108;
constexpr int32_t IDS_RIBBON_GROUP_LOGIN = 6109;
constexpr int32_t IDS_RIBBON_GROUP_SETUP = 6110;
constexpr int32_t IDS_RIBBON_GROUP_START_STOP = 6111;
constexpr int32_t IDS_RIBBON_GROUP_VIEW = 6112;
constexpr int32_t IDS_HELP_FILE = 6113;
constexpr int32_t IDS_HELP_PAGE_MISSING = 6114;
// A save that would overwrite another administrator's change.
constexpr int32_t IDS_RECORD_CHANGED_ELSEWHERE = 6963;
constexpr int32_t IDS_RECORD_DELETED_ELSEWHERE = 6964;
constexpr int32_t IDS_ALREADY_LOGGED_IN = 6128;
constexpr int32_t IDS_LOGIN_INCORRECT = 6129;
// Takes the same single argument as IDS_LOGIN_INCORRECT, the server, so a caller can switch
// between the two by caps lock state without changing how it formats the text.
constexpr int32_t IDS_LOGIN_INCORRECT_CAPS_LOCK = 6130;
constexpr int32_t IDS_LOGIN_NO_SERVER = 6131;
constexpr int32_t IDS_LOG_OUT_FAILED = 6132;
constexpr int32_t IDS_NOT_LOGGED_IN = 6133;
constexpr int32_t IDS_SELECT_LOG_IN = 6134;
constexpr int32_t IDS_SELECT_PLACE_INTO_SERVICE = 6135;
constexpr int32_t IDS_OR = 6136;
constexpr int32_t IDS_SELECT_SETUP_NETWORK = 6137;
// The text is the middle of a sentence, "on another computer and then". It reads on from
// IDS_SELECT_SETUP_NETWORK and into IDS_SELECT_LOG_IN_TO_SERVER, so rewording one of the three
// means checking the others.
constexpr int32_t IDS_ON_ANOTHER_COMPUTER = 6138;
constexpr int32_t IDS_SELECT_LOG_IN_TO_SERVER = 6139;
constexpr int32_t IDS_SELECT_START_LOCAL_SERVER = 6140;
constexpr int32_t IDS_NO_LOCAL_SERVER_PROGRAM = 6141;
// The group strings for products, users, workflow and server put the title before the line feed
// and the description after it, the reverse of the command strings. IDS_GROUP_ITEM_DATA is a title
// alone, without a line feed.
constexpr int32_t IDS_GROUP_PRODUCTS = 6178;
constexpr int32_t IDS_GROUP_USERS = 6213;
constexpr int32_t IDS_GROUP_WORKFLOW = 6220;
constexpr int32_t IDS_BUTTON_CANCEL = 6238;
constexpr int32_t IDS_BUTTON_NO = 6239;
constexpr int32_t IDS_BUTTON_OK = 6240;
constexpr int32_t IDS_BUTTON_YES = 6241;
constexpr int32_t IDS_PROGRAM_CAPTION = 6243;
constexpr int32_t IDS_GROUP_SERVER = 6265;
constexpr int32_t IDS_SERVER_PANE = 6308;
constexpr int32_t IDS_LOGGING_IN = 6309;
constexpr int32_t IDS_LOGGING_OUT = 6310;
constexpr int32_t IDS_PLACING_INTO_SERVICE = 6311;
constexpr int32_t IDS_REMOVING_FROM_SERVICE = 6313;
constexpr int32_t IDS_STARTING_LOCAL_SERVER = 6314;
constexpr int32_t IDS_STOPPING_LOCAL_SERVER = 6315;
constexpr int32_t IDS_NOT_LOGGED_IN_PANE = 6316;
constexpr int32_t IDS_ADMINISTRATOR_PANE = 6317;
constexpr int32_t IDS_STOP_WHILE_LOGGED_IN = 6318;
constexpr int32_t IDS_RIBBON_TAB_HELP = 6319;
constexpr int32_t IDS_RIBBON_TAB_NETWORK = 6321;
constexpr int32_t IDS_RIBBON_TAB_SERVER = 6322;
constexpr int32_t IDS_RIBBON_TAB_VIEW = 6323;
constexpr int32_t IDS_LOCAL_SERVER_START_FAILED = 6327;
constexpr int32_t IDS_LOCAL_SERVER_STOP_FAILED = 6329;
constexpr int32_t IDS_WAIT_MESSAGE = 6337;
constexpr int32_t IDS_CONNECTION_WILL_CLOSE = 6339;
constexpr int32_t IDS_DATABASE_UNAVAILABLE = 6340;
constexpr int32_t IDS_SERVER_WITHOUT_DATABASE = 6935;
constexpr int32_t IDS_SERVER_STARTED_WITH_ERRORS = 6936;
constexpr int32_t IDS_SERVER_RUNS_WITH_ERRORS = 6937;

// Bitmaps.
constexpr int32_t IDB_TASK_PANEL = 1003;
constexpr int32_t IDB_ICON_INFORMATION = 1054;
constexpr int32_t IDB_ICON_QUESTION = 1055;
constexpr int32_t IDB_ICON_ERROR = 1056;
constexpr int32_t IDB_ICON_WARNING = 1057;
constexpr int32_t IDB_TASK_PANEL_GLYPHS = 1062;
constexpr int32_t IDB_VIEW_HEADER = 1063;
constexpr int32_t IDR_MAINFRAME = 5000;  // the frame's icon and menu; the 20-pixel command images
constexpr int32_t IDB_COMMANDS_SMALL = 5001;  // the 16-pixel command images

// Menus.
constexpr int32_t IDR_QUICK_ACCESS_MENU = 5002;
constexpr int32_t IDR_LIST_HEADER_MENU = 5019;

// Commands. Each has a string of the same id: its description, a line
// feed, its caption.
constexpr int32_t ID_FIND = 4002;
// The gaps in this run are in use: 4017 to 4019, 4021 to 4023, 4025 to 4027 and 4033 to 4036 are
// the list panels' commands. A command number doubles as a string number, so a new one must also
// stay clear of the IDS_ values.
constexpr int32_t ID_SEND_SUPPORT_MAIL = 4003;
constexpr int32_t ID_LOG_IN = 4004;
constexpr int32_t ID_LOG_OUT = 4005;
constexpr int32_t ID_MANAGE_ADMINISTRATORS = 4006;
constexpr int32_t ID_MANAGE_GROUPS = 4010;
constexpr int32_t ID_MANAGE_ITEM_CATEGORIES = 4016;
constexpr int32_t ID_MANAGE_ITEM_PRIORITIES = 4020;
constexpr int32_t ID_MANAGE_ITEM_TYPES = 4024;
constexpr int32_t ID_MANAGE_LOCAL_SERVER = 4028;
constexpr int32_t ID_MANAGE_PRODUCTS = 4032;
constexpr int32_t ID_MANAGE_REMOTE_SERVER = 4037;
constexpr int32_t ID_BACKUP_DATABASE = 4038;
constexpr int32_t ID_DATABASE_INTEGRITY_ANALYSIS = 4039;
constexpr int32_t ID_RESTORE_DATABASE = 4040;
constexpr int32_t ID_MANAGE_USER_ASSIGNMENTS = 4042;
constexpr int32_t ID_MANAGE_USERS = 4043;
constexpr int32_t ID_MANAGE_WORKFLOW = 4049;
constexpr int32_t ID_MANAGE_WORKFLOW_SCHEMAS = 4058;
constexpr int32_t ID_MANAGE_WORKFLOW_STEPS = 4059;
constexpr int32_t ID_MANAGE_WORKFLOW_TRANSITIONS = 4063;
constexpr int32_t ID_PLACE_LOCAL_SERVER_INTO_SERVICE = 4067;
constexpr int32_t ID_REFRESH = 4070;
constexpr int32_t ID_REMOVE_LOCAL_SERVER_FROM_SERVICE = 4071;
constexpr int32_t ID_RESET_VIEW_POSITIONS = 4072;
constexpr int32_t ID_SERVER_PROPERTIES = 4073;
constexpr int32_t ID_GLOBAL_OPTIONS = 4074;
constexpr int32_t ID_SETUP_NETWORK = 4078;
constexpr int32_t ID_CONTEXT_HELP = 4079;
constexpr int32_t ID_ADMINISTRATOR_HELP = 4080;
constexpr int32_t ID_START_LOCAL_SERVER = 4081;
constexpr int32_t ID_STOP_LOCAL_SERVER = 4082;
// These last three lie far outside the 4000 block, so a range test on 4002 to 4082 does not cover
// every command of the frame.
constexpr int32_t ID_APP_ABOUT = 57664;
constexpr int32_t ID_APP_EXIT = 57665;
constexpr int32_t ID_VIEW_STATUS_BAR = 59393;

// Help topics.
constexpr int32_t kHelpTopicAdministrator = 1000;
// Help topics are counted apart from resources and may repeat their numbers: 1029 is both
// kHelpTopicSetupNetwork and the bitmap IDB_PRODUCTS_TOOLBAR_HOT. Pass a topic only where a topic
// is expected.
constexpr int32_t kHelpTopicFrame = 1002;
constexpr int32_t kHelpTopicLogin = 1001;
constexpr int32_t kHelpTopicSetupNetwork = 1029;

// The workflow diagram's step marks: six 16 x 16 images (0 notification
// marker, 1 entry, 2 in progress, 3 resolve, 4 defer, 5 terminal).
constexpr int32_t IDB_WORKFLOW_STEP_ICONS = 1064;
