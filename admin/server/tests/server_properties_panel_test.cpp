/*
 * Tests how the server properties panel reports a running server: the run-time text, the rows of
 * its two groups, their widths and what a timer tick repaints. The panel tests log in through the
 * fixture, open the panel by its command and read rows by label id. Where exact figures matter,
 * they edit the panel's own statistics or set the clock, so the outcome does not depend on the
 * server. Two of them end by going back to the default panel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "admin/resources/server_window_resource_ids.h"
#include "admin/server/server_properties_panel.h"
#include "admin/server/server_run_time.h"
#include "admin/server/tests/server_windows_fixture.h"
#include "client_protocol/client_interface.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/resources.h"
#include "testing/patient_connections.h"

namespace server_properties_panel_test {

constexpr int32_t kServerPropertiesCommand = 4073;

// The std::string is built before the local copy goes away, so the result outlives it.
std::string Text(const CBrixString& text) {
    CBrixString copy(text);
    return copy.GetAnsi();
}

// The value of the row with that label; "(none)" when no row has it.
std::string Value(const CServerPropertiesGroupBase& group, int32_t label_id) {
    // The first row with the label wins; a second one with the same label would go unnoticed.
    for (const CServerPropertiesRow& row : group.GetRows()) {
        if (row.label_id == label_id) {
            return Text(row.value);
        }
    }
    return "(none)";
}

// Pins the switch at exactly one day: a second less still reads 23:59:59. Two spaces part the days
// from the clock, "day" is singular for 1, and a negative span shows as zero.
TEST(ServerRunTimeTest, DaysAppearFromTheFirstWholeDayOn) {
    constexpr int64_t kStart = 130'000'000'000'000'000;
    const struct {
        int64_t span;
        const char* text;
    } cases[] = {
        {5 * kFileTimeSecond, "00:00:05"},
        {kFileTimeDay - kFileTimeSecond, "23:59:59"},
        {kFileTimeDay, "1 day  00:00:00"},
        {2 * kFileTimeDay + 3 * kFileTimeHour, "2 days  03:00:00"},
        {0, "00:00:00"},
        {-kFileTimeHour, "00:00:00"},  // a server clock ahead of ours
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(FormatServerRunTime(kStart, kStart + c.span)), c.text) << c.span;
    }
}

class ServerPropertiesTest : public ServerWindowsTest {
protected:
    // Leaving for the default panel first lets a second call open the properties again with new
    // figures. The result is null when another kind of panel is current, so callers assert on it
    // before use.
    CServerPropertiesPanel* ShowPanel() {
        CMainDisplay& display = frame_->GetMainDisplay();
        display.ResetToDefaultPanel();
        EXPECT_TRUE(display.ShowPanel(kServerPropertiesCommand));
        ProcessEvents();
        return dynamic_cast<CServerPropertiesPanel*>(display.GetCurrentPanel());
    }
};

TEST_F(ServerPropertiesTest, ShowsTheServersPortsAndItsFirstClientLogIn) {
    CServerPropertiesPanel* panel = ShowPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetTimer().IsEnabled());
    EXPECT_EQ(panel->GetTimer().GetInterval(), 500);
    const CServerPropertiesDatabaseGroup& database = panel->GetDatabaseGroup();
    EXPECT_EQ(Value(database, IDS_PROPERTY_ADMIN_PORT), std::to_string(server_.AdministratorPort()));
    EXPECT_EQ(Value(database, IDS_PROPERTY_CLIENT_PORT), std::to_string(server_.ClientPort()));
    EXPECT_EQ(Value(database, IDS_PROPERTY_DATABASE_FOLDER),
              Text(panel->GetStatistics().DatabaseFolder));
    EXPECT_FALSE(panel->GetStatistics().DatabaseFolder.IsEmpty());
    const CServerPropertiesUserGroup& users = panel->GetUserGroup();
    EXPECT_EQ(Value(users, IDS_PROPERTY_LAST_LOG_IN), "Never Logged In");
    EXPECT_EQ(Value(users, IDS_PROPERTY_CONNECTIONS), "0");

    // The user is added over a separate connection, so the frame under test takes no part in the
    // change.
    std::unique_ptr<CAdminInterface> reader = ConnectSecondAdministrator();
    int64_t user_id = -1;
    ASSERT_EQ(reader->AddUser("dave", "Dave", "Dave-Pass-1", &user_id), 0);
    // Declared at test scope so that the client is still connected when the panel is shown again
    // and counts one connection.
    PatientClient client;
    client.SetServerHost("127.0.0.1");
    client.SetServerPort(server_.ClientPort());
    ASSERT_EQ(client.ConnectToServer("dave", "Dave-Pass-1"), 0);

    panel = ShowPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Value(panel->GetUserGroup(), IDS_PROPERTY_CONNECTIONS), "1");
    EXPECT_EQ(Value(panel->GetUserGroup(), IDS_PROPERTY_USERS_LOGGED_IN), "1");
    EXPECT_EQ(Value(panel->GetUserGroup(), IDS_PROPERTY_LAST_LOG_IN),
              Text(FormatDateText(GetCurrentFileTime(), false, false)));

    frame_->GetMainDisplay().ResetToDefaultPanel();
}

TEST_F(ServerPropertiesTest, ALongDatabaseFolderWidensBothBoxesAlike) {
    CServerPropertiesPanel* panel = ShowPanel();
    ASSERT_NE(panel, nullptr);
    // The long folder comes last because the checks after the loop need the widened layout still
    // in place.
    const CBrixString folders[] = {"/db/", "/srv/korvane/databases/of/the/whole/company/main/"};
    for (const CBrixString& folder : folders) {
        SCOPED_TRACE(Text(folder));
        panel->EditStatistics().DatabaseFolder = folder;
        panel->LayOutGroups();
        ui::Size extent;
        ASSERT_TRUE(panel->GetTextExtent(folder, &extent));
        // A text of up to 105 pixels leaves the boxes at 400; one of 305 adds 200 and gives 600.
        const int32_t expected = 400 + std::max(0, extent.cx - 105);
        EXPECT_EQ(panel->GetDatabaseGroup().GetWindowRect().Width(), expected);
        EXPECT_EQ(panel->GetUserGroup().GetWindowRect().Width(), expected);
    }
    EXPECT_EQ(panel->GetDatabaseGroup().GetWindowRect().Width() - 400,
              panel->GetExtraWidth());
    EXPECT_GT(panel->GetExtraWidth(), 0);
}

TEST_F(ServerPropertiesTest, ATickRedrawsOnlyTheRunTime) {
    CServerPropertiesPanel* panel = ShowPanel();
    ASSERT_NE(panel, nullptr);
    // The panel's own timer fires every 500 ms; left on, it could redraw between the two grabs.
    // The test calls OnTick itself instead.
    panel->GetTimer().Enable(false);
    constexpr int64_t kNow = 134'000'000'000'000'000;
    SetNow(kNow);
    panel->EditStatistics().StartTime = kNow - 5 * kFileTimeSecond;
    CServerPropertiesDatabaseGroup& group = panel->GetDatabaseGroup();
    // The edited start time has to be painted before the first grab, or the comparison would start
    // from the old text.
    group.Invalidate();
    ProcessEvents();
    const QImage before = Grab(&group);
    KeepImage(before, "before_tick");
    SetNow(kNow + 7 * kFileTimeSecond);
    panel->OnTick();
    ProcessEvents();
    const QImage after = Grab(&group);
    KeepImage(after, "after_tick");
    // The loop below reads both images at the same coordinates, so their sizes must match.
    ASSERT_EQ(before.size(), after.size());
    const ui::Rect area = CServerPropertiesDatabaseGroup::kRunTimeArea;
    EXPECT_EQ(area.left, 274);
    EXPECT_EQ(area.top, 107);
    EXPECT_EQ(area.Width(), 120);
    EXPECT_EQ(area.Height(), 20);
    int changed_inside = 0;
    int changed_outside = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (PixelAt(before, x, y) != PixelAt(after, x, y)) {
                (area.Contains(ui::Point{x, y}) ? changed_inside : changed_outside) += 1;
            }
        }
    }
    EXPECT_GT(changed_inside, 0) << "00:00:05 became 00:00:12";
    EXPECT_EQ(changed_outside, 0);

    frame_->GetMainDisplay().ResetToDefaultPanel();
}

}  // namespace server_properties_panel_test
