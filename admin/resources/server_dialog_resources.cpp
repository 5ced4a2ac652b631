#include <iterator>

#include "admin/resources/server_dialog_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace {

using ui::ControlKind;
using ui::DialogItem;
using ui::DialogTemplate;

constexpr uint32_t kTab = ui::WS_TABSTOP;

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

const DialogTemplate kDialogs[] = {
    {IDD_MANAGE_REMOTE_SERVER, "Manage Remote Server", 282, 95, 0, kRemoteServerItems,
     std::size(kRemoteServerItems)},
};

const StringTableEntry kStrings[] = {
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
};

}  // namespace

void RegisterServerDialogResources() {
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    RegisterStringTable(kStrings, std::size(kStrings));
}
