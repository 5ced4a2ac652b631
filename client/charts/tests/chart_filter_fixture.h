/*
 * Builds the setting in which tests drive the chart filter header as a user would and read back
 * what it did. SetUp starts the scripted server, logs a frame in to it, fills the frame's caches
 * and opens the host window. A test then calls MakeHeader, which must come before the other
 * helpers because they work on the header it stores. Those helpers change a selector, a list or a
 * toggle and let the header react, while the host counts the changes it is told of. TearDown takes
 * the parts down in reverse.
 */
#pragma once

// The chart filter header against a frame logged in to a scripted server:
// the frame's caches filled by the test, request 207 answered from rows, a
// stand-in host window, and the chart kinds' rows from their table.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/charts/chart_filter_control.h"
#include "client/charts/chart_kinds.h"
#include "client/charts/tests/chart_tables.h"
#include "client/resources/client_resources.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/options/site_secrets.h"
#include "platform/ui/window_styles.h"
#include "testing/scripted_body.h"

// The client's frame, never shown, with caches the test fills.
class FilterTestFrame : public CMainFrame {
public:
    template <typename Record>
    static void Put(CServerDataCache<Record>& cache, int64_t id, const char* name) {
        // Allocated here and handed to the map by pointer; the test keeps no hold on it.
        auto* record = new Record;
        record->ID = id;
        record->Name = CBrixString(name);
        cache.GetMap().SetAtPointer(id, record);
    }
    void AddProduct(int64_t id, const char* name) { Put(GetProductCache(), id, name); }
    void AddType(int64_t id, const char* name) { Put(GetItemTypeCache(), id, name); }
    void AddPriority(int64_t id, const char* name) { Put(GetItemPriorityCache(), id, name); }
    void AddCategory(int64_t id, const char* name) { Put(GetItemCategoryCache(), id, name); }
    void AddStep(int64_t id, const char* name) { Put(GetWorkflowStepCache(), id, name); }
    void AddSprint(int64_t id, const char* name) { Put(GetSprintCache(), id, name); }
    // Releases carry a Version and an owning product instead of a Name, so Put cannot make them.
    void AddRelease(int64_t id, int64_t product, const char* version) {
        auto* release = new CClientDataProductRelease;
        release->ID = id;
        release->ProductID = product;
        release->Version = CBrixString(version);
        GetProductReleaseCache().GetMap().SetAtPointer(id, release);
    }
    void AddUser(int64_t id, const char* name) {
        auto* user = new CClientDataUser;
        user->ID = id;
        user->FullName = CBrixString(name);
        GetUserCache().GetMap().SetAtPointer(id, user);
    }
};

// The chart window the header lies in.
class StandInFilterHost : public CChartFilterHost {
public:
    ui::Window* GetHostWindow() override { return &window; }
    CMainFrame* GetChartMainFrame() override { return frame; }
    void OnChartFilterChanged() override { ++changes; }

    ui::Window window;
    // Borrowed from the fixture, which owns the frame and sets this in SetUp.
    CMainFrame* frame = nullptr;
    int changes = 0;
};

class ChartFilterTest : public ui::testing::GuiTest {
protected:
    static constexpr int64_t kUserId = 7;
    // Leaves room for all groups of chart kind 0: 335 + 250 + 250 + 240 + 220 = 1295.
    static constexpr int32_t kHostWidth = 1400;

    static void SetUpTestSuite() { RegisterClientResources(); }

    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        // Both folders are set before the reload, and TearDown unsets them and reloads again, so a
        // later test does not inherit a deleted folder.
        setenv("KORVANE_USER_DATA_DIR", folder_.filePath("user").toStdString().c_str(), 1);
        setenv("KORVANE_COMMON_DATA_DIR", folder_.filePath("common").toStdString().c_str(), 1);
        ReloadSiteSecrets();
        ASSERT_TRUE(server.Start());
        server.SetReply(27, {29, ScriptedBody().I32(0).I64(kUserId).Texts({"Dana Scully"})});
        // The only row is for product 1 with item type 1; look-ups for another pair find nothing.
        server.SetReply(207, StepInfoReply({{.product = 1, .item_type = 1, .workflow = 5,
                                             .entry = 50, .terminal = 51, .resolve = 52,
                                             .in_progress = 53, .defer = 54}}));
        frame = std::make_unique<FilterTestFrame>();
        CClientServerInterface& connection = frame->GetConnection();
        connection.SetServerHost(CBrixString("127.0.0.1"));
        connection.SetServerPort(server.GetPort());
        ASSERT_EQ(connection.LogIn(CBrixString("dana"), CBrixString("pw")), 0);
        // Query tests count on exactly these three products: negating 1 must leave 2 and 3.
        for (int64_t id : {1, 2, 3}) {
            frame->AddProduct(id, ("P" + std::to_string(id)).c_str());
        }
        // Releases 10 and 11 belong to product 1 and 20 to product 2, so a release offered for the
        // wrong product shows up.
        frame->AddRelease(10, 1, "1.0");
        frame->AddRelease(11, 1, "2.0");
        frame->AddRelease(20, 2, "9.0");
        frame->AddType(1, "Bug");
        frame->AddType(2, "Feature");
        frame->AddPriority(1, "High");
        frame->AddCategory(1, "Docs");
        frame->AddStep(11, "Open");
        frame->AddStep(12, "Closed");
        frame->AddSprint(4, "Sprint 4");
        frame->AddUser(kUserId, "Dana Scully");
        frame->AddUser(8, "Fox Mulder");
        host.frame = frame.get();
        ASSERT_TRUE(host.window.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{0, 0, kHostWidth, 400},
                                         CBrixString()));
        // Drops what the log-in sent, so a test sees its own requests only.
        server.ClearRequests();
    }

    void TearDown() override {
        // The header goes first because it lies in the host window and uses the frame; the server
        // stops once the frame with its connection is gone.
        header.reset();
        host.window.DestroyWindow();
        frame.reset();
        server.Stop();
        unsetenv("KORVANE_USER_DATA_DIR");
        unsetenv("KORVANE_COMMON_DATA_DIR");
        ReloadSiteSecrets();
        GuiTest::TearDown();
    }

    // A header configured from a chart kind's table row, created and laid
    // out across the host.
    CChartFilterControl& MakeHeader(int32_t kind) {
        // This destroys the header of an earlier call, so references taken from that one must not
        // be used afterwards.
        header = std::make_unique<CChartFilterControl>();
        // The kind must be in the table, as the row is used without a check.
        const ChartKindDef* def = FindChartKind(kind);
        // Off comes before on, so a row in both lists ends up shown. The flags and captions are in
        // place before Create.
        for (ChartFilterRow row : def->rows_off) header->SetRowFlag(row, 0);
        for (ChartFilterRow row : def->rows_on) header->SetRowFlag(row, 1);
        if (def->first_caption != nullptr) header->SetFirstCaption(CBrixString(def->first_caption));
        if (def->second_caption != nullptr) header->SetSecondCaption(CBrixString(def->second_caption));
        EXPECT_TRUE(header->Create(&host));
        EXPECT_TRUE(header->LayoutInArea(ui::Rect{0, 0, kHostWidth, 400}));
        // Events left from creation run first, so that the count starts at 0 for the test's own
        // changes.
        ProcessEvents(20);
        host.changes = 0;
        return *header;
    }

    // A control's rectangle in the header.
    ui::Rect RectOf(ui::Window& control) {
        // Window rectangles are in screen coordinates; converted, they compare directly with the
        // group rectangles.
        ui::Rect rect = control.GetWindowRect();
        header->ScreenToClient(rect);
        return rect;
    }

    // Products chosen as the Select Product dialog's OK leaves them.
    void ChooseProducts(std::initializer_list<int64_t> ids) {
        CChartFilterProductFilterControl& products = header->GetProductSelector();
        // The new choice replaces the old one, and an empty list just clears it.
        products.ClearSelection();
        for (int64_t id : ids) products.AddSelectedId(id);
        products.UpdateText();
        products.OnSelectionChanged();
    }

    // A list entry chosen by the user.
    void ChooseEntry(CClientComboBox& list, int32_t index) {
        list.SetCurSel(index);
        // The entry was set by code, so the command a user's choice would send is passed on by
        // hand.
        header->OnCommand(list.GetDlgCtrlID(), ui::CBN_SELCHANGE);
    }

    // A click on a toggle.
    void ClickToggle(int32_t control_id) {
        // The row needs a choice first, since its toggle is hidden without one. A failed ASSERT
        // leaves only this helper, not the calling test.
        CChartFilterNegateControl* toggle = header->FindToggleOf(control_id);
        ASSERT_NE(toggle, nullptr);
        ASSERT_TRUE(toggle->IsWindowVisible());
        Click(toggle, ui::Point{8, 8});
    }

    QTemporaryDir folder_;
    ScriptedServer server;
    std::unique_ptr<FilterTestFrame> frame;
    StandInFilterHost host;
    std::unique_ptr<CChartFilterControl> header;
};
