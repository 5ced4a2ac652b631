// The chart panel in the client's frame against the seeded server: its
// message boxes, the states of Update Chart and Publish to PDF, the context
// menu, Help, a New Items chart fetched through the task panel, and the
// published PDF read back with poppler's tools.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/charts/base_chart_control.h"
#include "client/charts/chart_filter_control.h"
#include "client/charts/chart_panel.h"
#include "client/resources/chart_panel_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/chart_types.h"
#include "client/shell/select_catalogue_dialog.h"
#include "client/testing/seeded_client_fixture.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_planning_records.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "foundation/files/folders.h"
#include "foundation/files/program_folders.h"
#include "foundation/storage/coding.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/colour.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/scripted_services.h"
#include "platform/ui/text.h"
#include "platform/ui/tool_bar.h"
#include "testing/time_fixture.h"
#include "transport/transaction_header.h"

namespace {

// Opens chart panels in the client's frame the way a user does, sets their filters, presses the
// tool bar's commands, and checks the panel's state or the PDF it publishes. Data is stored first
// by user B over a connection of its own; then A logs in through the frame and opens a chart from
// the task panel. Setting a filter control from code does not tell the panel, so the tests call
// the change handler themselves afterwards. Answers to menus and file choosers are queued before
// the step that asks for them, since the scripted services hand them out at once.
std::string Text(const CBrixString& text) {
    // MakeAnsi converts in place, so it works on a copy and the caller's text stays as it was.
    CBrixString copy(text);
    copy.MakeAnsi();
    return copy.GetAnsi();
}

// Returned as a whole, so that one comparison covers the wording, the order and the number of
// lines.
std::vector<std::string> Lines(CClientAreaMessagingDisplay& display) {
    std::vector<std::string> lines;
    for (const CBrixString& line : display.GetLines()) lines.push_back(Text(line));
    return lines;
}

class ChartPanelTest : public SeededClientTest {
protected:
    void SetUp() override {
        SeededClientTest::SetUp();
        // All kinds share one creator, so the command a panel is opened by decides its kind. This
        // has to be done before Open sends any of these commands.
        for (int32_t index = 0; index < kChartTypeCount; ++index) {
            CMainDisplay::RegisterPanelCreator(GetChartTypeCommand(index), CreateChartPanel);
        }
    }

    // The chart of the kind, shown from the task panel.
    CChartPanel* Open(int32_t kind) {
        // Takes the same path as a click in the task panel. The events are then processed so that
        // the panel is in place before it is looked up; a null result means no chart panel is
        // shown.
        frame_->GetMainDisplay().GetMainTaskPanel().OnItemCommand(GetChartTypeCommand(kind));
        ProcessEvents(20);
        return ShownPanel();
    }
    // Returns the first chart panel among the display's children, so it relies on no earlier chart
    // still being there.
    CChartPanel* ShownPanel() {
        for (ui::Window* child : frame_->GetMainDisplay().GetChildren()) {
            if (auto* panel = dynamic_cast<CChartPanel*>(child)) return panel;
        }
        return nullptr;
    }

    // The tool bar's state of a command, brought up to date first.
    static bool Enabled(CChartPanel& panel, int32_t command) {
        panel.UpdateToolBarState();
        return panel.GetToolBar()->IsButtonEnabled(command);
    }

    // A release of P1 made by user B, the seeded server started first; its
    // id, -1 (the test failed) when it was not made.
    int64_t AddP1Release(const char* version) {
        // gtest's ASSERT macros return without a value and cannot be used in a function that
        // returns one, hence the EXPECTs and the early return of -1.
        int64_t release = -1;
        EXPECT_TRUE(StartSeededServer());
        std::unique_ptr<CClientInterface> b = seeded_.LogOn(seeded_.b);
        EXPECT_NE(b, nullptr);
        if (b == nullptr) return release;
        EXPECT_EQ(b->AddProductRelease(seeded_.p1, CBrixString(version), CBrixString(), &release), 0);
        b->Disconnect();
        return release;
    }

    // Adds to the selection and does not replace it: called for P3 and then for P1 it leaves both
    // chosen. The handler call is what makes the header and the panel take notice.
    static void ChooseProduct(CChartFilterControl& header, int64_t product) {
        header.GetProductSelector().AddSelectedId(product);
        header.OnProductSelectionChanged();
    }

    // Items of P1 made by user B (the frame logs in as A), created at the
    // times given. Request 265, which none of the programs sends, sets an
    // item's two times.
    void SeedP1Items(const std::vector<int64_t>& created) {
        // A failed ASSERT here leaves this helper, not the test that called it, so the caller goes
        // on with fewer items and fails later at its own checks.
        ASSERT_TRUE(StartSeededServer());
        std::unique_ptr<CClientInterface> b = seeded_.LogOn(seeded_.b);
        ASSERT_NE(b, nullptr);
        const SeededCatalogue& catalogue = seeded_.Catalogue();
        int n = 0;
        for (int64_t at : created) {
            CClientDataItem item;
            item.ProductID = seeded_.p1;
            item.ItemTypeID = catalogue.item_type_ids.front();
            item.ItemPriorityID = catalogue.priority_id;
            item.Summary = CBrixString(("chart item " + std::to_string(++n)).c_str());
            // AddItem fills in the new item's id, which the request below needs.
            ASSERT_EQ(b->AddItem(item), 0);
            // Room for the header and three 64-bit values: the item's id at 0, then its two times
            // at 8 and 16.
            uint8_t* request = b->GetContextManager()->AllocateRequest(
                COMM_TRANSACTION_HEADER_SIZE + 24, b->GetLoggedInUserID(), -1);
            ASSERT_NE(request, nullptr);
            TransactionHeader(request)->type = 265;
            uint8_t* body = request + COMM_TRANSACTION_HEADER_SIZE;
            EncodeInt64(body, item.ID);
            // Both times get the same value, so it makes no difference to the chart which of the
            // two it reads.
            EncodeInt64(body + 8, at);
            EncodeInt64(body + 16, at);
            ASSERT_TRUE(b->SendAndAck(request));
        }
        b->Disconnect();
    }

    // A "New Items" chart of P1 by week, updated: two items in the first
    // week of January 2026, none in the second, three in the third.
    CChartPanel* UpdatedNewItemsChart() {
        // January 6 and 7 are a Tuesday and a Wednesday; 19, 20 and 22 are a Monday, a Tuesday and
        // a Thursday. The split of 2, 0 and 3 therefore holds whether a week starts on Sunday or
        // on Monday. The times are local, so a test that needs a certain time zone must set it
        // before calling this.
        SeedP1Items({Local(2026, 1, 6, 10), Local(2026, 1, 7, 15), Local(2026, 1, 19, 9),
                     Local(2026, 1, 20, 11), Local(2026, 1, 22, 12)});
        LogInAs(seeded_.a);
        CChartPanel* panel = Open(0);
        // Passed on to the test, which asserts on the pointer before using it.
        if (panel == nullptr) return nullptr;
        ChooseProduct(panel->GetFilterHeader(), seeded_.p1);
        panel->GetToolBar()->PressButton(kCommandUpdateChart);
        ProcessEvents(20);
        return panel;
    }
};

TEST_F(ChartPanelTest, ANewChartAsksForAnUpdateAndCannotBePublished) {
    LogInAs(seeded_.a);
    CChartPanel* panel = Open(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetChartKind(), 0);
    ASSERT_NE(panel->GetChartControl(), nullptr);
    // The chart window exists from the start but stays hidden until an update brings data; until
    // then one of the two message boxes takes its place.
    EXPECT_FALSE(panel->GetChartControl()->IsWindowVisible());
    EXPECT_TRUE(panel->GetNotAppliedDisplay().IsWindowVisible());
    EXPECT_FALSE(panel->GetNoResultsDisplay().IsWindowVisible());
    EXPECT_EQ(Lines(panel->GetNotAppliedDisplay()),
              (std::vector<std::string>{
                  "The current filter selections have not yet been applied.",
                  "Select Update Chart to retrieve the items from the server that match your "
                  "criteria."}));
    // New Items requires nothing: Update Chart is there at once.
    EXPECT_TRUE(Enabled(*panel, kCommandUpdateChart));
    // Publishing needs a chart made from the current filter, and no update has run yet.
    EXPECT_FALSE(Enabled(*panel, kCommandPublishChart));
    // The box lies below the header, over the chart's place.
    const ui::Rect area = panel->GetChartArea();
    EXPECT_GT(area.top, panel->GetContentRect().top);
    // Equal heights show that the box fills the chart's area and not just the space its lines
    // need.
    EXPECT_EQ(panel->GetNotAppliedDisplay().GetWindowRect().Height(), area.Height());
}

TEST_F(ChartPanelTest, RequirementsOfTheKindGateUpdateChart) {
    // Made before A logs in, so the release is already stored when the client starts.
    const int64_t release = AddP1Release("1.0");
    LogInAs(seeded_.a);

    // Percentage Complete by Date wants a product and a target release.
    CChartPanel* roadmap = Open(10);
    ASSERT_NE(roadmap, nullptr);
    CChartFilterControl& header = roadmap->GetFilterHeader();
    EXPECT_FALSE(Enabled(*roadmap, kCommandUpdateChart));
    ChooseProduct(header, seeded_.p1);
    EXPECT_FALSE(Enabled(*roadmap, kCommandUpdateChart)) << "no target release yet";
    header.GetTargetReleaseSelector().AddSelectedId(release);
    // AddSelectedId changes the selector alone; this call makes the panel check its requirements
    // again.
    header.OnFilterChanged();
    EXPECT_TRUE(Enabled(*roadmap, kCommandUpdateChart));

    // Items Modified by User starts with the logged-in user chosen.
    CChartPanel* by_user = Open(14);
    ASSERT_NE(by_user, nullptr);
    // The preset user already meets this kind's requirement, so Update Chart is available without
    // any choice being made.
    EXPECT_EQ(by_user->GetFilterHeader().GetCreatedBySelector().GetSelectedUser(), seeded_.a.id);
    EXPECT_TRUE(Enabled(*by_user, kCommandUpdateChart));
    EXPECT_FALSE(Enabled(*by_user, kCommandPublishChart));
}

// Select Product confirmed on the product already chosen leaves the chosen
// release and the updated chart alone; another product takes the release
// away, and its selector then shows none.
TEST_F(ChartPanelTest, AProductConfirmedUnchangedKeepsTheReleaseAndTheChart) {
    const int64_t release = AddP1Release("2.0");
    LogInAs(seeded_.a);
    CChartPanel* panel = Open(0);
    ASSERT_NE(panel, nullptr);
    CChartFilterControl& header = panel->GetFilterHeader();
    ChooseProduct(header, seeded_.p1);
    CChartFilterProductReleaseFilterControl& releases = header.GetReleaseSelector();
    // The three steps of a confirmed selection: store the id, show its text, tell the header.
    // Without the text update the selector would have no version to lose when the product changes.
    releases.AddSelectedId(release);
    releases.UpdateText();
    releases.OnSelectionChanged();
    panel->GetToolBar()->PressButton(kCommandUpdateChart);
    ProcessEvents(20);
    // The starting point for the rest: the filter must count as applied and unchanged here, or the
    // later checks for a change would prove nothing.
    ASSERT_TRUE(panel->IsApplied());
    ASSERT_FALSE(panel->IsFilterChanged());

    // The click opens the dialog, and the second function runs while it is open: it lets the
    // dialog finish its own events and then presses OK without touching the selection.
    WhileOpen<CSelectCatalogueDialog>([&] { Click(&header.GetProductSelector(), ui::Point{20, 8}); },
                                      [&](CSelectCatalogueDialog& dialog) {
                                          ProcessEvents(20);
                                          dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                      });
    // Still exactly one id: confirming the same product neither drops it nor adds it twice.
    EXPECT_EQ(header.GetProductSelector().GetSelectedIds(), std::vector<int64_t>{seeded_.p1});
    EXPECT_EQ(releases.GetSelectedIds(), std::vector<int64_t>{release});
    EXPECT_EQ(Text(releases.GetText()), "2.0");
    EXPECT_FALSE(panel->IsFilterChanged());

    // Another product, as the dialog's OK leaves it.
    CChartFilterProductFilterControl& products = header.GetProductSelector();
    // Needed because AddSelectedId adds to what is there; P1 would otherwise stay chosen beside
    // P2.
    products.ClearSelection();
    products.AddSelectedId(seeded_.p2);
    products.UpdateText();
    // Goes through the selector and not the header's handler, so it also covers the way from the
    // control to the header that drops the release.
    products.OnSelectionChanged();
    EXPECT_TRUE(releases.GetSelectedIds().empty());
    EXPECT_EQ(Text(releases.GetText()), "");
    EXPECT_TRUE(panel->IsFilterChanged());
}

TEST_F(ChartPanelTest, AnUpdateWithoutDataSaysSoAndAFilterChangeGraysPublish) {
    LogInAs(seeded_.a);
    CChartPanel* panel = Open(0);
    ASSERT_NE(panel, nullptr);
    // P3 holds no items.
    ChooseProduct(panel->GetFilterHeader(), seeded_.p3);
    // The checks follow without processing events, so the update has to be finished when the press
    // returns.
    panel->GetToolBar()->PressButton(kCommandUpdateChart);
    EXPECT_TRUE(panel->IsApplied());
    // Applied and shown are two different things: an update that finds no items counts as applied
    // but has no chart.
    EXPECT_FALSE(panel->IsChartShown());
    EXPECT_FALSE(panel->GetNotAppliedDisplay().IsWindowVisible());
    EXPECT_TRUE(panel->GetNoResultsDisplay().IsWindowVisible());
    EXPECT_EQ(Lines(panel->GetNoResultsDisplay()),
              (std::vector<std::string>{
                  "The current filter selections did not generate any results.",
                  "Modify the filter criteria and select Update Chart to retrieve the matching "
                  "items."}));
    // Nothing changed since: neither command is there.
    EXPECT_FALSE(Enabled(*panel, kCommandUpdateChart));
    // An applied filter is not enough for publishing; there must be a chart with data as well.
    EXPECT_FALSE(Enabled(*panel, kCommandPublishChart));

    // The context menu offers the same, grayed alike, and runs the choice.
    ui::Menu popups;
    ASSERT_TRUE(popups.LoadMenu(kMenuPopups));
    EXPECT_EQ(Text(popups.GetMenuString(kChartPopupPosition)), "ChartPanelPopup");
    const ui::Menu popup = popups.GetSubMenu(kChartPopupPosition);
    // The first and last entries are pinned to their commands below; the one between them is
    // counted but not looked at.
    ASSERT_EQ(popup.GetMenuItemCount(), 3);
    EXPECT_EQ(popup.GetMenuItemID(0), kCommandUpdateChart);
    EXPECT_EQ(popup.GetMenuItemID(2), kCommandPublishChart);
    // P3 is still chosen, so the filter now holds P3 and P1. It differs from the applied one,
    // which makes Update Chart available again while Publish stays grayed.
    ChooseProduct(panel->GetFilterHeader(), seeded_.p1);
    ui::CommandState update;
    update.id = kCommandUpdateChart;
    ui::CommandState publish;
    publish.id = kCommandPublishChart;
    // The panel reads the command's id from the state and answers in its enabled field, the same
    // rule the tool bar's buttons follow.
    panel->OnUpdateCommand(update);
    panel->OnUpdateCommand(publish);
    EXPECT_TRUE(update.enabled);
    EXPECT_FALSE(publish.enabled);
    // The counter runs on from whatever was tracked before, so later checks compare with this
    // value.
    const int32_t tracked = Scripted().menus_tracked;
    // Publish is grayed in the menu: choosing it does nothing.
    Scripted().QueueMenuChoice(kCommandPublishChart);
    panel->OnContextMenu(panel, ui::Point{100, 200});
    ProcessEvents(20);
    // A publish would have asked for a file name first, so an empty list shows it never started,
    // even after the events were processed.
    EXPECT_TRUE(Scripted().chooser_requests.empty());
    Scripted().QueueMenuChoice(kCommandUpdateChart);
    panel->OnContextMenu(panel, ui::Point{100, 200});
    EXPECT_EQ(Scripted().menus_tracked, tracked + 2);
    EXPECT_TRUE(panel->IsFilterChanged()) << "the choice is posted, not run inside the menu";
    ProcessEvents(20);
    // The posted Update Chart has now run, and the filter with P1 in it is the applied one.
    EXPECT_FALSE(panel->IsFilterChanged());
}

TEST_F(ChartPanelTest, NewItemsFromTheTaskPanelFallIntoTheirWeeks) {
    // Set before the items are made and kept until the test ends, so that the items' local times
    // and the chart's week limits come from the same zone.
    std::optional<TimeZoneScope> zone;
    zone.emplace("Europe/Berlin");
    CChartPanel* panel = UpdatedNewItemsChart();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(MarkedTaskCommand(), 24016);
    ASSERT_TRUE(panel->IsChartShown());
    EXPECT_TRUE(panel->GetChartControl()->IsWindowVisible());
    EXPECT_FALSE(panel->GetNotAppliedDisplay().IsWindowVisible());
    // The series of this chart are found by product id.
    CChartDataSeriesEntry* series = panel->GetDataManager(nullptr)->FindSeries(seeded_.p1);
    ASSERT_NE(series, nullptr);
    std::vector<int32_t> counts;
    series->ForEachBin([&](CChartDataHistogramEntry& bin) { counts.push_back(bin.count); });
    // One count for each week: the items of January 6 and 7, an empty week that still has its bin,
    // the three from January 19 to 22, and an empty bin at the end.
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 0, 3, 0}));
    KeepImage(Grab(panel), "new_items");
    EXPECT_FALSE(Enabled(*panel, kCommandUpdateChart));
    EXPECT_TRUE(Enabled(*panel, kCommandPublishChart));

    // Another interval: the old chart stays, but it is no longer the
    // filter's, so it cannot be published until the next update.
    CChartFilterControl& header = panel->GetFilterHeader();
    header.GetIntervalList().SetCurSel(2);
    // Choosing the list entry from code does not report a change; this call does.
    header.OnFilterChanged();
    EXPECT_TRUE(panel->GetChartControl()->IsWindowVisible());
    EXPECT_TRUE(Enabled(*panel, kCommandUpdateChart));
    EXPECT_FALSE(Enabled(*panel, kCommandPublishChart));
}

TEST_F(ChartPanelTest, ARightClickOnTheChartOpensTheMenuAndEveryProductNegatedFindsNothing) {
    CChartPanel* panel = UpdatedNewItemsChart();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsChartShown());
    // No choice is queued in this test, so the menu opens and closes without running a command.
    // The count shows that a click on the chart window reaches the panel's menu.
    const int32_t tracked = Scripted().menus_tracked;
    Click(panel->GetChartControl(), ui::Point{200, 150}, Qt::RightButton);
    EXPECT_EQ(Scripted().menus_tracked, tracked + 1);

    // P1 to P3 chosen and negated leave no product: that selects no item,
    // where an empty product list would have selected all.
    CChartFilterControl& header = panel->GetFilterHeader();
    // P1 is already chosen by UpdatedNewItemsChart, so these two complete the set of three
    // products.
    header.GetProductSelector().AddSelectedId(seeded_.p2);
    header.GetProductSelector().AddSelectedId(seeded_.p3);
    header.OnProductSelectionChanged();
    CChartFilterNegateControl* toggle = header.FindToggleOf(22131);
    ASSERT_NE(toggle, nullptr);
    // The toggle is clicked with the mouse below, so it has to be on screen.
    ASSERT_TRUE(toggle->IsWindowVisible());
    Click(toggle, ui::Point{8, 8});
    ASSERT_TRUE(toggle->IsNotEqual());
    panel->GetToolBar()->PressButton(kCommandUpdateChart);
    EXPECT_FALSE(panel->IsChartShown());
    EXPECT_TRUE(panel->GetNoResultsDisplay().IsWindowVisible());
}

// The temporary pictures in the user's data folder.
int CountTempImages() {
    // Matches any extension. The tests expect 0 after a publish, whether it succeeded, was
    // cancelled or failed.
    QDir folder(ui::ToQString(GetUserAppDataFolder()));
    return folder.entryList({"tempImage*"}, QDir::Files).size();
}

TEST_F(ChartPanelTest, PublishWritesOneA4PageWithTitleDateFilterAndPicture) {
    CChartPanel* panel = UpdatedNewItemsChart();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Enabled(*panel, kCommandPublishChart));
    const std::string pdf = user_folder_ + "chart.pdf";
    // Queued before the press, because the file chooser takes its answer as soon as it opens.
    Scripted().QueueSaveFile(QString::fromStdString(pdf));
    panel->GetToolBar()->PressButton(kCommandPublishChart);

    ASSERT_FALSE(Scripted().chooser_requests.empty());
    EXPECT_EQ(Scripted().chooser_requests.back().title.toStdString(), "Publish Chart to PDF");
    // A publish that works says nothing; the frame's messages are for failures.
    EXPECT_TRUE(frame_->messages.empty());
    ASSERT_EQ(Scripted().opened_urls.size(), 1u) << "the PDF goes to the desktop";
    EXPECT_EQ(Scripted().opened_urls[0].toLocalFile().toStdString(), pdf);
    EXPECT_EQ(CountTempImages(), 0);

    const pdf_readers::Info info = pdf_readers::ReadInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_EQ(info.page_size, "595 x 842 pts (A4)");
    const std::string text = pdf_readers::ReadText(pdf);
    EXPECT_NE(text.find("New Items"), std::string::npos) << text;
    EXPECT_NE(text.find(Text(FormatDateText(GetCurrentFileTime(), false, false))),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Product: P1"), std::string::npos) << text;
    const std::vector<pdf_readers::ImageRow> images = pdf_readers::ReadImages(pdf);
    // The picture's row is read by index below, so the test must stop here if it is missing.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].encoding, "jpeg");
    EXPECT_EQ(images[0].width, 2300);
    // At 288 pixels per inch there are 4 pixels to a point, so the 2300 pixels are 575 points wide
    // on a page of 595.
    EXPECT_EQ(images[0].x_ppi, 288);
    EXPECT_EQ(images[0].y_ppi, 288);

    // The picture itself, framed in white.
    const std::string prefix = user_folder_ + "extracted";
    int status = -1;
    // With -j pdfimages writes JPEG pictures as they are stored, numbered from 000 after the
    // prefix, so the pixels are those that were published.
    pdf_readers::Run("pdfimages -j '" + pdf + "' '" + prefix + "'", &status);
    ASSERT_EQ(status, 0);
    QImage picture(QString::fromStdString(prefix + "-000.jpg"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 2300);
    // Follows the seven outermost pixels inward at one place on each side: left at half height,
    // right near the top, top at half width and bottom at a third of the width.
    for (int d = 0; d < 7; ++d) {
        for (QPoint at : {QPoint(d, picture.height() / 2), QPoint(picture.width() - 1 - d, 40),
                          QPoint(picture.width() / 2, d),
                          QPoint(picture.width() / 3, picture.height() - 1 - d)}) {
            const QColor c = picture.pixelColor(at);
            // The darkest channel decides, so a coloured pixel fails as a gray one does. The limit
            // is 235 and not 255 because JPEG does not keep white exactly.
            EXPECT_GE(std::min({c.red(), c.green(), c.blue()}), 235) << at.x() << "," << at.y();
        }
    }
}

// Sprint Completion's wedges are dark: in the published picture, as on the
// screen, their labels are light letters on them.
TEST_F(ChartPanelTest, PublishedSprintCompletionLabelsReadOnTheirWedges) {
    ASSERT_TRUE(StartSeededServer());
    int64_t sprint_id = -1;
    {
        // In a block of its own, so that B's connection is closed and gone before A logs in.
        std::unique_ptr<CClientInterface> b = seeded_.LogOn(seeded_.b);
        ASSERT_NE(b, nullptr);
        int64_t release = -1;
        ASSERT_EQ(b->AddProductRelease(seeded_.p1, CBrixString("1.0"), CBrixString(), &release), 0);
        // A day in units of 100 nanoseconds, as file times count: 86,400 seconds times 10,000,000.
        constexpr int64_t kDay = 864000000000LL;
        CClientDataSprintDefinition sprint;
        sprint.Name = CBrixString("Chart Sprint");
        sprint.ProductID = seeded_.p1;
        sprint.TargetReleaseID = release;
        // A week back and a week ahead, so the sprint is running whenever the test does.
        sprint.StartTime = GetCurrentFileTime() - 7 * kDay;
        sprint.EndTime = GetCurrentFileTime() + 7 * kDay;
        ASSERT_EQ(b->AddSprint(sprint), 0);
        // Filled in by AddSprint, and kept outside the block because the chart's filter needs it
        // after B is gone.
        sprint_id = sprint.ID;
        CClientDataItem item;
        item.ProductID = seeded_.p1;
        item.ItemTypeID = seeded_.Catalogue().item_type_ids.front();
        item.ItemPriorityID = seeded_.Catalogue().priority_id;
        item.Summary = CBrixString("sprint item");
        ASSERT_EQ(b->AddItem(item), 0);
        CClientDataSprintItemDefinition entry;
        // The entry joins the two by id, so both the sprint and the item must be stored before it
        // is made.
        entry.SprintDefID = sprint_id;
        entry.ItemID = item.ID;
        ASSERT_TRUE(b->AddItemToSprint(entry));
        b->Disconnect();
    }
    LogInAs(seeded_.a);
    CChartPanel* panel = Open(17);
    ASSERT_NE(panel, nullptr);
    CChartFilterControl& header = panel->GetFilterHeader();
    ASSERT_TRUE(header.GetSprintSelector().SetSelectedSprint(sprint_id));
    // Choosing the sprint from code does not tell the panel; without this call it would not see
    // the filter as changed.
    header.OnFilterChanged();
    panel->GetToolBar()->PressButton(kCommandUpdateChart);
    ProcessEvents(20);
    ASSERT_TRUE(panel->IsChartShown());
    const std::string pdf = user_folder_ + "sprint.pdf";
    Scripted().QueueSaveFile(QString::fromStdString(pdf));
    panel->GetToolBar()->PressButton(kCommandPublishChart);
    ASSERT_EQ(Scripted().opened_urls.size(), 1u);

    const std::string prefix = user_folder_ + "sprint";
    int status = -1;
    pdf_readers::Run("pdfimages -j '" + pdf + "' '" + prefix + "'", &status);
    ASSERT_EQ(status, 0);
    QImage picture(QString::fromStdString(prefix + "-000.jpg"));
    ASSERT_FALSE(picture.isNull());
    CBaseChartControl* chart = panel->GetChartControl();
    // The picture is the window's layout drawn larger (the page's box
    // keeps neither the window's width nor its height).
    const ui::Rect client = chart->GetClientRect();
    // Each direction gets its own factor. For a window 1150 wide and a picture of 2300, sx is 2,
    // and a label starting at 100 is looked for at 200.
    const double sx = static_cast<double>(picture.width()) / client.Width();
    const double sy = static_cast<double>(picture.height()) / client.Height();
    // Weighted brightness from 0 to 255; the weights add up to 1000. White gives 255 and full blue
    // 29, since the eye sees blue as dark.
    const auto brightness = [](const QColor& c) {
        return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
    };
    int labels = 0;
    for (const ChartPieLayout& pie : chart->GetLayout().pies) {
        for (const ChartPieSlice& slice : pie.slices) {
            // An empty rectangle means the slice has no label drawn. The count after the loops
            // makes sure that not all were skipped.
            if (slice.label_rect.Width() <= 0) continue;
            SCOPED_TRACE(Text(slice.label));
            ++labels;
            const QColor wedge(ui::GetRValue(slice.colour), ui::GetGValue(slice.colour),
                               ui::GetBValue(slice.colour));
            // The test rests on dark wedges: on a light one, light letters would be the wrong
            // thing to ask for.
            ASSERT_LT(brightness(wedge), 128);
            // The letters are what differs from the wedge (the picture is
            // a JPEG: a wide margin).
            int letters = 0, sum = 0;
            for (int y = static_cast<int>(slice.label_rect.top * sy);
                 y < static_cast<int>(slice.label_rect.bottom * sy); ++y) {
                for (int x = static_cast<int>(slice.label_rect.left * sx);
                     x < static_cast<int>(slice.label_rect.right * sx); ++x) {
                    const QColor pixel = picture.pixelColor(x, y);
                    // The largest difference in any one channel. On a wedge of 40, 60, 90 a pixel
                    // of 60, 80, 100 is 20 apart and counts as wedge, while white is 215 apart and
                    // counts as a letter.
                    const int apart = std::max({std::abs(pixel.red() - wedge.red()),
                                                std::abs(pixel.green() - wedge.green()),
                                                std::abs(pixel.blue() - wedge.blue())});
                    if (apart <= 48) continue;
                    ++letters;
                    sum += brightness(pixel);
                }
            }
            // Also keeps the division below from dividing by zero when no letters are found, as
            // the test ends here.
            ASSERT_GT(letters, 100);
            // The mean over the letters, so soft edges may be darker: on a wedge of brightness 60
            // the letters must average above 140.
            EXPECT_GT(sum / letters, brightness(wedge) + 80) << "dark letters on a dark wedge";
        }
    }
    // Guards against a pass without any label having been looked at.
    EXPECT_GE(labels, 3);
}

TEST_F(ChartPanelTest, APublishThatCannotRenderIsReportedAndACancelledOneIsNot) {
    CChartPanel* panel = UpdatedNewItemsChart();
    ASSERT_NE(panel, nullptr);

    // The chooser cancelled: nothing written, nothing said, no picture left.
    panel->GetToolBar()->PressButton(kCommandPublishChart);
    // No file name was queued, which the scripted chooser answers as a cancel.
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_TRUE(Scripted().opened_urls.empty());
    EXPECT_EQ(CountTempImages(), 0);

    // A chart window without a size renders no picture.
    const std::string pdf = user_folder_ + "failed.pdf";
    // Done after the update, so the chart has data and its size is all that stands in the way of a
    // picture.
    panel->GetChartControl()->MoveWindow(ui::Rect{0, 0, 0, 0}, false);
    Scripted().QueueSaveFile(QString::fromStdString(pdf));
    // Called directly and not through the button, because the test wants the return value.
    EXPECT_FALSE(panel->PublishToPdf(panel->GetChartControl()));
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "The publish of the chart to '" + pdf + "' failed.");
    // The mask keeps the icon bits of the style, so the choice of buttons in the lowest four does
    // not matter.
    EXPECT_EQ(frame_->messages[0].style & 0xF0u, ui::MB_ICONERROR);
    EXPECT_TRUE(Scripted().opened_urls.empty());
    // The failed publish must clear away its temporary picture too.
    EXPECT_EQ(CountTempImages(), 0);
}

// A page whose content cannot be started (here: one already ended) is a
// failure, never a blank page to publish.
TEST_F(ChartPanelTest, APageThatCannotBeStartedFailsThePublish) {
    CChartPanel* panel = UpdatedNewItemsChart();
    ASSERT_NE(panel, nullptr);
    const std::string pdf_path = user_folder_ + "unstarted.pdf";
    // WriteChartPage is given the path for its picture and the test deletes the file itself, since
    // here PublishToPdf is not there to do so.
    const CBrixString image = frame_->GetTempImagePath(CBrixString(".jpg"));
    CPDFInterface pdf;
    ASSERT_TRUE(pdf.OpenPDF(CBrixString(pdf_path.c_str())));
    platform::PdfPage* page = pdf.CreatePage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(pdf.SetPageA4());
    platform::PdfContent* used = pdf.StartPageContent();
    ASSERT_NE(used, nullptr);
    // Starting and ending the content once uses the page up, and the next line confirms that a
    // second start gives null. That is the state WriteChartPage must report as a failure.
    pdf.EndPageContent(used);
    ASSERT_EQ(pdf.StartPageContent(), nullptr);

    EXPECT_FALSE(panel->WriteChartPage(pdf, page, panel->GetChartControl(), image));
    pdf.ClosePDF();
    DeleteFile(image);

    // The same page on a fresh document is written.
    CPDFInterface fresh;
    // Opens the same path as the failed document, so the picture counted at the end comes from
    // this second one.
    ASSERT_TRUE(fresh.OpenPDF(CBrixString(pdf_path.c_str())));
    platform::PdfPage* fresh_page = fresh.CreatePage();
    ASSERT_TRUE(fresh.SetPageA4());
    EXPECT_TRUE(panel->WriteChartPage(fresh, fresh_page, panel->GetChartControl(), image));
    // The file is read after closing, so the close has to succeed first.
    EXPECT_TRUE(fresh.ClosePDF());
    DeleteFile(image);
    EXPECT_EQ(pdf_readers::ReadImages(pdf_path).size(), 1u);
}

TEST_F(ChartPanelTest, HelpOpensTheTopicOfTheChartKind) {
    LogInAs(seeded_.a);
    const QString folder = ui::ToQString(frame_->GetHelpFilePath());
    // Empty pages are enough: the test checks which file is opened, not what it says. Opening each
    // for writing creates it.
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* page : {"1024.html", "1088.html"}) {
        QFile file(QDir(folder).filePath(page));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        int32_t kind;
        const char* page;
    } cases[] = {{0, "/1024.html"}, {19, "/1088.html"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CChartPanel* panel = Open(c.kind);
        ASSERT_NE(panel, nullptr);
        // The key is sent to the frame, which has to be the active window to receive it.
        ASSERT_TRUE(WaitForActive(frame_.get()));
        Key(Qt::Key_F1, Qt::NoModifier, frame_.get());
        ProcessEvents(20);
        // Opened addresses add up over the cases, so the last one belongs to this key press; the
        // check also keeps back() from being called on an empty list.
        ASSERT_FALSE(Scripted().opened_urls.empty());
        EXPECT_TRUE(Scripted().opened_urls.back().path().endsWith(c.page))
            << Scripted().opened_urls.back().toString().toStdString();
    }
    QDir(folder).removeRecursively();
}

}  // namespace
