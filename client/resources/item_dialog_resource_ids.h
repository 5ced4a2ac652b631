/*
 * Numbers the templates, controls, help topics and texts of the dialogs for adding, copying and
 * editing an item. One set of control numbers serves both templates, so code that reads or fills
 * the common fields can use the same numbers in either dialog. The controls of the edit template
 * follow in a range of their own.
 */
#pragma once

#include <cstdint>

// The numbers of the Add, Copy and Edit Item dialogs.

// Dialog templates.
constexpr int32_t kDialogAddItem = 23013;
// There are two template numbers for three dialogs: copying has its own caption,
// kStringCopyItemCaption, and its own help topic, but no template number here.
constexpr int32_t kDialogEditItem = 23033;

// Controls of both templates.
constexpr int32_t kItemAttachments = 22003;
constexpr int32_t kItemCategoryList = 22004;
constexpr int32_t kItemDescription = 22005;
constexpr int32_t kItemDueDate = 22006;
constexpr int32_t kItemEstimatedHours = 22007;
constexpr int32_t kItemPriorityList = 22010;
constexpr int32_t kItemProductList = 22011;
constexpr int32_t kItemReleaseList = 22012;
constexpr int32_t kItemStepsToReproduce = 22013;
constexpr int32_t kItemSummary = 22014;
constexpr int32_t kItemSummaryLabel = 22015;
constexpr int32_t kItemTargetReleaseList = 22016;
constexpr int32_t kItemTypeList = 22017;
// ... and of the Edit Item template only.
constexpr int32_t kItemAssignedUser = 22074;
// Code shared by both dialogs must not count on finding these controls, because the add template
// lacks them.
constexpr int32_t kItemComments = 22075;
constexpr int32_t kItemCreator = 22076;
constexpr int32_t kItemCurrentStep = 22077;
constexpr int32_t kItemHistory = 22078;
constexpr int32_t kItemNumber = 22079;
constexpr int32_t kItemLinks = 22080;
constexpr int32_t kItemPublishToPdf = 22081;
constexpr int32_t kItemQuestions = 22082;
constexpr int32_t kItemResolution = 22083;
constexpr int32_t kItemResolvingUser = 22084;
constexpr int32_t kItemTransitionList = 22085;
// The tab control that holds the long contents.
constexpr int32_t kItemTabs = 22086;
constexpr int32_t kItemHeaderPanel = 22087;

// Help topics.
constexpr int32_t kHelpAddItem = 1008;
constexpr int32_t kHelpEditItem = 1015;
constexpr int32_t kHelpCopyItem = 1033;

// Header groups and their row labels.
constexpr int32_t kStringItemDueDate = 26008;
constexpr int32_t kStringItemEstimatedHours = 26010;
constexpr int32_t kStringGroupItem = 26013;
// The word Dialog keeps this name, and kStringDialogGroupUser below, apart from
// kStringGroupProduct and kStringGroupUser in filter_header_resource_ids.h. With equal names, a
// source file that includes both headers would not compile.
constexpr int32_t kStringDialogGroupProduct = 26014;
constexpr int32_t kStringGroupScopeOfWork = 26015;
constexpr int32_t kStringItemCategory = 26017;
constexpr int32_t kStringItemPriority = 26018;
constexpr int32_t kStringItemType = 26019;
constexpr int32_t kStringItemRelease = 26020;
constexpr int32_t kStringItemProduct = 26021;
constexpr int32_t kStringItemTargetRelease = 26025;
constexpr int32_t kStringItemAssignedTo = 26275;
constexpr int32_t kStringItemCreatedBy = 26277;
constexpr int32_t kStringItemCurrentStep = 26278;
constexpr int32_t kStringDialogGroupUser = 26280;
constexpr int32_t kStringGroupWorkflow = 26281;
constexpr int32_t kStringItemNumber = 26282;
constexpr int32_t kStringItemResolvedBy = 26295;
constexpr int32_t kStringItemTransition = 26301;

// Captions, questions and messages.
constexpr int32_t kStringCloseAddItemQuestion = 26007;
constexpr int32_t kStringItemExists = 26009;
constexpr int32_t kStringAddItemFailed = 26012;
constexpr int32_t kStringNoRightsToAddItem = 26016;
constexpr int32_t kStringCopyItemCaption = 26251;
constexpr int32_t kStringCloseEditItemQuestion = 26276;
constexpr int32_t kStringAddingItem = 26509;
constexpr int32_t kStringNoProductReleases = 26578;
constexpr int32_t kStringDeleteItemAttachmentsQuestion = 26581;
// The singular partner of the question above; the values 26581 and 26627 are not adjacent, so
// choose between them by name.
constexpr int32_t kStringDeleteItemAttachmentQuestion = 26627;
