/*
 * Supplies the question editor and the Add Question dialog with their fixed data: constant arrays
 * that one call hands to the string table and the UI resources. Windows then refer to the data by
 * number, so the call has to come before the first use. A command's number is also the number of
 * its text, which ties the tool bar's entries to the rows of the string table.
 */
#include "client/resources/question_resources.h"

#include <iterator>

#include "client/resources/question_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;

namespace question_resources {

// A 0 parts two groups and has no image: these eight entries use the five images of the strip, in
// this order.
const int32_t kQuestionEditorButtons[] = {
    kCommandAddQuestion, kCommandAddResponse, 0, kCommandEditQuestion, 0, kCommandDeleteQuestion,
    0, ui::ID_HELP,
};
const ui::ToolBarResource kToolBars[] = {
    {kToolBarQuestionEditor, 20, 20, kQuestionEditorButtons, std::size(kQuestionEditorButtons)},
};

// The question's editor and the list of users are made in code and laid
// out around the label.
constexpr uint32_t kTab = ui::WS_TABSTOP;
// The four buttons share the row at y 106. The label ends at 41 + 8 = 49, which leaves the space
// between for controls the template doesn't hold.
const DialogItem kAddQuestionItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 6, 106, 50, 16, kTab},
    {kQuestionSelectUsersButton, ControlKind::PushButton, "Select &Users", 60, 106, 50, 16, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 122, 106, 50, 16, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 178, 106, 50, 16, kTab},
    {kQuestionSendToLabel, ControlKind::Static, "Send Question To", 9, 41, 66, 8, 0},
};
const ui::DialogTemplate kDialogs[] = {
    {kDialogAddQuestion, "Add Question", 280, 200, 0, kAddQuestionItems,
     std::size(kAddQuestionItems)},
};

// Arguments must match the placeholders in type: %s takes a string, %ld a long, so 3L gives "the 3
// selected questions / responses".
const StringTableEntry kStrings[] = {
    // Commands: the caption, then after "\n" the tooltip.
    {kCommandAddQuestion, "&Add Question...\nAdd Question"},
    {kCommandAddResponse, "&Add Response...\nAdd Response"},
    {kCommandEditQuestion, "&Edit\nEdit"},
    {kCommandDeleteQuestion, "&Delete\nDelete"},
    {kStringQuestionEditorToolBar, "Question Editor Toolbar"},
    {kStringAskedBy, "Asked By: %s"},
    {kStringQuestionFor, "Question For: %s"},
    {kStringDeleteQuestionQuestion, "Are you sure you want to delete your question of %s?"},
    {kStringDeleteResponseQuestion, "Are you sure you want to delete your response of %s?"},
    {kStringDeleteQuestionsQuestion,
     "Are you sure you want to delete the %ld selected questions / responses?"},
    {kStringDiscardNewQuestion,
     "Data has been entered and not saved.\n\nDo you want to close the dialog without adding the "
     "question?"},
};

}  // namespace question_resources

void RegisterQuestionResources() {
    using namespace question_resources;
    RegisterStringTable(kStrings, std::size(kStrings));
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
}
