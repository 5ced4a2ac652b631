/*
 * Supplies the frame's texts and menus and turns key presses into commands.
 * RegisterFrameCommandResources passes the string and menu tables to the registries and is called
 * from RegisterAdminResources, after that function has registered its own tables. The key table
 * takes no part in registration: FindAdminAccelerator reads it directly, so it works at any time.
 * Strings, menus and keys are tied together only by command numbers, so a new command usually
 * needs an entry in more than one of the tables.
 */
#include "admin/resources/frame_command_resources.h"

#include <iterator>

#include "admin/resources/admin_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/resources.h"

namespace frame_command_resources {

// Commands whose description and caption are alike, such as Backup Database, still spell out both
// around the line feed, so that splitting at the line feed yields a caption for each command.
// Ribbon captions and messages are single texts and must not be split.
const StringTableEntry kStrings[] = {
    // Commands: the description, a line feed, the caption.
    {ID_SEND_SUPPORT_MAIL,
     "Send an e-mail message to Customer Support\nSend E-mail Message to Customer Support"},
    {ID_MANAGE_LOCAL_SERVER,
     "Manage the Korvane Server installed on the local computer\nManage Local Server"},
    {ID_MANAGE_REMOTE_SERVER,
     "Manage the Korvane Server installed on a remote computer\nManage Remote Server"},
    {ID_BACKUP_DATABASE, "Backup Database\nBackup Database"},
    {ID_DATABASE_INTEGRITY_ANALYSIS,
     "Database Integrity Analysis\nDatabase Integrity Analysis"},
    {ID_RESTORE_DATABASE, "Restore Database\nRestore Database"},
    {ID_MANAGE_USER_ASSIGNMENTS, "Manage User Assignments\nManage User Assignments"},
    {ID_REFRESH, "Refresh the display\nRefresh"},
    {ID_REMOVE_LOCAL_SERVER_FROM_SERVICE,
     "Remove the locally installed Korvane Server from service\nRemove Local Korvane Server "
     "From Service"},
    {ID_RESET_VIEW_POSITIONS,
     "Reset all view window positions to defaults\nReset View Positions to Defaults"},
    {ID_GLOBAL_OPTIONS, "Set global system options\nGlobal Options"},
    {ID_CONTEXT_HELP, "Help\nHelp"},
    {ID_ADMINISTRATOR_HELP, "Show help for the Korvane Administrator\nKorvane Administrator Help"},
    {ID_STOP_LOCAL_SERVER,
     "Stop the currently running Korvane Server on the local computer\nStop Locally Running "
     "Korvane Server"},
    {ID_APP_ABOUT, "Show information about the Korvane Administrator\nAbout Korvane Administrator"},
    {ID_APP_EXIT, "Exit Korvane Administrator\nExit"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle Status Bar"},
    // The ribbon's tabs and groups.
    {IDS_RIBBON_TAB_SERVER, "&Server"},
    {IDS_RIBBON_TAB_NETWORK, "&Network"},
    {IDS_RIBBON_TAB_VIEW, "&View"},
    {IDS_RIBBON_TAB_HELP, "&Help"},
    {IDS_RIBBON_GROUP_START_STOP, "Start and Stop Server"},
    {IDS_RIBBON_GROUP_MANAGE_SERVER, "Manage Server"},
    {IDS_RIBBON_GROUP_LOGIN, "&Login"},
    {IDS_RIBBON_GROUP_SETUP, "&Setup"},
    {IDS_RIBBON_GROUP_VIEW, "&View"},
    {IDS_RIBBON_GROUP_HELP, "&Help"},
    // What the commands say.
    {IDS_RESET_VIEW_POSITIONS,
     "Are you sure you want to reset all view window positions to their default locations?"},
    {IDS_LOG_OUT_FAILED, "The Korvane Server log out failed."},
    {IDS_PLACING_INTO_SERVICE, "Placing local servers into service..."},
    {IDS_REMOVING_FROM_SERVICE, "Removing local servers from service..."},
    {IDS_STARTING_LOCAL_SERVER, "Starting local Korvane Server..."},
    {IDS_STOPPING_LOCAL_SERVER, "Stopping local Korvane Server..."},
    {IDS_STOP_WHILE_LOGGED_IN,
     "You are currently logged in to the locally running Korvane Server.\nYou will be logged "
     "out of the server.\n\nDo you want to continue?"},
    {IDS_LOCAL_SERVER_START_FAILED, "One or more of the local servers failed to start."},
    {IDS_LOCAL_SERVER_STOP_FAILED, "One or more of the local servers failed to stop."},
};

// The frame's own menu: the ribbon stands in for the rest.
const ui::MenuEntry kFrameMenuEntries[] = {
    {0, ID_APP_EXIT, "E&xit"},
};

// An entry with number 0 and no text is a separator. The part after a tab is only display text:
// Ctrl+L and Ctrl+O work because kAdminAccelerators maps them to ID_LOG_IN and ID_GLOBAL_OPTIONS,
// so a changed key has to be changed in both places. All entries are at depth 0, which makes this
// a flat menu without sub-menus.
const ui::MenuEntry kQuickAccessMenuEntries[] = {
    {0, ID_LOG_IN, "Log &In...\tCtrl+L"},
    {0, ID_LOG_OUT, "Log &Out"},
    {0, 0, nullptr},
    {0, ID_BACKUP_DATABASE, "Backup Database..."},
    {0, ID_RESTORE_DATABASE, "Restore Database..."},
    {0, ID_DATABASE_INTEGRITY_ANALYSIS, "Database Integrity Analysis..."},
    {0, 0, nullptr},
    {0, ID_MANAGE_LOCAL_SERVER, "Manage &Local Server..."},
    {0, ID_MANAGE_REMOTE_SERVER, "Manage &Remote Server..."},
    {0, 0, nullptr},
    {0, ID_START_LOCAL_SERVER, "&Start Local Server"},
    {0, ID_STOP_LOCAL_SERVER, "Sto&p Local Server"},
    {0, 0, nullptr},
    {0, ID_PLACE_LOCAL_SERVER_INTO_SERVICE, "&Place Local Server into Service"},
    {0, ID_REMOVE_LOCAL_SERVER_FROM_SERVICE, "&Remove Local Server from Service"},
    {0, 0, nullptr},
    {0, ID_SETUP_NETWORK, "&Setup Network..."},
    {0, 0, nullptr},
    {0, ID_GLOBAL_OPTIONS, "Global &Options...\tCtrl+O"},
    {0, 0, nullptr},
    {0, ID_APP_EXIT, "E&xit"},
};

// The number 5000 also stands for the frame's icon and command images, so the menu is found by
// number and kind together.
const ui::MenuResource kMenus[] = {
    {IDR_MAINFRAME, kFrameMenuEntries, std::size(kFrameMenuEntries)},
    {IDR_QUICK_ACCESS_MENU, kQuickAccessMenuEntries, std::size(kQuickAccessMenuEntries)},
};

}  // namespace frame_command_resources

// Letters are written as capitals because the virtual key code of a letter key is its capital's
// character code, with or without Shift. A lower-case 'l' here would be a different key code and
// Ctrl+L would stop working.
const CAdminAccelerator kAdminAccelerators[] = {
    {'A', ui::KEY_CONTROL, ID_MANAGE_ADMINISTRATORS},
    {'L', ui::KEY_CONTROL, ID_LOG_IN},
    {'G', ui::KEY_CONTROL, ID_MANAGE_GROUPS},
    {'U', ui::KEY_CONTROL, ID_MANAGE_USERS},
    {'O', ui::KEY_CONTROL, ID_GLOBAL_OPTIONS},
    {ui::VK_F1, 0, ID_CONTEXT_HELP},
};
// The header declares the array without a length, so other files cannot apply std::size or a range
// loop to it and need this count, now 6. It is computed here, where the length is known, and
// follows the table by itself.
const int32_t kAdminAcceleratorCount = static_cast<int32_t>(std::size(kAdminAccelerators));

// Searches from the top and returns the first match, so a second entry for the same key and
// modifiers would have no effect. For L with Ctrl it passes over the entry for A and returns
// ID_LOG_IN, 4004.
int32_t FindAdminAccelerator(const ui::KeyMessage& key) {
    for (const CAdminAccelerator& accelerator : kAdminAccelerators) {
        // The modifiers are compared as a whole, not tested bit by bit. Ctrl+Shift+L is thus no
        // log in, and F1 counts only when no modifier is held.
        if (accelerator.key == key.key && accelerator.modifiers == key.modifiers) {
            return accelerator.command;
        }
    }
    // Zero can mean "no command" because no entry of the table has that number; a command numbered
    // 0 would look like an unknown key.
    return 0;
}

void RegisterFrameCommandResources() {
    using namespace frame_command_resources;
    // Both names mean the arrays of this file's namespace, not those of the same name in
    // admin_resources.cpp.
    RegisterStringTable(kStrings, std::size(kStrings));
    ui::Resources::RegisterMenus(kMenus, std::size(kMenus));
}
