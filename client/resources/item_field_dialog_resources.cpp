/*
 * Lays out six dialogs for changing items in bulk and holds the messages of the batch commands.
 * The control arrays feed kDialogs, and RegisterItemFieldDialogResources passes kDialogs and
 * kStrings on, each as a pointer and a row count. The layouts share one grid: a margin of 7 units,
 * labels at x 7, combo boxes at x 70 and three buttons ending at x 210. A control added to an
 * array is counted by std::size, but the dialog's height in kDialogs has to be adjusted by hand.
 */
#include "client/resources/item_field_dialog_resources.h"

#include <iterator>

#include "client/resources/item_field_dialog_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;

namespace item_field_dialog_resources {

constexpr uint32_t kTab = ui::WS_TABSTOP;
// The scroll bar serves lists with more choices than fit the opened part, which is included in the
// height of 120 given to the combo boxes.
constexpr uint32_t kList = kTab | ui::CBS_DROPDOWNLIST | ui::WS_VSCROLL;

// The labels share the number -1, so none of them can be looked up; a label that code must reach
// needs its own number, as kAssignUserLabel has. Labels start 2 units below their field (9 against
// 7) to line up with the text in it. The rows are 18 units apart, which puts the lists at y 7, 25
// and 43.
const DialogItem kAssignProductItems[] = {
    {-1, ControlKind::Static, "Product:", 7, 9, 60, 8, 0},
    {kAssignProductProduct, ControlKind::ComboBox, "", 70, 7, 140, 120, kList},
    {-1, ControlKind::Static, "Product Release:", 7, 27, 60, 8, 0},
    {kAssignProductRelease, ControlKind::ComboBox, "", 70, 25, 140, 120, kList},
    {-1, ControlKind::Static, "Item Type:", 7, 45, 60, 8, 0},
    {kAssignProductItemType, ControlKind::ComboBox, "", 70, 43, 140, 120, kList},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 50, 64, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 105, 64, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 160, 64, 50, 14, kTab},
};

// With a single field row the buttons move up to y 28. Change Item Type and Transition Items use
// the same positions, so a change of spacing here should be repeated there.
const DialogItem kAssignTargetReleaseItems[] = {
    {-1, ControlKind::Static, "Target Release:", 7, 9, 60, 8, 0},
    {kAssignTargetReleaseRelease, ControlKind::ComboBox, "", 70, 7, 140, 120, kList},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 50, 28, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 105, 28, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 160, 28, 50, 14, kTab},
};

// The user selector is made at opening, right above the transition list.
const DialogItem kAssignUserItems[] = {
    {kAssignUserLabel, ControlKind::Static, "User:", 7, 11, 60, 8, 0},
    {-1, ControlKind::Static, "Transition:", 7, 31, 60, 8, 0},
    {kAssignUserTransition, ControlKind::ComboBox, "", 70, 29, 140, 120, kList},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 50, 50, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 105, 50, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 160, 50, 50, 14, kTab},
};

// The template holds no choices for the combo box; they have to be filled in at run time.
const DialogItem kChangeItemTypeItems[] = {
    {-1, ControlKind::Static, "New Item Type:", 7, 9, 60, 8, 0},
    {kChangeItemTypeType, ControlKind::ComboBox, "", 70, 7, 140, 120, kList},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 50, 28, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 105, 28, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 160, 28, 50, 14, kTab},
};

// The date field is made at opening in the placeholder's place.
const DialogItem kSetDueDateItems[] = {
    {-1, ControlKind::Static, "Due Date:", 7, 9, 60, 8, 0},
    {kSetDueDatePlaceholder, ControlKind::Edit, "", 70, 7, 90, 12, kTab},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 50, 28, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 105, 28, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 160, 28, 50, 14, kTab},
};

const DialogItem kTransitionItemsItems[] = {
    {-1, ControlKind::Static, "Transition:", 7, 9, 60, 8, 0},
    {kTransitionItemsTransition, ControlKind::ComboBox, "", 70, 7, 140, 120, kList},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 50, 28, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 105, 28, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 160, 28, 50, 14, kTab},
};

// Each height is the y of the button row plus 14 for the buttons and 7 for the margin: 64 + 14 + 7
// = 85 for Assign Product, 50 + 14 + 7 = 71 for Assign User and 28 + 14 + 7 = 49 for the rest. The
// width is 210 + 7 = 217.
const ui::DialogTemplate kDialogs[] = {
    {kDialogAssignProduct, "Assign Product", 217, 85, 0, kAssignProductItems, std::size(kAssignProductItems)},
    {kDialogAssignTargetRelease, "Assign Target Release", 217, 49, 0, kAssignTargetReleaseItems,
     std::size(kAssignTargetReleaseItems)},
    {kDialogAssignUserToItems, "Assign User to Items", 217, 71, 0, kAssignUserItems, std::size(kAssignUserItems)},
    {kDialogChangeItemType, "Change Item Type", 217, 49, 0, kChangeItemTypeItems, std::size(kChangeItemTypeItems)},
    {kDialogSetDueDate, "Set Due Date", 217, 49, 0, kSetDueDateItems, std::size(kSetDueDateItems)},
    {kDialogTransitionItems, "Transition Items", 217, 49, 0, kTransitionItemsItems,
     std::size(kTransitionItemsItems)},
};

// The failure messages name one item by its number with %ld. Of the confirmations, the singular
// ones take the item number as text (%s) and the plural ones a count (%ld); mixing up the two
// forms would make the formatter take a number for a string pointer.
const StringTableEntry kStrings[] = {
    {kStringAssignProductFailed, "An error occurred assigning the product for item %ld."},
    {kStringAssignTargetReleaseFailed, "An error occurred assigning the target release to item %ld."},
    {kStringAssignUserNoRights, "You do not have rights to assign the user for item %ld."},
    {kStringAssignUserFailed, "An error occurred assigning the user for item %ld."},
    {kStringAssignUserNobody, "(Nobody)"},
    {kStringChangeItemTypeFailed, "An error occurred changing the type for item %ld."},
    {kStringConfirmRemoveItemFromSprint,
     "Are you sure you want to clear the sprint assignment for item %s?"},
    {kStringConfirmRemoveFromSprint,
     "Are you sure you want to clear the sprint assignments for all the %ld selected items?"},
    {kStringClearWatchFailed, "An error occurred clearing the watch for item %ld."},
    {kStringConfirmClearWatch, "Are you sure you want to clear all watches for item %s?"},
    {kStringConfirmClearWatches,
     "Are you sure you want to clear all watches for the %ld selected items?"},
    {kStringSetDueDateFailed, "An error occurred setting the due date for item %ld."},
    {kStringTransitionFailed, "An error occurred transitioning the item %ld."},
};

}  // namespace item_field_dialog_resources

void RegisterItemFieldDialogResources() {
    using namespace item_field_dialog_resources;
    // The rows of kDialogs refer to the control arrays above, which live as long as the program,
    // so they remain valid after this call.
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    RegisterStringTable(kStrings, std::size(kStrings));
}
