/*
 * Describes the dialogs, tool bars and texts for managing users, groups, administrators and
 * policies as constant tables, and hands them to the resource registries in one call. The tables
 * build on each other: control rows make up a dialog, a dialog row points at its control rows, and
 * a tool bar row points at a list of commands. The commands are in turn keys into the string
 * table, which supplies their captions and tooltips. Pointers to these arrays are passed on, and
 * the arrays live at namespace scope, so they stay valid for the whole run.
 */
#include <iterator>

#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace user_resources {

using ui::ControlKind;
using ui::DialogItem;
using ui::DialogTemplate;

// The style of a control that the Tab key stops at. Labels and boxes get 0 instead, so the
// keyboard passes over them.
constexpr uint32_t kTab = ui::WS_TABSTOP;

// The list dialogs make their list above the buttons and lay both out
// again when they are resized.
const DialogItem kListDialogItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "OK", 213, 184, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 268, 184, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 323, 184, 50, 14, kTab},
};

// ES_PASSWORD shows a mask character in place of what is typed. ES_AUTOHSCROLL lets the text
// scroll sideways; without it a single-line edit takes no more than fits its visible width.
constexpr uint32_t kMasked = kTab | ui::ES_PASSWORD | ui::ES_AUTOHSCROLL;
constexpr uint32_t kField = kTab | ui::ES_AUTOHSCROLL;

// A row reads number, kind, text, left, top, width, height, style. Labels use -1 because no code
// needs to find them, so many can share it. A label starts 2 below the top of its field to line up
// with the text in it, as with 9 against 7, and rows are 18 apart. The hint line starts empty at
// 75, just under the confirm field that ends at 61 + 12 = 73, and ends at 83, before the buttons
// at 86. A taller hint would run into them.
const DialogItem kAddUserItems[] = {
    {-1, ControlKind::Static, "User Name:", 7, 9, 70, 8, 0},
    {IDC_USER_NAME, ControlKind::Edit, "", 80, 7, 173, 12, kField},
    {-1, ControlKind::Static, "Full Name:", 7, 27, 70, 8, 0},
    {IDC_USER_FULL_NAME, ControlKind::Edit, "", 80, 25, 173, 12, kField},
    {-1, ControlKind::Static, "Password:", 7, 45, 70, 8, 0},
    {IDC_USER_PASSWORD, ControlKind::Edit, "", 80, 43, 173, 12, kMasked},
    {-1, ControlKind::Static, "Confirm Password:", 7, 63, 70, 8, 0},
    {IDC_USER_CONFIRM, ControlKind::Edit, "", 80, 61, 173, 12, kMasked},
    {IDC_USER_PASSWORD_HINT, ControlKind::Static, "", 80, 75, 173, 8, 0},
    {ui::IDOK, ControlKind::DefPushButton, "OK", 93, 86, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 148, 86, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 203, 86, 50, 14, kTab},
};

// Same columns as the user dialog, with the check box in place of the full name and the hint.
// Fields end at 80 + 173 = 253, which leaves 7 of the dialog's 260 as the right margin, and the
// buttons end at 203 + 50 = 253 too.
const DialogItem kAddAdministratorItems[] = {
    {-1, ControlKind::Static, "User Name:", 7, 9, 70, 8, 0},
    {IDC_ADMINISTRATOR_NAME, ControlKind::Edit, "", 80, 7, 173, 12, kField},
    {-1, ControlKind::Static, "Password:", 7, 27, 70, 8, 0},
    {IDC_ADMINISTRATOR_PASSWORD, ControlKind::Edit, "", 80, 25, 173, 12, kMasked},
    {-1, ControlKind::Static, "Confirm Password:", 7, 45, 70, 8, 0},
    {IDC_ADMINISTRATOR_CONFIRM, ControlKind::Edit, "", 80, 43, 173, 12, kMasked},
    {IDC_ADMINISTRATOR_MAY_EDIT, ControlKind::CheckBox, "&Allow editing of administrator accounts",
     80, 62, 173, 10, kTab},
    {ui::IDOK, ControlKind::DefPushButton, "OK", 93, 84, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 148, 84, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 203, 84, 50, 14, kTab},
};

// The description takes several lines. ES_WANTRETURN makes Enter start a new line there; without
// it Enter would press the default button, OK, and close the dialog in the middle of typing.
// ES_AUTOHSCROLL is left out on purpose of the layout: a multi-line edit without it wraps long
// lines at its right edge, so a vertical scroll bar is enough.
const DialogItem kAddGroupItems[] = {
    {-1, ControlKind::Static, "Group Name:", 7, 9, 70, 8, 0},
    {IDC_GROUP_NAME, ControlKind::Edit, "", 80, 7, 173, 12, kField},
    {-1, ControlKind::Static, "Description:", 7, 27, 70, 8, 0},
    {IDC_GROUP_DESCRIPTION, ControlKind::Edit, "", 80, 25, 173, 64,
     kTab | ui::ES_MULTILINE | ui::ES_WANTRETURN | ui::ES_AUTOVSCROLL | ui::WS_VSCROLL},
    {ui::IDOK, ControlKind::DefPushButton, "OK", 93, 98, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 148, 98, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 203, 98, 50, 14, kTab},
};

// With two single-line rows the fields end at 25 + 12 = 37 and the buttons sit at 48. A further
// row of 18 would have to move the buttons down and raise the height in kDialogs by the same 18.
const DialogItem kCopyGroupItems[] = {
    {-1, ControlKind::Static, "Group to Copy:", 7, 9, 70, 8, 0},
    {IDC_COPY_GROUP_SOURCE, ControlKind::Edit, "", 80, 7, 173, 12, kField},
    {-1, ControlKind::Static, "New Group Name:", 7, 27, 70, 8, 0},
    {IDC_COPY_GROUP_NEW_NAME, ControlKind::Edit, "", 80, 25, 173, 12, kField},
    {ui::IDOK, ControlKind::DefPushButton, "OK", 93, 48, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 148, 48, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 203, 48, 50, 14, kTab},
};

// The policy dialog lays its controls out itself; the template gives their
// sizes.
const DialogItem kSetPolicyItems[] = {
    {IDC_POLICY_OPTIONS_BOX, ControlKind::GroupBox, "User Options", 7, 4, 346, 52, 0},
    {IDC_POLICY_EXPLICIT_LOGIN, ControlKind::CheckBox, "Require &Explicit User Log In", 15, 16, 200,
     10, kTab},
    {IDC_POLICY_CHANGE_PASSWORD, ControlKind::CheckBox, "Allow Users to Change Their &Passwords",
     15, 34, 200, 10, kTab},
    {IDC_POLICY_RIGHTS_BOX, ControlKind::GroupBox, "Product Rights", 263, 64, 90, 80, 0},
    {IDC_POLICY_FULL_CONTROL, ControlKind::RadioButton, "Full Control", 271, 76, 75, 10, kTab},
    {IDC_POLICY_READ_ONLY, ControlKind::RadioButton, "Read Only", 271, 90, 75, 10, 0},
    {IDC_POLICY_COMMENT_ONLY, ControlKind::RadioButton, "Comment Only", 271, 104, 75, 10, 0},
    {IDC_POLICY_NONE, ControlKind::RadioButton, "None", 271, 118, 75, 10, 0},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 193, 204, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 248, 204, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 303, 204, 50, 14, kTab},
};

// Has no row for the list itself, which the dialog makes under the number IDC_SELECT_GROUP_LIST.
// Clear sits between OK and Cancel with a control number of its own, so it can be told from both.
// Four buttons of 50 with gaps of 5 fill 103 to 318, leaving 7 of the 325 as margin.
const DialogItem kSelectGroupItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "OK", 103, 164, 50, 14, kTab},
    {IDC_SELECT_GROUP_CLEAR, ControlKind::PushButton, "Clear", 158, 164, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 213, 164, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 268, 164, 50, 14, kTab},
};

// A row reads number, title, width, height, extra style, controls, number of controls. The array
// and the one inside std::size must be the same, or controls are lost or memory past the array is
// read. std::size counts at compile time and refuses a bare pointer, so adding a control needs no
// change here. The height is the bottom of the buttons plus 7: for Add User 86 + 14 + 7 = 107.
// WS_THICKFRAME gives a border that can be dragged, and is set on the four dialogs that arrange
// their controls again. Two of those share kListDialogItems, so a change there shows in both.
const DialogTemplate kDialogs[] = {
    {IDD_MANAGE_USER_ASSIGNMENTS, "Manage User Assignments", 380, 205, ui::WS_THICKFRAME,
     kListDialogItems, std::size(kListDialogItems)},
    {IDD_ADD_USER, "Add User", 260, 107, 0, kAddUserItems, std::size(kAddUserItems)},
    {IDD_ADD_ADMINISTRATOR, "Add Administrator", 260, 105, 0, kAddAdministratorItems,
     std::size(kAddAdministratorItems)},
    {IDD_ADD_GROUP, "Add Group", 260, 119, 0, kAddGroupItems, std::size(kAddGroupItems)},
    {IDD_COPY_GROUP, "Copy Group", 260, 69, 0, kCopyGroupItems, std::size(kCopyGroupItems)},
    {IDD_SET_POLICY, "Set Policy", 360, 225, ui::WS_THICKFRAME, kSetPolicyItems,
     std::size(kSetPolicyItems)},
    {IDD_SELECT_GROUP, "Select Group", 325, 185, ui::WS_THICKFRAME, kSelectGroupItems,
     std::size(kSelectGroupItems)},
    {IDD_SELECT_USER, "Select User", 380, 205, ui::WS_THICKFRAME, kListDialogItems,
     std::size(kListDialogItems)},
};

// Tool bars: the buttons in the order the panels add them.
const int32_t kUserButtons[] = {ID_ADD_USER, ID_EDIT_USER, ID_DELETE_USER, ID_SELECT_USER_GROUP,
                                ID_FORCE_LOG_OUT};
// The order of this array is the order on the bar, and it differs from the numeric order: policy,
// 4015, comes before copy, 4012. Rearrange buttons here and leave the numbers alone.
const int32_t kGroupButtons[] = {ID_ADD_GROUP, ID_EDIT_GROUP, ID_SET_GROUP_POLICY, ID_COPY_GROUP,
                                 ID_DELETE_GROUP};
const int32_t kAdministratorButtons[] = {ID_ADD_ADMINISTRATOR, ID_EDIT_ADMINISTRATOR,
                                         ID_DELETE_ADMINISTRATOR};
// These commands belong to the bar inside the policy dialog; the three lists above serve bars of
// the panels.
const int32_t kSetPolicyButtons[] = {ID_ENABLE_ALL, ID_DISALLOW_ALL, ID_ENABLE_PRODUCT_ONLY};
// The count comes from the array named beside it, so a new button needs just its place in that
// array and a caption under the same number in kStrings. IDR_TOOLBAR_SET_POLICY comes from
// user_resource_ids.h; that header doesn't declare the other three bar numbers.
const ui::ToolBarResource kToolBars[] = {
    {IDR_TOOLBAR_USERS, 20, 20, kUserButtons, std::size(kUserButtons)},
    {IDR_TOOLBAR_GROUPS, 20, 20, kGroupButtons, std::size(kGroupButtons)},
    {IDR_TOOLBAR_ADMINISTRATORS, 20, 20, kAdministratorButtons, std::size(kAdministratorButtons)},
    {IDR_TOOLBAR_SET_POLICY, 20, 20, kSetPolicyButtons, std::size(kSetPolicyButtons)},
};

// Rows are found by number, so their order is free. In command rows the first line feed splits
// caption from tooltip: "Add User\nAdd a New User" gives a button reading "Add User". In the
// messages a line feed is an ordinary line break. The %s and %ld marks are printf-style places for
// values, so a new wording must keep their kind, number and order to match the code that fills
// them; %ld stands for a long. Long texts are split into adjacent literals that the compiler joins
// without adding anything, so the space at the split has to be inside the quotes.
const StringTableEntry kStrings[] = {
    {IDS_PASSWORDS_DIFFER, "The passwords do not match."},
    // Commands: the button's caption, a line feed, the tooltip.
    {ID_ADD_USER, "Add User\nAdd a New User"},
    {ID_EDIT_USER, "Edit User\nEdit the Selected User"},
    {ID_SELECT_USER_GROUP, "Select Group\nSelect the Security Policy Group for the Selected User"},
    {ID_FORCE_LOG_OUT, "Force Log Out\nForce the Log Out of the Selected User"},
    {ID_DELETE_USER, "Delete User\nDelete the Selected User"},
    {ID_ADD_GROUP, "Add Group\nAdd a New Group"},
    {ID_EDIT_GROUP, "Edit Group\nEdit the Selected Group"},
    {ID_SET_GROUP_POLICY, "Set Policy\nSet the Security Policy Information for the Selected Group"},
    {ID_COPY_GROUP, "Copy Group\nCopy the Selected Group"},
    {ID_DELETE_GROUP, "Delete Group\nDelete the Selected Group"},
    {ID_ADD_ADMINISTRATOR, "Add\nAdd a New Administrator"},
    {ID_EDIT_ADMINISTRATOR, "Edit\nEdit the Selected Administrator"},
    {ID_DELETE_ADMINISTRATOR, "Delete\nDelete the Selected Administrator"},
    {ID_ENABLE_ALL, "Enable All\nEnable all products to have full rights"},
    {ID_DISALLOW_ALL, "Disallow All\nSet all products to have no rights"},
    {ID_ENABLE_PRODUCT_ONLY, "Enable Product Only\nEnable only the selected product"},
    // Users.
    {IDS_ADD_USER, "Add User"},
    {IDS_EDIT_USER, "Edit User"},
    {IDS_ADDING_USER, "Adding user..."},
    {IDS_UPDATING_USER, "Updating user..."},
    {IDS_USER_EXISTS, "The user name '%s' already exists."},
    {IDS_USER_ERROR, "An error occurred processing the user request."},
    {IDS_USER_INFORMATION, "User Information"},
    {IDS_ACTIVE_USERS, "Active Users:"},
    {IDS_LAST_LOG_IN, "Last Log In:"},
    {IDS_LOGGED_IN_USERS, "Logged In:"},
    {IDS_LOGGED_OUT_USERS, "Logged Out:"},
    {IDS_ACCOUNT_EDIT_LOCKED, "Another administrator is currently editing user information."},
    {IDS_DELETE_USER_QUESTION, "Are you sure you want to delete user '%s'?"},
    {IDS_DELETE_USERS_QUESTION, "Are you sure you want to delete the %ld selected users?"},
    {IDS_DELETE_USER_ERROR, "An error occurred deleting user '%s'."},
    {IDS_FORCE_LOG_OUT_QUESTION,
     "Are you sure you want to force the log out of the selected users?"},
    {IDS_FORCE_LOG_OUT_ERROR, "An error occurred forcing the user '%s' off the system."},
    {IDS_USERS_GROUP_LATER,
     "One or more of the selected users is currently logged in. The security group\nselection "
     "will not take effect until the next time they log in."},
    {IDS_USER_GROUP_LATER,
     "The user '%s' is currently logged in. The security group\nselection will not take effect "
     "until the next time they log in."},
    {IDS_SET_USER_GROUP_ERROR, "An error occurred setting the group associated for user '%s'."},
    {IDS_MADE_USER_ASSIGNMENTS, "Made %ld user assignments."},
    // Groups and their policy.
    {IDS_ADD_GROUP, "Add Group"},
    {IDS_EDIT_GROUP, "Edit Group"},
    {IDS_ADDING_GROUP, "Adding group..."},
    {IDS_UPDATING_GROUP, "Updating group..."},
    {IDS_GROUP_EXISTS, "The group name '%s' already exists."},
    {IDS_GROUP_ERROR, "An error occurred processing the group request."},
    {IDS_COPYING_GROUP, "Copying group..."},
    {IDS_COPY_GROUP_EXISTS, "The group name '%s' already exists."},
    {IDS_COPY_GROUP_ERROR, "An error occurred copying the group '%s'."},
    {IDS_DELETE_GROUP_QUESTION, "Are you sure you want to delete group '%s'?"},
    {IDS_DELETE_GROUP_ERROR, "An error occurred deleting group '%s'."},
    {IDS_SELECT_GROUP_TOOLBAR, "Select Group Toolbar"},
    {IDS_SET_POLICY_TITLE, "Set Policy for %s"},
    {IDS_SET_POLICY_TOOLBAR, "Set Policy Toolbar"},
    {IDS_SET_POLICY_ERROR, "An error occurred setting the policy for %s."},
    {IDS_SAVE_POLICY_QUESTION, "The policy has been updated.\n\nDo you want to save your changes?"},
    {IDS_RIGHTS_FULL_CONTROL, "Full Control"},
    {IDS_RIGHTS_READ_ONLY, "Read Only"},
    {IDS_RIGHTS_COMMENT_ONLY, "Comment Only"},
    {IDS_RIGHTS_NONE, "None"},
    // Administrators.
    {IDS_EDIT_ADMINISTRATOR, "Edit Administrator"},
    {IDS_ADMINISTRATOR_EXISTS, "The administrator user name '%s' already exists."},
    {IDS_ADD_ADMINISTRATOR_ERROR, "An error occurred adding administrator '%s'."},
    {IDS_CHANGE_ADMINISTRATOR_ERROR, "An error occurred changing administrator '%s'."},
    {IDS_DELETE_ADMINISTRATOR_QUESTION, "Are you sure you want to delete administrator '%s'?"},
    {IDS_DELETE_ADMINISTRATOR_ERROR, "An error occurred deleting administrator '%s'."},
    {IDS_USER_LOGGED_IN_YES, "Yes"},
    {IDS_USER_LOGGED_IN_NO, "No"},
};

}  // namespace user_resources

// Has to run before a panel or dialog asks for one of these numbers. It returns nothing, so a
// caller learns of no failure here.
void RegisterUserResources() {
    using namespace user_resources;
    // The using directive stays inside the function because short names such as kDialogs and
    // kStrings are used again in the other resource tables; at file scope it would spill them into
    // the global namespace.
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
    // Supplies the captions for the commands on the bars just registered as well as the messages,
    // all from one table.
    RegisterStringTable(kStrings, std::size(kStrings));
}
