#pragma once

#include <cstdint>

// The numbers of the Add Item Watch dialog and of the command that runs it.

constexpr int32_t kDialogAddItemWatch = 23020;
constexpr int32_t kWatchEmailAddress = 22038;
constexpr int32_t kWatchNotificationGroup = 22039;
constexpr int32_t kWatchSendMessage = 22040;
constexpr int32_t kWatchSendEmail = 22041;
constexpr int32_t kWatchTypeGroup = 22045;
constexpr int32_t kWatchAnyChange = 22034;
constexpr int32_t kWatchSpecificChange = 22043;
constexpr int32_t kWatchAnyTransition = 22035;
constexpr int32_t kWatchAssignmentChange = 22036;
constexpr int32_t kWatchQuestionChange = 22042;
constexpr int32_t kWatchCommentChange = 22037;
constexpr int32_t kWatchWorkflowStep = 22046;
constexpr int32_t kWatchStepList = 22044;
constexpr int32_t kHelpAddItemWatch = 1028;
constexpr int32_t kStringAddWatchFailed = 26595;
