// The Manage Items panel against a scripted server: what it sends when it
// opens and when an unfiltered Apply Filter meets a large item count.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "client/items/manage_items_panel.h"
#include "client/resources/client_resources.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/manage_items_resource_ids.h"
#include "client/testing/client_frame_fixture.h"
#include "client_protocol/client_transactions.h"
#include "foundation/options/site_secrets.h"
#include "platform/ui/testing/gui_harness.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

namespace {

constexpr int64_t kUserId = 77;
// No reply is ever scripted for kQueryItems, so the tests only count how often it is sent;
// kItemCount is answered with type 357 and a 64-bit count.
constexpr int32_t kQueryItems = 181;
constexpr int32_t kItemCount = 356;

// The frame's automatic log-in stays away: the tests log in themselves.
class ScriptedFrame : public TestClientFrame {
public:
    void OnLogIn() override {}
};

// Gives each test its own temporary folder, server and logged-in frame; a test then brings the
// panel up with Open() and reads the server's record through Count().
class ManageItemsPanelScripted : public ui::testing::GuiTest {
protected:
    static void SetUpTestSuite() { RegisterClientResources(); }

    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        const std::string user = folder_.filePath("user").toStdString() + "/";
        std::filesystem::create_directories(user);
        // Both variables are set before ReloadSiteSecrets and before the frame exists, so that
        // everything created below starts with the temporary folder in force.
        setenv("KORVANE_USER_DATA_DIR", user.c_str(), 1);
        setenv("KORVANE_COMMON_DATA_DIR", folder_.filePath("common").toStdString().c_str(), 1);
        ReloadSiteSecrets();
        ASSERT_TRUE(server_.Start());
        // The log-in reply has to be in place before LogIn runs below, which must return 0 for the
        // set-up to go on.
        server_.SetReply(COMM_TRANSACTION_27_CLIENT_LOGIN,
                         {29, ScriptedBody().I32(0).I64(kUserId).Texts({"Dana Scully"})});
        // The creators are registered on the class, not on a frame, so they outlive frame_ and
        // TearDown has to remove them. The panel gets its frame here, before the display takes
        // ownership of it.
        CMainDisplay::RegisterPanelCreator(
            kCommandCreateAndViewItems, [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                auto panel = std::make_unique<CManageItemsPanel>();
                panel->SetMainFrame(frame);
                return panel;
            });
        Scripted().SetWorkArea(ui::Rect{0, 0, 1600, 1000});
        frame_ = std::make_unique<ScriptedFrame>();
        ASSERT_TRUE(frame_->Create());
        ProcessEvents(50);
        CClientServerInterface& connection = frame_->GetConnection();
        connection.SetServerHost(CBrixString("127.0.0.1"));
        // The port comes from the running server, so Start has to come before this.
        connection.SetServerPort(server_.GetPort());
        ASSERT_EQ(connection.LogIn(CBrixString("dana"), CBrixString("pw")), 0);
        // With OnLogIn empty, the steps that follow a log-in are made by hand: first the user's
        // options, then the logged-in view.
        frame_->GetClientOptions()->SelectUser(CBrixString("dana"));
        frame_->SetLoggedInView(true);
        ProcessEvents(50);
    }

    void TearDown() override {
        // The frame goes first, while the server still runs and the variables still point into the
        // folder. The secrets are reloaded only after the variables are gone, so that no later
        // test meets this folder's values.
        frame_.reset();
        CMainDisplay::RemovePanelCreators();
        server_.Stop();
        unsetenv("KORVANE_USER_DATA_DIR");
        unsetenv("KORVANE_COMMON_DATA_DIR");
        ReloadSiteSecrets();
        GuiTest::TearDown();
    }

    // The display owns the panel, so the pointer is good only while the frame shows it. The result
    // is null when another panel is current, which is why the tests assert on it; ASSERT_TRUE
    // cannot be used here because it returns without a value.
    CManageItemsPanel* Open() {
        EXPECT_TRUE(frame_->GetMainDisplay().ShowPanel(kCommandCreateAndViewItems, 0));
        ProcessEvents(20);
        return dynamic_cast<CManageItemsPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
    }

    // Counts since the server started. Nothing clears the record, so a later expectation in a test
    // includes the requests of the earlier steps.
    size_t Count(int32_t type) {
        size_t n = 0;
        for (const ScriptedRequest& request : server_.Requests()) n += request.type == type ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order: the frame, then the server, then the folder that
    // holds their data.
    QTemporaryDir folder_;
    ScriptedServer server_;
    std::unique_ptr<ScriptedFrame> frame_;
};

TEST_F(ManageItemsPanelScripted, OpensOnTheNotAppliedDisplayWithoutQuerying) {
    CManageItemsPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsFilterApplied());
    EXPECT_TRUE(panel->GetFilterNotAppliedDisplay().IsWindowVisible());
    EXPECT_FALSE(panel->GetGrid().IsWindowVisible());
    // The zero counts cover the log-in as well as the opening of the panel.
    EXPECT_EQ(Count(kQueryItems), 0u);
    EXPECT_EQ(Count(kItemCount), 0u);
}

// An unfiltered query asks before it fetches more than 25000 items; No
// leaves everything as it was.
TEST_F(ManageItemsPanelScripted, AnUnfilteredQueryOfMoreThan25000ItemsAsksFirst) {
    CManageItemsPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    panel->OnClearFilter();

    // 25000 is the largest count that passes without a question: the query follows the count at
    // once. The second part uses 25001, the smallest that asks.
    server_.SetReply(kItemCount, {357, ScriptedBody().I64(25000)});
    panel->OnApplyFilter();
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(Count(kQueryItems), 1u);
    ASSERT_EQ(Count(kItemCount), 1u);
    ScriptedRequest count;
    ASSERT_TRUE(server_.LastRequest(kItemCount, &count));
    // Inactive items count too until Toggle Inactive hides them.
    EXPECT_EQ(count.body.at(0), 1);

    panel->OnClearFilter();
    panel->OnFilterChanged();
    server_.SetReply(kItemCount, {357, ScriptedBody().I64(25001)});
    // The answer is queued beforehand because the question is asked inside OnApplyFilter.
    frame_->answers.push_back(ui::IDNO);
    panel->OnApplyFilter();
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "There are no filters specified and 25,001 items will be returned if you continue.\n\n"
              "Are you sure you want to retrieve all items?");
    EXPECT_EQ(frame_->messages[0].style, 0x114u);
    // Still the one query of the first part: No sent none.
    EXPECT_EQ(Count(kQueryItems), 1u);
    EXPECT_FALSE(panel->IsFilterApplied());
    EXPECT_TRUE(panel->IsFilterChanged());

    // Nothing was reset after No, so this is a plain second try; Yes raises the total from 1 to 2.
    frame_->answers.push_back(ui::IDYES);
    panel->OnApplyFilter();
    EXPECT_EQ(Count(kQueryItems), 2u);
    EXPECT_TRUE(panel->IsFilterApplied());
    // The failed query shows the no-results display.
    EXPECT_TRUE(panel->GetNoResultsDisplay().IsWindowVisible());
}

TEST_F(ManageItemsPanelScripted, AFilterWithACriterionNeverCounts) {
    CManageItemsPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    // One criterion is enough to skip the count, whatever number of items it would match.
    panel->GetContentTextField().SetText(CBrixString("x"));
    panel->OnApplyFilter();
    EXPECT_EQ(Count(kItemCount), 0u);
    EXPECT_EQ(Count(kQueryItems), 1u);
}

TEST_F(ManageItemsPanelScripted, AChoiceOfTheContextMenuRunsAsTheCommand) {
    CManageItemsPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->IsActiveItemsOnly());
    // The choice is queued before the click because the scripted menu answers while OnRButtonDown
    // tracks it. The panel was just seen to show inactive items too, so a true value afterwards
    // can only come from the command.
    Scripted().QueueMenuChoice(kCommandToggleInactive);
    panel->OnRButtonDown(0, ui::Point{300, 400});
    ProcessEvents(20);
    EXPECT_EQ(Scripted().menus_tracked, 1);
    EXPECT_TRUE(panel->IsActiveItemsOnly());
    // Toggle Inactive applies the filter at once.
    EXPECT_EQ(Count(kQueryItems), 1u);
}

}  // namespace
