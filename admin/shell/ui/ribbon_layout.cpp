/*
 * Holds the data that the main frame turns into its ribbon, quick access bar and command icons.
 * The frame walks the rows in order, so their order here is the order in which tabs, groups and
 * commands are added. The counts come from std::size, so a new row needs no other change to be
 * picked up.
 */
#include "admin/shell/ui/ribbon_layout.h"

#include <iterator>

#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/administrator_options.h"

// The flag beside a command is begin_group. In the first group, Start carries it and so sets
// itself and Stop apart from the two service commands before them. ID_VIEW_STATUS_BAR becomes a
// check box in BuildRibbon and is the one command here without an entry in kCommandImageOrder.
const CRibbonTab kRibbonTabs[] = {
    {IDS_RIBBON_TAB_SERVER,
     {{IDS_RIBBON_GROUP_START_STOP,
       {{ID_PLACE_LOCAL_SERVER_INTO_SERVICE, false},
        {ID_REMOVE_LOCAL_SERVER_FROM_SERVICE, false},
        {ID_START_LOCAL_SERVER, true},
        {ID_STOP_LOCAL_SERVER, false}}},
      {IDS_RIBBON_GROUP_MANAGE_SERVER,
       {{ID_MANAGE_LOCAL_SERVER, false},
        {ID_MANAGE_REMOTE_SERVER, false},
        {ID_BACKUP_DATABASE, false},
        {ID_RESTORE_DATABASE, false},
        {ID_DATABASE_INTEGRITY_ANALYSIS, false},
        {ID_MANAGE_USER_ASSIGNMENTS, false}}}}},
    {IDS_RIBBON_TAB_NETWORK,
     {{IDS_RIBBON_GROUP_LOGIN, {{ID_LOG_IN, false}, {ID_LOG_OUT, false}}},
      {IDS_RIBBON_GROUP_SETUP, {{ID_SETUP_NETWORK, false}, {ID_GLOBAL_OPTIONS, false}}}}},
    {IDS_RIBBON_TAB_VIEW,
     {{IDS_RIBBON_GROUP_VIEW,
       {{ID_REFRESH, false}, {ID_VIEW_STATUS_BAR, false}, {ID_RESET_VIEW_POSITIONS, false}}}}},
    {IDS_RIBBON_TAB_HELP,
     {{IDS_RIBBON_GROUP_HELP,
       {{ID_ADMINISTRATOR_HELP, false}, {ID_SEND_SUPPORT_MAIL, false}, {ID_APP_ABOUT, false}}}}},
};
const int32_t kRibbonTabCount = static_cast<int32_t>(std::size(kRibbonTabs));

// Each row gives the command, begin_group, hidden and the option that stores its visibility. Rows
// marked hidden, such as ID_MANAGE_REMOTE_SERVER, start out of sight until a stored choice shows
// them. Each row needs an option id of its own, or two commands would overwrite each other's
// choice.
const CQuickAccessCommand kQuickAccessCommands[] = {
    {ID_LOG_IN, false, false, kAdminOptionQuickAccessLogIn},
    {ID_LOG_OUT, false, false, kAdminOptionQuickAccessLogOut},
    {ID_MANAGE_LOCAL_SERVER, true, false, kAdminOptionQuickAccessManageLocalServer},
    {ID_MANAGE_REMOTE_SERVER, false, true, kAdminOptionQuickAccessManageRemoteServer},
    {ID_START_LOCAL_SERVER, true, false, kAdminOptionQuickAccessStartLocalServer},
    {ID_STOP_LOCAL_SERVER, false, false, kAdminOptionQuickAccessStopLocalServer},
    {ID_PLACE_LOCAL_SERVER_INTO_SERVICE, true, false, kAdminOptionQuickAccessPlaceIntoService},
    {ID_REMOVE_LOCAL_SERVER_FROM_SERVICE, false, false,
     kAdminOptionQuickAccessRemoveFromService},
    {ID_GLOBAL_OPTIONS, false, true, kAdminOptionQuickAccessGlobalOptions},
    {ID_SETUP_NETWORK, false, true, kAdminOptionQuickAccessSetupNetwork},
    {ID_ADMINISTRATOR_HELP, false, true, kAdminOptionQuickAccessHelp},
};
const int32_t kQuickAccessCommandCount = static_cast<int32_t>(std::size(kQuickAccessCommands));

// The position in this list ties a command to its picture: ID_LOG_IN is at 0,
// ID_MANAGE_LOCAL_SERVER at 3. The large and the small images are both set with this list, so they
// must follow the same order. Entries that neither table above uses, such as ID_MANAGE_USERS,
// still hold their place; removing one would shift every later command to another picture.
const int32_t kCommandImageOrder[] = {
    ID_LOG_IN,
    ID_LOG_OUT,
    ID_MANAGE_USERS,
    ID_MANAGE_LOCAL_SERVER,
    ID_MANAGE_REMOTE_SERVER,
    ID_START_LOCAL_SERVER,
    ID_STOP_LOCAL_SERVER,
    ID_ADMINISTRATOR_HELP,
    ID_MANAGE_ADMINISTRATORS,
    ID_MANAGE_GROUPS,
    ID_GLOBAL_OPTIONS,
    ID_REFRESH,
    ID_PLACE_LOCAL_SERVER_INTO_SERVICE,
    ID_REMOVE_LOCAL_SERVER_FROM_SERVICE,
    ID_SEND_SUPPORT_MAIL,
    ID_APP_ABOUT,
    ID_SETUP_NETWORK,
    ID_RESET_VIEW_POSITIONS,
    ID_BACKUP_DATABASE,
    ID_RESTORE_DATABASE,
    ID_DATABASE_INTEGRITY_ANALYSIS,
    ID_MANAGE_USER_ASSIGNMENTS,
};
const int32_t kCommandImageCount = static_cast<int32_t>(std::size(kCommandImageOrder));
