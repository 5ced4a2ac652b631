/*
 * Holds the main frame's texts and two menus as constant tables, and hands them over in a single
 * call, RegisterMainFrameResources. Texts are keyed by number, and a command's number is also the
 * key of its caption and tooltip, so a menu row, an icon and a text meet through the same
 * constant. The popups of menu 25016 are found by position rather than by number, which makes the
 * order of kPopupEntries part of its contract with the panels. The icon order and the button
 * caption are exported directly and need no registration.
 */
#include "client/resources/main_frame_resources.h"

#include <iterator>

#include "client/resources/client_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/resources.h"

namespace {

// Commands: the caption, then after "\n" the tooltip. Groups: the title,
// then after "\n" the description.
const StringTableEntry kStrings[] = {
    {kCommandSetupNetwork, "Setup Network\nSet the host name and port of the Korvane Server"},
    {kCommandChangePassword, "Change Password\nChange your password on the Korvane Server"},
    {kCommandRefresh, "Refresh\nRefresh the view"},
    {kCommandToggleStatusBar, "Toggle Status Bar\nShow or hide the status bar"},
    {kCommandResetViewPositions,
     "Reset View Positions to Defaults\nPut every window back at its first position"},
    {kCommandHelpContents, "Korvane Client Help\nOpen the contents of the help"},
    {kCommandMailSupport,
     "Send E-mail Message to Customer Support\nWrite an e-mail message to customer support"},
    {kCommandAbout, "About Korvane Client\nShow the version of Korvane Client"},
    {kStringTabNetwork, "&Network"},
    {kStringTabView, "&View"},
    {kStringTabHelp, "&Help"},
    {kStringGroupLogIn, ""},
    {kStringGroupNetwork, ""},
    {kStringGroupView, ""},
    {kStringGroupHelp, ""},
    {kStringResetViewPositions,
     "Are you sure you want to reset all view window positions to their default locations?"},

    {kCommandExpandAll, "&Expand All"},
    {kCommandCollapseAll, "&Collapse All"},
    {kStringGroupSummary, "Summary\nThe dashboard of charts"},
    {kStringGroupWorkItems, "Work Items\nCreate, find and plan items"},
    {kStringGroupMessages, "Messages and Conversations\nRead messages and take part in conversations"},
    {kStringGroupSprints, "Sprints\nPlan sprints and follow them"},
    {kStringGroupProductDefinitions, "Manage Product Definitions\nDescribe what the products hold"},
    {kStringGroupCharts, "Charts\nCharts of the items"},
    {kStringGroupItemCountCharts, "Item Count Charts"},
    {kStringGroupComparisonCharts, "Comparison Charts"},
    {kStringGroupRoadmapCharts, "Roadmap Charts"},
    {kStringGroupSprintCharts, "Sprint Charts"},
    {kStringGroupActivityCharts, "System Activity Charts"},
    {kCommandDashboardSummary, "Dashboard Summary"},
    {kCommandCreateAndViewItems, "Create and View Items"},
    {kCommandMessages, "Messages"},
    {kCommandCollaborate, "Collaborate"},
    {kCommandProductDefinitions, "Product Definitions"},
    {kCommandProductRoadmap, "Product Roadmap"},
    {kCommandManageSprints, "Manage Sprints"},
    {kCommandViewSprint, "View Sprint"},
    {24004, "Closed Items"},
    {24005, "New to Closed Comparison"},
    {24006, "New to Resolved Comparison"},
    {24007, "Resolved to Closed Comparison"},
    {24008, "Activity In System"},
    {24009, "Item Transition History"},
    {24010, "Items Modified by User"},
    {24011, "My Activity"},
    {24012, "Items by Step"},
    {24013, "Items in Entry Step"},
    {24014, "Items in Specified Step"},
    {24015, "Modified Items"},
    {24016, "New Items"},
    {24017, "Past Due Items"},
    {24019, "Resolved Items"},
    {24020, "Percentage Complete by Date"},
    {24021, "Overall Percentage Complete"},
    {24022, "Sprint Burndown"},
    {24023, "Sprint Completion"},
    {24024, "Sprint Velocity"},
};

// The ribbon's application button shows this popup.
const ui::MenuEntry kApplicationMenuEntries[] = {
    {0, 0, "QuickAccessMenu"},
    {1, kCommandLogIn, "Log &In...\tCtrl+L"},
    {1, kCommandLogOut, "Log &Out"},
    {1, 0, nullptr},
    {1, kCommandSetupNetwork, "&Setup Network..."},
    {1, 0, nullptr},
    {1, kCommandExit, "E&xit"},
};

// The panels' context menus, each a popup at its fixed position. The
// panels that own the empty ones fill them in.
const ui::MenuEntry kPopupEntries[] = {
    {0, 0, "ManageItemsPopup"},
    {0, 0, "ManageProductDefinitionPopup"},
    {1, 24096, "&Add Product Release..."},
    {1, 24099, "&Edit Product Release..."},
    {1, 0, nullptr},
    {1, 24097, "&Copy Product Release..."},
    {1, 0, nullptr},
    {1, 24098, "&Delete Product Release"},
    {1, 0, nullptr},
    {1, 24095, "Activate Release"},
    {1, 24100, "Inactivate Release"},
    {0, 0, "AttachmentsControlPopup"},
    {1, 24000, "&Add Attachment..."},
    {1, 24002, "&Save to Local Drive..."},
    {1, 24001, "&Delete"},
    {0, 0, "TextEditControlPopup"},
    {0, 0, "CommentEditControlPopup"},
    {1, 24026, "&Add Comment..."},
    {1, 24028, "&Edit Comment..."},
    {1, 24027, "&Delete"},
    {0, 0, "ManageMessagesPopup"},
    {0, 0, "ManageProductRoadmapDisplayPopup"},
    {1, 24103, "&Edit..."},
    {1, 0, nullptr},
    {1, 24104, "&Toggle Subcomponents"},
    {1, 0, nullptr},
    {1, 24105, "Publish to PDF..."},
    {0, 0, "TaskPanelPopup"},
    {1, kCommandExpandAll, "&Expand All"},
    {1, kCommandCollapseAll, "&Collapse All"},
    {0, 0, ""},
    {0, 0, ""},
    {0, 0, "ManageSprintsPopup"},
    {1, 24107, "&Add Sprint..."},
    {1, 24110, "&Edit Sprint..."},
    {1, 0, nullptr},
    {1, 24108, "&Copy Sprint..."},
    {1, 0, nullptr},
    {1, 24109, "&Delete..."},
    {0, 0, ""},
    {0, 0, "ItemLinkEditorPopup"},
    {1, 24036, "&Edit Item..."},
    {1, 24037, "&Unlink Item"},
    {0, 0, "ConversationNavigationPopup"},
    {1, 24042, "&Add Group..."},
    {1, 24049, "&Edit Group..."},
    {1, 24047, "&Delete Group"},
    {1, 0, nullptr},
    {1, 24043, "Add Topic..."},
    {1, 24050, "Edit Topic Title..."},
    {1, 24046, "Copy Topic..."},
    {1, 24048, "Delete Topic"},
    {1, 0, nullptr},
    {1, 24056, "Request for Comment..."},
    {1, 0, nullptr},
    {1, 24052, "Move Group..."},
    {1, 24053, "Move Topic..."},
    {1, 0, nullptr},
    {1, 24051, "Expand All"},
    {1, 24045, "Collapse All"},
    {1, 0, nullptr},
    {1, 24054, "Properties..."},
};

// Pairs each menu number with its rows. Within kPopupEntries a row of level 0 opens a popup and
// the level 1 rows after it belong to it, so positions come from counting level 0 rows from 0:
// ManageItemsPopup is 0, ManageMessagesPopup 5, TaskPanelPopup 7 and ManageSprintsPopup 10. Popups
// without rows count too. A new popup belongs at the end, since one inserted earlier would shift
// the position constants of those behind it.
const ui::MenuResource kMenus[] = {
    {kMenuApplication, kApplicationMenuEntries, std::size(kApplicationMenuEntries)},
    {kMenuPopups, kPopupEntries, std::size(kPopupEntries)},
};

}  // namespace

// The & marks Q as the access key. The header's extern declaration gives this constant external
// linkage; without it a const at namespace scope would be private to this file.
const char kApplicationMenuCaption[] = "&Quick Access Menu";

// The index of a command here is its image number in both icon bitmaps: kCommandLogIn is image 0,
// kCommandSetupNetwork image 2 and kCommandChangePassword image 8. Inserting a command in the
// middle moves the images of those after it, so the order and both bitmaps must change together.
// kCommandExit is not listed and so has no image.
const int32_t kCommandIconOrder[] = {
    kCommandLogIn,   kCommandLogOut, kCommandSetupNetwork,       kCommandHelpContents,   kCommandMailSupport,
    kCommandRefresh, kCommandAbout,  kCommandResetViewPositions, kCommandChangePassword,
};
// Exported because the header declares the array without a length, so std::size cannot be used on
// it elsewhere. It is computed from the array and follows when a command is added.
const size_t kCommandIconCount = std::size(kCommandIconOrder);

// The tables have static storage, so the pointers passed on here stay valid for the whole run.
void RegisterMainFrameResources() {
    // The chart titles are keyed by plain numbers from 24004 to 24024. 24018 has no entry, which
    // agrees with kCommandNotAChart.
    RegisterStringTable(kStrings, std::size(kStrings));
    // Both menus go in together, and std::size keeps the count right when a menu is added to
    // kMenus.
    ui::Resources::RegisterMenus(kMenus, std::size(kMenus));
}
