#pragma once

#include <cstdint>

// The numbers of the question editor and the Add Question dialog.

// The editor: its tool bar (20-pixel images: Add Question, Add Response,
// Edit, Delete, Help), its popup of menu 25016 and the commands.
constexpr int32_t kToolBarQuestionEditor = 25018;
constexpr int32_t kStringQuestionEditorToolBar = 26496;
constexpr int32_t kBitmapQuestionEditor = 21063;
constexpr int32_t kBitmapQuestionEditorHot = 21064;
constexpr int32_t kBitmapQuestionEditorDisabled = 21065;
constexpr int32_t kQuestionEditControlPopupPosition = 16;
constexpr int32_t kCommandAddQuestion = 24117;
constexpr int32_t kCommandAddResponse = 24118;
constexpr int32_t kCommandDeleteQuestion = 24119;
constexpr int32_t kCommandEditQuestion = 24120;
constexpr int32_t kHelpQuestionEditor = 1057;
constexpr int32_t kStringAskedBy = 26497;
constexpr int32_t kStringQuestionFor = 26498;
constexpr int32_t kStringDeleteQuestionsQuestion = 26591;
constexpr int32_t kStringDeleteQuestionQuestion = 26624;
constexpr int32_t kStringDeleteResponseQuestion = 26625;

// The Add Question dialog: its template, the buttons and label of the
// template, the text editor made in code, its help topic and the question
// before Cancel throws a written question away.
constexpr int32_t kDialogAddQuestion = 23016;
constexpr int32_t kQuestionSelectUsersButton = 22022;
constexpr int32_t kQuestionTextEditorId = 22023;
constexpr int32_t kQuestionSendToLabel = 22024;
constexpr int32_t kHelpAddQuestion = 1054;
constexpr int32_t kStringDiscardNewQuestion = 26034;
