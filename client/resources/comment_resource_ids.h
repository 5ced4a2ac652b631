#pragma once

#include <cstdint>

// The numbers of the comment editor and the Add / Edit Comment dialogs.

// The editor: its entries' edit controls, the scroll bars, the tool bar
// (20-pixel images: Add, Edit, Delete, Help) and its popup of menu 25016.
constexpr int32_t kCommentEntryControlId = 370;
constexpr int32_t kCommentHorizontalBarId = 395;
constexpr int32_t kCommentVerticalBarId = 396;
constexpr int32_t kToolBarCommentEditor = 25002;
constexpr int32_t kStringCommentEditorToolBar = 26218;
constexpr int32_t kBitmapCommentEditor = 21009;
constexpr int32_t kBitmapCommentEditorHot = 21010;
constexpr int32_t kBitmapCommentEditorDisabled = 21011;
constexpr int32_t kCommentEditControlPopupPosition = 4;
constexpr int32_t kCommandAddComment = 24026;
constexpr int32_t kCommandDeleteComment = 24027;
constexpr int32_t kCommandEditComment = 24028;
constexpr int32_t kHelpCommentEditor = 1038;
constexpr int32_t kStringDeleteCommentsQuestion = 26582;
constexpr int32_t kStringDeleteCommentQuestion = 26623;

// The dialogs: one template each, the same three buttons, the text editor
// as child 22001, and the position they share (client option 98).
constexpr int32_t kDialogAddComment = 23001;
constexpr int32_t kDialogAddResponse = 23017;
constexpr int32_t kDialogEditComment = 23032;
constexpr int32_t kDialogEditQuestion = 23035;
constexpr int32_t kDialogEditResponse = 23036;
constexpr int32_t kCommentTextEditorId = 22001;
constexpr int32_t kHelpAddComment = 1044;
constexpr int32_t kHelpAddResponse = 1055;
constexpr int32_t kHelpEditComment = 1045;
constexpr int32_t kHelpEditQuestion = 1056;
constexpr int32_t kStringDiscardNewComment = 26000;
constexpr int32_t kStringDiscardCommentChanges = 26272;
// Posted by a dialog to itself once it shows: the focus goes to the text.
constexpr uint32_t kMsgCommentDialogReady = 1164;
