/*
 * Holds the wording of the filter headers as one table of number and text pairs and registers it.
 * There is no dialog or tool bar here; the control and toggle numbers of
 * filter_header_resource_ids.h do not appear, because only the texts need an entry.
 */
#include "client/resources/filter_header_resources.h"

#include <iterator>

#include "client/resources/filter_header_resource_ids.h"
#include "foundation/text/string_table.h"

namespace filter_header_resources {

// Every kString number of the header has one entry here, 24 in all: six group titles, sixteen row
// texts and two tooltips. A new number needs its text added to this table.
const StringTableEntry kStrings[] = {
    {kStringGroupItemNumberDate, "Item Number/Date Range"},
    {kStringGroupItemAttribute, "Item Attribute"},
    {kStringGroupProduct, "Product"},
    {kStringGroupSprint, "Sprint"},
    {kStringGroupUser, "User"},
    {kStringGroupWorkflowDisplay, "Workflow/Display"},
    {kStringCaptionCreated, "Created:"},
    {kStringCaptionAssignedTo, "Assigned To:"},
    {kStringCaptionCreatedBy, "Created By:"},
    {kStringCaptionItemCategory, "Item Category:"},
    {kStringCaptionItemPriority, "Item Priority:"},
    {kStringCaptionItemType, "Item Type:"},
    {kStringCaptionProductRelease, "Product Release:"},
    {kStringCaptionProduct, "Product:"},
    {kStringCaptionResolvedBy, "Resolved By:"},
    {kStringCaptionSprint, "Sprint:"},
    {kStringCaptionTargetRelease, "Target Release:"},
    {kStringCaptionStep, "Step:"},
    {kStringCaptionItemNumber, "Item Number:"},
    {kStringCaptionModified, "Modified:"},
    {kStringCaptionDisplayInterval, "Display Interval:"},
    {kStringShowTrendLine, "Show Trend Line"},
    {kStringScrollGroupsLeft, "Scroll the filter control groups to the left"},
    {kStringScrollGroupsRight, "Scroll the filter control groups to the right"},
};

}  // namespace filter_header_resources

void RegisterFilterHeaderResources() {
    using namespace filter_header_resources;
    RegisterStringTable(kStrings, std::size(kStrings));
}
