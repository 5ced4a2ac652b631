/*
 * Holds the client's frame-level texts, menu and key table, and gathers the registration of the
 * client's resource groups into one call. RegisterClientResources hands over the toolkit's
 * resources, then the tables here, then those of each feature, and last sets the folder the
 * bitmaps are read from. The tables are constant arrays with static storage, tied together by the
 * numbers in client_resource_ids.h. The key lookup and the folder search keep no state and do not
 * depend on the registration having run.
 */
#include "client/resources/client_resources.h"

#include <iterator>

#include "desktop/pdf/pdf_filter_strings.h"
#include "client/resources/chart_panel_resources.h"
#include "client/resources/client_list_resources.h"
#include "client/resources/client_resource_ids.h"
#include "client/resources/comment_resources.h"
#include "client/resources/conversation_panel_resources.h"
#include "client/resources/conversation_resources.h"
#include "client/resources/conversation_search_resources.h"
#include "client/resources/dashboard_resources.h"
#include "client/resources/filter_header_resources.h"
#include "client/resources/item_command_resources.h"
#include "client/resources/item_detail_resources.h"
#include "client/resources/item_dialog_resources.h"
#include "client/resources/item_field_dialog_resources.h"
#include "client/resources/item_filter_resources.h"
#include "client/resources/item_save_resources.h"
#include "client/resources/item_view_resources.h"
#include "client/resources/item_watch_resources.h"
#include "client/resources/main_frame_resources.h"
#include "client/resources/manage_items_resources.h"
#include "client/resources/message_inbox_resources.h"
#include "client/resources/planning_resources.h"
#include "client/resources/question_resources.h"
#include "client/resources/shell_dialog_resources.h"
#include "client/resources/text_editor/text_editor_resources.h"
#include "client/resources/topic_sharing_resources.h"
#include "client/resources/sprint_board_resources.h"
#include "desktop/ui/toolkit_resources.h"
#include "foundation/files/folders.h"
#include "foundation/files/program_folders.h"
#include "foundation/text/string_table.h"
#include "platform/ui/resources.h"

namespace client_resources {

// A command's row has its caption before "\n" and its tooltip after it, with "&" marking the
// mnemonic letter. Rows with %s are format strings, so a changed text must keep the same
// placeholder.
const StringTableEntry kStrings[] = {
    {kClientFrameResource, "Korvane Client"},
    // The help pages: a folder of HTML files named by topic.
    {kStringHelpFolder, "KVClientHelp"},
    {kStringHelpPageMissing, "The help page '%s' could not be opened."},
    {kStringServerStatus, "Korvane Server: %s"},
    {kStringNotLoggedInStatus, "<Not Logged In>"},
    {kStringUserStatus, "User: %s"},
    {kStringNotLoggedIn, "You are not logged in to the Korvane Server."},
    {kStringSelectLogIn, "Select Log In to log into the Korvane Server."},
    {kCommandLogIn, "Log &In\nLog in to the Korvane Server"},
    {kCommandLogOut, "Log &Out\nLog out of the Korvane Server"},
    {kCommandHelp, "&Help\nOpen the help"},
    {kCommandExit, "E&xit\nClose Korvane Client"},
};

// The one-item menu the ribbon replaces.
const ui::MenuEntry kFrameMenuEntries[] = {
    {0, 0, "&File"},
    {1, kCommandExit, "E&xit"},
};
// The menu goes by 25005, the number that also finds the title in kStrings; the two do not clash
// because strings and menus are registered in separate tables.
const ui::MenuResource kMenus[] = {
    {kClientFrameResource, kFrameMenuEntries, std::size(kFrameMenuEntries)},
};

}  // namespace client_resources

const CClientAccelerator kClientAccelerators[] = {
    {'L', ui::KEY_CONTROL, kCommandLogIn},
    {ui::VK_F1, 0, kCommandHelp},
};
// The header declares the array without a bound, so other sources cannot apply std::size to it and
// need this count, 2 for the rows above.
const size_t kClientAcceleratorCount = std::size(kClientAccelerators);

// Holds numbers rather than texts, so kStrings must be registered before the display looks up
// 26341 and 26342. Here kClientFrameResource is the number of the image strip.
const CAreaMessagingResources kNotLoggedInDisplay = {kStringNotLoggedIn, kStringSelectLogIn,
                                                     kClientFrameResource, 0, CAreaMessagingColours{}};

int32_t FindClientAccelerator(const ui::KeyMessage& key) {
    for (const CClientAccelerator& accelerator : kClientAccelerators) {
        // Both fields must be equal, not merely contain the flags: Ctrl+L gives 24039, but
        // Ctrl+Shift+L carries one more flag and matches nothing. F1 counts only with no modifier
        // held.
        if (accelerator.key == key.key && accelerator.modifiers == key.modifiers) {
            return accelerator.command;
        }
    }
    // 0 can stand for "no command" because no row of the table uses it; a new row must keep to
    // that.
    return 0;
}

CBrixString GetClientBitmapFolder() {
    CBrixString beside = GetProgramDataFolder(kClientDataName);
    // No separator is put in front, so the path relies on the data folder's name already ending in
    // one.
    beside.AppendAnsi("bitmaps/");
    if (PathExists(beside)) {
        return beside;
    }
#ifdef KORVANE_CLIENT_BITMAP_SOURCE
    // Reached only when there is no bitmap folder beside the program, so an installed folder wins
    // even in a build that defines the macro.
    return CBrixString(KORVANE_CLIENT_BITMAP_SOURCE);
#else
    // The path is returned although nothing was found there, so a caller cannot take a non-empty
    // result as proof that the folder exists.
    return beside;
#endif
}

void RegisterClientResources(const CBrixString& bitmap_folder) {
    using namespace client_resources;
    ui::RegisterToolkitResources();
    RegisterStringTable(kStrings, std::size(kStrings));
    ui::Resources::RegisterMenus(kMenus, std::size(kMenus));
    RegisterMainFrameResources();
    RegisterShellDialogResources();
    RegisterClientListResources();
    RegisterItemViewResources();
    // The filter block that heads published lists and charts.
    RegisterPdfFilterSummaryStrings();
    RegisterPlanningResources();
    RegisterItemDetailResources();
    RegisterConversationResources();
    RegisterDashboardResources();
    text_editor_resources::Register();
    RegisterChartPanelResources();
    RegisterFilterHeaderResources();
    RegisterManageItemsResources();
    RegisterItemFilterResources();
    RegisterCommentResources();
    RegisterItemSaveResources();
    RegisterItemDialogResources();
    RegisterItemWatchResources();
    RegisterMessageInboxResources();
    RegisterItemFieldDialogResources();
    RegisterItemCommandResources();
    RegisterConversationSearchResources();
    RegisterConversationPanelResources();
    RegisterTopicSharingResources();
    RegisterSprintBoardResources();
    RegisterQuestionResources();
    // The disk is searched only for an empty argument; a folder given by the caller is used as it
    // is, without a check that it exists.
    ui::Resources::SetBitmapFolder(bitmap_folder.IsEmpty() ? GetClientBitmapFolder() : bitmap_folder);
}
