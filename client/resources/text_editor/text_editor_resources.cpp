/*
 * Keeps the text editor's tool bar, dialogs, texts and context menu as constant tables and hands
 * the first three to the resource registry and the string table through Register. The command ids
 * from the header tie the tables together: one number names a tool bar button, its menu entry and
 * its text. The menu table is not registered; it is exported with its count for the control that
 * builds the menu.
 */
#include "client/resources/text_editor/text_editor_resources.h"

#include <cstddef>

#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace text_editor_resources {

namespace {

// Buttons in order, 0 for a separator; the font-size box goes in after Font.
const int32_t kToolBarCommands[] = {
    kBold,   0, kUnderline, 0, kStrikeOut,    0,         kItalic, 0,
    kColor,  0, kFont,      kFontIncrease,   kFontDecrease, 0,
    kBullet, kNumber,       kDecreaseBulletIndent, kIndentBullet, 0,
    kLine,   0, kFind,      kSearchAndReplace,   0,     kHelp,
};

// The count takes in the separators: 16 buttons and 9 zeros make 25 entries.
const ui::ToolBarResource kToolBars[] = {
    {kToolBar, kButtonSize, kButtonSize, kToolBarCommands,
     sizeof(kToolBarCommands) / sizeof(kToolBarCommands[0])},
};

using ui::ControlKind;
using ui::DialogItem;

// Puts a control in the Tab order; the Static labels pass 0 instead, so the keyboard skips them.
constexpr uint32_t kTab = ui::WS_TABSTOP;

// A row gives id, kind, text, left, top, width, height and style. The combo box is 120 high in a
// dialog of height 59 because the height of a drop-down list box includes its opened list.
const DialogItem kLineSetupItems[] = {
    {-1, ControlKind::Static, "Line Width:", 7, 9, 45, 8, 0},
    {kLineSetupWidth, ControlKind::ComboBox, "", 55, 7, 60, 120,
     kTab | ui::CBS_DROPDOWNLIST | ui::WS_VSCROLL},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 130, 7, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 130, 24, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 130, 41, 50, 14, kTab},
};

// The text box, the check box and the Previous and Next buttons have the same ids as in
// kReplaceItems, so code that finds them by id fits either dialog.
const DialogItem kFindItems[] = {
    {-1, ControlKind::Static, "Find Text:", 7, 9, 45, 8, 0},
    {kFindText, ControlKind::Edit, "", 55, 7, 175, 12, kTab | ui::ES_AUTOHSCROLL},
    {kFindCaseSensitive, ControlKind::CheckBox, "&Case Sensitive", 55, 24, 100, 10, kTab},
    {kFindPrevious, ControlKind::DefPushButton, "Previous", 238, 7, 50, 14, kTab},
    {kFindNext, ControlKind::DefPushButton, "Next", 238, 23, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 238, 39, 50, 14, kTab},
};

// The lowest control, Help, ends at 62 + 14 = 76, inside the height of 82 given in kDialogs; a
// further row of controls needs a larger height there.
const DialogItem kReplaceItems[] = {
    {-1, ControlKind::Static, "Find Text:", 7, 9, 45, 8, 0},
    {kFindText, ControlKind::Edit, "", 55, 7, 175, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Replace Text:", 7, 27, 45, 8, 0},
    {kReplaceText, ControlKind::Edit, "", 55, 25, 175, 12, kTab | ui::ES_AUTOHSCROLL},
    {kFindCaseSensitive, ControlKind::CheckBox, "&Case Sensitive", 55, 42, 100, 10, kTab},
    {kFindPrevious, ControlKind::DefPushButton, "Previous", 238, 7, 50, 14, kTab},
    {kFindNext, ControlKind::DefPushButton, "Next", 238, 23, 50, 14, kTab},
    {kReplaceOne, ControlKind::PushButton, "Replace", 238, 41, 50, 14, kTab},
    {kReplaceAll, ControlKind::PushButton, "Replace All", 238, 58, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 183, 62, 50, 14, kTab},
};

// Stands after the item arrays because sizeof needs their full bounds. The counts follow the
// arrays, so a control added above needs no change here.
const ui::DialogTemplate kDialogs[] = {
    {kFindDialog, "Find Text", 295, 54, 0, kFindItems, sizeof(kFindItems) / sizeof(kFindItems[0])},
    {kReplaceDialog, "Search and Replace Text", 295, 82, 0, kReplaceItems,
     sizeof(kReplaceItems) / sizeof(kReplaceItems[0])},
    {kLineSetupDialog, "Line Setup", 187, 59, 0, kLineSetupItems,
     sizeof(kLineSetupItems) / sizeof(kLineSetupItems[0])},
};

// A newline splits a command's text into a short name and a description; kToggleAutoCorrect and
// kHelp have the name alone. The last two messages take one string each for their %s.
const StringTableEntry kStrings[] = {
    {kToolBarTitle, "Text Editor Toolbar"},
    {kBold, "Bold\nBold the selected text"},
    {kUnderline, "Underline\nUnderline the selected text"},
    {kStrikeOut, "Strikeout \nStrikeout the selected text"},
    {kItalic, "Italic\nItalicize the selected text"},
    {kColor, "Color\nSpecify the color for the selected text"},
    {kFont, "Font\nSpecify the font for the selected text"},
    {kFontIncrease, "Font Increase\nIncrease the size of the font for the selected text one size"},
    {kFontDecrease, "Font Decrease\nDecrease the size of the font for the selected text one size"},
    {kBullet, "Bullet\nMake the selected text line a bullet item"},
    {kNumber, "Number\nMake the selected text line a numbered item"},
    {kIndentBullet, "Bullet Indent\nIndent the selected bullet item"},
    {kDecreaseBulletIndent, "Decrease Bullet Indent\nDecrease the indent of the selected bullet item"},
    {kLine, "Line\nCreate a horizontal line at the cursor location"},
    {kFind, "Find\nFind text within the document"},
    {kSearchAndReplace, "Search and Replace\nSearch and replace text within the document"},
    {kAddWordToDictionary, "Add Word to Dictionary\nAdd the selected word to the dictionary"},
    {kToggleAutoCorrect, "Toggle Auto Correct"},
    {kCopy, "Copy\nCopy the selected text to the clipboard"},
    {kPaste, "Paste\nPaste the selected text from the clipboard"},
    {kHelp, "Help"},
    {kStringNoMoreOccurrences, "No more occurrences of '%s' were found."},
    {kStringTextNotFound, "The text '%s' was not found."},
};

}  // namespace

// The header's extern declaration gives this const array external linkage, so it has to stay
// outside the unnamed namespace. The part after \t is only the shortcut's caption; changing it
// binds no key.
const ui::MenuEntry kTextEditControlPopup[] = {
    {0, kBold, "&Bold\tCtrl+B"},
    {0, kUnderline, "&Underline\tCtrl+U"},
    {0, kStrikeOut, "&Strike Out\tCtrl+S"},
    {0, kItalic, "&Italic\tCtrl+I"},
    {0, 0, nullptr},
    {0, kColor, "&Color"},
    {0, kFont, "&Font"},
    {0, 0, nullptr},
    {0, kBullet, "Bullet"},
    {0, kNumber, "Number"},
    {0, kIndentBullet, "Indent Bullet"},
    {0, kDecreaseBulletIndent, "Decrease Bullet Indent"},
    {0, 0, nullptr},
    {0, kLine, "Horizontal Line..."},
    {0, 0, nullptr},
    {0, kFind, "Find...\tCtrl+F"},
    {0, kSearchAndReplace, "Search and Replace...\tCtrl+R"},
    {0, 0, nullptr},
    {0, kAddWordToDictionary, "Add Word to Dictionary\tCtrl+D"},
    {0, kToggleAutoCorrect, "Auto Correct"},
    {0, 0, nullptr},
    {0, kCopy, "Copy\tCtrl+C"},
    {0, kPaste, "Paste\tCtrl+V"},
};
// Users of the header see an array without a bound and cannot apply sizeof, so the count is taken
// here: 17 commands and 6 separators make 23.
const size_t kTextEditControlPopupCount =
    sizeof(kTextEditControlPopup) / sizeof(kTextEditControlPopup[0]);

// The tables have static storage, so their addresses stay valid after this returns.
void Register() {
    ui::Resources::RegisterToolBars(kToolBars, sizeof(kToolBars) / sizeof(kToolBars[0]));
    ui::Resources::RegisterDialogs(kDialogs, sizeof(kDialogs) / sizeof(kDialogs[0]));
    RegisterStringTable(kStrings, sizeof(kStrings) / sizeof(kStrings[0]));
}

}  // namespace text_editor_resources
