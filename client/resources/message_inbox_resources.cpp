/*
 * Supplies the message inbox's tool bar and texts, including column titles, message type names and
 * delete questions, and registers them in one call. Command numbers link the two tables, since a
 * button's caption and tooltip are stored under the command it sends. The inbox's popup in menu
 * 25016 has no rows of its own there.
 */
#include "client/resources/message_inbox_resources.h"

#include <iterator>

#include "client/resources/message_inbox_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace message_inbox_resources {

// 0 separates.
const int32_t kMessagesButtons[] = {
    kCommandMarkMessagesRead, kCommandMarkMessagesUnread, 0, kCommandViewMessageItem, 0,
    kCommandDeleteMessages, 0, kCommandPublishMessages, 0, ui::ID_HELP,
};

// The count includes the separators: 6 buttons and 4 zeros give 10. The two Mark commands stand
// side by side without a separator and so form a pair.
const ui::ToolBarResource kToolBars[] = {
    {kToolBarMessages, 20, 20, kMessagesButtons, std::size(kMessagesButtons)},
};

// Looked up by number, so the order of rows is free, but the order of placeholders is not.
// kStringMessageCounts takes the unread count first, then the read count, both as text. The
// singular delete question takes a text, the plural one a long: 3 gives "delete the 3 selected
// messages?".
const StringTableEntry kStrings[] = {
    {kCommandMarkMessagesRead, "Mark Read\nMark the selected messages as being read"},
    {kCommandMarkMessagesUnread, "Mark Unread\nMark the selected messages as being unread"},
    {kCommandViewMessageItem, "View Item\nView the item for the selected message"},
    {kCommandDeleteMessages, "Delete\nDelete the selected messages"},
    {kCommandPublishMessages, "Publish to PDF\nPublish the messages to PDF"},
    {kStringMessageTimestamp, "Timestamp"},
    {kStringMessageProduct, "Product"},
    {kStringMessageItemNumber, "Item Number"},
    {kStringMessageTopic, "Conversation Topic"},
    {kStringMessageText, "Message"},
    {kStringMessageStep, "Step"},
    {kStringMessageType, "Message Type"},
    {kStringMessageOriginator, "Originating User"},
    {kStringMessageCounts, "Unread Messages: %s Read Messages %s"},
    {kStringMessagesReportTitle, "Messages for %s"},
    {kStringPublishMessages, "Publish Messages to PDF"},
    {kStringPublishMessagesFailed, "The publish of '%s' failed."},
    {kStringMessagesToolBar, "Manage Messages Toolbar"},
    {kStringMessageTypeTopicRfc, "Conversation Topic RFC"},
    {kStringMessageTypeQuestion, "Question For You"},
    {kStringMessageTypeAnswer, "Response To Your Question"},
    {kStringMessageTypeWatch, "Item Watch"},
    {kStringMessageTypeAssignment, "User Assignment"},
    {kStringMessageTypeTransition, "Workflow Transition"},
    {kStringDeleteMessagesFailed, "An error occurred deleting the selected messages."},
    {kStringConfirmDeleteMessage, "Are you sure you want to delete the message '%s'?"},
    {kStringConfirmDeleteMessages, "Are you sure you want to delete the %ld selected messages?"},
};

}  // namespace message_inbox_resources

// Needs nothing but the constant tables above, whose static storage keeps the passed pointers
// valid.
void RegisterMessageInboxResources() {
    using namespace message_inbox_resources;
    // Includes the texts of the five inbox commands; ui::ID_HELP, the sixth button, has none in
    // this table.
    RegisterStringTable(kStrings, std::size(kStrings));
    // A second inbox tool bar would need just a row in kToolBars, as the count is derived.
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
}
