// The dashboard in the client's frame against a scripted server: a save
// whose third chart is refused, and a chart of two target releases.

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "client/charts/add_dashboard_chart_dialog.h"
#include "client/charts/dashboard_summary_panel.h"
#include "client/resources/dashboard_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/testing/client_frame_fixture.h"
#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_item_layouts.h"
#include "client_protocol/client_transactions.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/text.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

namespace {

constexpr int64_t kDashboard = 40;

ScriptedReply Flag(uint8_t value) { return {7, ScriptedBody().U8(value).U8(0)}; }
ScriptedReply Id(int32_t type, int64_t id) { return {type, ScriptedBody().I64(id)}; }

// The frame logged in to a scripted server that holds no chart for the
// user and answers the dashboard's requests; the third 281 of a save can
// be refused.
class DashboardScriptedTest : public ClientFrameTest {
protected:
    int32_t ClientPort() const override { return scripted_.GetPort(); }

    void SetUp() override {
        ClientFrameTest::SetUp();
        ASSERT_TRUE(scripted_.Start());
        scripted_.SetReply(COMM_TRANSACTION_27_CLIENT_LOGIN,
                           {29, ScriptedBody().I32(0).I64(7).Texts({"dana"})});
        // Unanswered, the count is unknown (the unsupported result); with
        // the connection lost it is left waiting until the close.
        scripted_.SetReply(COMM_TRANSACTION_288_GET_DASHBOARD_CHART_COUNT,
                           count_answered_  ? ScriptedReply{COMM_TRANSACTION_289_GET_DASHBOARD_CHART_COUNT_RESULT,
                                                            ScriptedBody().I32(0)}
                           : count_lost_ ? ScriptedReply{0, {}}
                                         : ScriptedReply{6, {}});
        if (count_lost_) {
            closer_ = std::thread([this] {
                ScriptedRequest asked;
                for (int look = 0; look < 500 && !scripted_.LastRequest(COMM_TRANSACTION_288_GET_DASHBOARD_CHART_COUNT, &asked); ++look) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                scripted_.CloseConnections();
                closed_ = true;
            });
        }
        scripted_.SetReply(COMM_TRANSACTION_276_CLEAR_DASHBOARD, Flag(1));
        scripted_.SetReply(COMM_TRANSACTION_277_GET_DASHBOARD_ID,
                           Id(COMM_TRANSACTION_278_GET_DASHBOARD_ID_RESULT, kDashboard));
        scripted_.SetReply(COMM_TRANSACTION_283_ADD_DASHBOARD_CHART_FILTER_ID, Flag(1));
        scripted_.SetHandler([this](const ScriptedRequest& request) -> ScriptedReply {
            if (request.type != COMM_TRANSACTION_281_ADD_DASHBOARD_CHART) {
                return {6, {}};
            }
            ++added_;
            const bool refused = refuse_third_ && added_ % 4 == 3;
            return Id(COMM_TRANSACTION_282_ADD_DASHBOARD_CHART_RESULT, refused ? -1 : 100 + added_);
        });
        CMainDisplay::RegisterPanelCreator(kCommandDashboardSummary, MakeDashboardSummaryPanel);
        // The connection logs in by itself: the frame's own log-in asks more
        // than this server answers.
        CreateFrame();
        CClientServerInterface& connection = frame_->GetConnection();
        connection.SetServerHost(CBrixString("127.0.0.1"));
        connection.SetServerPort(scripted_.GetPort());
        ASSERT_EQ(connection.LogIn(CBrixString("dana"), CBrixString("pw")), 0);
        frame_->GetClientOptions()->SelectUser(CBrixString("dana"));
        frame_->SetLoggedInView(true);
        if (count_lost_) {
            // The dashboard opens as the view does, from the event loop.
            ASSERT_TRUE(WaitUntil([&] { return closed_.load(); }));
            return;
        }
        // Opened at start with nothing to show, the dashboard hands over to
        // the items; it is opened again from the task panel.
        ASSERT_TRUE(WaitUntil([&] {
            return frame_->GetMainDisplay().GetCurrentCommand() == kCommandCreateAndViewItems;
        }));
        frame_->GetMainDisplay().ShowPanel(kCommandDashboardSummary, 0);
    }

    void TearDown() override {
        if (closer_.joinable()) closer_.join();
        ClientFrameTest::TearDown();
        scripted_.Stop();
    }

    CDashboardSummaryPanel* Panel() const {
        return dynamic_cast<CDashboardSummaryPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
    }

    std::vector<int32_t> SentTypes() {
        std::vector<int32_t> types;
        for (const ScriptedRequest& request : scripted_.Requests()) {
            types.push_back(request.type);
        }
        return types;
    }

    size_t Count(int32_t type) {
        size_t count = 0;
        for (int32_t sent : SentTypes()) count += sent == type ? 1 : 0;
        return count;
    }

    // Drags the second chart onto the fourth, which saves the dashboard.
    void SwapSecondAndFourth(CDashboardSummaryPanel* panel) {
        CBaseChartControl* second = panel->GetEntry(1)->GetChartControl();
        CBaseChartControl* fourth = panel->GetEntry(3)->GetChartControl();
        const ui::Point middle{20, 20};
        Press(second, middle);
        MouseMove(fourth, middle);
        Release(fourth, middle);
        ProcessEvents(20);
    }

    ScriptedServer scripted_;
    int added_ = 0;
    bool refuse_third_ = false;
    bool count_answered_ = true;
    bool count_lost_ = false;
    std::thread closer_;
    std::atomic<bool> closed_{false};
};

// The same server, but the chart count (288) is never answered.
class DashboardUnknownCountTest : public DashboardScriptedTest {
protected:
    DashboardUnknownCountTest() { count_answered_ = false; }
};

// A count that is unknown is no "no charts": the dashboard says so and
// neither adds the default chart nor clears what the user has stored.
TEST_F(DashboardUnknownCountTest, AnUnknownChartCountStopsTheLoadAndSavesNothing) {
    CDashboardSummaryPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetEntryCount(), 0u);
    for (int32_t type : {COMM_TRANSACTION_276_CLEAR_DASHBOARD, COMM_TRANSACTION_279_ADD_DASHBOARD,
                         COMM_TRANSACTION_281_ADD_DASHBOARD_CHART}) {
        EXPECT_EQ(Count(type), 0u) << type;
    }
    EXPECT_GE(Count(COMM_TRANSACTION_288_GET_DASHBOARD_CHART_COUNT), 2u) << "at start and when opened";
    ASSERT_FALSE(frame_->messages.empty());
    for (const ShownMessage& message : frame_->messages) {
        EXPECT_EQ(message.text,
                  ui::ToQString(ui::Resources::String(kStringDashboardReadFailed)).toStdString());
    }
}

// The same server, but the connection closes while the chart count is
// awaited (as when an administrator ends the session just after log-in).
class DashboardCountLostTest : public DashboardScriptedTest {
protected:
    DashboardCountLostTest() {
        count_answered_ = false;
        count_lost_ = true;
    }
};

// The lost connection is told once, by the frame: the dashboard adds no
// message of its own (which would also ask the user to retry) and saves
// nothing.
TEST_F(DashboardCountLostTest, ALostConnectionIsNoReadErrorAndSavesNothing) {
    ASSERT_TRUE(WaitUntil([&] { return !frame_->IsLoggedIn(); }));
    ProcessEvents(20);
    for (int32_t type : {COMM_TRANSACTION_276_CLEAR_DASHBOARD, COMM_TRANSACTION_279_ADD_DASHBOARD,
                         COMM_TRANSACTION_281_ADD_DASHBOARD_CHART}) {
        EXPECT_EQ(Count(type), 0u) << type;
    }
    for (const ShownMessage& message : frame_->messages) {
        EXPECT_NE(message.text,
                  ui::ToQString(ui::Resources::String(kStringDashboardReadFailed)).toStdString());
    }
}

// A refused chart ends the save before anything is placed, so the stored
// dashboard stays the old one; the charts stay as shown and the next save
// writes all four.
TEST_F(DashboardScriptedTest, ARefusedChartIsReportedOnceAndTheNextSaveWritesAllFour) {
    CDashboardSummaryPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetEntryCount(), 1u);  // "My Activity", stored at once
    for (int32_t row : {0, 2, 15}) {
        WhileOpen<CAddDashboardSummaryChartDialog>(
            [&] { panel->OnCommand(kCommandAddDashboardChart, 0); },
            [&](CAddDashboardSummaryChartDialog& dialog) {
                dynamic_cast<ui::ComboBox*>(dialog.GetDlgItem(kAddDashboardChartType))
                    ->SetCurSel(row);
                dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            });
        panel->OnCommand(kCommandCancelDashboardEdit, 0);
    }
    ASSERT_EQ(panel->GetEntryCount(), 4u);
    EXPECT_TRUE(frame_->messages.empty());

    added_ = 0;
    refuse_third_ = true;
    scripted_.ClearRequests();
    SwapSecondAndFourth(panel);
    EXPECT_EQ(Count(COMM_TRANSACTION_281_ADD_DASHBOARD_CHART), 3u);
    EXPECT_EQ(Count(COMM_TRANSACTION_276_CLEAR_DASHBOARD), 0u);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              ui::ToQString(ui::Resources::String(kStringDashboardSaveFailed)).toStdString());
    ASSERT_EQ(panel->GetEntryCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(panel->GetEntry(i)->GetChartControl()->IsWindowVisible()) << i;
    }

    // The next save writes the four again and places them.
    refuse_third_ = false;
    scripted_.ClearRequests();
    SwapSecondAndFourth(panel);
    const std::vector<int32_t> types = SentTypes();
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.back(), COMM_TRANSACTION_276_CLEAR_DASHBOARD);
    EXPECT_EQ(Count(COMM_TRANSACTION_281_ADD_DASHBOARD_CHART), 4u);
    EXPECT_EQ(frame_->messages.size(), 1u);
}

TEST_F(DashboardScriptedTest, AChartOfTwoTargetReleasesQueriesEachOnce) {
    CDashboardSummaryPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    CDashboardSummaryPanelChartEntry* entry = panel->AddDefinition(kDashboard, 0);
    ASSERT_NE(entry, nullptr);
    for (int64_t target : {31, 32}) {
        entry->GetDefinition()->ChartTargetReleaseIDs.SetAt64(target, target);
    }
    scripted_.ClearRequests();
    entry->CreateChart();

    std::vector<int64_t> targets;
    for (const ScriptedRequest& request : scripted_.Requests()) {
        if (request.type != 183) continue;
        CClientDataItemFilter filter;
        filter.Reset();
        EXPECT_GE(ReadBody(request.body.data(), request.body.data() + request.body.size(),
                           kChartQueryRequest, filter),
                  0);
        targets.push_back(filter.GetTargetReleaseID());
    }
    EXPECT_EQ(targets, (std::vector<int64_t>{31, 32}));
}

}  // namespace
