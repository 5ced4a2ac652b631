/*
 * Supplies the Collaborate panel's tool bar and the texts for its commands and left-side tabs.
 * Buttons and texts meet through the command numbers, and both tables are registered by one call.
 */
#include "client/resources/conversation_panel_resources.h"

#include <iterator>

#include "client/resources/conversation_panel_resource_ids.h"
#include "client/resources/conversation_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace conversation_panel_resources {

// A 0 between buttons is a separator.
const int32_t kPanelButtons[] = {
    kCommandApplyConversationFilters, 0, kCommandSaveTopic, 0, kCommandRequestForComment, 0,
    kCommandPublishTopicToPdf, 0, ui::ID_HELP,
};
const ui::ToolBarResource kToolBars[] = {
    {kToolBarManageConversations, 20, 20, kPanelButtons, std::size(kPanelButtons)},
};

// Request for Comment is on the tool bar but has no row here: its text is in the conversation
// resources' table, so that button needs RegisterConversationResources as well. The tab names are
// plain captions without a tooltip part.
const StringTableEntry kStrings[] = {
    {kStringManageConversationsToolBar, "Manage Conversations Toolbar"},
    {kCommandApplyConversationFilters, "Apply Filters\nApply the topic selection filters"},
    {kCommandSaveTopic, "Save Topic\nSave the current topic contents"},
    {kCommandPublishTopicToPdf, "Publish to PDF\nPublish the selected topic to PDF"},
    {kStringNavigateTab, "Navigate"},
    {kStringSearchResultsTab, "Search Results"},
    {kStringTemplatesTab, "Templates"},
};

}  // namespace conversation_panel_resources

void RegisterConversationPanelResources() {
    using namespace conversation_panel_resources;
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
    RegisterStringTable(kStrings, std::size(kStrings));
}
