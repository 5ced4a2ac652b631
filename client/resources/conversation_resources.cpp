/*
 * Defines the dialogs, navigation tool bar and texts for working with conversation groups and
 * topics. Each dialog template points to an item list and carries its length, and the tool bar
 * points to a list of commands whose captions and tooltips are in the string table.
 * RegisterConversationResources passes the three tables on. All of it is constant data with static
 * storage, so the pointers between the tables stay valid while the program runs.
 */
#include "client/resources/conversation_resources.h"

#include <iterator>

#include "client/resources/conversation_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;

namespace conversation_resources {

constexpr uint32_t kTab = ui::WS_TABSTOP;
// ES_AUTOHSCROLL lets a name or title run on past the visible width; without it typing would stop
// at the edge of the box.
constexpr uint32_t kLine = kTab | ui::ES_AUTOHSCROLL;
// A drop-down list accepts only a choice from its entries, so no free text can come back from the
// product or template field.
constexpr uint32_t kList = kTab | ui::CBS_DROPDOWNLIST;

// Each row gives number, kind, text, x, y, width, height and style. Labels with -1 have no number
// of their own and cannot be looked up singly. In the description, ES_WANTRETURN makes Enter start
// a new line instead of pressing the default OK button. The three buttons start 54 units apart and
// are 50 wide, so the last ends at 228 in a dialog 236 wide.
const DialogItem kGroupItems[] = {
    {-1, ControlKind::Static, "Name:", 9, 14, 22, 8, 0},
    {kGroupName, ControlKind::Edit, "", 38, 13, 187, 14, kLine},
    {-1, ControlKind::Static, "Description:", 9, 33, 39, 8, 0},
    {kGroupDescription, ControlKind::Edit, "", 7, 47, 219, 64,
     kTab | ui::ES_MULTILINE | ui::ES_WANTRETURN | ui::ES_AUTOVSCROLL},
    {-1, ControlKind::Static, "Product:", 9, 123, 28, 8, 0},
    {kGroupProduct, ControlKind::ComboBox, "", 46, 121, 180, 30, kList},
    {kGroupAddAtRoot, ControlKind::CheckBox, "&Add at root", 9, 140, 73, 10, kTab},
    {kGroupPrivate, ControlKind::CheckBox, "&Private", 9, 152, 45, 10, kTab},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 70, 163, 50, 16, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 124, 163, 50, 16, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 178, 163, 50, 16, kTab},
};

// The template label has a number, unlike the title's label, so code can reach it together with
// its list. The copy dialog below uses the same numbers for title, label and list, so code that
// looks them up finds them in both. There the list's area, 33 to 63, overlaps the title field and
// the buttons, which is why it must stay hidden.
const DialogItem kTopicItems[] = {
    {-1, ControlKind::Static, "Title:", 9, 14, 22, 8, 0},
    {kTopicTitle, ControlKind::Edit, "", 31, 13, 194, 14, kLine},
    {kTopicTemplateLabel, ControlKind::Static, "Template:", 9, 35, 33, 8, 0},
    {kTopicTemplate, ControlKind::ComboBox, "", 47, 33, 178, 30, kList},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 70, 53, 50, 16, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 124, 53, 50, 16, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 178, 53, 50, 16, kTab},
};

// The topic dialog's template list stays in the copy, hidden.
const DialogItem kCopyTopicItems[] = {
    {-1, ControlKind::Static, "Topic to Copy:", 9, 10, 56, 8, 0},
    {kCopyTopicSource, ControlKind::Static, "", 68, 10, 157, 8, 0},
    {-1, ControlKind::Static, "New Topic Title:", 9, 29, 56, 8, 0},
    {kTopicTitle, ControlKind::Edit, "", 68, 27, 157, 14, kLine},
    {kTopicTemplateLabel, ControlKind::Static, "Template:", 9, 35, 33, 8, 0},
    {kTopicTemplate, ControlKind::ComboBox, "", 47, 33, 178, 30, kList},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 70, 50, 50, 16, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 124, 50, 50, 16, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 178, 50, 50, 16, kTab},
};

// Rows are 14 units apart, from 10 to 94, with the label at x 9 and the value at 84. The values
// start empty and have numbers through which they can be filled. They are static texts, so nothing
// can be edited and OK is the only button. The label of the last row has a number too, which lets
// it be addressed apart from the other labels.
const DialogItem kPropertiesItems[] = {
    {-1, ControlKind::Static, "Title:", 9, 10, 70, 8, 0},
    {kPropertiesTitle, ControlKind::Static, "", 84, 10, 143, 8, 0},
    {-1, ControlKind::Static, "Created:", 9, 24, 70, 8, 0},
    {kPropertiesCreated, ControlKind::Static, "", 84, 24, 143, 8, 0},
    {-1, ControlKind::Static, "Created By:", 9, 38, 70, 8, 0},
    {kPropertiesCreatedBy, ControlKind::Static, "", 84, 38, 143, 8, 0},
    {-1, ControlKind::Static, "Associated Product:", 9, 52, 70, 8, 0},
    {kPropertiesProduct, ControlKind::Static, "", 84, 52, 143, 8, 0},
    {-1, ControlKind::Static, "Status:", 9, 66, 70, 8, 0},
    {kPropertiesStatus, ControlKind::Static, "", 84, 66, 143, 8, 0},
    {-1, ControlKind::Static, "Rights:", 9, 80, 70, 8, 0},
    {kPropertiesRights, ControlKind::Static, "", 84, 80, 143, 8, 0},
    {kPropertiesChildrenLabel, ControlKind::Static, "Total Children:", 9, 94, 70, 8, 0},
    {kPropertiesChildren, ControlKind::Static, "", 84, 94, 143, 8, 0},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 178, 123, 50, 16, kTab},
};

// The picker's buttons are placed by its layout; the template gives their
// size.
const DialogItem kSelectGroupItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "OK", 108, 179, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 163, 179, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 218, 179, 50, 14, kTab},
};

// The size must hold the item list: the picker's last button ends at 218 + 50 = 268 and 179 + 14 =
// 193, which leaves 7 units to the edges of 275 by 200. The captions of the group, topic and
// properties templates are only starting texts; the string table has separate captions for adding,
// editing and the two kinds of properties.
const ui::DialogTemplate kDialogs[] = {
    {kDialogConversationGroup, "Add Conversation Group", 236, 186, 0, kGroupItems,
     std::size(kGroupItems)},
    {kDialogConversationTopic, "Add Conversation Topic", 236, 79, 0, kTopicItems,
     std::size(kTopicItems)},
    {kDialogCopyConversationTopic, "Copy Conversation Topic", 236, 74, 0, kCopyTopicItems,
     std::size(kCopyTopicItems)},
    {kDialogConversationProperties, "Group Properties", 236, 146, 0, kPropertiesItems,
     std::size(kPropertiesItems)},
    {kDialogSelectConversationGroup, "Select New Parent Conversation Group", 275, 200, 0,
     kSelectGroupItems, std::size(kSelectGroupItems)},
};

// Separators (0) do not count towards the images: Add Group has image 0, Edit Group 1, Delete
// Group 2 and Add Topic 3, which agrees with kImageAddGroupButton and kImageAddTopicButton. A
// button inserted before Add Topic would shift that constant and the strips.
const int32_t kNavigationButtons[] = {
    kCommandAddConversationGroup,  0, kCommandEditConversationGroup, 0,
    kCommandDeleteConversationGroup, 0, kCommandAddConversationTopic,  0,
    kCommandEditConversationTopic, 0, kCommandDeleteConversationTopic,
};
const ui::ToolBarResource kToolBars[] = {
    {kToolBarConversationNavigation, 20, 20, kNavigationButtons, std::size(kNavigationButtons)},
};

// Includes commands with no button on this tool bar, such as Copy Topic and Expand All, and
// Request for Comment, which the Collaborate panel's tool bar shows. The move messages take two
// texts, first the thing moved and then its destination, so the arguments must keep that order.
// Adding and renaming have numbers of their own even where the wording is the same, so one can be
// reworded without the other.
const StringTableEntry kStrings[] = {
    // The tree and its control.
    {kStringNoConversations, "There are no conversation groups or topics defined."},
    {kStringSelectAddGroup, "Select Add Group to create a conversation group."},
    {kStringSelectAddTopic, "Select Add Topic to create a conversation topic."},
    {kStringConversationNavigationToolBar, "Conversation Navigation Toolbar"},
    {kCommandAddConversationGroup, "Add Group\nAdd a new conversation group"},
    {kCommandEditConversationGroup, "Edit Group\nEdit the selected conversation group"},
    {kCommandDeleteConversationGroup, "Delete Group\nDelete the selected conversation group"},
    {kCommandAddConversationTopic, "Add Topic\nAdd a new topic to the selected group"},
    {kCommandEditConversationTopic, "Edit Topic Title\nEdit the title for the selected topic"},
    {kCommandCopyConversationTopic, "Copy Topic\nCopy the selected topic"},
    {kCommandDeleteConversationTopic, "Delete Topic\nDelete the selected topic"},
    {kCommandRequestForComment,
     "Request for Comment\nRequest others to comment on the selected topic"},
    {kCommandExpandAllGroups, "Expand All\nExpand all the conversation groups"},
    {kCommandCollapseAllGroups, "Collapse All\nCollapse all the conversation groups"},
    // The commands' messages.
    {kStringCurrentTopicEdited,
     "The current topic has been edited and not saved.\n\nDo you want to save your changes?"},
    {kStringCopyTopicFailed, "An error occurred copying the topic '%s'."},
    {kStringGroupExists, "A conversation group named '%s' already exists in this group."},
    {kStringTopicExists, "A topic titled '%s' already exists in this group."},
    {kStringCopyTopicExists, "A topic titled '%s' already exists in this group."},
    {kStringDeleteGroupQuestion,
     "Do you want to delete the conversation group '%s' with all its groups and topics?"},
    {kStringDeleteTopicQuestion, "Do you want to delete the topic '%s'?"},
    {kStringRenameGroupExists, "A conversation group named '%s' already exists in this group."},
    {kStringRenameTopicExists, "A topic titled '%s' already exists in this group."},
    {kStringMoveTopicFailed, "An error occured moving the topic '%s' to '%s'."},
    {kStringMoveGroupFailed, "An error occurred moving the group '%s' to '%s'."},
    {kStringSaveTopicFailed,
     "The topic '%s' could not be saved. Your changes are still open in the editor."},
    {kStringSaveCommentsFailed,
     "An error occurred saving the comments for '%s'. Your changes are kept; they are sent "
     "again with your next change or when you save the topic."},
    // The dialogs.
    {kStringAddGroupCaption, "Add Conversation Group"},
    {kStringEditGroupCaption, "Edit Conversation Group"},
    {kStringAddTopicCaption, "Add Topic"},
    {kStringTemplateLabel, "Template:"},
    {kStringEditTopicCaption, "Edit Topic Title"},
    {kStringGroupProperties, "Group Properties"},
    {kStringTopicProperties, "Topic Properties"},
    {kStringNoProductAssociation, "No Product Association"},
    {kStringRightsCommentOnly, "Comment Only"},
    {kStringRightsEdit, "Edit"},
    {kStringRightsReadOnly, "Read Only"},
    {kStringPrivate, "Private"},
    {kStringPublic, "Public"},
    {kStringUnknownUser, "Unknown User"},
};

}  // namespace conversation_resources

void RegisterConversationResources() {
    using namespace conversation_resources;
    // The lengths are taken from the arrays, so a new row is registered without any change here.
    // The item lists are not registered by themselves; they are reached through the templates in
    // kDialogs.
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
    RegisterStringTable(kStrings, std::size(kStrings));
}
