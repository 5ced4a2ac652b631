#pragma once

#include <cstdint>

// The numbers of the Collaborate panel: its tool bar and commands, the
// tabs of its left side and the windows of its topic view.

constexpr int32_t kToolBarManageConversations = 25010;
constexpr int32_t kStringManageConversationsToolBar = 26370;
constexpr int32_t kBitmapManageConversations = 21028;
constexpr int32_t kBitmapManageConversationsHot = 21029;
constexpr int32_t kBitmapManageConversationsDisabled = 21030;
constexpr int32_t kCommandApplyConversationFilters = 24044;
constexpr int32_t kCommandPublishTopicToPdf = 24055;
constexpr int32_t kCommandSaveTopic = 24057;
constexpr int32_t kHelpManageConversations = 1058;

// The left side's tabs.
constexpr int32_t kStringNavigateTab = 26348;
constexpr int32_t kStringSearchResultsTab = 26349;
constexpr int32_t kStringTemplatesTab = 26350;
constexpr int32_t kNavigateTab = 0;
constexpr int32_t kSearchResultsTab = 1;
constexpr int32_t kTemplatesTab = 2;

// Window ids.
constexpr int32_t kConversationsFilterHeaderId = 225;
constexpr int32_t kConversationsSplitterId = 270;
constexpr int32_t kConversationEditorId = 288;
constexpr int32_t kConversationEditSplitterId = 289;
constexpr int32_t kConversationCommentsEditorId = 22062;
