/*
 * Provides the texts shown while an edited item is saved and the headings of its report. It
 * registers strings only; the template of the Edit Item dialog comes from
 * RegisterItemDialogResources, so that function must have run as well before the dialog can open.
 */
#include "client/resources/item_save_resources.h"

#include <iterator>

#include "client/resources/item_save_resource_ids.h"
#include "foundation/text/string_table.h"

namespace item_save_resources {

// The message about a change by someone else takes no argument, while the other three save errors
// and the publishing failure each take one string. The report headings are shown as they stand.
const StringTableEntry kStrings[] = {
    {kStringUpdatingItem, "Updating item..."},
    {kStringItemChangedBySomeoneElse,
     "The item data has been modified by someone else since you began editing it, and your "
     "changes cannot be saved."},
    {kStringItemExistsForProduct, "This item already exists for '%s'."},
    {kStringItemUpdateFailed, "An error occurred updating the item for '%s'."},
    {kStringNoRightsToUpdateItem,
     "You do not have sufficient rights to update the item for '%s'.\n\nContact your systems "
     "administrator to ensure you have proper rights to this product."},

    {kStringPublishItemTitle, "Publish Item to PDF"},
    {kStringPublishItemFailed, "The publish of the item to '%s' failed."},
    {kStringReportAttachments, "Attachments"},
    {kStringReportComments, "Comments"},
    {kStringReportDescription, "Description"},
    {kStringReportEditHistory, "Item Edit History"},
    {kStringReportItemLinks, "Item Links"},
    {kStringReportQuestions, "Questions"},
    {kStringReportResolution, "Resolution / Verification"},
    {kStringReportStepsToReproduce, "Steps to Reproduce"},
    {kStringReportSummary, "Summary"},
    {kStringReportTitle, "Item Definition"},
};

}  // namespace item_save_resources

void RegisterItemSaveResources() {
    using namespace item_save_resources;
    RegisterStringTable(kStrings, std::size(kStrings));
}
