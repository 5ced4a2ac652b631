/*
 * Supplies the fixed data for the conversation search header, its lists and the template dialog,
 * keyed by the numbers in conversation_search_resource_ids.h. The tables are constants at
 * namespace scope, and RegisterConversationSearchResources hands each one over with its element
 * count. A command number ties two of them together: it places a button in kTemplateButtons and
 * keys that command's text in kStrings.
 */
#include "client/resources/conversation_search_resources.h"

#include <iterator>

#include "client/resources/conversation_search_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;

namespace conversation_search_resources {

// Lets a control be reached with the Tab key; the "Title:" label passes 0 instead, so Tab skips
// it.
constexpr uint32_t kTab = ui::WS_TABSTOP;

// The title field is the client's own edit field; the text editor is made
// at run time below it.
const DialogItem kTemplateItems[] = {
    {-1, ControlKind::Static, "Title:", 7, 10, 21, 8, 0},
    {kTemplateTitle, ControlKind::Custom, "", 32, 8, 346, 14, kTab},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 210, 166, 50, 16, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 269, 166, 50, 16, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 328, 166, 50, 16, kTab},
};

// The caption here is the one for adding; the caption for editing is a text,
// kStringEditTemplateCaption, not a second template. The title field ends at y = 8 + 14 = 22 and
// the buttons start at 166, so the text editor has to fit between them.
const ui::DialogTemplate kDialogs[] = {
    {kDialogTemplate, "Add Template", 389, 188, 0, kTemplateItems, std::size(kTemplateItems)},
};

// The zeros separate the buttons and carry no command, yet std::size counts them: five entries for
// three commands. If two commands change places, their images in the three bitmaps must change
// places too.
const int32_t kTemplateButtons[] = {
    kCommandAddTemplate, 0, kCommandEditTemplate, 0, kCommandDeleteTemplates,
};
const ui::ToolBarResource kToolBars[] = {
    {kToolBarConversationTemplates, 20, 20, kTemplateButtons, std::size(kTemplateButtons)},
};

// A placeholder fixes what the caller must pass: '%s' a template's title, %ld a long count. Equal
// texts such as "Created By" are separate entries, so one list's column can be renamed without
// touching the other's.
const StringTableEntry kStrings[] = {
    // The filter header.
    {kStringGroupSearchText, "Search Text"},
    {kStringGroupMatchCriteria, "Match Criteria"},
    {kStringGroupSearchLocation, "Search Location"},
    {kStringGroupDates, "Dates"},
    {kStringGroupSearchUser, "User"},
    {kStringCaseSensitive, "Case Sensitive"},
    {kStringExactPhrase, "Exact Phrase"},
    {kStringMatchAnyWord, "Match Any Word"},
    {kStringMatchAllWords, "Match All Words"},
    {kStringSelectedGroupOnly, "Selected Group Only"},
    {kStringTopicTitles, "Topic Titles"},
    {kStringTopicContent, "Topic Content"},
    {kStringSearchTextLabel, "Search Text:"},
    {kStringCreationDateLabel, "Creation Date:"},
    {kStringModifiedDateLabel, "Modified Date:"},
    {kStringCreationUserLabel, "Creation User:"},
    {kStringSearchScrollGroupsLeft, "Scroll the topic search control groups to the left"},
    {kStringSearchScrollGroupsRight, "Scroll the topic search control groups to the right"},
    // The lists.
    {kStringResultTitle, "Title"},
    {kStringResultParent, "Parent"},
    {kStringResultCreationDate, "Creation Date"},
    {kStringResultLastModified, "Last Modified"},
    {kStringResultCreatedBy, "Created By"},
    {kStringTemplateTitle, "Title"},
    {kStringTemplateCreationDate, "Creation Date"},
    {kStringTemplateLastModified, "Last Modified"},
    {kStringTemplateCreatedBy, "Created By"},
    {kStringConversationTemplatesToolBar, "Conversation Templates Toolbar"},
    {kCommandAddTemplate, "Add Template\nAdd a new template"},
    {kCommandEditTemplate, "Edit Template\nEdit the selected template"},
    {kCommandDeleteTemplates, "Delete Template\nDelete the selected templates"},
    {kStringDeleteTemplateQuestion, "Are you sure you want to delete the template '%s'?"},
    {kStringDeleteTemplatesQuestion, "Are you sure you want to delete the %ld selected templates?"},
    {kStringDeleteTemplatesFailed, "An error occurred deleting the selected templates."},
    // The template dialog.
    {kStringDiscardNewTemplate,
     "Data has been entered and not saved.\n\nDo you want to close the dialog without adding the "
     "template?"},
    {kStringTemplateExists, "The template '%s' already exists."},
    {kStringAddTemplateFailed, "An error occurred adding the template '%s'."},
    {kStringDiscardTemplateChanges,
     "The template has been changed and not saved.\n\nDo you want to close the dialog without "
     "updating the template?"},
    {kStringEditTemplateCaption, "Edit Template"},
    {kStringRenamedTemplateExists, "The template '%s' already exists."},
    {kStringUpdateTemplateFailed, "An error occurred updating the template '%s'."},
    {kStringAddingTemplate, "Adding template..."},
    {kStringUpdatingTemplate, "Updating template..."},
};

}  // namespace conversation_search_resources

// The using directive stays inside the function because other resource files also call their
// tables kStrings or kToolBars; at file level it would open these names to the global scope.
void RegisterConversationSearchResources() {
    using namespace conversation_search_resources;
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
    RegisterStringTable(kStrings, std::size(kStrings));
}
