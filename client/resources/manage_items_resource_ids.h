#pragma once

#include <cstdint>

#include "client/resources/filter_header_resource_ids.h"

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
constexpr int32_t kStringFilenameLabel = 26399;
constexpr int32_t kStringFilterNotApplied = 26403;
constexpr int32_t kStringSelectApplyFilter = 26404;
constexpr int32_t kStringTextLabel = 26410;
constexpr int32_t kStringGroupWorkflowContent = 26418;
constexpr int32_t kStringNoResults = 26422;
constexpr int32_t kStringModifyFilter = 26423;
constexpr int32_t kStringManageItemsToolBar = 26430;
constexpr int32_t kStringRetrieveAllItems = 26433;
constexpr int32_t kStringActiveStatusFailed = 26529;

// The filter controls of the panel's own (the others are the filter
// headers', client/resources/filter_header_resource_ids.h).
constexpr int32_t kControlContentText = 22138;
constexpr int32_t kControlFileName = 22115;
