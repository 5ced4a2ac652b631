/*
 * Collects the numbers behind the views that show one item's details, grouped by kind and then by
 * view. The command numbers are used in item_detail_resources.cpp both in the button lists and as
 * keys of the commands' texts, while the bitmap, popup and help numbers do not appear in its
 * tables.
 */
#pragma once

#include <cstdint>

// The numbers of an item's detail views: the attachments list, the history,
// the linked items and the preview pane's tabs.

// Commands.
constexpr int32_t kCommandAddAttachment = 24000;
// The value order is not the button order: Save, 24002, stands before Delete, 24001, on the
// attachments tool bar.
constexpr int32_t kCommandDeleteAttachments = 24001;
constexpr int32_t kCommandSaveToLocalDrive = 24002;
constexpr int32_t kCommandEditLinkedItem = 24036;
constexpr int32_t kCommandUnlinkItems = 24037;

// Tool bars and the positions of the context menus in menu 25016.
constexpr int32_t kToolBarAttachments = 25000;
constexpr int32_t kToolBarItemLinks = 25004;
// These two are positions within the menu, not ids, so inserting or removing a sub-menu ahead of
// them means changing them as well.
constexpr int32_t kAttachmentsPopupPosition = 2;
constexpr int32_t kItemLinksPopupPosition = 12;

// Bitmaps.
constexpr int32_t kBitmapAttachmentsToolBar = 21001;
// The hot and disabled bitmaps must keep the images in the same order as the plain one, since they
// show the same buttons in other states.
constexpr int32_t kBitmapAttachmentsToolBarHot = 21002;
constexpr int32_t kBitmapAttachmentsToolBarDisabled = 21003;
constexpr int32_t kBitmapAttachmentRows = 21004;
constexpr int32_t kBitmapHistoryRows = 21016;  // workflow, edit
constexpr int32_t kBitmapItemLinksToolBar = 21017;
constexpr int32_t kBitmapItemLinksToolBarHot = 21018;
constexpr int32_t kBitmapItemLinksToolBarDisabled = 21019;

// Help topics.
constexpr int32_t kHelpAttachments = 1037;
constexpr int32_t kHelpItemLinks = 1039;
constexpr int32_t kHelpItemHistory = 1051;

// The attachments list.
constexpr int32_t kStringSelectSaveFolder = 26039;
constexpr int32_t kStringAttachmentUser = 26040;
constexpr int32_t kStringAttachmentAdded = 26041;
constexpr int32_t kStringAttachmentFileName = 26042;
constexpr int32_t kStringAttachmentFileSize = 26043;
constexpr int32_t kStringAttachmentFileType = 26044;
constexpr int32_t kStringDeleteAttachmentsQuestion = 26045;
// The question for a single attachment takes the file's name, the one above takes a count. Their
// values lie far apart, so neither can be computed from the other.
constexpr int32_t kStringDeleteAttachmentQuestion = 26628;
constexpr int32_t kStringFileCannotBeOpened = 26046;
constexpr int32_t kStringFileExistsQuestion = 26047;
constexpr int32_t kStringFileNotSaved = 26048;
constexpr int32_t kStringFilesSaved = 26049;
constexpr int32_t kStringFileZeroLength = 26050;
constexpr int32_t kStringAttachmentsToolBar = 26051;
constexpr int32_t kStringAnsiText = 26308;
constexpr int32_t kStringBinary = 26309;
constexpr int32_t kStringUnicodeText = 26310;
constexpr int32_t kStringFolderInInstallation = 26313;

// The history list.
constexpr int32_t kStringHistoryTimestamp = 26320;
constexpr int32_t kStringHistoryEventType = 26321;
constexpr int32_t kStringHistoryFromStep = 26322;
constexpr int32_t kStringHistoryToStep = 26323;
constexpr int32_t kStringHistoryTransition = 26324;
constexpr int32_t kStringHistoryUser = 26325;
constexpr int32_t kStringHistoryCreated = 26326;
constexpr int32_t kStringHistoryEdited = 26327;
constexpr int32_t kStringHistoryTransitioned = 26328;

// The linked items.
constexpr int32_t kStringItemLinksToolBar = 26329;
constexpr int32_t kStringUnlinkItemsQuestion = 26616;
// As with attachments, one item and several items have separate questions; this one names the
// item.
constexpr int32_t kStringUnlinkItemQuestion = 26629;

// The preview pane's tabs.
constexpr int32_t kStringTabAttachments = 26022;
// The tab captions come in two runs, 26022 to 26024 and 26296 to 26300, so a loop from the first
// to the last value would pass through unrelated texts.
constexpr int32_t kStringTabDescription = 26023;
constexpr int32_t kStringTabStepsToReproduce = 26024;
constexpr int32_t kStringTabComments = 26296;
constexpr int32_t kStringTabHistory = 26297;
constexpr int32_t kStringTabLinks = 26298;
constexpr int32_t kStringTabQuestions = 26299;
constexpr int32_t kStringTabResolution = 26300;
