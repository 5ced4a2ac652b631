/*
 * Holds the administrator's dialog layouts, list header menu and main string table as constant
 * arrays, and hands them to the toolkit in one call. RegisterAdminResources registers the arrays
 * of this file first, then calls the register function of each further resource group, then sets
 * the wait dialog's numbers and the bitmap folder. Code that opens a dialog or fetches a string by
 * number depends on that call having run. The three constants at the top translate the shared
 * desktop dialogs' needs into this program's numbers; GetAdminBitmapFolder supplies the folder
 * when the caller names none.
 */
#include "admin/resources/admin_resources.h"

#include <iterator>

#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/frame_command_resources.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/resources/server_window_resource_ids.h"
#include "admin/resources/workflow_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/resources/workflow_editor_resource_ids.h"
#include "foundation/files/folders.h"
#include "foundation/files/program_folders.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;
using ui::DialogTemplate;

// The values are matched to the structure's members by position alone. They are all int32_t
// constants, so exchanging two of them, say the question and error icons, still compiles and shows
// the wrong picture. The extern declaration in the header is what gives this const object external
// linkage; without that include it would be private to this file.
const MessageBoxResources kAdminMessageBox = {
    IDD_MESSAGE_BOX,
    {IDC_MESSAGE_FIRST, IDC_MESSAGE_SECOND, IDC_MESSAGE_THIRD},
    IDB_ICON_WARNING,
    IDB_ICON_INFORMATION,
    IDB_ICON_QUESTION,
    IDB_ICON_ERROR,
    IDS_BUTTON_OK,
    IDS_BUTTON_CANCEL,
    IDS_BUTTON_YES,
    IDS_BUTTON_NO,
};

// Previous stands before Next here, as it does in kFindItems from left to right. Both are plain
// numbers, so a swap would hand each button to the other's member. Both messages have one %s for
// the text searched for.
const FindDialogResources kAdminFindDialog = {
    IDD_FIND_TEXT,    IDC_FIND_TEXT,      IDC_FIND_CASE, IDC_FIND_PREVIOUS, IDC_FIND_NEXT,
    IDS_FIND_NO_MORE, IDS_FIND_NOT_FOUND, 105,           106,
};

// Unlike the two tables above, this one is also handed over here, by RegisterAdminResources. It
// pairs the text control with the message meant for it, so the template and IDS_WAIT_MESSAGE have
// to fit each other in size.
const WaitDialogResources kAdminWaitDialog = {IDD_WAIT_FOR_SERVER, IDC_WAIT_PROGRESS,
                                              IDC_WAIT_TEXT, IDS_WAIT_MESSAGE};

namespace admin_resources {

// Lets the user reach a control with the Tab key; edit styles are added to it with a bitwise or.
// The labels and the progress bar do without it, as they take no input.
constexpr uint32_t kTab = ui::WS_TABSTOP;

// The four numbers after the text are left, top, width and height. A label of height 8 sits 2
// units below the top of its 12-unit edit field, which centres both on one line: 32 + 4 and 30 + 6
// are both 36. The Help button ends at 177 + 50 = 227, leaving a margin of 7 in the width of 234
// given in kDialogs, so moving a control may mean changing that size too. Labels share the id -1
// and cannot be told apart by number.
const DialogItem kSetupNetworkItems[] = {
    {-1, ControlKind::Static,
     "Enter the host name / IP address and port number for the\nKorvane Server computer.", 7, 7,
     220, 18, 0},
    {-1, ControlKind::Static, "Host Name:", 7, 32, 50, 8, 0},
    {IDC_SETUP_HOST, ControlKind::Edit, "", 60, 30, 167, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Port Number:", 7, 50, 50, 8, 0},
    {IDC_SETUP_PORT, ControlKind::Edit, "", 60, 48, 50, 12, kTab | ui::ES_NUMBER},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 67, 70, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 122, 70, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 177, 70, 50, 14, kTab},
};

// The log in button keeps the standard number IDOK under its own caption and is the default
// button, while Setup has a number of its own, so its press can be told from both closing buttons.
// ES_PASSWORD hides what is typed. The right edge is 162 + 48 = 210 and the bottom 48 + 14 = 62,
// which with margins of 7 give the 217 by 69 in kDialogs.
const DialogItem kLoginItems[] = {
    {-1, ControlKind::Static, "User Name:", 7, 9, 50, 8, 0},
    {IDC_LOGIN_USER, ControlKind::Edit, "", 60, 7, 150, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Password:", 7, 27, 50, 8, 0},
    {IDC_LOGIN_PASSWORD, ControlKind::Edit, "", 60, 25, 150, 12,
     kTab | ui::ES_PASSWORD | ui::ES_AUTOHSCROLL},
    {ui::IDOK, ControlKind::DefPushButton, "&Log In", 7, 48, 48, 14, kTab},
    {IDC_LOGIN_SETUP, ControlKind::PushButton, "&Setup...", 58, 48, 48, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 109, 48, 48, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 162, 48, 48, 14, kTab},
};

// There is no IDOK or IDCANCEL button here: the default button is Next, which carries
// IDC_FIND_NEXT. Code that handles this dialog therefore has to act on the find buttons' own
// numbers.
const DialogItem kFindItems[] = {
    {-1, ControlKind::Static, "Find Text:", 7, 9, 40, 8, 0},
    {IDC_FIND_TEXT, ControlKind::Edit, "", 50, 7, 238, 12, kTab | ui::ES_AUTOHSCROLL},
    {IDC_FIND_CASE, ControlKind::CheckBox, "&Case Sensitive", 50, 26, 80, 10, kTab},
    {IDC_FIND_PREVIOUS, ControlKind::PushButton, "Previous", 183, 24, 50, 14, kTab},
    {IDC_FIND_NEXT, ControlKind::DefPushButton, "Next", 238, 24, 50, 14, kTab},
};

// The box sizes itself and places its buttons when it opens.
const DialogItem kMessageBoxItems[] = {
    {IDC_MESSAGE_FIRST, ControlKind::DefPushButton, "&OK", 10, 40, 50, 14, kTab},
    {IDC_MESSAGE_SECOND, ControlKind::PushButton, "&Cancel", 65, 40, 50, 14, kTab},
    {IDC_MESSAGE_THIRD, ControlKind::PushButton, "&Cancel", 120, 40, 50, 14, kTab},
};

// The text control is 22 units high, against 8 for a one-line label, because IDS_WAIT_MESSAGE
// contains a line feed and needs two lines. A longer message would need more height here and a
// lower progress bar, which starts at 35, just below the text's end at 8 + 22 = 30.
const DialogItem kWaitItems[] = {
    {IDC_WAIT_PROGRESS, ControlKind::ProgressBar, "", 11, 35, 198, 14, ui::WS_BORDER},
    {ui::IDCANCEL, ControlKind::PushButton, "&Cancel", 84, 57, 50, 16, kTab},
    {IDC_WAIT_TEXT, ControlKind::Static, "text", 13, 8, 197, 22, 0},
};

// Each entry joins a number, a title and a size to one of the item arrays above, with std::size
// taking the count so that adding a control needs no second edit. The size is not derived and must
// be kept in step by hand. The wait dialog alone passes a window style, WS_CAPTION; the other four
// pass 0.
const DialogTemplate kDialogs[] = {
    {IDD_SETUP_NETWORK, "Setup Network", 234, 91, 0, kSetupNetworkItems,
     std::size(kSetupNetworkItems)},
    {IDD_FIND_TEXT, "Find Text", 295, 45, 0, kFindItems, std::size(kFindItems)},
    {IDD_LOGIN, "Log In to Korvane Server", 217, 69, 0, kLoginItems, std::size(kLoginItems)},
    {IDD_MESSAGE_BOX, "Message", 180, 60, 0, kMessageBoxItems, std::size(kMessageBoxItems)},
    {IDD_WAIT_FOR_SERVER, "Wait for Server Response", 219, 81, ui::WS_CAPTION, kWaitItems,
     std::size(kWaitItems)},
};

// The column header's menu of every list.
const ui::MenuEntry kHeaderMenuEntries[] = {
    {0, 0, "ColumnViewHeaderPopup"}, {1, 9325, "Sort Ascending"}, {1, 9326, "Sort Descending"}};
// In the entries above, the first field is the nesting depth: the title at depth 0 opens a
// sub-menu and the two sort commands at depth 1 belong to it. Code that shows the popup needs that
// sub-menu, not the outer menu.
const ui::MenuResource kMenus[] = {
    {IDR_LIST_HEADER_MENU, kHeaderMenuEntries, std::size(kHeaderMenuEntries)}};

// Texts with more than one placeholder do not agree on order. IDS_ALREADY_LOGGED_IN takes the
// administrator and then the server, while IDS_LOGIN_NO_SERVER takes the server and then the user
// name; both are %s, so a mix-up gives a wrong sentence and no error. IDS_CONNECTION_WILL_CLOSE
// takes a host text and then a number for %ld. Changing a placeholder means changing the code that
// formats it. Long texts are adjacent literals that the compiler joins, so the space between two
// pieces must stand inside one of them.
const StringTableEntry kStrings[] = {
    {IDS_OPTIONS_FILE, "KorvaneAdministrator.cfg"},
    {IDS_CONNECTION_LOST, "The network connection with the Korvane Server closed unexpectedly."},
    {IDS_GROUP_ITEM_DATA, "Item Data Definition"},
    {IDS_FIND_NO_MORE, "No more occurrences of '%s' were found."},
    {IDS_FIND_NOT_FOUND, "The text '%s' was not found."},
    {IDS_HELP_FILE, "KVAdministrator.chm"},
    {IDS_HELP_PAGE_MISSING, "The help page '%s' could not be opened."},
    {IDS_RECORD_CHANGED_ELSEWHERE,
     "Another administrator changed '%s' after you began editing it, and your changes would "
     "overwrite theirs. Nothing was saved.\n\nDo you want to load the stored version? Your "
     "changes to it will be lost."},
    {IDS_RECORD_DELETED_ELSEWHERE,
     "Another administrator deleted '%s' after you began editing it. Nothing was saved."},
    {IDS_ALREADY_LOGGED_IN, "The administrator '%s' is already logged in to '%s'."},
    {IDS_LOGIN_INCORRECT, "The user name and/or password were incorrect to log into '%s'."},
    {IDS_LOGIN_INCORRECT_CAPS_LOCK,
     "The user name and/or password were incorrect to log into '%s'.\n\nThe name and password "
     "are case sensitive and your caps lock key is on.\nYou may wish to turn caps lock off and "
     "try again."},
    {IDS_LOGIN_NO_SERVER,
     "Unable to log into the Korvane Server %s with user name %s.\n\nMake sure the Korvane "
     "Server is installed and running."},
    {IDS_NOT_LOGGED_IN, "You are not logged in to the Korvane Server."},
    {IDS_SELECT_LOG_IN, "Select Log In to log into the Korvane Server."},
    {IDS_SELECT_PLACE_INTO_SERVICE, "Select Place Local Korvane Server Into Service"},
    {IDS_OR, "or"},
    {IDS_NO_LOCAL_SERVER_PROGRAM, "There is no Korvane Server program on this computer to place into service."},
    {IDS_SELECT_SETUP_NETWORK, "Select Setup Network to specify the address of the Korvane Server"},
    {IDS_ON_ANOTHER_COMPUTER, "on another computer and then"},
    {IDS_SELECT_LOG_IN_TO_SERVER, "Select Log In to log into the server."},
    {IDS_SELECT_START_LOCAL_SERVER, "Select Start Local Korvane Server then log into the server."},
    {IDS_GROUP_PRODUCTS, "Manage Products\nManage product definitions"},
    {IDS_GROUP_USERS, "Manage Users and Security\nManage users, user security, and administrators"},
    {IDS_GROUP_WORKFLOW, "Manage Workflow\nManage workflows and schemas"},
    {IDS_BUTTON_CANCEL, "&Cancel"},
    {IDS_BUTTON_NO, "&No"},
    {IDS_BUTTON_OK, "&OK"},
    {IDS_BUTTON_YES, "&Yes"},
    {IDS_PROGRAM_CAPTION, "Korvane Administrator"},
    {IDS_GROUP_SERVER,
     "Server and Database Properties\nDisplay server properties and manage database fields"},
    {IDS_SERVER_PANE, "Korvane Server: %s"},
    {IDS_LOGGING_IN, "Logging into server..."},
    {IDS_LOGGING_OUT, "Logging out of server..."},
    {IDS_NOT_LOGGED_IN_PANE, "<Not Logged In>"},
    {IDS_ADMINISTRATOR_PANE, "Administrator: %s"},
    {IDS_WAIT_MESSAGE,
     "The server has not responded yet. You can continue to wait\nor press Cancel to cancel the "
     "operation."},
    {IDS_CONNECTION_WILL_CLOSE,
     "Your current connection with %s:%ld will be closed.\n\nDo you want to continue?"},
    {IDS_DATABASE_UNAVAILABLE,
     "The last Korvane database backup or integrity analysis process failed.\n\nThe database is "
     "not available to clients at this time.\n\nGo to the Server / Backup Database dialog and "
     "review the last logged backup or integrity analysis result. If the issue cannot be "
     "resolved directly a restoration of a previous database backup may need to be performed. "
     "Consult the Korvane Administrator help for more information."},
    {IDS_SERVER_WITHOUT_DATABASE,
     "The Korvane Server runs without a database: log-ins work, but every request for its "
     "data fails until the cause is mended and the server is started again.\n\nThe server "
     "says:\n%s"},
    {IDS_SERVER_STARTED_WITH_ERRORS,
     "The Korvane Server was placed into service and runs, but it reported errors as it "
     "started; what they name will not work until they are mended.\n\nThe server says:\n%s"},
    {IDS_SERVER_RUNS_WITH_ERRORS,
     "The Korvane Server runs, but it reported errors as it started; what they name will not "
     "work until they are mended.\n\nThe server says:\n%s"},
    // Commands: the description, a line feed, the caption.
    {ID_FIND, "Find text in the list\nFind"},
    {ID_LOG_IN, "Log in to the Korvane Server\nLog In"},
    {ID_LOG_OUT, "Log out of the Korvane Server\nLog Out"},
    {ID_MANAGE_ADMINISTRATORS, "Manage the administrator accounts\nManage Administrators"},
    {ID_MANAGE_GROUPS, "Manage the security groups and their policies\nManage Security Groups"},
    {ID_MANAGE_ITEM_CATEGORIES, "Manage the item categories\nManage Item Categories"},
    {ID_MANAGE_ITEM_PRIORITIES, "Manage the item priorities\nManage Item Priorities"},
    {ID_MANAGE_ITEM_TYPES, "Manage the item types\nManage Item Types"},
    {ID_MANAGE_PRODUCTS, "Manage the product definitions\nManage Products"},
    {ID_MANAGE_USERS, "Manage the users\nManage Users"},
    {ID_MANAGE_WORKFLOW, "Manage the workflows\nManage Workflow"},
    {ID_MANAGE_WORKFLOW_SCHEMAS, "Manage the workflow schemas\nManage Workflow Schemas"},
    {ID_MANAGE_WORKFLOW_STEPS, "Manage the workflow steps\nManage Workflow Steps"},
    {ID_MANAGE_WORKFLOW_TRANSITIONS, "Manage the workflow transitions\nManage Workflow Transitions"},
    {ID_PLACE_LOCAL_SERVER_INTO_SERVICE,
     "Place the locally installed Korvane Server into service\nPlace Local Korvane Server Into "
     "Service"},
    {ID_SERVER_PROPERTIES, "Display the server's properties\nDisplay Server Properties"},
    {ID_SETUP_NETWORK,
     "Setup network connection information to communicate with the Korvane Server\nSetup "
     "Network"},
    {ID_START_LOCAL_SERVER,
     "Start the Korvane Server installed on the local computer\nStart Local Korvane Server"},
};

}  // namespace admin_resources

// Tries the installed place first, so a bitmaps folder next to the program wins even in a build
// that knows its source tree. No separator is added before "bitmaps/", so the folder from
// GetProgramDataFolder has to end in one already.
CBrixString GetAdminBitmapFolder() {
    CBrixString beside = GetProgramDataFolder(kAdministratorDataName);
    beside.AppendAnsi("bitmaps/");
    if (PathExists(beside)) {
        return beside;
    }
#ifdef KORVANE_ADMIN_BITMAP_SOURCE
    // Fixed at compile time and returned as it stands, without a test that the folder exists on
    // this computer.
    return CBrixString(KORVANE_ADMIN_BITMAP_SOURCE);
#else
    // Without a source folder to fall back on, the result is the expected path even though nothing
    // was found there. The caller cannot tell this from success and gets a path it can name in a
    // message.
    return beside;
#endif
}

// Run this before the first window, dialog or string of the administrator is needed. The arrays
// have static storage, so their addresses stay valid for the whole run whatever the registries do
// with them. The using directive is confined to this function because the frame's resources also
// have arrays called kStrings and kMenus in a namespace of their own.
void RegisterAdminResources(const CBrixString& bitmap_folder) {
    using namespace admin_resources;
    // The wait dialog shows the administrator's own template and text
    // (kAdminWaitDialog), so the toolkit's are not registered.
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    ui::Resources::RegisterMenus(kMenus, std::size(kMenus));
    RegisterStringTable(kStrings, std::size(kStrings));
    RegisterServerDialogResources();
    // Command texts are split between two tables. Find and Log In are in kStrings above, but
    // Refresh, Exit and the database commands get theirs from this call, as do the ribbon
    // captions, the frame menu and the quick access menu.
    RegisterFrameCommandResources();
    RegisterServerWindowResources();
    RegisterListPanelResources();
    RegisterWorkflowResources();
    RegisterUserResources();
    RegisterWorkflowEditorResources();
    // The setting belongs to the class, not to one dialog object, so it is made once here for the
    // program. The message box and find tables are not set this way; they are reached through the
    // header.
    CWaitForServerResponseDialog::SetResources(kAdminWaitDialog);
    // A folder given by the caller is used unchanged and unchecked. GetAdminBitmapFolder runs only
    // for an empty argument, so the search on disk is skipped when a folder is named.
    ui::Resources::SetBitmapFolder(bitmap_folder.IsEmpty() ? GetAdminBitmapFolder()
                                                           : bitmap_folder);
}
