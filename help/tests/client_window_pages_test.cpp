// Each help page of the client against the window it describes, as the
// administrator's are: every dialog template with a Help button has its
// pages (the dialogs that add, edit and copy one kind of record open one
// each), and each page names every caption of its template; the roadmap
// tab pages name every command the tab offers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/resources/client_list_resource_ids.h"
#include "client/resources/client_resources.h"
#include "client/resources/comment_resource_ids.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/resources/conversation_search_resource_ids.h"
#include "client/resources/dashboard_resource_ids.h"
#include "client/resources/item_dialog_resource_ids.h"
#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/resources/item_filter_resource_ids.h"
#include "client/resources/item_watch_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/resources/question_resource_ids.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client/resources/text_editor/text_editor_resources.h"
#include "client/resources/topic_sharing_resource_ids.h"
#include "help/tests/window_pages.h"

namespace {

using window_pages::WindowPages;
namespace text = text_editor_resources;

// Pairs each template with the topics its window can open, and the relation runs both ways. One
// template may have several pages: kDialogAddSprint serves adding, copying and editing, so three
// pages must name its captions. One page may also serve several templates: kHelpEditQuestion
// stands for kDialogEditQuestion and kDialogEditResponse, and kHelpSelectRelease for two release
// dialogs, so such a page must name the captions of both. Keep this in mind before removing a
// caption from a page that still fits one of its dialogs.
const std::vector<WindowPages> kDialogPages = {
    {kAboutDialog, {kHelpTopicAbout}},
    {kLogInDialog, {kHelpTopicLogIn}},
    {kSetupNetworkDialog, {kHelpTopicSetupNetwork}},
    {kChangePasswordDialog, {kHelpTopicChangePassword}},
    {kDialogSelectDateRange, {kHelpSelectDateRange}},
    {kDialogTimeCalendar, {kHelpTimeCalendar}},
    {kDialogSelectUser, {kHelpSelectUser}},
    {kDialogSelectProduct, {kHelpSelectProduct}},
    {kDialogSelectStep, {kHelpSelectStep}},
    {kDialogAddItem, {kHelpAddItem, kHelpCopyItem}},
    {kDialogEditItem, {kHelpEditItem}},
    {kDialogAssignProduct, {kHelpAssignProduct}},
    {kDialogAssignTargetRelease, {kHelpAssignTargetRelease}},
    {kDialogAssignUserToItems, {kHelpAssignUserToItems}},
    {kDialogChangeItemType, {kHelpChangeItemType}},
    {kDialogSetDueDate, {kHelpSetDueDate}},
    {kDialogTransitionItems, {kHelpTransitionItems}},
    {kDialogAddItemWatch, {kHelpAddItemWatch}},
    {kDialogAddItemFilter, {kHelpAddItemFilter}},
    {kDialogEditItemFilter, {kHelpEditItemFilter}},
    {kDialogManageItemFilters, {kHelpManageItemFilters}},
    {kDialogSelectItemFilter, {kHelpSelectItemFilter}},
    {kDialogLimitView, {kHelpLimitView}},
    {kDialogAddRelease, {kHelpAddRelease, kHelpEditRelease}},
    {kDialogCopyRelease, {kHelpCopyRelease}},
    {kDialogSelectRelease, {kHelpSelectRelease}},
    {kDialogFilterSelectRelease, {kHelpSelectRelease}},
    {kDialogAddSprint, {kHelpAddSprint, kHelpCopySprint, kHelpEditSprint}},
    {kDialogSelectSprint, {kHelpSelectSprint}},
    {kDialogAddDashboardChart, {kHelpTopicAddDashboardChart}},
    {kDialogAddComment, {kHelpAddComment}},
    {kDialogAddResponse, {kHelpAddResponse}},
    {kDialogEditComment, {kHelpEditComment}},
    {kDialogEditQuestion, {kHelpEditQuestion}},
    {kDialogEditResponse, {kHelpEditQuestion}},
    {kDialogAddQuestion, {kHelpAddQuestion}},
    {kDialogRequestForComment, {kHelpRequestForComment}},
    {kDialogConversationGroup, {kHelpAddGroup, kHelpEditGroup}},
    {kDialogConversationTopic, {kHelpAddTopic, kHelpEditTopic}},
    {kDialogCopyConversationTopic, {kHelpCopyTopic}},
    {kDialogSelectConversationGroup, {kHelpSelectConversationGroup}},
    {kDialogTemplate, {kHelpAddTemplate, kHelpEditTemplate}},
    {text::kFindDialog, {text::kFindHelpTopic}},
    {text::kReplaceDialog, {text::kReplaceHelpTopic}},
    {text::kLineSetupDialog, {text::kLineSetupHelpTopic}},
};

class ClientWindowPages : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The rows carry ids alone, so the client's
    // templates and the roadmap tool bar have to be registered before their captions and commands
    // can be read.
    static void SetUpTestSuite() { RegisterClientResources(); }
};

// Fails for a registered dialog with a Help button that kDialogPages leaves out, so adding such a
// dialog means adding its row.
TEST_F(ClientWindowPages, EveryDialogWithAHelpButtonHasItsPages) {
    window_pages::ExpectEveryDialogWithHelpListed(kDialogPages);
}

// Reads the pages from the client's own help folder. A new caption on kDialogAddItem is needed on
// the add page and the copy page, but not on the edit page, since kDialogEditItem is a template of
// its own.
TEST_F(ClientWindowPages, EachDialogPageNamesEveryCaptionOfItsTemplate) {
    window_pages::ExpectDialogPagesNameTheirCaptions(KORVANE_CLIENT_HELP_FOLDER, kDialogPages);
}

// The tab has one tool bar and two pages, so its single row is written in place instead of in a
// table. Both pages must name every command, and a command added to kToolBarRoadmapItems has to be
// described on each of them.
TEST_F(ClientWindowPages, RoadmapTabPagesNameEveryCommandOfTheTab) {
    window_pages::ExpectToolBarPagesNameTheirCommands(
        KORVANE_CLIENT_HELP_FOLDER, {{kToolBarRoadmapItems, {kHelpRoadmapTargeted, kHelpRoadmapAssigned}}});
}

}  // namespace
