#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ui/resources.h"

// Resource numbers of the rich text editor: its tool bar, the bitmaps of
// the tool bar's buttons, its commands and their texts.
namespace text_editor_resources {

constexpr int32_t kToolBar = 25020;
constexpr int32_t kToolBarTitle = 26528;
constexpr int32_t kNormalBitmap = 21078;
constexpr int32_t kHotBitmap = 21079;
constexpr int32_t kDisabledBitmap = 21080;
constexpr int32_t kButtonSize = 16;
constexpr int32_t kHelpTopic = 1043;

constexpr int32_t kAddWordToDictionary = 24128;
constexpr int32_t kToggleAutoCorrect = 24129;
constexpr int32_t kBold = 24130;
constexpr int32_t kBullet = 24131;
constexpr int32_t kIndentBullet = 24132;
constexpr int32_t kNumber = 24133;
constexpr int32_t kDecreaseBulletIndent = 24134;
constexpr int32_t kColor = 24135;
constexpr int32_t kCopy = 24136;
constexpr int32_t kFind = 24137;
constexpr int32_t kFont = 24138;
constexpr int32_t kFontDecrease = 24139;
constexpr int32_t kFontIncrease = 24140;
constexpr int32_t kItalic = 24141;
constexpr int32_t kLine = 24142;
constexpr int32_t kPaste = 24143;
constexpr int32_t kSizeBox = 24144;
constexpr int32_t kSearchAndReplace = 24145;
constexpr int32_t kStrikeOut = 24146;
constexpr int32_t kUnderline = 24147;
constexpr int32_t kHelp = 9;

// The Line Setup dialog.
constexpr int32_t kLineSetupDialog = 23053;
constexpr int32_t kLineSetupWidth = 22171;
constexpr int32_t kLineSetupHelpTopic = 1040;

// The Find Text and Search and Replace Text dialogs and their messages.
constexpr int32_t kFindDialog = 23054;
constexpr int32_t kReplaceDialog = 23055;
constexpr int32_t kFindCaseSensitive = 22172;
constexpr int32_t kFindNext = 22173;
constexpr int32_t kFindPrevious = 22174;
constexpr int32_t kFindText = 22175;
constexpr int32_t kReplaceOne = 22176;
constexpr int32_t kReplaceAll = 22177;
constexpr int32_t kReplaceText = 22178;
constexpr int32_t kFindHelpTopic = 1042;
constexpr int32_t kReplaceHelpTopic = 1041;
constexpr int32_t kStringNoMoreOccurrences = 26311;
constexpr int32_t kStringTextNotFound = 26312;

// The edit control's context menu, the fourth popup (position 3,
// "TextEditControlPopup") of the client's menu resource 25016, which holds
// only its name: the control builds the menu from this table (entries of
// depth 0, a null text for a separator).
constexpr int32_t kMenu = 25016;
constexpr int32_t kTextEditControlPopupPosition = 3;
extern const ui::MenuEntry kTextEditControlPopup[];
extern const size_t kTextEditControlPopupCount;

// Registers the tool bar, the dialogs and the texts; the client calls it once at start.
void Register();

}  // namespace text_editor_resources
