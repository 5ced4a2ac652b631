#pragma once

#include <cstdint>

// The numbers of the message inbox: its commands, tool bar, bitmaps, texts,
// help topic and the refresh message its timer posts.

constexpr int32_t kCommandDeleteMessages = 24089;
constexpr int32_t kCommandMarkMessagesUnread = 24090;
constexpr int32_t kCommandMarkMessagesRead = 24091;
constexpr int32_t kCommandPublishMessages = 24092;
constexpr int32_t kCommandViewMessageItem = 24093;

constexpr int32_t kToolBarMessages = 25013;
constexpr int32_t kBitmapMessagesToolBar = 21036;
constexpr int32_t kBitmapMessagesToolBarHot = 21037;
constexpr int32_t kBitmapMessagesToolBarDisabled = 21038;
// Image 0 a read message, image 1 an unread one.
constexpr int32_t kBitmapMessageRows = 21039;
// Menu 25016's popup of the inbox.
constexpr int32_t kManageMessagesPopupPosition = 5;
constexpr int32_t kHelpManageMessages = 1019;

// The columns' titles.
constexpr int32_t kStringMessageTopic = 26434;
constexpr int32_t kStringMessageItemNumber = 26435;
constexpr int32_t kStringMessageText = 26436;
constexpr int32_t kStringMessageOriginator = 26437;
constexpr int32_t kStringMessageProduct = 26438;
constexpr int32_t kStringMessageStep = 26439;
constexpr int32_t kStringMessageTimestamp = 26440;
constexpr int32_t kStringMessageType = 26441;

constexpr int32_t kStringMessageCounts = 26442;
constexpr int32_t kStringMessagesReportTitle = 26444;
constexpr int32_t kStringPublishMessages = 26445;
constexpr int32_t kStringPublishMessagesFailed = 26446;
constexpr int32_t kStringMessagesToolBar = 26447;

// The message types' texts.
constexpr int32_t kStringMessageTypeTopicRfc = 26448;
constexpr int32_t kStringMessageTypeQuestion = 26449;
constexpr int32_t kStringMessageTypeAnswer = 26450;
constexpr int32_t kStringMessageTypeWatch = 26451;
constexpr int32_t kStringMessageTypeAssignment = 26452;
constexpr int32_t kStringMessageTypeTransition = 26453;

constexpr int32_t kStringDeleteMessagesFailed = 26606;
constexpr int32_t kStringConfirmDeleteMessages = 26607;
constexpr int32_t kStringConfirmDeleteMessage = 26626;
