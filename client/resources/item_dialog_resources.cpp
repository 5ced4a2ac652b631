/*
 * Supplies the Add Item and Edit Item dialogs with their controls, titles and texts. Constant
 * arrays list the controls, kDialogs ties each array to a dialog number, and
 * RegisterItemDialogResources hands kDialogs and kStrings to the dialog and string registries.
 * Nothing here creates a window or formats a message. The tables have static storage, so they stay
 * valid until the program ends.
 */
#include "client/resources/item_dialog_resources.h"

#include <iterator>

#include "client/resources/item_dialog_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;

namespace item_dialog_resources {

// The summary label passes 0 instead of this, so the Tab key skips it.
constexpr uint32_t kTab = ui::WS_TABSTOP;
// The user picks an entry and cannot type one. The lists sit 15 units apart yet are 120 high,
// since the height of a drop-down covers its opened list and not just the closed box.
constexpr uint32_t kList = kTab | ui::CBS_DROPDOWNLIST;

// The dialogs place every control themselves: the positions below only give
// the tab order and a first size.
const DialogItem kAddItemItems[] = {
    {kItemTypeList, ControlKind::Custom, "", 10, 10, 80, 120, kList},
    {kItemPriorityList, ControlKind::Custom, "", 10, 25, 80, 120, kList},
    {kItemCategoryList, ControlKind::Custom, "", 10, 40, 80, 120, kList},
    {kItemProductList, ControlKind::Custom, "", 130, 10, 80, 120, kList},
    {kItemReleaseList, ControlKind::Custom, "", 130, 25, 80, 120, kList},
    {kItemTargetReleaseList, ControlKind::Custom, "", 130, 40, 80, 120, kList},
    {kItemEstimatedHours, ControlKind::Custom, "", 260, 25, 60, 12, kTab},
    {kItemSummaryLabel, ControlKind::Static, "Summary:", 7, 84, 34, 8, 0},
    {kItemSummary, ControlKind::Custom, "", 44, 82, 337, 14, kTab},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 214, 250, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 270, 250, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 326, 250, 50, 14, kTab},
};

// Has every control number of kAddItemItems plus kItemTransitionList and kItemPublishToPdf. Code
// that finds controls by number can therefore serve both dialogs, but must expect those two only
// here. Reordering rows changes the tab order: the transition list now comes between the hours and
// the summary.
const DialogItem kEditItemItems[] = {
    {kItemTypeList, ControlKind::Custom, "", 10, 25, 80, 120, kList},
    {kItemPriorityList, ControlKind::Custom, "", 10, 40, 80, 120, kList},
    {kItemCategoryList, ControlKind::Custom, "", 10, 55, 80, 120, kList},
    {kItemProductList, ControlKind::Custom, "", 110, 10, 80, 120, kList},
    {kItemReleaseList, ControlKind::Custom, "", 110, 25, 80, 120, kList},
    {kItemTargetReleaseList, ControlKind::Custom, "", 110, 40, 80, 120, kList},
    {kItemEstimatedHours, ControlKind::Custom, "", 210, 25, 60, 12, kTab},
    {kItemTransitionList, ControlKind::Custom, "", 410, 25, 80, 120, kList},
    {kItemSummaryLabel, ControlKind::Static, "Summary:", 7, 100, 34, 8, 0},
    {kItemSummary, ControlKind::Custom, "", 44, 98, 499, 14, kTab},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 300, 250, 50, 14, kTab},
    {kItemPublishToPdf, ControlKind::PushButton, "Publish to PDF...", 356, 250, 70, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 432, 250, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 488, 250, 50, 14, kTab},
};

// The array and the count in a row must name the same list, as a mismatch still compiles. Pairing
// kAddItemItems (12 rows) with the size of kEditItemItems (14) would reach two rows past its end.
const ui::DialogTemplate kDialogs[] = {
    {kDialogAddItem, "Add Item", 388, 271, 0, kAddItemItems, std::size(kAddItemItems)},
    {kDialogEditItem, "Edit Item", 550, 271, 0, kEditItemItems, std::size(kEditItemItems)},
};

// The %s and %ld marks are printf-style, so a reworded text must keep their types and order to
// match the caller's arguments. The question for one attachment takes its name as a string, the
// one for several takes a count as a long.
const StringTableEntry kStrings[] = {
    {kStringItemDueDate, "Due Date:"},
    {kStringItemEstimatedHours, "Estimated Hours:"},
    {kStringGroupItem, "Item"},
    {kStringDialogGroupProduct, "Product"},
    {kStringGroupScopeOfWork, "Scope of Work"},
    {kStringItemCategory, "Item Category:"},
    {kStringItemPriority, "Item Priority:"},
    {kStringItemType, "Item Type:"},
    {kStringItemRelease, "Product Release:"},
    {kStringItemProduct, "Product:"},
    {kStringItemTargetRelease, "Target Release:"},
    {kStringItemAssignedTo, "Assigned To:"},
    {kStringItemCreatedBy, "Created By:"},
    {kStringItemCurrentStep, "Current Step:"},
    {kStringDialogGroupUser, "User"},
    {kStringGroupWorkflow, "Workflow"},
    {kStringItemNumber, "Item Number:"},
    {kStringItemResolvedBy, "Resolved By:"},
    {kStringItemTransition, "Transition Item:"},

    {kStringCloseAddItemQuestion,
     "Data has been entered and not saved.\n\nAre you sure you want to close the dialog without adding "
     "the item?"},
    {kStringItemExists, "This item already exists for '%s'."},
    {kStringAddItemFailed, "An error occurred adding the item for '%s'."},
    {kStringNoRightsToAddItem,
     "You do not have sufficient rights to add a new item for '%s'.\n\nContact your systems "
     "administrator to ensure you have proper rights to this product."},
    {kStringCopyItemCaption, "Copy Item"},
    {kStringCloseEditItemQuestion,
     "Data has been edited and not saved.\n\nDo you want to close the dialog without saving your "
     "changes?"},
    {kStringAddingItem, "Adding item..."},
    {kStringNoProductReleases,
     "There are no product releases defined for '%s'.\n\nAt least one product release must be defined "
     "for the product in order to track items against the product.\n\nGo to Manage Product "
     "Definitions / Product Definitions to create a product release."},
    {kStringDeleteItemAttachmentQuestion, "Are you sure you want to delete the attachment '%s'?"},
    {kStringDeleteItemAttachmentsQuestion,
     "Are you sure you want to delete the %ld selected attachments?"},
};

}  // namespace item_dialog_resources

// Has to run before either dialog is opened or one of these texts is looked up.
void RegisterItemDialogResources() {
    using namespace item_dialog_resources;
    RegisterStringTable(kStrings, std::size(kStrings));
    // The titles and button labels are literals inside the templates, so this call does not depend
    // on the strings registered above.
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
}
