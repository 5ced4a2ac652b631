/*
 * Gives each dialog, control, command, text, help topic and bitmap of the client's lists and
 * pickers the number by which code and resource tables refer to it. A template or text registered
 * under one of these constants is found only by code that uses the same one.
 */
#pragma once

#include <cstdint>

// The numbers of the client's lists, filters and pickers: the column view's
// commands and header menu, the find, date-range, calendar and selection
// dialogs with their controls, their texts and their bitmaps.

// Commands and the header's menu.
constexpr int32_t kCommandFind = 24034;
// Also the number of the command's caption and tooltip in the string table, so it must not meet
// the number of another text.
constexpr int32_t kCommandPublishToPdf = 24038;
constexpr int32_t kMenuColumnViewHeader = 25022;
constexpr int32_t kCommandSortAscending = 9325;
constexpr int32_t kCommandSortDescending = 9326;

// Find Text.
constexpr int32_t kDialogFindText = 23038;
constexpr int32_t kFindCaseSensitive = 22087;
constexpr int32_t kFindNext = 22088;
constexpr int32_t kFindPrevious = 22089;
constexpr int32_t kFindText = 22090;
constexpr int32_t kStringFindNoMore = 26311;
constexpr int32_t kStringFindNotFound = 26312;

// Publishing a list.
constexpr int32_t kStringPublishItemsTitle = 26428;
constexpr int32_t kStringPublishFailed = 26330;
// The text holds one %ld and needs a long for the page's number.
constexpr int32_t kStringPdfPageNumber = 26429;

// Select Date Range.
constexpr int32_t kDialogSelectDateRange = 23045;
// The numbers from here on do not follow the order of the radio buttons on the dialog: Today, the
// first, is 22160 and Last Month, the fourth, is 22149. Code has to name each choice and cannot
// count from one to the next.
constexpr int32_t kDateRangeClear = 22145;
constexpr int32_t kDateRangeEndEdit = 22146;
constexpr int32_t kDateRangeEndGroup = 22147;
constexpr int32_t kDateRangeLastMonth = 22149;
constexpr int32_t kDateRangeLastSevenDays = 22150;
constexpr int32_t kDateRangeLastYear = 22151;
constexpr int32_t kDateRangeSpecificTimes = 22152;
constexpr int32_t kDateRangeSpecGroup = 22153;
constexpr int32_t kDateRangeStartEdit = 22154;
constexpr int32_t kDateRangeStartGroup = 22155;
constexpr int32_t kDateRangeStartToCurrent = 22157;
constexpr int32_t kDateRangeThisMonth = 22158;
constexpr int32_t kDateRangeThisYear = 22159;
constexpr int32_t kDateRangeToday = 22160;
constexpr int32_t kDateRangeYesterday = 22161;
constexpr int32_t kStringCurrentTime = 26264;
// Takes two texts, the start and the end, in that order.
constexpr int32_t kStringRangeTo = 26265;
constexpr int32_t kHelpSelectDateRange = 1007;

// The drop-down calendar.
constexpr int32_t kDialogTimeCalendar = 23056;
// Not found in the dialog's template: the control is made under way, when the dialog is
// initialised.
constexpr int32_t kCalendarControl = 22179;
constexpr int32_t kCalendarTimeEdit = 22180;
constexpr int32_t kHelpTimeCalendar = 1006;

// Selection dialogs.
constexpr int32_t kDialogSelectProduct = 23047;
constexpr int32_t kDialogSelectStep = 23050;
constexpr int32_t kDialogSelectUser = 23051;
// Each selection dialog has its own number for its Clear button, so a handler written for one does
// not answer in another.
constexpr int32_t kSelectProductClear = 22163;
constexpr int32_t kSelectStepClear = 22165;
constexpr int32_t kSelectUserClear = 22166;
constexpr int32_t kSelectUserNameFilter = 22167;
constexpr int32_t kStringProductCreated = 26500;
constexpr int32_t kStringProductDescription = 26501;
constexpr int32_t kStringProductName = 26502;
constexpr int32_t kStringStepCreated = 26503;
constexpr int32_t kStringStepDescription = 26504;
constexpr int32_t kStringStepName = 26505;
constexpr int32_t kStringUserName = 26506;
constexpr int32_t kHelpSelectUser = 1020;
constexpr int32_t kHelpSelectProduct = 1022;
constexpr int32_t kHelpSelectStep = 1052;

// Bitmaps.
constexpr int32_t kBitmapDateRangeIcon = 21015;
constexpr int32_t kBitmapSelectProduct = 21070;
constexpr int32_t kBitmapSelectStep = 21071;
constexpr int32_t kBitmapSelectUser = 21072;
constexpr int32_t kBitmapCheckImages = 21008;
