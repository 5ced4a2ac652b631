/*
 * Describes the dialogs, tool bars and texts of the release, sprint, product definition and
 * roadmap views as constant tables, and registers them in one call. A dialog is built in two
 * layers: an item array lists its controls, and kDialogs binds that array to a number, title and
 * size. Tool bars follow the same pattern with button arrays and kToolBars. The constants in
 * planning_resource_ids.h join the layers, so a control, button or text is reached by its number
 * and not by its place in a table.
 */
#include "client/resources/planning_resources.h"

#include <iterator>

#include "client/resources/planning_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;

namespace planning_resources {

// Lets the Tab key reach a control. Static labels carry 0 instead, so the focus passes over them.
constexpr uint32_t kTab = ui::WS_TABSTOP;
// For the description boxes. ES_WANTRETURN makes Enter start a new line; without it Enter would
// press the default button, OK, and close the dialog in the middle of the text. ES_AUTOVSCROLL
// lets the text run on past the visible lines.
constexpr uint32_t kMultiLine = kTab | ui::ES_MULTILINE | ui::ES_WANTRETURN | ui::ES_AUTOVSCROLL;

// Each row gives number, kind, text, x, y, width, height and style. The right edge is 250, which
// leaves a margin of 7 in a dialog 257 wide: 60 + 190 for the version, 7 + 243 for the
// description, 200 + 50 for Help. The product name ends at 230 to leave a gap of 4 before the
// "..." button at 234. Labels share the number -1, so code cannot address one of them by number.
const DialogItem kAddReleaseItems[] = {
    {-1, ControlKind::Static, "Product Name:", 7, 9, 50, 8, 0},
    {kAddReleaseProductName, ControlKind::Custom, "", 60, 7, 170, 12, 0},
    {kAddReleaseChooseProduct, ControlKind::PushButton, "...", 234, 7, 16, 12, kTab},
    {-1, ControlKind::Static, "Version:", 7, 27, 50, 8, 0},
    {kAddReleaseVersion, ControlKind::Edit, "", 60, 25, 190, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Description:", 7, 45, 50, 8, 0},
    {kAddReleaseDescription, ControlKind::Edit, "", 7, 56, 243, 70, kMultiLine},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 90, 134, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 145, 134, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 200, 134, 50, 14, kTab},
};

// The same grid as the Add dialog, but without the "..." button, so the product cannot be chosen
// here. The name field takes up the freed space: its width grows from 170 to 190 and it ends at
// 250 like the fields below.
const DialogItem kCopyReleaseItems[] = {
    {-1, ControlKind::Static, "Product Name:", 7, 9, 50, 8, 0},
    {kCopyReleaseProductName, ControlKind::Custom, "", 60, 7, 190, 12, 0},
    {-1, ControlKind::Static, "Version:", 7, 27, 50, 8, 0},
    {kCopyReleaseVersion, ControlKind::Edit, "", 60, 25, 190, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Description:", 7, 45, 50, 8, 0},
    {kCopyReleaseDescription, ControlKind::Edit, "", 7, 56, 243, 70, kMultiLine},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 90, 134, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 145, 134, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 200, 134, 50, 14, kTab},
};

// The pickers' buttons are placed by their layout; the template gives their
// size.
const DialogItem kFilterSelectReleaseItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "OK", 108, 179, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 163, 179, 50, 14, kTab},
    {kFilterSelectReleaseClear, ControlKind::PushButton, "&Clear", 218, 179, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 273, 179, 50, 14, kTab},
};

// Without Clear, three buttons remain. They keep the step of 55 (width 50, gap 5) and stay aligned
// to the right: OK moves from 108 to 163, Cancel from 163 to 218, and Help remains at 273, ending
// at 323 in a width of 330.
const DialogItem kSelectReleaseItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "OK", 163, 179, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 218, 179, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 273, 179, 50, 14, kTab},
};

// Clear comes second here, before Cancel, whereas the release filter's picker has it third. Code
// should therefore go by kSelectSprintClear and not by the button's place in the row.
const DialogItem kSelectSprintItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "OK", 108, 179, 50, 14, kTab},
    {kSelectSprintClear, ControlKind::PushButton, "&Clear", 163, 179, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 218, 179, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 273, 179, 50, 14, kTab},
};

// CBS_DROPDOWNLIST allows a choice from the list but no typing, so product and release can be
// nothing but listed entries. A combo box's height of 30 includes its dropped list, which is why
// the rectangles starting at 121 and 137 overlap on paper. The bottom row ends at 265 + 16 = 281,
// leaving a margin of 7 in a height of 288.
const DialogItem kAddSprintItems[] = {
    {-1, ControlKind::Static, "Name:", 9, 14, 22, 8, 0},
    {kAddSprintName, ControlKind::Edit, "", 38, 13, 187, 14, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Description:", 9, 33, 39, 8, 0},
    {kAddSprintDescription, ControlKind::Edit, "", 7, 45, 219, 66, kMultiLine},
    {-1, ControlKind::Static, "Product:", 9, 123, 28, 8, 0},
    {kAddSprintProduct, ControlKind::ComboBox, "", 66, 121, 153, 30, kTab | ui::CBS_DROPDOWNLIST},
    {-1, ControlKind::Static, "Target Release:", 9, 141, 52, 8, 0},
    {kAddSprintRelease, ControlKind::ComboBox, "", 66, 137, 153, 30, kTab | ui::CBS_DROPDOWNLIST},
    {-1, ControlKind::Static, "Start Date:", 9, 159, 37, 8, 0},
    {kAddSprintStartDate, ControlKind::Edit, "", 66, 156, 120, 14, 0},
    {-1, ControlKind::Static, "End Date:", 9, 176, 33, 8, 0},
    {kAddSprintEndDate, ControlKind::Edit, "", 66, 175, 120, 14, 0},
    {-1, ControlKind::Static, "Users:", 9, 193, 22, 8, 0},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 70, 265, 50, 16, kTab},
    {kAddSprintSelectUsers, ControlKind::PushButton, "Select &Users", 124, 265, 50, 16, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 124, 265, 50, 16, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 178, 265, 50, 16, kTab},
};

// Pointer and count in a row must name the same array, or items would be missed or read past its
// end. The three pickers share the size 330 by 200, where buttons at 179 with height 14 end 7
// above the bottom edge. Titles here are the starting ones; kStrings also holds captions for
// editing a release and for copying or editing a sprint, which have no template of their own.
const ui::DialogTemplate kDialogs[] = {
    {kDialogAddRelease, "Add Product Release", 257, 155, 0, kAddReleaseItems,
     std::size(kAddReleaseItems)},
    {kDialogCopyRelease, "Copy Product Release", 257, 155, 0, kCopyReleaseItems,
     std::size(kCopyReleaseItems)},
    {kDialogFilterSelectRelease, "Select Product Release", 330, 200, 0, kFilterSelectReleaseItems,
     std::size(kFilterSelectReleaseItems)},
    {kDialogSelectRelease, "Select Product Release", 330, 200, 0, kSelectReleaseItems,
     std::size(kSelectReleaseItems)},
    {kDialogSelectSprint, "Select Sprint", 330, 200, 0, kSelectSprintItems,
     std::size(kSelectSprintItems)},
    {kDialogAddSprint, "Add Sprint", 233, 288, 0, kAddSprintItems, std::size(kAddSprintItems)},
};

// 0 is a separator, as in the button arrays below. Activating and inactivating a release are
// missing on purpose of layout: they are rows of the popup at kProductDefinitionsPopupPosition.
const int32_t kProductDefinitionsButtons[] = {
    kCommandAddRelease,    0, kCommandEditRelease,         0, kCommandCopyRelease, 0,
    kCommandDeleteRelease, 0, kCommandToggleShowInactive, 0, ui::ID_HELP,
};
// Apart from Help, these are the same four commands, in the same order, as in the sprints popup.
const int32_t kSprintsButtons[] = {
    kCommandAddSprint, 0, kCommandEditSprint, 0, kCommandCopySprint, 0, kCommandDeleteSprints, 0,
    ui::ID_HELP,
};
// Unlike the release list's bar it has no Copy button, and it adds one for publishing to PDF.
const int32_t kDefinitionEditorButtons[] = {
    kCommandAddDefinition,    0, kCommandEditDefinition, 0, kCommandDeleteDefinition, 0,
    kCommandPublishDefinition, 0, ui::ID_HELP,
};
// Four buttons and three separators, so the registered count is 7.
const int32_t kRoadmapItemButtons[] = {
    kCommandEditRoadmapItem, 0, kCommandToggleSubcomponents, 0, kCommandPublishRoadmapItems, 0,
    ui::ID_HELP,
};
// Binds each button array to its tool bar number, with 20 by 20 images. As with the dialogs, the
// count must come from the same array as the pointer, and it includes the separators.
const ui::ToolBarResource kToolBars[] = {
    {kToolBarProductDefinitions, 20, 20, kProductDefinitionsButtons,
     std::size(kProductDefinitionsButtons)},
    {kToolBarSprints, 20, 20, kSprintsButtons, std::size(kSprintsButtons)},
    {kToolBarProductDefinitionEditor, 20, 20, kDefinitionEditorButtons,
     std::size(kDefinitionEditorButtons)},
    {kToolBarRoadmapItems, 20, 20, kRoadmapItemButtons, std::size(kRoadmapItemButtons)},
};

// In a command's text the first "\n" ends the caption and starts the tooltip; in the messages
// "\n\n" just leaves a blank line. Placeholders are filled by position, so rewording must keep
// their order and type. kStringDeleteReleaseQuestion takes release, then product: "2.1" and
// "Editor" give "delete release '2.1' from 'Editor'?". The NoRights texts take the product alone,
// the definition's Exists texts take three values, and kStringDeleteSprintsQuestion takes a long
// where its singular form takes a name.
const StringTableEntry kStrings[] = {
    // The release list.
    {kStringReleaseCreated, "Creation Date"},
    {kStringReleaseCreatedBy, "Created By"},
    {kStringReleaseDescription, "Description"},
    {kStringReleaseItemReferences, "Item References"},
    {kStringReleaseProduct, "Product"},
    {kStringReleaseVersion, "Release"},
    {kStringProductDefinitionsToolBar, "Manage Product Definitions Toolbar"},
    {kStringDeleteReleaseQuestion, "Are you sure you want to delete release '%s' from '%s'?"},
    {kStringDeleteReleaseFailed, "An error occurred deleting the product release '%s'."},
    {kCommandAddRelease, "Add Release\nAdd a new release to a product"},
    {kCommandEditRelease, "Edit Release\nEdit the selected product release"},
    {kCommandCopyRelease, "Copy Release\nCopy the selected product release"},
    {kCommandDeleteRelease, "Delete Release\nDelete the selected product release"},
    {kCommandToggleShowInactive, "Toggle Show Inactive\nToggle the display of inactive product releases"},
    {kCommandActivateRelease, "Activate Release"},
    {kCommandInactivateRelease, "Inactivate Release"},
    // The release dialogs.
    {kStringAddReleaseCaption, "Add Product Release"},
    {kStringEditReleaseCaption, "Edit Product Release"},
    {kStringSelectProductPrompt, "<<< Select Product >>>"},
    {kStringAddingRelease, "Adding product release..."},
    {kStringCopyingRelease, "Copying product release..."},
    {kStringUpdatingRelease, "Updating product release..."},
    {kStringAddReleaseFailed, "An error occurred adding the product release '%s' to '%s'."},
    {kStringAddReleaseNoRights,
     "You do not have sufficient rights to add a new release to '%s'.\n\nContact your systems "
     "administrator to ensure you have proper rights to this product."},
    {kStringAddReleaseExists, "The release '%s' already exists for '%s'."},
    {kStringUpdateReleaseFailed, "An error occurred updating the product release '%s' to '%s'."},
    {kStringUpdateReleaseHasDefinition,
     "The release '%s' for '%s' has a product definition and cannot be moved to another product."},
    {kStringUpdateReleaseNoRights,
     "You do not have sufficient rights to update the release for '%s'.\n\nContact your systems "
     "administrator to ensure you have proper rights to this product."},
    {kStringUpdateReleaseExists, "The release '%s' already exists for '%s'."},
    {kStringCopyReleaseFailed, "An error occurred copying the product release '%s' to '%s'."},
    {kStringCopyReleaseNoRights,
     "You do not have sufficient rights to copy a new release to '%s'.\n\nContact your systems "
     "administrator to ensure you have proper rights to this product."},
    {kStringCopyReleaseExists, "The release '%s' already exists for '%s'."},
    // The release pickers.
    {kStringNoReleasesToAdd, "There are no product releases available to add to '%s'."},
    {kStringNoReleasesForProduct, "There are no product releases available for '%s'."},
    {kStringNoReleasesToInclude,
     "There are no product releases available that can be included in '%s'."},
    // The sprint list and dialog.
    {kStringSprintDescription, "Description"},
    {kStringSprintEnd, "End Date"},
    {kStringSprintName, "Name"},
    {kStringSprintItems, "Number Items"},
    {kStringSprintProduct, "Product"},
    {kStringSprintStart, "Start Date"},
    {kStringSprintRelease, "Target Release"},
    {kStringSprintsToolBar, "Manage Sprints Toolbar"},
    {kStringAddSprintCaption, "Add Sprint"},
    {kStringCopySprintCaption, "Copy Sprint"},
    {kStringEditSprintCaption, "Edit Sprint"},
    {kStringAddSprintExists,
     "The sprint '%s' for the specified product and target release already exists."},
    {kStringAddSprintFailed, "An error occurred adding the sprint '%s'."},
    {kStringCopySprintFailed, "An error occurred copying the sprint '%s'."},
    {kStringDeleteSprintsFailed, "An error occurred deleting the selected sprints."},
    {kStringDeleteSprintQuestion, "Are you sure you want to delete the sprint '%s'?"},
    {kStringDeleteSprintsQuestion, "Are you sure you want to delete the %ld selected sprints?"},
    {kStringUpdateSprintExists,
     "The sprint '%s' for the specified product and target release already exists."},
    {kStringUpdateSprintFailed, "An error occurred updating the sprint '%s'."},
    {kCommandAddSprint, "Add Sprint\nAdd a new sprint for a product release"},
    {kCommandEditSprint, "Edit Sprint\nEdit the selected sprint"},
    {kCommandCopySprint, "Copy Sprint\nCopy the selected sprint"},
    {kCommandDeleteSprints, "Delete Sprint\nDelete the selected sprints"},
    // The product definition editor.
    {kCommandAddDefinition, "Add\nAdd a new product release to the definition"},
    {kCommandEditDefinition, "Edit\nEdit the selected product release in the definition"},
    {kCommandDeleteDefinition, "Delete\nDelete the selected product release from the definition"},
    {kCommandPublishDefinition, "Publish to PDF\nPublish the product definition to PDF"},
    {kStringDefinitionEditorToolBar, "Product Definition Editor Toolbar"},
    {kStringDefinitionPdfTitle, "Product Definition"},
    {kStringDefinitionPdfRelease, "%s Release %s"},
    {kStringDefinitionPdfChooserTitle, "Publish Product Definition to PDF"},
    {kStringDefinitionPdfFailed, "The publish of the product definition to '%s' failed."},
    {kStringAddingDefinition, "Adding product definition..."},
    {kStringUpdatingDefinition, "Updating product definition..."},
    {kStringDeletingDefinition, "Deleting product definition..."},
    {kStringAddDefinitionNoRights,
     "You do not have sufficient rights to add a product release to '%s'."},
    {kStringAddDefinitionExists, "The product release '%s %s' already exists for '%s'."},
    {kStringAddDefinitionFailed, "An error occurred adding the product release to '%s'."},
    {kStringUpdateDefinitionNoRights,
     "You do not have sufficient rights to update the product release for '%s'."},
    {kStringUpdateDefinitionExists, "The product release '%s %s' already exists for '%s'."},
    {kStringUpdateDefinitionFailed, "An error occurred updating the product release for '%s'."},
    {kStringDefinitionLoop,
     "The product release '%s %s' holds '%s %s' already: a release cannot hold itself."},
    {kStringDeleteDefinitionQuestion,
     "Are you sure you want to delete the product definition '%s %s'?"},
    {kStringDeleteDefinitionNoRights,
     "You do not have sufficient rights to delete the product release for '%s'."},
    {kStringDeleteDefinitionFailed, "An error occurred deleting the product release for '%s'."},
    // The product roadmap.
    {kCommandEditRoadmapItem, "Edit\nEdit the selected item."},
    {kCommandToggleSubcomponents, "Toggle Subcomponents\nToggle the display of subcomponent items."},
    {kCommandPublishRoadmapItems, "Publish to PDF\nPublish roadmap items to PDF"},
    {kStringRoadmapTargetedTab, "Targeted for Release"},
    {kStringRoadmapAssignedTab, "Assigned to Release"},
    {kStringRoadmapItemToolBar, "Product Roadmap Item Toolbar"},
    {kStringRoadmapPdfTitle, "%s for %s %s"},
    {kStringRoadmapTargetedItems, "Targeted Items"},
    {kStringRoadmapAssignedItems, "Assigned Items"},
    {kStringRoadmapPublishTitle, "Publish Roadmap Items to PDF"},
};

}  // namespace planning_resources

// Hands over three kinds of resource, none of which uses the result of another call. The arrays
// are static, so the pointers inside the rows, such as a template's item array, stay valid after
// the return.
void RegisterPlanningResources() {
    using namespace planning_resources;
    // A new item array has no effect until it has a row in kDialogs, because the arrays are
    // reached through that table alone.
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    // The same holds for a button array, which needs its row in kToolBars.
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
    // Registers captions and tooltips for the commands of the four tool bars; ui::ID_HELP, which
    // ends each bar, has no text in this table.
    RegisterStringTable(kStrings, std::size(kStrings));
}
