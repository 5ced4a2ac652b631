/*
 * Defines the dialogs that name, list and restore saved item filters, and the one that limits the
 * view to a text, along with the filter messages. Control arrays are gathered in kDialogs, which
 * RegisterItemFilterResources registers together with kStrings. Related dialogs reuse control
 * numbers: Add and Edit share the name and description fields, and Manage and Restore share the
 * Add, Edit and Delete buttons. Renumbering one of these controls therefore affects two dialogs.
 */
#include "client/resources/item_filter_resources.h"

#include <iterator>

#include "client/resources/item_filter_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;

namespace item_filter_resources {

constexpr uint32_t kTab = ui::WS_TABSTOP;
// Without ES_WANTRETURN, Enter in the description would press the default OK button instead of
// starting a new line. ES_AUTOVSCROLL lets the text grow beyond the visible lines.
constexpr uint32_t kMultiLine =
    kTab | ui::ES_MULTILINE | ui::ES_WANTRETURN | ui::ES_AUTOVSCROLL | ui::WS_VSCROLL;

// ES_AUTOHSCROLL allows a name longer than the field is wide; without it, typing stops at the
// right edge.
const DialogItem kAddFilterItems[] = {
    {-1, ControlKind::Static, "Filter Name:", 7, 9, 50, 8, 0},
    {kItemFilterName, ControlKind::Edit, "", 60, 7, 177, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Description:", 7, 26, 50, 8, 0},
    {kItemFilterDescription, ControlKind::Edit, "", 60, 24, 177, 56, kMultiLine},
    {ui::IDOK, ControlKind::DefPushButton, "OK", 77, 88, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 132, 88, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 187, 88, 50, 14, kTab},
};

// The same controls in the same order as kAddFilterItems, in a smaller frame: the fields are 38
// units narrower (139 against 177) and the description 8 units lower in height, which moves the
// buttons up from y 88 to 80.
const DialogItem kEditFilterItems[] = {
    {-1, ControlKind::Static, "Filter Name:", 7, 9, 50, 8, 0},
    {kItemFilterName, ControlKind::Edit, "", 60, 7, 139, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Description:", 7, 26, 50, 8, 0},
    {kItemFilterDescription, ControlKind::Edit, "", 60, 24, 139, 48, kMultiLine},
    {ui::IDOK, ControlKind::DefPushButton, "OK", 39, 80, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 94, 80, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 149, 80, 50, 14, kTab},
};

// The list is made at opening; the layout places the buttons.
const DialogItem kManageFiltersItems[] = {
    {kManageFiltersAdd, ControlKind::PushButton, "&Add", 68, 179, 50, 14, kTab},
    {kManageFiltersEdit, ControlKind::PushButton, "&Edit", 123, 179, 50, 14, kTab},
    {kManageFiltersDelete, ControlKind::PushButton, "&Delete", 178, 179, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Close", 233, 179, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 288, 179, 50, 14, kTab},
};

// The list dialog's buttons, with Select in front; Add, Edit and Delete are
// hidden at opening.
const DialogItem kSelectFilterItems[] = {
    {kSelectFilterSelect, ControlKind::DefPushButton, "&Select", 13, 179, 50, 14, kTab},
    {kManageFiltersAdd, ControlKind::PushButton, "&Add", 68, 179, 50, 14, kTab},
    {kManageFiltersEdit, ControlKind::PushButton, "&Edit", 123, 179, 50, 14, kTab},
    {kManageFiltersDelete, ControlKind::PushButton, "&Delete", 178, 179, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Close", 233, 179, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 288, 179, 50, 14, kTab},
};

// The ampersands make Alt+C and Alt+S reach the two check boxes, so the letters must stay
// different within this dialog.
const DialogItem kLimitViewItems[] = {
    {-1, ControlKind::Static, "Text:", 7, 9, 20, 8, 0},
    {kLimitViewText, ControlKind::Edit, "", 30, 7, 208, 12, kTab | ui::ES_AUTOHSCROLL},
    {kLimitViewCaseSensitive, ControlKind::CheckBox, "&Case Sensitive", 30, 25, 80, 10, kTab},
    {kLimitViewSearchComments, ControlKind::CheckBox, "&Search Comments", 30, 38, 80, 10, kTab},
    {ui::IDOK, ControlKind::DefPushButton, "OK", 78, 56, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 133, 56, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 188, 56, 50, 14, kTab},
};

// Sizes leave a margin of 7 after the last control: Add Item Filter is 60 + 177 + 7 = 244 wide and
// 88 + 14 + 7 = 109 high. Manage and Restore have equal sizes because their button rows end at the
// same place; Select fills the free space at x 13, left of Add.
const ui::DialogTemplate kDialogs[] = {
    {kDialogAddItemFilter, "Add Item Filter", 244, 109, 0, kAddFilterItems,
     std::size(kAddFilterItems)},
    {kDialogEditItemFilter, "Edit Item Filter", 206, 101, 0, kEditFilterItems,
     std::size(kEditFilterItems)},
    {kDialogManageItemFilters, "Manage Item Filters", 345, 200, 0, kManageFiltersItems,
     std::size(kManageFiltersItems)},
    {kDialogSelectItemFilter, "Restore Item Filter", 345, 200, 0, kSelectFilterItems,
     std::size(kSelectFilterItems)},
    {kDialogLimitView, "Limit View to Matching Text", 245, 77, 0, kLimitViewItems,
     std::size(kLimitViewItems)},
};

// Two numbers carry the same text about an existing name. Each is looked up on its own, so both
// rows must stay, and a new wording has to be made twice.
const StringTableEntry kStrings[] = {
    {kStringFilterNameExists, "The filter name '%s' already exists."},
    {kStringRenamedFilterExists, "The filter name '%s' already exists."},
    {kStringConfirmDeleteFilter, "Are you sure you want to delete the item filter '%s'?"},
    {kStringConfirmDeleteFilters, "Are you sure you want to delete the %ld selected item filters?"},
    {kStringDeleteFilterFailed, "An error occurred deleting the item filter '%s'."},
    {kStringFilterName, "Name"},
    {kStringFilterDescription, "Description"},
    {kStringFilterCreated, "Creation Date"},
};

}  // namespace item_filter_resources

// Has to run before one of these dialogs is opened or one of the texts is looked up.
void RegisterItemFilterResources() {
    using namespace item_filter_resources;
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    RegisterStringTable(kStrings, std::size(kStrings));
}
