/*
 * Provides the column titles, messages and totals of the item grid and the tooltip of the equal /
 * not equal toggle. RegisterItemViewResources passes the one table on; the bitmaps and the column
 * width option numbered in the same header are not part of it.
 */
#include "client/resources/item_view_resources.h"

#include <iterator>

#include "client/resources/item_view_resource_ids.h"
#include "foundation/text/string_table.h"

namespace item_view_resources {

// Both totals use %s, so the caller must turn the count into text first; passing the bare number
// would make the formatter treat it as a pointer.
const StringTableEntry kStrings[] = {
    {kStringColumnAssignedTo, "Assigned To"},
    {kStringColumnClosedDate, "Closed Date"},
    {kStringColumnCreationDate, "Creation Date"},
    {kStringColumnCreatedBy, "Created By"},
    {kStringColumnDueDate, "Due Date"},
    {kStringColumnEstimatedHours, "Estimated Hours"},
    {kStringColumnCategory, "Category"},
    {kStringColumnItemNumber, "Item Number"},
    {kStringColumnPriority, "Priority"},
    {kStringColumnItemType, "Item Type"},
    {kStringColumnLastModified, "Last Modified"},
    {kStringColumnRelease, "Release"},
    {kStringColumnTarget, "Target"},
    {kStringColumnProduct, "Product"},
    {kStringColumnResolvedBy, "Resolved By"},
    {kStringColumnResolvedDate, "Resolved Date"},
    {kStringColumnSprint, "Sprint"},
    {kStringColumnCurrentStep, "Current Step"},
    {kStringColumnSummary, "Summary"},
    {kStringNoItemsContainText,
     "No items contain the text '%s'. Limiting the items in the view would result in a blank "
     "display."},
    {kStringItemReport, "Item Report"},
    {kStringTotalInactive, "Total Inactive: %s"},
    {kStringTotalItemsDisplayed, "Total Items Displayed: %s"},
    {kStringNegateToggleTip, "Press to toggle equal / not equal"},
};

}  // namespace item_view_resources

// Must run before the grid looks up its titles.
void RegisterItemViewResources() {
    using namespace item_view_resources;
    RegisterStringTable(kStrings, std::size(kStrings));
}
