#pragma once

#include <cstdint>

// The numbers of the conversation groups and topics: the navigation tree
// and its control, the group, topic, properties and copy-topic dialogs and
// the group picker.

// The tree: its images (16 pixels: public group, private group, topic,
// template) and the no-results display's texts (its images are the tool
// bar's).
constexpr int32_t kNavigationTreeId = 275;
constexpr int32_t kBitmapNavigationTree = 21021;
constexpr int32_t kImagePublicGroup = 0;
constexpr int32_t kImagePrivateGroup = 1;
constexpr int32_t kImageTopic = 2;
constexpr int32_t kStringNoConversations = 26360;
constexpr int32_t kStringSelectAddGroup = 26361;
constexpr int32_t kStringSelectAddTopic = 26362;

// The navigation control: tool bar, its bitmaps (20 pixels, one image per
// button in order), the popup of menu kMenuPopups, and the commands.
constexpr int32_t kToolBarConversationNavigation = 25008;
constexpr int32_t kStringConversationNavigationToolBar = 26363;
constexpr int32_t kBitmapConversationNavigation = 21022;
constexpr int32_t kBitmapConversationNavigationHot = 21023;
constexpr int32_t kBitmapConversationNavigationDisabled = 21024;
constexpr int32_t kImageAddGroupButton = 0;
constexpr int32_t kImageAddTopicButton = 3;
constexpr int32_t kConversationNavigationPopupPosition = 13;
constexpr int32_t kCommandAddConversationGroup = 24042;
constexpr int32_t kCommandAddConversationTopic = 24043;
constexpr int32_t kCommandCollapseAllGroups = 24045;
constexpr int32_t kCommandCopyConversationTopic = 24046;
constexpr int32_t kCommandDeleteConversationGroup = 24047;
constexpr int32_t kCommandDeleteConversationTopic = 24048;
constexpr int32_t kCommandEditConversationGroup = 24049;
constexpr int32_t kCommandEditConversationTopic = 24050;
constexpr int32_t kCommandExpandAllGroups = 24051;
constexpr int32_t kCommandMoveConversationGroup = 24052;
constexpr int32_t kCommandMoveConversationTopic = 24053;
constexpr int32_t kCommandConversationProperties = 24054;
constexpr int32_t kCommandRequestForComment = 24056;

// The commands' messages.
constexpr int32_t kStringCurrentTopicEdited = 26220;
constexpr int32_t kStringCopyTopicFailed = 26221;
constexpr int32_t kStringGroupExists = 26222;
constexpr int32_t kStringTopicExists = 26223;
constexpr int32_t kStringCopyTopicExists = 26224;
constexpr int32_t kStringDeleteGroupQuestion = 26225;
constexpr int32_t kStringDeleteTopicQuestion = 26226;
constexpr int32_t kStringRenameGroupExists = 26227;
constexpr int32_t kStringRenameTopicExists = 26228;
constexpr int32_t kStringMoveTopicFailed = 26229;
constexpr int32_t kStringMoveGroupFailed = 26230;
constexpr int32_t kStringSaveTopicFailed = 26252;
constexpr int32_t kStringSaveCommentsFailed = 26639;

// Add / Edit Conversation Group.
constexpr int32_t kDialogConversationGroup = 23004;
constexpr int32_t kGroupAddAtRoot = 23002;
constexpr int32_t kGroupDescription = 23003;
constexpr int32_t kGroupName = 23005;
constexpr int32_t kGroupPrivate = 23006;
constexpr int32_t kGroupProduct = 23007;
constexpr int32_t kStringAddGroupCaption = 26001;
constexpr int32_t kStringEditGroupCaption = 26273;
constexpr int32_t kHelpAddGroup = 1061;
constexpr int32_t kHelpEditGroup = 1062;

// Add Topic, Edit Topic Title and Copy Conversation Topic.
constexpr int32_t kDialogConversationTopic = 23008;
constexpr int32_t kDialogCopyConversationTopic = 23029;
constexpr int32_t kTopicTemplate = 23009;
constexpr int32_t kTopicTemplateLabel = 23010;
constexpr int32_t kTopicTitle = 23011;
constexpr int32_t kCopyTopicSource = 23030;
constexpr int32_t kStringAddTopicCaption = 26005;
constexpr int32_t kStringTemplateLabel = 26006;
constexpr int32_t kStringEditTopicCaption = 26274;
constexpr int32_t kHelpAddTopic = 1063;
constexpr int32_t kHelpEditTopic = 1064;
constexpr int32_t kHelpCopyTopic = 1065;

// Group Properties / Topic Properties.
constexpr int32_t kDialogConversationProperties = 23027;
constexpr int32_t kPropertiesProduct = 22063;
constexpr int32_t kPropertiesCreated = 22064;
constexpr int32_t kPropertiesCreatedBy = 22065;
constexpr int32_t kPropertiesChildren = 22066;
constexpr int32_t kPropertiesChildrenLabel = 22067;
constexpr int32_t kPropertiesRights = 22068;
constexpr int32_t kPropertiesStatus = 22069;
constexpr int32_t kPropertiesTitle = 22070;
constexpr int32_t kStringGroupProperties = 26232;
constexpr int32_t kStringTopicProperties = 26233;
constexpr int32_t kStringNoProductAssociation = 26234;
constexpr int32_t kStringRightsCommentOnly = 26235;
constexpr int32_t kStringRightsEdit = 26236;
constexpr int32_t kStringRightsReadOnly = 26237;
constexpr int32_t kStringPrivate = 26238;
constexpr int32_t kStringPublic = 26239;
constexpr int32_t kStringUnknownUser = 26240;

// Select New Parent Conversation Group.
constexpr int32_t kDialogSelectConversationGroup = 23044;
constexpr int32_t kHelpSelectConversationGroup = 1060;
