#pragma once

#include <cstdint>

// The numbers of asking others to comment on a topic and of publishing a
// topic to PDF.

// Request for Comment.
constexpr int32_t kDialogRequestForComment = 23028;
constexpr int32_t kRequestForCommentMessage = 22142;
constexpr int32_t kRequestForCommentSelectUsers = 22143;
constexpr int32_t kRequestForCommentTopicTitle = 22144;
constexpr int32_t kHelpRequestForComment = 1059;
constexpr int32_t kStringRequestForCommentNoRights = 26002;
constexpr int32_t kStringRequestForCommentFailed = 26003;
constexpr int32_t kStringRequestForCommentSent = 26004;

// Publishing a topic.
constexpr int32_t kStringPublishTopicTitle = 26250;
constexpr int32_t kStringPublishTopicFailed = 26231;
constexpr int32_t kStringTopicCommentsHeading = 26488;
