#pragma once

#include <cstdint>

// The numbers of the item field dialogs (the small dialogs that ask the new
// value of a field of many items at once) and of the batch item commands'
// messages.

// Assign Product.
constexpr int32_t kDialogAssignProduct = 23021;
constexpr int32_t kAssignProductItemType = 22047;
constexpr int32_t kAssignProductProduct = 22048;
constexpr int32_t kAssignProductRelease = 22049;
constexpr int32_t kHelpAssignProduct = 1029;

// Assign Target Release.
constexpr int32_t kDialogAssignTargetRelease = 23022;
constexpr int32_t kAssignTargetReleaseRelease = 22050;
constexpr int32_t kHelpAssignTargetRelease = 1030;

// Assign User to Items: the user selector is made at opening with its id.
constexpr int32_t kDialogAssignUserToItems = 23023;
constexpr int32_t kAssignUserSelector = 22051;
constexpr int32_t kAssignUserLabel = 22052;
constexpr int32_t kAssignUserTransition = 22053;
constexpr int32_t kHelpAssignUserToItems = 1031;
// What the user selector shows once nobody was chosen.
constexpr int32_t kStringAssignUserNobody = 26940;

// Change Item Type.
constexpr int32_t kDialogChangeItemType = 23024;
constexpr int32_t kChangeItemTypeType = 22054;
constexpr int32_t kHelpChangeItemType = 1032;

// Set Due Date: the date field (made at opening) takes the placeholder's place.
constexpr int32_t kDialogSetDueDate = 23052;
constexpr int32_t kSetDueDatePlaceholder = 22168;
constexpr int32_t kSetDueDateField = 265;
constexpr int32_t kHelpSetDueDate = 1053;

// Transition Items.
constexpr int32_t kDialogTransitionItems = 23057;
constexpr int32_t kTransitionItemsTransition = 22181;
constexpr int32_t kHelpTransitionItems = 1036;

// Messages of the batch commands (the item number is printed from its low 32
// bits).
constexpr int32_t kStringAssignProductFailed = 26596;
constexpr int32_t kStringAssignTargetReleaseFailed = 26597;
constexpr int32_t kStringAssignUserNoRights = 26598;
constexpr int32_t kStringAssignUserFailed = 26599;
constexpr int32_t kStringChangeItemTypeFailed = 26600;
constexpr int32_t kStringConfirmRemoveFromSprint = 26601;
constexpr int32_t kStringClearWatchFailed = 26602;
constexpr int32_t kStringConfirmClearWatches = 26603;
constexpr int32_t kStringConfirmClearWatch = 26630;
constexpr int32_t kStringConfirmRemoveItemFromSprint = 26631;
constexpr int32_t kStringSetDueDateFailed = 26604;
constexpr int32_t kStringTransitionFailed = 26605;
