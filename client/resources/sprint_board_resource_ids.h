#pragma once

#include <cstdint>

// The numbers of the sprint board (task-panel command 24148): its panel,
// board, commands, tool bar, context menu, texts and pictures.

// Windows.
constexpr int32_t kViewSprintHeaderId = 225;
constexpr int32_t kViewSprintBoardId = 22182;
constexpr int32_t kViewSprintSelectorId = 22183;
constexpr int32_t kViewSprintScrollBarId = 596;

// Commands, the tool bar and the context menu (the twelfth popup of 25016).
constexpr int32_t kCommandSprintAssignUser = 24149;
constexpr int32_t kCommandSprintCompletionView = 24150;
constexpr int32_t kCommandSprintEditItem = 24151;
constexpr int32_t kCommandSprintPriorityView = 24152;
constexpr int32_t kCommandSprintPublish = 24153;
constexpr int32_t kCommandSprintRemoveItem = 24154;
constexpr int32_t kCommandSprintTransitionItem = 24155;
constexpr int32_t kToolBarViewSprint = 25021;
constexpr int32_t kViewSprintPopupPosition = 11;
constexpr int32_t kHelpViewSprint = 1050;

// Pictures: the thirteen card backgrounds (240 x 205), the link marker (24),
// the tool bar's normal, hot and disabled strips (20).
constexpr int32_t kBitmapSprintCards = 21073;
constexpr int32_t kBitmapSprintLinkMarker = 21075;
constexpr int32_t kBitmapViewSprintToolBar = 21084;
constexpr int32_t kBitmapViewSprintToolBarHot = 21085;
constexpr int32_t kBitmapViewSprintToolBarDisabled = 21086;

// Texts.
constexpr int32_t kStringItemsCompleted = 26542;
constexpr int32_t kStringSprintPublishFailed = 26543;
constexpr int32_t kStringSprintCompletionViewTitle = 26544;
constexpr int32_t kStringSprintPublishTitle = 26545;
constexpr int32_t kStringSprintPageNumber = 26546;
constexpr int32_t kStringSprintPriorityViewTitle = 26547;
constexpr int32_t kStringItemsNotCompleted = 26548;
constexpr int32_t kStringSprintNotSelected = 26549;
constexpr int32_t kStringPressSelectSprint = 26550;
constexpr int32_t kStringSprintRemoveFailed = 26551;
constexpr int32_t kStringSprintRemoveQuestion = 26552;
constexpr int32_t kStringSprintLabel = 26553;
constexpr int32_t kStringCardAssignedTo = 26554;
constexpr int32_t kStringCardNotAssigned = 26555;
constexpr int32_t kStringSprintTimeRange = 26556;
constexpr int32_t kStringTimeRangeLabel = 26557;
constexpr int32_t kStringDaysRemainingLabel = 26558;
constexpr int32_t kStringCardEstimatedHours = 26559;
constexpr int32_t kStringCardPriority = 26560;
constexpr int32_t kStringCardType = 26561;
constexpr int32_t kStringSprintMembersLabel = 26562;
constexpr int32_t kStringCompletedItemsLabel = 26563;
constexpr int32_t kStringHoursCompletedLabel = 26564;
constexpr int32_t kStringHoursInProgressLabel = 26565;
constexpr int32_t kStringHoursResolvedLabel = 26566;
constexpr int32_t kStringItemsInProgressLabel = 26567;
constexpr int32_t kStringNumberItemsLabel = 26568;
constexpr int32_t kStringItemsNotCompletedLabel = 26569;
constexpr int32_t kStringItemsResolvedLabel = 26570;
constexpr int32_t kStringPercentCompleteLabel = 26571;
constexpr int32_t kStringProductLabel = 26572;
constexpr int32_t kStringCardStep = 26573;
constexpr int32_t kStringTotalHoursLabel = 26575;
constexpr int32_t kStringViewSprintToolBar = 26576;
// The server refused the order a drop produced.
constexpr int32_t kStringSprintOrderNotStored = 26760;
