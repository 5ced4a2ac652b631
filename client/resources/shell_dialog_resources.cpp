/*
 * Holds the layouts and texts of the shell's dialogs and hands them to the UI resources and the
 * string table in one call. The message box's numbers take another way: they are an exported
 * constant that other code reads directly, while the template they name is found only after
 * registration. Including the header here matters for that constant, because a const at namespace
 * scope is private to its source file unless an extern declaration comes first. Item arrays stand
 * before the template table, which stores their addresses and sizes.
 */
#include "client/resources/shell_dialog_resources.h"

#include <iterator>

#include "client/resources/shell_dialog_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;
using ui::DialogTemplate;

// The button captions are the box's own ("&OK", "&Cancel", "&Yes", "&No").
const MessageBoxResources kClientMessageBox = {
    kMessageBoxDialog,
    {kMessageBoxFirstButton, kMessageBoxSecondButton, kMessageBoxThirdButton},
    kBitmapWarningIcon,
    kBitmapInformationIcon,
    kBitmapQuestionIcon,
    kBitmapErrorIcon,
    0,
    0,
    0,
    0,
};

namespace shell_dialog_resources {

// Set on the controls the user can move to with the Tab key. Labels pass 0 instead, so the focus
// skips them.
constexpr uint32_t kTab = ui::WS_TABSTOP;

// Labels have the number -1 because no code needs to find them; a control that is read or filled
// needs a number of its own. In a Windows dialog the order of the rows is also the tab order, so a
// new field belongs at the place where the user should reach it. A label starts 2 units below its
// edit box, which centres 8 units of text in a box 12 high: 7 + (12 - 8) / 2 = 9.
const DialogItem kLogInItems[] = {
    {-1, ControlKind::Static, "User Name:", 7, 9, 50, 8, 0},
    {kLogInUserName, ControlKind::Edit, "", 60, 7, 150, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Password:", 7, 27, 50, 8, 0},
    {kLogInPassword, ControlKind::Edit, "", 60, 25, 150, 12,
     kTab | ui::ES_PASSWORD | ui::ES_AUTOHSCROLL},
    {kLogInRemember, ControlKind::CheckBox, "&Remember User Name and Password", 60, 43, 150, 10,
     kTab},
    {ui::IDOK, ControlKind::DefPushButton, "&Log In", 7, 62, 48, 14, kTab},
    {kLogInSetup, ControlKind::PushButton, "&Setup...", 58, 62, 48, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 109, 62, 48, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 162, 62, 48, 14, kTab},
};

// The "\n" breaks the instruction into two lines, which is why its label is 18 high instead of 8.
// ES_NUMBER restricts typing to digits but sets no range, so 99999 can still be entered as a port.
// The right edges line up at 227 (7 + 220, 60 + 167, 177 + 50), 7 units short of the template's
// width of 234.
const DialogItem kSetupNetworkItems[] = {
    {-1, ControlKind::Static,
     "Enter the host name / IP address and port number for the\nKorvane Server computer.", 7, 7,
     220, 18, 0},
    {-1, ControlKind::Static, "Host Name:", 7, 32, 50, 8, 0},
    {kSetupNetworkHost, ControlKind::Edit, "", 60, 30, 167, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Port Number:", 7, 50, 50, 8, 0},
    {kSetupNetworkPort, ControlKind::Edit, "", 60, 48, 50, 12, kTab | ui::ES_NUMBER},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 67, 70, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 122, 70, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 177, 70, 50, 14, kTab},
};

// The user name is a label, not an edit box, so it can be shown but not changed; its caption is
// empty until code fills it in by number. Both password boxes need ES_PASSWORD, or the typed text
// would be readable on the screen. The labels are 85 wide here to make room for the longest one,
// "Confirm New Password:".
const DialogItem kChangePasswordItems[] = {
    {-1, ControlKind::Static, "User Name:", 7, 9, 85, 8, 0},
    {kChangePasswordUserName, ControlKind::Static, "", 95, 9, 120, 8, 0},
    {-1, ControlKind::Static, "New Password:", 7, 27, 85, 8, 0},
    {kChangePasswordNew, ControlKind::Edit, "", 95, 25, 120, 12,
     kTab | ui::ES_PASSWORD | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Confirm New Password:", 7, 45, 85, 8, 0},
    {kChangePasswordConfirm, ControlKind::Edit, "", 95, 43, 120, 12,
     kTab | ui::ES_PASSWORD | ui::ES_AUTOHSCROLL},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 55, 64, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 110, 64, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 165, 64, 50, 14, kTab},
};

// The banner is a child window the dialog makes over its top 60 pixels.
const DialogItem kAboutItems[] = {
    {-1, ControlKind::Static, "Version", 7, 47, 35, 8, 0},
    {kAboutVersionLabel, ControlKind::Static, "", 45, 47, 150, 8, 0},
    {ui::IDOK, ControlKind::DefPushButton, "OK", 258, 70, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 313, 70, 50, 14, kTab},
};

// The box sizes itself and places its buttons when it opens.
const DialogItem kMessageBoxItems[] = {
    {kMessageBoxFirstButton, ControlKind::DefPushButton, "&OK", 10, 40, 50, 14, kTab},
    {kMessageBoxSecondButton, ControlKind::PushButton, "&Cancel", 65, 40, 50, 14, kTab},
    {kMessageBoxThirdButton, ControlKind::PushButton, "&Cancel", 120, 40, 50, 14, kTab},
};

// Width and height follow the items' outer edges plus a margin of 7. In the log-in, Help ends at
// 162 + 48 = 210 and at 62 + 14 = 76, which gives 217 by 83. Moving an outer item means changing
// these numbers too.
const DialogTemplate kDialogs[] = {
    {kAboutDialog, "About Korvane Client", 370, 91, 0, kAboutItems, std::size(kAboutItems)},
    {kChangePasswordDialog, "Change Password", 222, 85, 0, kChangePasswordItems,
     std::size(kChangePasswordItems)},
    {kSetupNetworkDialog, "Setup Network", 234, 91, 0, kSetupNetworkItems,
     std::size(kSetupNetworkItems)},
    {kLogInDialog, "Log In to Korvane Server", 217, 83, 0, kLogInItems, std::size(kLogInItems)},
    {kMessageBoxDialog, "Message", 180, 60, 0, kMessageBoxItems, std::size(kMessageBoxItems)},
};

// Placeholders are filled in the order they appear, and that order differs between texts: the
// "already logged in" text takes the client first and the server second, the "unable to log into"
// text the server first and the user name second. The caps lock text takes the same single
// argument as the plain one, so either can be chosen without changing the call. In "%s:%ld" the
// port must be passed as a long: "host1" and 5000L give "host1:5000".
const StringTableEntry kStrings[] = {
    {kStringPasswordChangeFailed, "An error occurred changing the password for '%s'."},
    {kStringPasswordChanged, "The password for '%s' was changed successfully."},
    {kStringPasswordAlreadySet,
     "The new password for '%s' is the same as the current one. The password was not changed."},
    {kStringConnectionLost,
     "The network connection with the Korvane Server closed unexpectedly.\n\nThe server may have "
     "stopped or become unreachable, or it ended your session: an administrator changed your "
     "access "
     "rights or logged you out, or you logged in from another place. Log in again when the server "
     "is available."},
    {kStringAlreadyLoggedIn, "The client '%s' is already logged in to '%s'."},
    {kStringLogInIncorrect, "The user name and/or password were incorrect to log into '%s'."},
    {kStringLogInIncorrectCapsLock,
     "The user name and/or password were incorrect to log into '%s'.\n\nThe name and password "
     "are case sensitive and your caps lock key is on.\nYou may wish to turn caps lock off and "
     "try again."},
    {kStringServerNotContacted, "The Korvane Server '%s' could not be contacted."},
    {kStringLogInImpossible,
     "Unable to log into the Korvane Server %s with user name %s.\n\nMake sure the Korvane "
     "Server is installed and running."},
    {kStringLogOutFailed, "The Korvane Server log out failed."},
    {kStringMessageBoxCaption, "Korvane Client"},
    {kStringLoggingIn, "Logging into server..."},
    {kStringLoggingOut, "Logging out of server..."},
    {kStringConnectionWillClose,
     "Your current connection with %s:%ld will be closed.\n\nDo you want to continue?"},
    {kStringDatabaseUnavailable,
     "The last Korvane database backup or integrity analysis process failed.\n\nThe database is "
     "not available at this time.\n\nContact your network administrator to have them resolve "
     "the issue."},
    {kStringSessionEndedElsewhere, "You logged in from another place."},
    {kStringSessionEndedRightsChanged, "Your access rights were changed. Log in again."},
    {kStringSessionEndedForcedOff, "An administrator logged you out. Log in again."},
    {kStringRestoreDraftQuestion,
     "When the connection with the Korvane Server closed, the text you had not saved here was "
     "kept.\n\nDo you want to restore it?"},
};

}  // namespace shell_dialog_resources

void RegisterShellDialogResources() {
    using namespace shell_dialog_resources;
    // The counts come from the arrays themselves, so a row added to a table is registered without
    // a change here.
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    RegisterStringTable(kStrings, std::size(kStrings));
}
