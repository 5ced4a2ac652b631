/*
 * Supplies the sprint board with its tool bar layout and its texts, both constant tables handed
 * over in one call. The board and its commands refer to them by number, so registration has to
 * come before the first use. Each sprint command in the tool bar has a text under the same number,
 * and a new button needs a row in both tables.
 */
#include "client/resources/sprint_board_resources.h"

#include <iterator>

#include "client/resources/sprint_board_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace sprint_board_resources {

// Every button is followed by a 0, except the last: eight commands and seven separators make
// fifteen entries.
const int32_t kViewSprintButtons[] = {
    kCommandSprintEditItem,      0, kCommandSprintTransitionItem, 0, kCommandSprintAssignUser, 0,
    kCommandSprintRemoveItem,    0, kCommandSprintPriorityView,   0, kCommandSprintCompletionView,
    0,                           kCommandSprintPublish,           0, ui::ID_HELP,
};
// The count is that of the entries, separators included, not that of the images.
const ui::ToolBarResource kToolBars[] = {
    {kToolBarViewSprint, 20, 20, kViewSprintButtons, std::size(kViewSprintButtons)},
};

// %I64d is the Windows runtime's form for a 64-bit integer, so an item number must be passed as
// one; a narrower argument would be misread. %ld takes a long: 3L gives "Page 3". "Estimated
// Hours: " has no placeholder, unlike most card texts, and ends in a blank so that a value can
// follow it directly. The "Not Assigned" text is complete in itself and takes no argument.
const StringTableEntry kStrings[] = {
    // Commands: the caption, then after "\n" the tooltip.
    {kCommandSprintEditItem, "Edit Item\nEdit the selected item"},
    {kCommandSprintTransitionItem, "Transition Item\nTransition the selected item"},
    {kCommandSprintAssignUser, "Assign User\nAssign the user for the selected item"},
    {kCommandSprintRemoveItem, "Remove Item\nRemove the selected item from the sprint"},
    {kCommandSprintPriorityView, "Priority View\nShow the items in priority order"},
    {kCommandSprintCompletionView,
     "Completion View\nShow the items according to completion status"},
    {kCommandSprintPublish, "Publish to PDF\nPublish the sprint to PDF"},

    {kStringItemsCompleted, "Items Completed"},
    {kStringSprintPublishFailed, "The publish to '%s' failed."},
    {kStringSprintCompletionViewTitle, "Sprint Completion View"},
    {kStringSprintPublishTitle, "Publish Sprint to PDF"},
    {kStringSprintPageNumber, "Page %ld"},
    {kStringSprintPriorityViewTitle, "Sprint Priority View"},
    {kStringItemsNotCompleted, "Items Not Completed"},
    {kStringSprintNotSelected, "A sprint has not yet been selected."},
    {kStringPressSelectSprint, "Press Select Sprint to retrieve the sprint data."},
    {kStringSprintRemoveFailed, "Item %I64d could not be removed from the sprint."},
    {kStringSprintRemoveQuestion, "Are you sure you want to remove item %I64d from the sprint?"},
    {kStringSprintLabel, "Sprint:"},
    {kStringCardAssignedTo, "Assigned To: %s"},
    {kStringCardNotAssigned, "Assigned To: << Not Assigned >>"},
    {kStringSprintTimeRange, "%s to %s"},
    {kStringTimeRangeLabel, "Time Range:"},
    {kStringDaysRemainingLabel, "Days Remaining:"},
    {kStringCardEstimatedHours, "Estimated Hours: "},
    {kStringCardPriority, "Priority: %s"},
    {kStringCardType, "Type: %s"},
    {kStringSprintMembersLabel, "Sprint Members:"},
    {kStringCompletedItemsLabel, "Completed Items:"},
    {kStringHoursCompletedLabel, "Hours Completed:"},
    {kStringHoursInProgressLabel, "Hours In Progress:"},
    {kStringHoursResolvedLabel, "Hours Resolved:"},
    {kStringItemsInProgressLabel, "Items In Progress:"},
    {kStringNumberItemsLabel, "Number Items:"},
    {kStringItemsNotCompletedLabel, "Items Not Completed:"},
    {kStringItemsResolvedLabel, "Items Resolved:"},
    {kStringPercentCompleteLabel, "Percent Complete:"},
    {kStringProductLabel, "Product:"},
    {kStringCardStep, "Step: %s"},
    {kStringTotalHoursLabel, "Total Hours:"},
    {kStringViewSprintToolBar, "View Sprint Toolbar"},
    {kStringSprintOrderNotStored,
     "The new order of the sprint's items could not be stored."},
};

}  // namespace sprint_board_resources

void RegisterSprintBoardResources() {
    using namespace sprint_board_resources;
    // Tool bar and texts are linked only by equal numbers, not by pointers, so neither table needs
    // the other while it is being registered.
    RegisterStringTable(kStrings, std::size(kStrings));
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
}
