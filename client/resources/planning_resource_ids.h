/*
 * Names the numbers that tie the release, sprint, product definition and roadmap views to their
 * dialogs, controls, tool bars, commands and texts. planning_resources.cpp attaches the templates,
 * button lists and wording to them. Commands double as keys in the string table, so a text and a
 * command must not share a number. The popup rows in main_frame_resources.cpp repeat several of
 * these commands as plain numbers, so changing one here means changing it there as well.
 */
#pragma once

#include <cstdint>

// The numbers of the releases and sprints views: the release list and its
// dialogs, the release pickers, the sprint list, its dialog and picker.

// The release list (product definitions panel).
constexpr int32_t kToolBarProductDefinitions = 25011;
// Counted from 0 in menu 25016, where ManageItemsPopup comes first. It must change if a popup is
// inserted before this one.
constexpr int32_t kProductDefinitionsPopupPosition = 1;
// Offered in the popup together with kCommandInactivateRelease, but not on the tool bar; both have
// a caption without a tooltip.
constexpr int32_t kCommandActivateRelease = 24095;
constexpr int32_t kCommandAddRelease = 24096;
constexpr int32_t kCommandCopyRelease = 24097;
constexpr int32_t kCommandDeleteRelease = 24098;
constexpr int32_t kCommandEditRelease = 24099;
constexpr int32_t kCommandInactivateRelease = 24100;
// The reverse case: this command is on the tool bar and has no row in the popup.
constexpr int32_t kCommandToggleShowInactive = 24101;
constexpr int32_t kStringReleaseCreated = 26454;
constexpr int32_t kStringReleaseCreatedBy = 26455;
constexpr int32_t kStringReleaseDescription = 26456;
constexpr int32_t kStringReleaseItemReferences = 26457;
constexpr int32_t kStringReleaseProduct = 26458;
constexpr int32_t kStringReleaseVersion = 26459;
constexpr int32_t kStringProductDefinitionsToolBar = 26461;
constexpr int32_t kStringDeleteReleaseQuestion = 26589;
constexpr int32_t kStringDeleteReleaseFailed = 26590;
constexpr int32_t kBitmapReleaseToolBar = 21040;
constexpr int32_t kBitmapReleaseToolBarHot = 21041;
constexpr int32_t kBitmapReleaseToolBarDisabled = 21042;
constexpr int32_t kBitmapReleaseRows = 21043;
constexpr int32_t kHelpProductDefinitions = 1071;
constexpr int32_t kHelpProductDefinitionEditor = 1073;

// Add, Edit and Copy Product Release.
constexpr int32_t kDialogAddRelease = 23015;
// Copying has its own template and its own control numbers (22071 to 22073), so code that reads
// the Add dialog's controls does not find them here.
constexpr int32_t kDialogCopyRelease = 23031;
constexpr int32_t kAddReleaseDescription = 22018;
constexpr int32_t kAddReleaseProductName = 22019;
constexpr int32_t kAddReleaseChooseProduct = 22020;
constexpr int32_t kAddReleaseVersion = 22021;
constexpr int32_t kCopyReleaseDescription = 22071;
constexpr int32_t kCopyReleaseProductName = 22072;
constexpr int32_t kCopyReleaseVersion = 22073;
constexpr int32_t kStringAddReleaseCaption = 26030;
// Editing has a caption and a help topic but no dialog number of its own.
constexpr int32_t kStringEditReleaseCaption = 26302;
constexpr int32_t kStringSelectProductPrompt = 26494;
constexpr int32_t kStringAddingRelease = 26511;
constexpr int32_t kStringCopyingRelease = 26513;
constexpr int32_t kStringUpdatingRelease = 26515;
constexpr int32_t kStringAddReleaseFailed = 26031;
constexpr int32_t kStringAddReleaseNoRights = 26032;
// The add, update and copy variants of this message have the same wording under three numbers, so
// one can be reworded without touching the others.
constexpr int32_t kStringAddReleaseExists = 26033;
constexpr int32_t kStringUpdateReleaseFailed = 26538;
// Takes the release first, then the product it belongs to.
constexpr int32_t kStringUpdateReleaseHasDefinition = 26539;
constexpr int32_t kStringUpdateReleaseNoRights = 26540;
constexpr int32_t kStringUpdateReleaseExists = 26541;
constexpr int32_t kStringCopyReleaseFailed = 26253;
constexpr int32_t kStringCopyReleaseNoRights = 26254;
constexpr int32_t kStringCopyReleaseExists = 26255;
constexpr int32_t kHelpAddRelease = 1072;
constexpr int32_t kHelpCopyRelease = 1074;
constexpr int32_t kHelpEditRelease = 1075;

// The release pickers.
constexpr int32_t kDialogFilterSelectRelease = 23037;
constexpr int32_t kDialogSelectRelease = 23048;
// Present in the filter's picker alone; the template of kDialogSelectRelease has no Clear button.
constexpr int32_t kFilterSelectReleaseClear = 22086;
constexpr int32_t kStringNoReleasesToAdd = 26029;
constexpr int32_t kStringNoReleasesForProduct = 26084;
constexpr int32_t kStringNoReleasesToInclude = 26537;
constexpr int32_t kHelpSelectRelease = 1021;

// The sprint list (sprints panel).
constexpr int32_t kToolBarSprints = 25015;
// Also counted from 0: TaskPanelPopup is 7, and the two popups without rows behind it take 8 and
// 9.
constexpr int32_t kSprintsPopupPosition = 10;
constexpr int32_t kCommandAddSprint = 24107;
constexpr int32_t kCommandCopySprint = 24108;
constexpr int32_t kCommandDeleteSprints = 24109;
constexpr int32_t kCommandEditSprint = 24110;
constexpr int32_t kStringSprintDescription = 26471;
constexpr int32_t kStringSprintEnd = 26472;
constexpr int32_t kStringSprintName = 26473;
constexpr int32_t kStringSprintItems = 26474;
constexpr int32_t kStringSprintProduct = 26475;
constexpr int32_t kStringSprintStart = 26476;
constexpr int32_t kStringSprintRelease = 26477;
constexpr int32_t kStringSprintsToolBar = 26479;
// Add, copy and edit each have a caption here and a help topic below, while there is a single
// sprint dialog number.
constexpr int32_t kStringAddSprintCaption = 26035;
constexpr int32_t kStringCopySprintCaption = 26256;
constexpr int32_t kStringEditSprintCaption = 26303;
constexpr int32_t kStringAddSprintExists = 26608;
constexpr int32_t kStringAddSprintFailed = 26609;
constexpr int32_t kStringCopySprintFailed = 26611;
constexpr int32_t kStringDeleteSprintsFailed = 26612;
// For several sprints, with the count as a long. kStringDeleteSprintQuestion is the form for one
// sprint and takes its name instead.
constexpr int32_t kStringDeleteSprintsQuestion = 26613;
constexpr int32_t kStringDeleteSprintQuestion = 26620;
constexpr int32_t kStringUpdateSprintExists = 26614;
constexpr int32_t kStringUpdateSprintFailed = 26615;
constexpr int32_t kBitmapSprintToolBar = 21049;
constexpr int32_t kBitmapSprintToolBarHot = 21050;
constexpr int32_t kBitmapSprintToolBarDisabled = 21051;
constexpr int32_t kBitmapSprintRows = 21052;
constexpr int32_t kHelpSprints = 1049;

// The sprint dialog.
constexpr int32_t kDialogAddSprint = 23018;
constexpr int32_t kAddSprintDescription = 22025;
constexpr int32_t kAddSprintEndDate = 22026;
constexpr int32_t kAddSprintName = 22027;
constexpr int32_t kAddSprintProduct = 22028;
constexpr int32_t kAddSprintSelectUsers = 22029;
constexpr int32_t kAddSprintStartDate = 22030;
constexpr int32_t kAddSprintRelease = 22031;
constexpr int32_t kHelpAddSprint = 1068;
constexpr int32_t kHelpCopySprint = 1069;
constexpr int32_t kHelpEditSprint = 1070;

// The sprint picker.
constexpr int32_t kDialogSelectSprint = 23049;
// Differs from kFilterSelectReleaseClear although both buttons read Clear, so a handler for one
// picker does not answer the other.
constexpr int32_t kSelectSprintClear = 22164;
constexpr int32_t kHelpSelectSprint = 1035;

// The product definition editor (the right pane of the product definitions
// panel).
constexpr int32_t kToolBarProductDefinitionEditor = 25017;
constexpr int32_t kCommandAddDefinition = 24112;
constexpr int32_t kCommandDeleteDefinition = 24113;
constexpr int32_t kCommandEditDefinition = 24114;
constexpr int32_t kCommandPublishDefinition = 24115;
constexpr int32_t kBitmapDefinitionToolBar = 21058;
constexpr int32_t kBitmapDefinitionToolBarHot = 21059;
constexpr int32_t kBitmapDefinitionToolBarDisabled = 21060;
constexpr int32_t kStringDefinitionEditorToolBar = 26489;
constexpr int32_t kStringDefinitionPdfTitle = 26490;
// A format with two texts: "Editor" and "2.1" give "Editor Release 2.1".
constexpr int32_t kStringDefinitionPdfRelease = 26491;
constexpr int32_t kStringDefinitionPdfChooserTitle = 26492;
constexpr int32_t kStringDefinitionPdfFailed = 26493;
constexpr int32_t kStringAddingDefinition = 26510;
constexpr int32_t kStringDeletingDefinition = 26514;
constexpr int32_t kStringUpdatingDefinition = 26522;
constexpr int32_t kStringAddDefinitionExists = 26026;
constexpr int32_t kStringAddDefinitionFailed = 26027;
constexpr int32_t kStringAddDefinitionNoRights = 26028;
constexpr int32_t kStringUpdateDefinitionExists = 26534;
constexpr int32_t kStringUpdateDefinitionFailed = 26535;
constexpr int32_t kStringUpdateDefinitionNoRights = 26536;
// Takes four texts in two pairs: the release that was to be added, then the one that already holds
// it. It keeps the definition a tree without cycles.
constexpr int32_t kStringDefinitionLoop = 26937;
constexpr int32_t kStringDeleteDefinitionQuestion = 26588;
constexpr int32_t kStringDeleteDefinitionFailed = 26268;
constexpr int32_t kStringDeleteDefinitionNoRights = 26269;

// The product roadmap panel (24102).
constexpr int32_t kToolBarRoadmapItems = 25014;
// Counted from 0, directly after the inbox's popup at 5. Its three commands are the same ones the
// roadmap tool bar shows.
constexpr int32_t kRoadmapPopupPosition = 6;
constexpr int32_t kCommandEditRoadmapItem = 24103;
constexpr int32_t kCommandToggleSubcomponents = 24104;
constexpr int32_t kCommandPublishRoadmapItems = 24105;
constexpr int32_t kBitmapRoadmapRows = 21044;
constexpr int32_t kBitmapRoadmapToolBar = 21045;
constexpr int32_t kBitmapRoadmapToolBarHot = 21046;
constexpr int32_t kBitmapRoadmapToolBarDisabled = 21047;
// The tabs have longer texts ("Assigned to Release") than the matching item headings below
// ("Assigned Items"), hence separate numbers.
constexpr int32_t kStringRoadmapAssignedTab = 26462;
constexpr int32_t kStringRoadmapTargetedTab = 26463;
constexpr int32_t kStringRoadmapItemToolBar = 26464;
constexpr int32_t kStringRoadmapAssignedItems = 26465;
// Takes three texts: "Targeted Items", "Editor" and "2.1" give "Targeted Items for Editor 2.1".
constexpr int32_t kStringRoadmapPdfTitle = 26467;
constexpr int32_t kStringRoadmapPublishTitle = 26468;
constexpr int32_t kStringRoadmapTargetedItems = 26469;
constexpr int32_t kHelpRoadmap = 1017;
constexpr int32_t kHelpRoadmapAssigned = 1047;
constexpr int32_t kHelpRoadmapTargeted = 1048;
