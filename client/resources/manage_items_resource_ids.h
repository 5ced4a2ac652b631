#pragma once

#include <cstdint>

// The numbers of the Manage Items panel: its tool bar and commands, the
// filter header's groups, labels and controls, its messages and options.

// Bitmaps (tool bar strips of 20-pixel images; the message displays show
// image 1 of the normal strip).
constexpr int32_t kBitmapManageItemsToolBar = 21032;
constexpr int32_t kBitmapManageItemsToolBarHot = 21033;
constexpr int32_t kBitmapManageItemsToolBarDisabled = 21034;

constexpr int32_t kToolBarManageItems = 25012;
constexpr int32_t kHelpManageItems = 1023;
// The panel's place in menu 25016.
constexpr int32_t kManageItemsPopupPosition = 0;

// Child windows.
constexpr int32_t kManageItemsHeaderId = 225;
constexpr int32_t kManageItemsSplitterId = 292;
constexpr int32_t kManageItemsGridId = 226;
constexpr int32_t kManageItemsPreviewId = 227;

// Commands of the panel and of its menu.
constexpr int32_t kCommandActivateItems = 24062;
constexpr int32_t kCommandAddItem = 24063;
constexpr int32_t kCommandAddItemWatch = 24064;
constexpr int32_t kCommandApplyFilter = 24065;
constexpr int32_t kCommandAssignProduct = 24066;
constexpr int32_t kCommandAddToSprint = 24067;
constexpr int32_t kCommandAssignTargetRelease = 24068;
constexpr int32_t kCommandAssignUser = 24069;
constexpr int32_t kCommandChangeItemType = 24070;
constexpr int32_t kCommandClearFilter = 24071;
constexpr int32_t kCommandClearItemWatch = 24072;
constexpr int32_t kCommandCopyItem = 24073;
constexpr int32_t kCommandDeleteItem = 24074;
constexpr int32_t kCommandEditItem = 24075;
constexpr int32_t kCommandEditFilters = 24076;
constexpr int32_t kCommandInactivateItems = 24077;
constexpr int32_t kCommandLimitView = 24078;
constexpr int32_t kCommandLinkItems = 24079;
constexpr int32_t kCommandRemoveFromSprint = 24080;
constexpr int32_t kCommandRestoreFilter = 24081;
constexpr int32_t kCommandSaveFilter = 24082;
constexpr int32_t kCommandSetDueDate = 24083;
constexpr int32_t kCommandTogglePreview = 24084;
constexpr int32_t kCommandToggleInactive = 24085;
constexpr int32_t kCommandTransition = 24086;

// Posted to the panel by commands that changed items: reload and apply.
constexpr uint32_t kMsgManageItemsFullRefresh = 1224;

// Texts.
constexpr int32_t kStringCreatedLabel = 26396;
constexpr int32_t kStringAssignedToLabel = 26397;
constexpr int32_t kStringCreatedByLabel = 26398;
constexpr int32_t kStringFilenameLabel = 26399;
constexpr int32_t kStringItemCategoryLabel = 26400;
constexpr int32_t kStringItemPriorityLabel = 26401;
constexpr int32_t kStringItemTypeLabel = 26402;
constexpr int32_t kStringFilterNotApplied = 26403;
constexpr int32_t kStringSelectApplyFilter = 26404;
constexpr int32_t kStringProductReleaseLabel = 26405;
constexpr int32_t kStringProductLabel = 26406;
constexpr int32_t kStringResolvedByLabel = 26407;
constexpr int32_t kStringSprintLabel = 26408;
constexpr int32_t kStringTargetReleaseLabel = 26409;
constexpr int32_t kStringTextLabel = 26410;
constexpr int32_t kStringStepLabel = 26411;
constexpr int32_t kStringGroupNumberDates = 26413;
constexpr int32_t kStringGroupAttributes = 26414;
constexpr int32_t kStringGroupProduct = 26415;
constexpr int32_t kStringGroupSprint = 26416;
constexpr int32_t kStringGroupUser = 26417;
constexpr int32_t kStringGroupWorkflowContent = 26418;
constexpr int32_t kStringItemNumberLabel = 26419;
constexpr int32_t kStringModifiedLabel = 26421;
constexpr int32_t kStringNoResults = 26422;
constexpr int32_t kStringModifyFilter = 26423;
constexpr int32_t kStringScrollGroupsLeft = 26424;
constexpr int32_t kStringScrollGroupsRight = 26425;
constexpr int32_t kStringManageItemsToolBar = 26430;
constexpr int32_t kStringRetrieveAllItems = 26433;
constexpr int32_t kStringActiveStatusFailed = 26529;

// The filter controls and their equal / not equal toggles.
constexpr int32_t kControlModifiedRange = 22120;
constexpr int32_t kControlCreationRange = 22113;
constexpr int32_t kControlItemNumber = 22117;
constexpr int32_t kControlItemType = 22119;
constexpr int32_t kControlPriority = 22118;
constexpr int32_t kControlCategory = 22116;
constexpr int32_t kControlProducts = 22131;
constexpr int32_t kControlReleases = 22132;
constexpr int32_t kControlTargetReleases = 22137;
constexpr int32_t kControlCreationUser = 22114;
constexpr int32_t kControlAssignedUser = 22112;
constexpr int32_t kControlResolutionUser = 22133;
constexpr int32_t kControlSteps = 22136;
constexpr int32_t kControlContentText = 22138;
constexpr int32_t kControlFileName = 22115;
constexpr int32_t kControlSprint = 22135;
constexpr int32_t kToggleItemType = 22125;
constexpr int32_t kTogglePriority = 22124;
constexpr int32_t kToggleCategory = 22123;
constexpr int32_t kToggleProducts = 22126;
constexpr int32_t kToggleReleases = 22127;
constexpr int32_t kToggleTargetReleases = 22130;
constexpr int32_t kToggleCreationUser = 22122;
constexpr int32_t kToggleAssignedUser = 22121;
constexpr int32_t kToggleResolutionUser = 22128;
constexpr int32_t kToggleSteps = 22129;
