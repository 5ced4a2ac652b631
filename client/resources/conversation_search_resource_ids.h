#pragma once

#include <cstdint>

// The numbers of the conversation search header, the search results and
// templates lists and the Add / Edit Template dialog.

// The filter header: its groups (titled by these strings), controls and
// row labels.
constexpr int32_t kStringGroupDates = 26351;
constexpr int32_t kStringGroupSearchText = 26352;
constexpr int32_t kStringGroupMatchCriteria = 26353;
constexpr int32_t kStringGroupSearchLocation = 26354;
constexpr int32_t kStringGroupSearchUser = 26355;
constexpr int32_t kFilterCaseSensitive = 22098;
constexpr int32_t kFilterCreationRange = 22099;
constexpr int32_t kFilterCreationUser = 22100;
constexpr int32_t kFilterAllWords = 22101;
constexpr int32_t kFilterAnyWord = 22102;
constexpr int32_t kFilterExactPhrase = 22103;
constexpr int32_t kFilterModifiedRange = 22104;
constexpr int32_t kFilterSelectedGroupOnly = 22105;
constexpr int32_t kFilterSearchText = 22106;
constexpr int32_t kFilterTopicContent = 22107;
constexpr int32_t kFilterTopicTitles = 22108;
constexpr int32_t kStringCaseSensitive = 26345;
constexpr int32_t kStringCreationDateLabel = 26346;
constexpr int32_t kStringCreationUserLabel = 26347;
constexpr int32_t kStringMatchAllWords = 26356;
constexpr int32_t kStringMatchAnyWord = 26357;
constexpr int32_t kStringExactPhrase = 26358;
constexpr int32_t kStringModifiedDateLabel = 26359;
constexpr int32_t kStringSearchScrollGroupsLeft = 26364;
constexpr int32_t kStringSearchScrollGroupsRight = 26365;
constexpr int32_t kStringSearchTextLabel = 26367;
constexpr int32_t kStringSelectedGroupOnly = 26368;
constexpr int32_t kStringTopicContent = 26371;
constexpr int32_t kStringTopicTitles = 26372;

// The search results list's columns.
constexpr int32_t kStringResultCreationDate = 26241;
constexpr int32_t kStringResultCreatedBy = 26242;
constexpr int32_t kStringResultLastModified = 26243;
constexpr int32_t kStringResultParent = 26244;
constexpr int32_t kStringResultTitle = 26245;

// The picture of a template row in the conversation tree's bitmap (21021;
// the topic's is kImageTopic), counted from 0.
constexpr int32_t kImageTemplate = 3;

// The templates list: columns, tool bar (20 pixels, one image per button
// in order), the popup of menu kMenuPopups, commands and messages.
constexpr int32_t kStringTemplateCreationDate = 26246;
constexpr int32_t kStringTemplateCreatedBy = 26247;
constexpr int32_t kStringTemplateLastModified = 26248;
constexpr int32_t kStringTemplateTitle = 26249;
constexpr int32_t kToolBarConversationTemplates = 25009;
constexpr int32_t kStringConversationTemplatesToolBar = 26369;
constexpr int32_t kBitmapConversationTemplates = 21025;
constexpr int32_t kBitmapConversationTemplatesHot = 21026;
constexpr int32_t kBitmapConversationTemplatesDisabled = 21027;
constexpr int32_t kConversationTemplatesPopupPosition = 15;
constexpr int32_t kCommandAddTemplate = 24058;
constexpr int32_t kCommandDeleteTemplates = 24059;
constexpr int32_t kCommandEditTemplate = 24060;
constexpr int32_t kStringDeleteTemplatesFailed = 26270;
constexpr int32_t kStringDeleteTemplatesQuestion = 26271;
constexpr int32_t kStringDeleteTemplateQuestion = 26622;

// Add Template / Edit Template.
constexpr int32_t kDialogTemplate = 23019;
constexpr int32_t kTemplateTextEditor = 22032;
constexpr int32_t kTemplateTitle = 22033;
constexpr int32_t kStringDiscardNewTemplate = 26036;
constexpr int32_t kStringTemplateExists = 26037;
constexpr int32_t kStringAddTemplateFailed = 26038;
constexpr int32_t kStringDiscardTemplateChanges = 26304;
constexpr int32_t kStringEditTemplateCaption = 26305;
constexpr int32_t kStringRenamedTemplateExists = 26306;
constexpr int32_t kStringUpdateTemplateFailed = 26307;
constexpr int32_t kStringAddingTemplate = 26512;
constexpr int32_t kStringUpdatingTemplate = 26516;
constexpr int32_t kHelpAddTemplate = 1066;
constexpr int32_t kHelpEditTemplate = 1067;
