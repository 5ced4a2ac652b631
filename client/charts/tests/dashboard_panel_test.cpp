// The dashboard in the client's frame against the seeded server: the first
// log-in, adding, reordering, placing and deleting charts, read back from
// the server.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/charts/add_dashboard_chart_dialog.h"
#include "client/charts/chart_data_manager.h"
#include "client/charts/dashboard_chart_definition.h"
#include "client/charts/dashboard_layout.h"
#include "client/charts/dashboard_store.h"
#include "client/charts/dashboard_summary_panel.h"
#include "client/resources/chart_panel_resource_ids.h"
#include "client/resources/dashboard_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "client/testing/seeded_client_fixture.h"
#include "client_protocol/client_interface.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/menu.h"
#include "platform/ui/scripted_services.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"

namespace {

// The scripted services, keeping the last menu tracked with its states;
// the desktop's services while it lives.
class MenuRecordingServices : public ui::ScriptedServices {
public:
    // The current services are noted in the initializer, before the body installs this object in
    // their place.
    MenuRecordingServices() : previous_(&ui::Services::Current()) { ui::Services::SetCurrent(this); }
    // Puts back the services found at construction, so nested instances have to end in reverse
    // order.
    ~MenuRecordingServices() override { ui::Services::SetCurrent(previous_); }
    int32_t TrackMenu(ui::Window* owner, const ui::Menu& menu, ui::Point point) override {
        // Kept before the base class answers, so the states are those the menu had when it was
        // opened.
        tracked = menu;
        return ScriptedServices::TrackMenu(owner, menu, point);
    }
    ui::Menu tracked;

private:
    ui::Services* previous_;
};

class DashboardPanelTest : public SeededClientTest {
protected:
    void SetUp() override {
        SeededClientTest::SetUp();
        // Has to come before LogIn, since the dashboard is opened at start and is made through
        // this creator.
        CMainDisplay::RegisterPanelCreator(kCommandDashboardSummary, MakeDashboardSummaryPanel);
    }

    CDashboardSummaryPanel* Panel() const {
        // Null while another panel is current, as after LogIn, when the items panel is shown.
        return dynamic_cast<CDashboardSummaryPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
    }

    // User A logged in; the dashboard opened at start hands over to the
    // items panel, since the seeded server holds no items.
    void LogIn() {
        LogInAs(seeded_.a);
        // The hand-over comes from the event loop. Waiting for it keeps it from replacing a
        // dashboard that a test opens later.
        ASSERT_TRUE(WaitUntil([&] { return frame_->GetMainDisplay().GetCurrentCommand() == kCommandCreateAndViewItems; }));
    }

    // The user's charts stored as the kinds given, then the dashboard opened
    // from the task panel.
    CDashboardSummaryPanel* OpenWith(const std::vector<int32_t>& kinds) {
        CClientInterface* client = frame_->GetClientInterface();
        // The id comes first because each definition below is made for this dashboard.
        const int64_t dashboard = GetOrAddDashboardId(client);
        // Owns the definitions, while charts only points to them; both have to live until the save
        // returns.
        std::vector<std::unique_ptr<CClientDataDashboardChartDef>> owned;
        std::vector<CClientDataDashboardChartDef*> charts;
        for (int32_t kind : kinds) {
            owned.push_back(NewDashboardChartDef(dashboard, kind, *frame_, frame_->GetLoggedInUserId()));
            charts.push_back(owned.back().get());
        }
        // Saved before the panel is shown, so that the panel loads these charts. The save replaces
        // the stored set, including the "My Activity" chart of the first log-in.
        EXPECT_EQ(SaveDashboardCharts(client, charts), DashboardSaveResult::kSaved);
        frame_->GetMainDisplay().ShowPanel(kCommandDashboardSummary, 0);
        CDashboardSummaryPanel* panel = Panel();
        EXPECT_NE(panel, nullptr);
        return panel;
    }

    // The kinds of the stored charts, in the order the server lists them.
    // The products of each stored chart, as its filter ids read back (286).
    std::vector<std::vector<int64_t>> StoredProducts() {
        // Holds the records for this call only; the ids are copied out into plain vectors before
        // it ends.
        COwnedRecords<CClientDataDashboardChartDef> charts;
        frame_->GetClientInterface()->GetDashboardCharts(frame_->GetLoggedInUserId(),
                                                         charts.list());
        std::vector<std::vector<int64_t>> products;
        charts.ForEach([&](CClientDataDashboardChartDef& chart) {
            products.push_back(CChartDataManager::ListIds(chart.ProductIDs));
        });
        return products;
    }

    // Selects the entry's chart alone and edits it, then chooses the
    // product in its header as the user would.
    void EditAndChooseProduct(CDashboardSummaryPanel* panel, size_t index, int64_t product) {
        CBaseChartControl* control = panel->GetEntry(index)->GetChartControl();
        // A double click starts the edit; the events are processed before the edited entry is
        // checked.
        DoubleClick(control, Centre(control));
        ProcessEvents(20);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(panel->GetEditedEntry(), panel->GetEntry(index));
        CChartFilterControl& header = panel->GetEntry(index)->GetFilterHeader();
        // Cleared first because the next call adds to the selection; otherwise the old product
        // would stay chosen beside the new one.
        header.GetProductSelector().ClearSelection();
        header.GetProductSelector().AddSelectedId(product);
        // Called directly, since the selection was made in code and not by clicks.
        header.OnProductSelectionChanged();
    }

    // Reads from the server at each call, so a test sees what was saved and not what the panel
    // holds. The order counts: it is compared with the order of the panel's entries.
    std::vector<int32_t> StoredKinds() {
        COwnedRecords<CClientDataDashboardChartDef> charts;
        frame_->GetClientInterface()->GetDashboardCharts(frame_->GetLoggedInUserId(),
                                                         charts.list());
        std::vector<int32_t> kinds;
        charts.ForEach([&](CClientDataDashboardChartDef& chart) { kinds.push_back(chart.ChartType); });
        return kinds;
    }

    // Add Chart with the dialog's row chosen (-1: closed by its close box).
    void AddChart(CDashboardSummaryPanel* panel, int32_t row) {
        // The command opens the dialog and returns when it has ended, so each path of the second
        // function has to end it.
        WhileOpen<CAddDashboardSummaryChartDialog>(
            [&] { panel->OnCommand(kCommandAddDashboardChart, 0); },
            [&](CAddDashboardSummaryChartDialog& dialog) {
                if (row < 0) {
                    dialog.PostMessage(ui::WM_CLOSE);
                    return;
                }
                dynamic_cast<ui::ComboBox*>(dialog.GetDlgItem(kAddDashboardChartType))
                    ->SetCurSel(row);
                dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            });
    }

    // Asks the panel as a menu or tool bar would: the state carries the command's id in and the
    // enabled flag out.
    static bool Enabled(CDashboardSummaryPanel* panel, int32_t command) {
        ui::CommandState state;
        state.id = command;
        panel->OnUpdateCommand(state);
        return state.enabled;
    }

    // In the window's own client coordinates, so the point has to be used with the same window it
    // was taken from.
    static ui::Point Centre(ui::Window* window) {
        const ui::Rect client = window->GetClientRect();
        return {client.Width() / 2, client.Height() / 2};
    }
};

TEST_F(DashboardPanelTest, FirstLogInStoresMyActivityAndEmptyHandsOverToTheItems) {
    LogIn();
    // The log-in alone stores this chart; the test neither opens the dashboard nor adds anything.
    EXPECT_EQ(StoredKinds(), (std::vector<int32_t>{kChartKindMyActivity}));
}

TEST_F(DashboardPanelTest, AddsUpToFourChartsThenAddGreys) {
    LogIn();
    frame_->GetMainDisplay().ShowPanel(kCommandDashboardSummary, 0);
    CDashboardSummaryPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    // The one entry is the "My Activity" chart stored at log-in, which leaves room for three more.
    ASSERT_EQ(panel->GetEntryCount(), 1u);

    // The close box adds nothing.
    AddChart(panel, -1);
    EXPECT_EQ(panel->GetEntryCount(), 1u);
    EXPECT_FALSE(panel->IsEditing());

    // Each new chart is stored at once, selected alone and edited.
    for (int32_t row : {17, 0, 2}) {
        // The count is 1, 2 and 3 at the start of the three passes, so Add is still enabled in
        // each.
        ASSERT_TRUE(Enabled(panel, kCommandAddDashboardChart));
        AddChart(panel, row);
        ASSERT_TRUE(panel->IsEditing());
        // A new chart goes to the end of the list.
        EXPECT_EQ(panel->GetEditedEntry(), panel->GetEntry(panel->GetEntryCount() - 1));
        // Grey because of the edit: in the first two passes the dashboard still has room.
        EXPECT_FALSE(Enabled(panel, kCommandAddDashboardChart));
        // Stored already: Save Changes waits for a change.
        EXPECT_FALSE(Enabled(panel, kCommandSaveDashboardChanges));
        EXPECT_TRUE(Enabled(panel, kCommandCancelDashboardEdit));
        // Cancel ends the edit but keeps the chart, as it is stored already. That is how the count
        // climbs from 1 to 4.
        panel->OnCommand(kCommandCancelDashboardEdit, 0);
        EXPECT_FALSE(panel->IsEditing());
    }
    // The rows 17, 0 and 2 became the kinds 19, 0 and 2, behind the chart that was there first.
    EXPECT_EQ(StoredKinds(), (std::vector<int32_t>{kChartKindMyActivity, 19, 0, 2}));
    // No chart is edited any more, so here it is the limit of four that greys Add.
    EXPECT_FALSE(Enabled(panel, kCommandAddDashboardChart));
    // Brings the buttons up to date with the command rules, so the next check compares the tool
    // bar with the panel's answer.
    panel->GetToolBar()->UpdateCommands();
    EXPECT_FALSE(panel->GetToolBar()->IsButtonEnabled(kCommandAddDashboardChart));
}

TEST_F(DashboardPanelTest, DraggingTheSecondChartOntoTheFourthSwapsAndStoresThem) {
    LogIn();
    CDashboardSummaryPanel* panel = OpenWith({0, 2, 3, 5});
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetEntryCount(), 4u);
    CBaseChartControl* second = panel->GetEntry(1)->GetChartControl();
    CBaseChartControl* fourth = panel->GetEntry(3)->GetChartControl();
    ASSERT_TRUE(second != nullptr && fourth != nullptr);

    // The button stays down until the frames have been looked at, because they are drawn only
    // during the drag.
    Press(second, Centre(second));
    // The move goes to the fourth chart with a point in that chart's own coordinates, as does the
    // release further down.
    MouseMove(fourth, Centre(fourth));
    ProcessEvents(20);
    EXPECT_TRUE(panel->GetEntry(1)->IsSelected());
    EXPECT_TRUE(panel->GetEntry(3)->IsDropTarget());
    // Frames of 2 pixels: red on the selected chart, green on the target,
    // none on the others.
    const QImage dragged = Grab(second);
    const QImage target = Grab(fourth);
    const QImage other = Grab(panel->GetEntry(2)->GetChartControl());
    KeepImage(dragged, "dragged");
    KeepImage(target, "target");
    for (int32_t inset : {0, 1}) {
        // Insets 0 and 1 are the two pixels of the frame's left edge, taken about 20 pixels down
        // to stay clear of the corner.
        EXPECT_EQ(PixelAt(dragged, inset, inset + 20), ui::RGB(255, 0, 0)) << inset;
        EXPECT_EQ(PixelAt(target, inset, inset + 20), ui::RGB(0, 255, 0)) << inset;
    }
    // Column 2 is the first one inside the frame, so the frame is no wider than 2 pixels.
    EXPECT_NE(PixelAt(dragged, 2, 22), ui::RGB(255, 0, 0));
    EXPECT_NE(PixelAt(target, 2, 22), ui::RGB(0, 255, 0));
    EXPECT_NE(PixelAt(other, 0, 20), ui::RGB(255, 0, 0));

    Release(fourth, Centre(fourth));
    ProcessEvents(20);
    // Places 1 and 3 of {0, 2, 3, 5} change over, which gives {0, 5, 3, 2}; the charts between and
    // before them stay.
    EXPECT_EQ(StoredKinds(), (std::vector<int32_t>{0, 5, 3, 2}));
    // The same control objects are found at the new places: the swap moves them and does not make
    // new ones.
    EXPECT_EQ(panel->GetEntry(1)->GetChartControl(), fourth);
    EXPECT_EQ(panel->GetEntry(3)->GetChartControl(), second);
    // The drop ends both marks, so neither frame is left behind.
    EXPECT_FALSE(panel->GetEntry(3)->IsSelected() || panel->GetEntry(1)->IsDropTarget());
    // The swapped charts changed places too.
    const std::vector<ui::Rect> places = LayOutDashboardCharts(panel->GetContentRect(), 4);
    for (size_t i = 0; i < 4; ++i) {
        // The window rectangle is in screen coordinates and has to be converted to the panel's
        // before it is compared with the layout.
        ui::Rect at = panel->GetEntry(i)->GetChartControl()->GetWindowRect();
        panel->ScreenToClient(at);
        EXPECT_EQ(at, places[i]) << i;
    }
}

TEST_F(DashboardPanelTest, ThreeChartsShareTheUpperHalfAndTakeTheLower) {
    LogIn();
    CDashboardSummaryPanel* panel = OpenWith({0, 2, 3});
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetEntryCount(), 3u);
    const ui::Rect content = panel->GetContentRect();
    std::vector<ui::Rect> places;
    for (size_t i = 0; i < 3; ++i) {
        ui::Rect at = panel->GetEntry(i)->GetChartControl()->GetWindowRect();
        panel->ScreenToClient(at);
        places.push_back(at);
    }
    // Halved first and then offset, as in the layout, so that an odd width or height rounds the
    // same way.
    const int32_t mid_x = content.left + content.Width() / 2;
    const int32_t mid_y = content.top + content.Height() / 2;
    EXPECT_EQ(places[0], (ui::Rect{content.left, content.top, mid_x, mid_y}));
    EXPECT_EQ(places[1], (ui::Rect{mid_x, content.top, content.right, mid_y}));
    // The third chart takes the full width of the lower half instead of leaving a quarter empty.
    EXPECT_EQ(places[2], (ui::Rect{content.left, mid_y, content.right, content.bottom}));
}

TEST_F(DashboardPanelTest, DeleteAsksThenRemovesAndGreysWithOneChart) {
    LogIn();
    CDashboardSummaryPanel* panel = OpenWith({0, 2});
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Enabled(panel, kCommandDeleteDashboardChart));  // nothing selected
    CBaseChartControl* first = panel->GetEntry(0)->GetChartControl();
    // The click selects the chart, which Delete needs.
    Click(first, Centre(first));
    ProcessEvents(20);
    ASSERT_TRUE(Enabled(panel, kCommandDeleteDashboardChart));
    // Taken now because the question quotes the title, and the control is not to be used once its
    // chart is deleted.
    const std::string title = ui::ToQString(first->GetChartTitle()).toStdString();

    // No keeps it.
    frame_->answers = {ui::IDNO};
    panel->OnCommand(kCommandDeleteDashboardChart, 0);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "Are you sure you want to delete the dashboard chart '" + title + "'?");
    EXPECT_EQ(frame_->messages[0].style, 276u);
    // The answer No leaves both charts in place.
    EXPECT_EQ(panel->GetEntryCount(), 2u);

    frame_->answers = {ui::IDYES};
    panel->OnCommand(kCommandDeleteDashboardChart, 0);
    EXPECT_EQ(panel->GetEntryCount(), 1u);
    // The deletion is stored at once, without Save Changes: kind 0 is gone and kind 2 has moved up
    // to the first place.
    EXPECT_EQ(StoredKinds(), (std::vector<int32_t>{2}));
    CBaseChartControl* last = panel->GetEntry(0)->GetChartControl();
    Click(last, Centre(last));
    ProcessEvents(20);
    // Checked so that the grey Delete below is due to this being the last chart and not to an
    // empty selection.
    EXPECT_TRUE(panel->GetEntry(0)->IsSelected());
    EXPECT_FALSE(Enabled(panel, kCommandDeleteDashboardChart));
}

TEST_F(DashboardPanelTest, SaveChangesStoresTheHeadersChoicesAndRedraws) {
    LogIn();
    CDashboardSummaryPanel* panel = OpenWith({0, 2});
    ASSERT_NE(panel, nullptr);
    // A new chart starts with the product P1; this is the state the later comparison builds on.
    ASSERT_EQ(StoredProducts(), (std::vector<std::vector<int64_t>>{{seeded_.p1}, {seeded_.p1}}));
    EditAndChooseProduct(panel, 1, seeded_.p2);

    // While edited the header heads the panel and the charts lie below it.
    CChartFilterControl& header = panel->GetEntry(1)->GetFilterHeader();
    ASSERT_TRUE(header.IsWindowVisible());
    ui::Rect header_rect = header.GetWindowRect();
    panel->ScreenToClient(header_rect);
    ui::Rect chart = panel->GetEntry(0)->GetChartControl()->GetWindowRect();
    panel->ScreenToClient(chart);
    // The header takes the top of the content area, and the charts start exactly at its lower
    // edge, with no gap or overlap.
    EXPECT_EQ(header_rect.top, panel->GetContentRect().top);
    EXPECT_EQ(chart.top, header_rect.bottom);
    // There are only two charts, so Add is grey because of the edit and not because of the limit.
    EXPECT_FALSE(Enabled(panel, kCommandAddDashboardChart));
    EXPECT_FALSE(Enabled(panel, kCommandDeleteDashboardChart));
    EXPECT_FALSE(panel->CanPublish());

    panel->OnCommand(kCommandSaveDashboardChanges, 0);
    EXPECT_FALSE(panel->IsEditing());
    EXPECT_FALSE(header.IsWindowVisible());
    // Saving ends the selection together with the edit.
    EXPECT_EQ(panel->FindSelectedEntry(), nullptr);
    // Only the second chart has the new product; the save rewrote the first with its old one.
    EXPECT_EQ(StoredProducts(), (std::vector<std::vector<int64_t>>{{seeded_.p1}, {seeded_.p2}}));
    // The choice has to reach three places: the server, the entry's definition, and the filter of
    // the data manager, checked next.
    EXPECT_EQ(CChartDataManager::ListIds(panel->GetEntry(1)->GetDefinition()->ProductIDs),
              (std::vector<int64_t>{seeded_.p2}));
    EXPECT_EQ(CChartDataManager::ListIds(panel->GetEntry(1)->GetDataManager()->GetFilter().ProductIDs),
              (std::vector<int64_t>{seeded_.p2}));
}

// Save Changes stays grey until the header changes, and a change taken
// back saves nothing: the charts keep their ids (a save rewrites them all).
TEST_F(DashboardPanelTest, SaveChangesRewritesNothingWhileTheChartIsAsStored) {
    LogIn();
    CDashboardSummaryPanel* panel = OpenWith({0, 2});
    ASSERT_NE(panel, nullptr);
    // Reads the ids anew at each call. As a save writes new records, equal ids before and after
    // show that none took place.
    const auto ids = [&] {
        COwnedRecords<CClientDataDashboardChartDef> charts;
        frame_->GetClientInterface()->GetDashboardCharts(frame_->GetLoggedInUserId(),
                                                         charts.list());
        std::vector<int64_t> stored;
        charts.ForEach([&](CClientDataDashboardChartDef& chart) { stored.push_back(chart.ID); });
        return stored;
    };
    const std::vector<int64_t> before = ids();
    ASSERT_EQ(before.size(), 2u);

    EditAndChooseProduct(panel, 1, seeded_.p2);
    // Shows that the change was noticed before it is taken back.
    EXPECT_TRUE(Enabled(panel, kCommandSaveDashboardChanges));
    CChartFilterControl& header = panel->GetEntry(1)->GetFilterHeader();
    // Sets P1 again by the same steps, so the header ends as the chart is stored although it was
    // changed twice.
    header.GetProductSelector().ClearSelection();
    header.GetProductSelector().AddSelectedId(seeded_.p1);
    header.OnProductSelectionChanged();
    // Sent to the panel directly. With nothing to store, the command still ends the edit.
    panel->OnCommand(kCommandSaveDashboardChanges, 0);
    EXPECT_FALSE(panel->IsEditing());
    EXPECT_EQ(ids(), before);
    EXPECT_EQ(StoredProducts(), (std::vector<std::vector<int64_t>>{{seeded_.p1}, {seeded_.p1}}));

    // Edited anew, the chart is as stored: Save Changes is grey.
    CBaseChartControl* control = panel->GetEntry(1)->GetChartControl();
    DoubleClick(control, Centre(control));
    ProcessEvents(20);
    ASSERT_TRUE(panel->IsEditing());
    EXPECT_FALSE(Enabled(panel, kCommandSaveDashboardChanges));
    EXPECT_TRUE(Enabled(panel, kCommandCancelDashboardEdit));
    // Neither the save without changes nor the second edit showed the user a message.
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(DashboardPanelTest, CancelEditKeepsTheDefinitionAndTheDrawing) {
    LogIn();
    CDashboardSummaryPanel* panel = OpenWith({0});
    ASSERT_NE(panel, nullptr);
    CBaseChartControl* control = panel->GetEntry(0)->GetChartControl();
    // The reference picture has to be taken before the edit, since the header then pushes the
    // chart down and shrinks its area.
    const QImage before = Grab(control);
    KeepImage(before, "before");

    EditAndChooseProduct(panel, 0, seeded_.p2);
    // Makes sure there is a change for Cancel to discard; without it the checks below would pass
    // for an untouched chart.
    EXPECT_TRUE(panel->GetEntry(0)->IsFilterChanged());
    panel->OnCommand(kCommandCancelDashboardEdit, 0);
    // Lets the new layout and the redraw finish before the second picture is taken.
    ProcessEvents(20);

    EXPECT_FALSE(panel->IsEditing());
    EXPECT_FALSE(panel->GetEntry(0)->GetFilterHeader().IsWindowVisible());
    EXPECT_EQ(CChartDataManager::ListIds(panel->GetEntry(0)->GetDefinition()->ProductIDs),
              (std::vector<int64_t>{seeded_.p1}));
    EXPECT_EQ(StoredProducts(), (std::vector<std::vector<int64_t>>{{seeded_.p1}}));
    const QImage after = Grab(control);
    KeepImage(after, "after");
    // Compares size as well as pixels, so the chart also has to regain the room that the header
    // took.
    EXPECT_EQ(after, before);
}

TEST_F(DashboardPanelTest, TheContextMenuGreysByTheCommandRulesAndPostsTheChoice) {
    LogIn();
    CDashboardSummaryPanel* panel = OpenWith({0, 2});
    ASSERT_NE(panel, nullptr);
    // Installed only now, so the log-in and the opening ran with the fixture's services; it gives
    // them back when the test ends.
    MenuRecordingServices services;
    CBaseChartControl* first = panel->GetEntry(0)->GetChartControl();
    // Selects the chart first, as Edit and Delete act on the selected one.
    Click(first, Centre(first));
    // Queued before the right click, because the scripted menu takes its answer from the queue
    // when it is tracked.
    services.QueueMenuChoice(kCommandEditDashboardChart);
    Press(first, Centre(first), Qt::RightButton);
    Release(first, Centre(first), Qt::RightButton);
    // The choice is posted, so the edit starts only when the event loop runs.
    ASSERT_TRUE(WaitUntil([&] { return panel->IsEditing(); }));

    std::vector<std::pair<int32_t, bool>> states;
    for (const ui::MenuItem& item : services.tracked.Items()) {
        // Separators carry no command and are left out of the comparison.
        if (!item.separator) states.push_back({item.id, item.enabled});
    }
    // These are the states at the time the menu opened. Save and Cancel are grey because the edit
    // had not begun, although the panel is editing by now.
    EXPECT_EQ(states, (std::vector<std::pair<int32_t, bool>>{
                          {kCommandAddDashboardChart, true},
                          {kCommandEditDashboardChart, true},
                          {kCommandDeleteDashboardChart, true},
                          {kCommandSaveDashboardChanges, false},
                          {kCommandCancelDashboardEdit, false},
                          {kCommandPublishChart, false}}));
    EXPECT_EQ(panel->GetEditedEntry(), panel->GetEntry(0));
}

TEST_F(DashboardPanelTest, PublishesTheSelectedChartOnlyWhileItIsShownUnchanged) {
    // Two items of P1 made by A: a new chart counts its user's items.
    LogIn();
    for (const char* summary : {"first", "second"}) {
        CClientDataItem item;
        item.ProductID = seeded_.p1;
        item.ItemTypeID = seeded_.Catalogue().item_type_ids.front();
        item.ItemPriorityID = seeded_.Catalogue().priority_id;
        item.Summary = CBrixString(summary);
        // The items have to be on the server before OpenWith, so that the chart finds them when it
        // is loaded.
        ASSERT_EQ(frame_->GetClientInterface()->AddItem(item), 0);
    }
    CDashboardSummaryPanel* panel = OpenWith({0});
    ASSERT_NE(panel, nullptr);
    // Having data is not enough to publish: the next check is false until a chart is selected.
    EXPECT_TRUE(panel->HasData());
    EXPECT_FALSE(panel->CanPublish());  // nothing selected
    CBaseChartControl* chart = panel->GetEntry(0)->GetChartControl();
    Click(chart, Centre(chart));
    ProcessEvents(20);
    EXPECT_TRUE(panel->CanPublish());
    panel->OnCommand(kCommandEditDashboardChart, 0);
    EXPECT_FALSE(panel->CanPublish());  // editing
    panel->OnCommand(kCommandCancelDashboardEdit, 0);
    // Selected again, so that the check does not depend on what Cancel does to the selection.
    Click(chart, Centre(chart));
    ProcessEvents(20);
    ASSERT_TRUE(panel->CanPublish());

    const std::string pdf = user_folder_ + "dashboard.pdf";
    // Queued before the command, which asks for a file name and gets this one in place of a
    // dialog.
    Scripted().QueueSaveFile(QString::fromStdString(pdf));
    panel->OnCommand(kCommandPublishChart, 0);
    EXPECT_TRUE(frame_->messages.empty());
    // The finished file is opened for the user, once, and under the name that was chosen.
    ASSERT_EQ(Scripted().opened_urls.size(), 1u);
    EXPECT_EQ(Scripted().opened_urls[0].toLocalFile().toStdString(), pdf);
    const std::string text = pdf_readers::ReadText(pdf);
    // The chart's title and its product filter are both looked for as text in the PDF.
    EXPECT_NE(text.find("New Items"), std::string::npos) << text;
    EXPECT_NE(text.find("Product: P1"), std::string::npos) << text;
}

}  // namespace
