/*
 * Describes the two dialogs that manage a Korvane server, one for the local computer and one for a
 * remote address, together with their messages. The item tables fix the layout, kDialogs binds
 * each to its template id, and kStrings holds the texts by number. RegisterServerDialogResources
 * must run before either dialog or any of these strings is looked up.
 */
#include <iterator>

#include "admin/resources/server_dialog_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace server_dialog_resources {

using ui::ControlKind;
using ui::DialogItem;
using ui::DialogTemplate;

// Added to the fields and buttons; labels and group boxes pass 0, so the Tab key skips them.
constexpr uint32_t kTab = ui::WS_TABSTOP;

// Connect is the default button, so Enter in the address field stands for Connect rather than for
// closing the dialog. The Close button carries IDCANCEL, the id that Escape also sends in a
// standard dialog. The group box has an id of its own, unlike the address label with its -1, so
// its caption can be changed while the dialog is open.
const DialogItem kRemoteServerItems[] = {
    {-1, ControlKind::Static, "Remote Server Address:", 7, 9, 80, 8, 0},
    {IDC_REMOTE_ADDRESS, ControlKind::Edit, "", 90, 7, 130, 12, kTab | ui::ES_AUTOHSCROLL},
    {IDC_REMOTE_CONNECT, ControlKind::DefPushButton, "&Connect", 225, 6, 50, 14, kTab},
    {IDC_REMOTE_GROUP, ControlKind::GroupBox, "Remote Korvane Server", 7, 28, 268, 38, 0},
    {IDC_REMOTE_START, ControlKind::PushButton, "&Start", 17, 43, 50, 14, kTab},
    {IDC_REMOTE_STOP, ControlKind::PushButton, "Sto&p", 72, 43, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Close", 170, 74, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 225, 74, 50, 14, kTab},
};

// An outer group box spans 7 to 307 and the three inner ones 15 to 299. Rows inside them are 16
// units apart, and an edit field sits two units above its label so that the texts line up: label
// at 35, field at 33. A row added to one box means making it taller and moving everything below
// it. ES_NUMBER on the ports limits typing to digits but not the value, so 70000 can still be
// typed and the range needs a check of its own.
const DialogItem kLocalServerItems[] = {
    {IDC_LOCAL_GROUP, ControlKind::GroupBox, "Local Korvane Server", 7, 7, 300, 262, 0},
    {IDC_LOCAL_NETWORK_GROUP, ControlKind::GroupBox, "Korvane Server Network Information", 15,
     20, 284, 62, 0},
    {-1, ControlKind::Static, "Server Address:", 23, 35, 70, 8, 0},
    {IDC_LOCAL_ADDRESS, ControlKind::Edit, "", 100, 33, 190, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Client Port:", 23, 51, 70, 8, 0},
    {IDC_LOCAL_CLIENT_PORT, ControlKind::Edit, "", 100, 49, 50, 12, kTab | ui::ES_NUMBER},
    {-1, ControlKind::Static, "Administrator Port:", 23, 67, 70, 8, 0},
    {IDC_LOCAL_ADMIN_PORT, ControlKind::Edit, "", 100, 65, 50, 12, kTab | ui::ES_NUMBER},
    {IDC_LOCAL_FOLDER_GROUP, ControlKind::GroupBox, "Database Folder", 15, 86, 284, 34, 0},
    {-1, ControlKind::Static, "Database Folder:", 23, 101, 70, 8, 0},
    {IDC_LOCAL_FOLDER, ControlKind::Edit, "", 100, 99, 170, 12, kTab | ui::ES_AUTOHSCROLL},
    {IDC_LOCAL_BROWSE, ControlKind::PushButton, "...", 274, 98, 16, 14, kTab},
    {IDC_LOCAL_MAIL_GROUP, ControlKind::GroupBox, "E-Mail Server Connection Information", 15,
     124, 284, 94, 0},
    {-1, ControlKind::Static, "SMTP Server:", 23, 139, 70, 8, 0},
    {IDC_LOCAL_SMTP_SERVER, ControlKind::Edit, "", 100, 137, 190, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "User Name:", 23, 155, 70, 8, 0},
    {IDC_LOCAL_SMTP_USER, ControlKind::Edit, "", 100, 153, 190, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "User Password:", 23, 171, 70, 8, 0},
    {IDC_LOCAL_SMTP_PASSWORD, ControlKind::Edit, "", 100, 169, 190, 12,
     kTab | ui::ES_PASSWORD | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "SMTP Domain:", 23, 187, 70, 8, 0},
    {IDC_LOCAL_SMTP_DOMAIN, ControlKind::Edit, "", 100, 185, 190, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Send User:", 23, 203, 70, 8, 0},
    {IDC_LOCAL_SEND_USER, ControlKind::Edit, "", 100, 201, 190, 12, kTab | ui::ES_AUTOHSCROLL},
    {IDC_LOCAL_START, ControlKind::PushButton, "&Start", 15, 226, 50, 14, kTab},
    {IDC_LOCAL_STOP, ControlKind::PushButton, "Sto&p", 70, 226, 50, 14, kTab},
    {IDC_LOCAL_PLACE, ControlKind::PushButton, "&Place into Service", 125, 226, 80, 14, kTab},
    {IDC_LOCAL_REMOVE, ControlKind::PushButton, "&Remove from Service", 210, 226, 89, 14, kTab},
    {IDC_LOCAL_UPDATE, ControlKind::PushButton, "&Update", 249, 246, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Close", 202, 276, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 257, 276, 50, 14, kTab},
};

// Both sizes leave 7 units beyond the last button. For the local dialog, Help ends at 257 + 50 =
// 307 across and 276 + 14 = 290 down, which gives 314 by 297; when buttons move, these numbers
// have to follow.
const DialogTemplate kDialogs[] = {
    {IDD_MANAGE_LOCAL_SERVER, "Manage Local Server", 314, 297, 0, kLocalServerItems,
     std::size(kLocalServerItems)},
    {IDD_MANAGE_REMOTE_SERVER, "Manage Remote Server", 282, 95, 0, kRemoteServerItems,
     std::size(kRemoteServerItems)},
};

// The number and order of the '%s' arguments are a contract with the callers.
// IDS_FOLDER_NOT_PERMITTED takes the refused folder first and the permitted one second.
// IDS_SERVICE_CAPTION joins a server name and a state: with IDS_REMOTE_SERVER and
// IDS_SERVICE_RUNNING it gives "Remote Korvane Server (Running)". Long texts are split into
// adjacent literals that the compiler joins without a space, so the blank before a closing quote
// has to stay.
const StringTableEntry kStrings[] = {
    {IDS_CONFIGURATION_NOT_APPLIED,
     "The Korvane Server configuration has been changed and not applied.\n\nDo you want to "
     "apply those changes?"},
    {IDS_FOLDER_IN_INSTALLATION,
     "The folder '%s' is contained in the Korvane installation folder and cannot be used."},
    {IDS_FOLDER_NOT_PERMITTED,
     "The folder '%s' cannot be used: the Korvane Server uses only folders inside '%s'."},
    {IDS_BROWSE_DATABASE_FOLDER, "Browse for Database Folder"},
    {IDS_LOCAL_SERVER, "Local Korvane Server"},
    {IDS_LOCAL_ADDRESS_NOT_VALID, "The server address '%s' is not valid."},
    {IDS_LOCAL_PORT_NOT_VALID,
     "The port number '%s' is not valid. Enter a number from 2 to 65534."},
    {IDS_LOCAL_FOLDER_EMPTY, "Enter the folder of the Korvane database."},
    {IDS_CONFIGURATION_WRITE_FAILED,
     "The Korvane Server configuration file '%s' could not be written. The changes were not "
     "applied."},
    {IDS_LOGGED_IN_TO_LOCAL_SERVER,
     "You are currently logged in to the locally running Korvane Server.\nYou will be logged "
     "out of the server.\n\nDo you want to continue?"},
    {IDS_PLACE_INTO_SERVICE_FAILED,
     "The local Korvane Server could not be placed into service and started."},
    {IDS_REMOVE_FROM_SERVICE_FAILED, "The Korvane Server did not stop in the allotted time."},
    {IDS_REMOTE_SERVER, "Remote Korvane Server"},
    {IDS_REMOTE_IS_THIS_COMPUTER,
     "The address '%s' is the local computer address.\n\nUse the Manage Local Server dialog to "
     "manage the local Korvane server."},
    {IDS_REMOTE_NOT_VALID, "The server address '%s' is not valid."},
    {IDS_REMOTE_NOT_AVAILABLE, "The server '%s' is not available."},
    {IDS_SERVICE_NOT_IN_SERVICE, "Not In Service"},
    {IDS_SERVICE_NOT_RUNNING, "Not Running"},
    {IDS_SERVICE_RUNNING, "Running"},
    {IDS_SERVICE_CAPTION, "%s (%s)"},
    {IDS_SERVER_START_FAILED, "The server failed to start."},
    {IDS_SERVER_STOP_FAILED, "The server failed to stop."},
    {IDS_SERVER_ALREADY_STOPPED, "The server was not running: it had already stopped."},
};

}  // namespace server_dialog_resources

// Registers two tables only, since these dialogs bring no menu or tool bar. The arrays have static
// storage and outlive the call.
void RegisterServerDialogResources() {
    using namespace server_dialog_resources;
    // Each template row carries the pointer to its items, so the item tables need no call of their
    // own.
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    RegisterStringTable(kStrings, std::size(kStrings));
}
