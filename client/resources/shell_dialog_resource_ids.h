#pragma once

#include <cstdint>

// The numbers of the shell's log-in, network, password and About dialogs,
// its message box, and the texts they and the log-in show.

// Dialog templates.
constexpr int32_t kAboutDialog = 23000;
constexpr int32_t kChangePasswordDialog = 23025;
constexpr int32_t kSetupNetworkDialog = 23026;
constexpr int32_t kLogInDialog = 23040;
constexpr int32_t kMessageBoxDialog = 23042;

// Controls.
constexpr int32_t kAboutVersionLabel = 22000;
constexpr int32_t kChangePasswordConfirm = 22055;
constexpr int32_t kChangePasswordNew = 22056;
constexpr int32_t kChangePasswordUserName = 22057;
constexpr int32_t kSetupNetworkHost = 22060;
constexpr int32_t kSetupNetworkPort = 22061;
constexpr int32_t kLogInPassword = 22094;
constexpr int32_t kLogInRemember = 22095;
constexpr int32_t kLogInSetup = 22096;
constexpr int32_t kLogInUserName = 22097;
constexpr int32_t kMessageBoxFirstButton = 22139;
constexpr int32_t kMessageBoxSecondButton = 22140;
constexpr int32_t kMessageBoxThirdButton = 22141;

// Bitmaps: the About banner and the message box's icons.
constexpr int32_t kBitmapAboutBanner = 21000;
constexpr int32_t kBitmapInformationIcon = 21053;
constexpr int32_t kBitmapQuestionIcon = 21054;
constexpr int32_t kBitmapErrorIcon = 21055;
constexpr int32_t kBitmapWarningIcon = 21056;

// Help topics.
constexpr int32_t kHelpTopicAbout = 1001;
constexpr int32_t kHelpTopicSetupNetwork = 1009;
constexpr int32_t kHelpTopicLogIn = 1010;
constexpr int32_t kHelpTopicChangePassword = 1012;

// Texts.
constexpr int32_t kStringPasswordChangeFailed = 26052;
constexpr int32_t kStringPasswordChanged = 26053;
constexpr int32_t kStringPasswordAlreadySet = 26054;
constexpr int32_t kStringConnectionLost = 26219;
constexpr int32_t kStringAlreadyLoggedIn = 26335;
constexpr int32_t kStringLogInIncorrect = 26336;
constexpr int32_t kStringLogInIncorrectCapsLock = 26337;
constexpr int32_t kStringServerNotContacted = 26338;
constexpr int32_t kStringLogInImpossible = 26339;
constexpr int32_t kStringLogOutFailed = 26340;
constexpr int32_t kStringMessageBoxCaption = 26495;
constexpr int32_t kStringLoggingIn = 26518;
constexpr int32_t kStringLoggingOut = 26519;
constexpr int32_t kStringConnectionWillClose = 26579;
constexpr int32_t kStringDatabaseUnavailable = 26580;
// Why the server ended the session, when it said so.
constexpr int32_t kStringSessionEndedElsewhere = 26901;
constexpr int32_t kStringSessionEndedRightsChanged = 26902;
constexpr int32_t kStringSessionEndedForcedOff = 26903;
// A draft kept when the connection closed, offered again.
constexpr int32_t kStringRestoreDraftQuestion = 26904;
