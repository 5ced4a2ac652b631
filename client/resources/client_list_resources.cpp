/*
 * Describes the client's find, date range, calendar and selection dialogs, the column header's
 * menu and the texts that go with them, all as constant tables. The item arrays are tied to their
 * dialogs by kDialogs and the menu's entries to their menu by kMenus. RegisterClientListResources
 * then hands the outer tables and the strings to the registries. An array that is not entered in
 * its outer table is never registered.
 */
#include "client/resources/client_list_resources.h"

#include <iterator>

#include "client/resources/client_list_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;

// Gathers the numbers of the find dialog in one record. The values are matched by position, so
// their order has to follow the fields of FindDialogResources.
const FindDialogResources kClientFindDialog = {
    kDialogFindText,    kFindText,           kFindCaseSensitive,    kFindPrevious,
    kFindNext,          kStringFindNoMore,   kStringFindNotFound,
    105,  // the last search text
    106,  // the dialog's position
};

namespace client_list_resources {

// Marks the controls that the Tab key stops at; labels and group boxes go without it.
constexpr uint32_t kTab = ui::WS_TABSTOP;

// Each row gives number, kind, text, x, y, width, height and style. The label has -1 because no
// code needs to address it. The edit field and the Next button both end at 288, 7 short of the
// dialog's width of 295.
const DialogItem kFindItems[] = {
    {-1, ControlKind::Static, "Find Text:", 7, 9, 40, 8, 0},
    {kFindText, ControlKind::Edit, "", 50, 7, 238, 12, kTab | ui::ES_AUTOHSCROLL},
    {kFindCaseSensitive, ControlKind::CheckBox, "&Case Sensitive", 50, 26, 80, 10, kTab},
    {kFindPrevious, ControlKind::PushButton, "Previous", 183, 24, 50, 14, kTab},
    {kFindNext, ControlKind::DefPushButton, "Next", 238, 24, 50, 14, kTab},
};

// Only Today among the radio buttons has a tab stop, so Tab enters the group once. The nine
// buttons lie 13 apart, from 20 to 124. A tenth at 137 would end at 147, past the group box's foot
// at 145, so the box and the buttons below it would have to move.
const DialogItem kDateRangeItems[] = {
    {kDateRangeSpecGroup, ControlKind::GroupBox, "Date Range Specification", 7, 7, 120, 138, 0},
    {kDateRangeToday, ControlKind::RadioButton, "Today", 15, 20, 105, 10, kTab},
    {kDateRangeYesterday, ControlKind::RadioButton, "Yesterday", 15, 33, 105, 10, 0},
    {kDateRangeLastSevenDays, ControlKind::RadioButton, "Last Seven Days", 15, 46, 105, 10, 0},
    {kDateRangeLastMonth, ControlKind::RadioButton, "Last Month", 15, 59, 105, 10, 0},
    {kDateRangeThisMonth, ControlKind::RadioButton, "This Month", 15, 72, 105, 10, 0},
    {kDateRangeLastYear, ControlKind::RadioButton, "Last Year", 15, 85, 105, 10, 0},
    {kDateRangeThisYear, ControlKind::RadioButton, "This Year", 15, 98, 105, 10, 0},
    {kDateRangeStartToCurrent, ControlKind::RadioButton, "Start Time to Current", 15, 111, 105,
     10, 0},
    {kDateRangeSpecificTimes, ControlKind::RadioButton, "Specific Times", 15, 124, 105, 10, 0},
    {kDateRangeStartGroup, ControlKind::GroupBox, "Start Time", 135, 7, 138, 34, 0},
    {kDateRangeStartEdit, ControlKind::Edit, "", 143, 20, 122, 13, kTab},
    {kDateRangeEndGroup, ControlKind::GroupBox, "End Time", 135, 47, 138, 34, 0},
    {kDateRangeEndEdit, ControlKind::Edit, "", 143, 60, 122, 13, kTab},
    {ui::IDOK, ControlKind::DefPushButton, "OK", 57, 151, 50, 14, kTab},
    {kDateRangeClear, ControlKind::PushButton, "&Clear", 112, 151, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 167, 151, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 222, 151, 50, 14, kTab},
};

// The calendar control itself is made at initialisation above the time
// field, in the space the template leaves there.
const DialogItem kCalendarItems[] = {
    {kCalendarTimeEdit, ControlKind::Edit, "", 2, 97, 112, 12, kTab},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 8, 113, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 62, 113, 50, 14, kTab},
};

// The selection dialogs' buttons are placed by their layout; the template
// gives their size.
const DialogItem kSelectUserItems[] = {
    {-1, ControlKind::Static, "User Name Filter:", 7, 9, 60, 8, 0},
    {kSelectUserNameFilter, ControlKind::Edit, "", 70, 7, 223, 12, kTab | ui::ES_AUTOHSCROLL},
    {ui::IDOK, ControlKind::DefPushButton, "OK", 78, 179, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 133, 179, 50, 14, kTab},
    {kSelectUserClear, ControlKind::PushButton, "Clear", 188, 179, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 243, 179, 50, 14, kTab},
};

// Four buttons 55 apart; the last ends at 323, 7 short of the dialog's width of 330.
const DialogItem kSelectProductItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "OK", 108, 179, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 163, 179, 50, 14, kTab},
    {kSelectProductClear, ControlKind::PushButton, "&Clear", 218, 179, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 273, 179, 50, 14, kTab},
};

// The same places as for the product; only the number of the Clear button differs.
const DialogItem kSelectStepItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "OK", 108, 179, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 163, 179, 50, 14, kTab},
    {kSelectStepClear, ControlKind::PushButton, "&Clear", 218, 179, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 273, 179, 50, 14, kTab},
};

// Each row gives number, caption, width, height, style, items and their count. The calendar's 116
// by 131 fits its items: the time field starts at 97, which leaves the space above it for the
// calendar control, and the buttons end at 127.
const ui::DialogTemplate kDialogs[] = {
    {kDialogFindText, "Find Text", 295, 45, 0, kFindItems, std::size(kFindItems)},
    {kDialogSelectDateRange, "Select Date Range", 280, 172, 0, kDateRangeItems,
     std::size(kDateRangeItems)},
    {kDialogTimeCalendar, "", 116, 131, 0, kCalendarItems, std::size(kCalendarItems)},
    {kDialogSelectUser, "Select User", 300, 200, 0, kSelectUserItems, std::size(kSelectUserItems)},
    {kDialogSelectProduct, "Select Product", 330, 200, 0, kSelectProductItems,
     std::size(kSelectProductItems)},
    {kDialogSelectStep, "Select Workflow Step", 330, 200, 0, kSelectStepItems,
     std::size(kSelectStepItems)},
};

// The first value is the depth: the popup itself at 0, its two entries below it at 1.
const ui::MenuEntry kHeaderMenuEntries[] = {
    {0, 0, "ColumnViewHeaderPopup"},
    {1, kCommandSortAscending, "Sort Ascending"},
    {1, kCommandSortDescending, "Sort Descending"},
};
const ui::MenuResource kMenus[] = {
    {kMenuColumnViewHeader, kHeaderMenuEntries, std::size(kHeaderMenuEntries)},
};

// The placeholders bind the callers: the find texts and the publish failure take one text each,
// the range takes two, the page number a long. In the command rows the caption stands before the
// line break and the tooltip after it.
const StringTableEntry kStrings[] = {
    {kStringFindNoMore, "No more occurrences of '%s' were found."},
    {kStringFindNotFound, "The text '%s' was not found."},
    {kStringPublishItemsTitle, "Publish Items to PDF"},
    {kStringPublishFailed, "The publish of '%s' failed."},
    {kStringPdfPageNumber, "Page %ld"},
    {kStringCurrentTime, "Current Time"},
    {kStringRangeTo, "%s to %s"},
    {kStringProductCreated, "Creation Date"},
    {kStringProductDescription, "Description"},
    {kStringProductName, "Name"},
    {kStringStepCreated, "Creation Date"},
    {kStringStepDescription, "Description"},
    {kStringStepName, "Name"},
    {kStringUserName, "Name"},
    {kCommandFind, "Find\nFind text in the list"},
    {kCommandPublishToPdf, "Publish to PDF\nPublish the list as a PDF file"},
};

}  // namespace client_list_resources

// Makes the tables known to the registries; the dialogs, menu and texts here can be looked up by
// number only after this has run.
void RegisterClientListResources() {
    using namespace client_list_resources;
    // The tables have static storage, so their addresses stay valid after this function returns.
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    ui::Resources::RegisterMenus(kMenus, std::size(kMenus));
    RegisterStringTable(kStrings, std::size(kStrings));
}
