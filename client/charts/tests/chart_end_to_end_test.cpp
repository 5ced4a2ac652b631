// Charts built from what the real server answers: a seeded KorvaneServer,
// items added, re-dated and moved on through the client protocol, and a host
// over the real server-data caches; every chart kind fetched and built there.

#include <memory>
#include <set>
#include <string>

#include "client/charts/chart_kinds.h"
#include "client/charts/tests/chart_caches_host.h"
#include "client/charts/tests/chart_control_tables.h"
#include "client/charts/tests/chart_tables.h"
#include "client/items/workflow_info.h"
#include "client/shell/server_data_caches.h"
#include "foundation/storage/coding.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/dc.h"
#include "testing/seeded_server.h"
#include "transport/transaction_header.h"

namespace {

using CachesHost = CachesHostOf<CChartHost>;

// The host window over the real caches.
class CachesChartHost : public CachesHostOf<CChartControlHost> {
public:
    using CachesHostOf::CachesHostOf;

    // Charts here draw into a memory image, so the host offers no window to place them in.
    ui::Window* GetHostWindow() override { return nullptr; }
    CChartFilterRows* GetChartFilter(CBaseChartControl*) override { return &filter; }
    void UpdateChart() override {}
    void OnChartMouse(ChartMouseEvent, uint32_t, ui::Point) override {}
    CClientDataUser* FindUser(int64_t id) override { return Caches().FindUser(id); }
    // The answer is saved before the iteration is closed, and the close also runs when there is no
    // first step, so every begin has its end.
    bool HasWorkflowSteps() override {
        const bool any = Caches().GetFirstWorkflowStep() != nullptr;
        Caches().EndWorkflowStepIteration();
        return any;
    }

    // The filter's workflow information, as the header loads it.
    class Filter : public StandInFilterRows {
    public:
        // The lookup hands out a const entry while this interface asks for a changeable one, hence
        // the cast. A product without an entry is passed on as whatever the lookup returns for it.
        CManageItemsWorkflowInfoEntry* FindWorkflowInfo(int64_t product_id) override {
            return const_cast<CManageItemsWorkflowInfoEntry*>(info.FindProductEntry(product_id));
        }
        const CManageItemsWorkflowInfoItemEntry* FindItemTypeWorkflowInfo(
            int64_t product_id, int64_t item_type_id) override {
            return info.FindItemTypeEntry(product_id, item_type_id);
        }
        // Stands as constructed until a test adds the server's records to it, which has to happen
        // before a chart configures its filter from here.
        CManageItemsWorkflowInfo info;
    } filter;
};

class ChartEndToEndTest : public ui::testing::GuiTest {
protected:
    // One server serves the whole suite, and nothing here removes items, so what one test adds is
    // still there for the next. The activity test counts on p2, which the other tests leave alone.
    // The result of the start is stored for SetUp to assert in each test.
    static void SetUpTestSuite() {
        server_ = new SeededServer;
        started_ = server_->Start();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    // The time zone is set before anything calls Local() or forms a week, because both the item
    // times and the expected bin starts are Berlin local times.
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(started_) << server_->Failure();
        zone_.emplace("Europe/Berlin");
        client_ = server_->LogOn(server_->a);
        ASSERT_NE(client_, nullptr);
    }
    // Released from user to used: the manager holds a plain pointer to the host, and the host one
    // to the client. The null check matters because TearDown also runs after SetUp has stopped at
    // a failed assertion, when there may be no client.
    void TearDown() override {
        manager_.reset();
        host_.reset();
        if (client_ != nullptr) client_->Disconnect();
        zone_.reset();
        GuiTest::TearDown();
    }

    // Binds a manager to a host whose caches are loaded now.
    void BindManager() {
        // Neither the host nor the manager owns what it is given here, so the fixture's members
        // must outlive their use.
        host_ = std::make_unique<CachesHost>(client_.get());
        ASSERT_TRUE(host_->Load());
        manager_ = std::make_unique<CChartDataManager>();
        manager_->SetHost(host_.get());
    }

    // Returns the ID that the client's call leaves in the item; callers treat -1 as failure. The
    // check inside is an EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    int64_t AddItem(int64_t product) {
        const SeededCatalogue& catalogue = server_->Catalogue();
        CClientDataItem item;
        item.ProductID = product;
        item.ItemTypeID = catalogue.item_type_ids.front();
        item.ItemPriorityID = catalogue.priority_id;
        // Items of one type with one summary would be refused as duplicates.
        item.Summary = CBrixString(("chart item " + std::to_string(++added_)).c_str());
        EXPECT_EQ(client_->AddItem(item), 0);
        return item.ID;
    }

    // Request 265, which none of the programs sends: an item's two times.
    bool SetItemTimes(int64_t item, int64_t created, int64_t modified) {
        // The body is three 64-bit values, the item at offset 0, the creation time at 8 and the
        // modification time at 16, which makes the 24 bytes added to the header size.
        uint8_t* request = client_->GetContextManager()->AllocateRequest(
            COMM_TRANSACTION_HEADER_SIZE + 24, client_->GetLoggedInUserID(), -1);
        if (request == nullptr) return false;
        TransactionHeader(request)->type = 265;
        uint8_t* body = request + COMM_TRANSACTION_HEADER_SIZE;
        EncodeInt64(body, item);
        EncodeInt64(body + 8, created);
        EncodeInt64(body + 16, modified);
        return client_->SendAndAck(request);
    }

    static SeededServer* server_;
    static bool started_;
    // Static like the server, so that summaries go on counting from one test to the next and stay
    // different on the shared server.
    static inline int added_ = 0;
    std::optional<TimeZoneScope> zone_;
    std::unique_ptr<CClientInterface> client_;
    std::unique_ptr<CachesHost> host_;
    std::unique_ptr<CChartDataManager> manager_;
};

SeededServer* ChartEndToEndTest::server_ = nullptr;
bool ChartEndToEndTest::started_ = false;

TEST_F(ChartEndToEndTest, NewItemsFallIntoTheirWeeks) {
    // Two items in the first week, none in the second, three in the third,
    // the last on a Thursday.
    const int64_t times[] = {Local(2026, 1, 6, 10), Local(2026, 1, 7, 15),
                             Local(2026, 1, 19, 9), Local(2026, 1, 20, 11),
                             Local(2026, 1, 22, 12)};
    // An item is added without times and re-dated afterwards. Both times get the same value, so
    // the expected week does not depend on which of the two is charted.
    for (int64_t at : times) {
        const int64_t item = AddItem(server_->p1);
        ASSERT_NE(item, -1);
        ASSERT_TRUE(SetItemTimes(item, at, at));
    }
    BindManager();
    manager_->AddFilterProductID(server_->p1);
    ASSERT_TRUE(manager_->PrepareHistogramChart(kChartWeek, true));

    EXPECT_EQ(SeriesLabels(*manager_), (std::vector<std::string>{"P1"}));
    // Histogram series are found by product ID, while the label is the product's name.
    CChartDataSeriesEntry* series = manager_->FindSeries(server_->p1);
    std::vector<int32_t> counts;
    for (const Bin& bin : BinsOf(series)) counts.push_back(bin.count);
    // Weeks start on Monday. 6 and 7 January fall into the week of the 5th, giving 2; the week of
    // the 12th has none but keeps its bin; the 19th, 20th and 22nd give 3. One empty bin, starting
    // on the 26th, follows the last item.
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 0, 3, 0}));
    EXPECT_EQ(BinStarts(series), (std::vector<std::string>{"2026-01-05 00:00", "2026-01-12 00:00",
                                                            "2026-01-19 00:00",
                                                            "2026-01-26 00:00"}));
}

TEST_F(ChartEndToEndTest, ActivityInSystemSharesEntriesAndMovesByStep) {
    const SeededCatalogue& catalogue = server_->Catalogue();
    const SeededCatalogue::Transition* onward =
        catalogue.FirstTransitionFrom(catalogue.entry_step_id);
    ASSERT_NE(onward, nullptr);
    std::vector<int64_t> items;
    for (int i = 0; i < 4; ++i) {
        items.push_back(AddItem(server_->p2));
        ASSERT_NE(items.back(), -1);
    }
    // Only the first two of the four items move on. The step reported back must be the
    // transition's target, since the bins are looked up by that ID below.
    for (int i = 0; i < 2; ++i) {
        int64_t step = -1;
        ASSERT_EQ(client_->TransitionItem(items[i], onward->id, &step), 0);
        ASSERT_EQ(step, onward->target_step_id);
    }
    BindManager();
    manager_->AddFilterProductID(server_->p2);
    ASSERT_TRUE(manager_->PrepareActivityByStepChart());

    // This chart has one series under key 0 for everything, not one per product.
    CChartDataSeriesEntry* series = manager_->FindSeries(0);
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->GetBinCount(), 2);
    // Entries into steps are counted, not where items stand now: four into the entry step and two
    // into the next make six. 4/6 gives 66.66 and 2/6 gives 33.33, so the second decimal is cut
    // off, not rounded.
    EXPECT_DOUBLE_EQ(series->FindBin(catalogue.entry_step_id)->percentage, 66.66);
    EXPECT_DOUBLE_EQ(series->FindBin(onward->target_step_id)->percentage, 33.33);
    // Still 4 although two items have left the step.
    EXPECT_EQ(series->FindBin(catalogue.entry_step_id)->count, 4);
}

TEST_F(ChartEndToEndTest, EveryKindFetchesAndBuildsAndTheSeededKindsDraw) {
    for (int n = 0; n < 3; ++n) ASSERT_NE(AddItem(server_->p1), -1);
    // Declared outside the loop so that it outlives each chart, which only borrows it as owner.
    auto host = std::make_unique<CachesChartHost>(client_.get());
    ASSERT_TRUE(host->Load());
    CBrixList records;
    ASSERT_EQ(client_->GetWorkflowProductItemTypeStepInfo(records), 0);
    host->filter.info.AddRecords(records);

    // Items just made, in the entry step, due at no date: these draw.
    const std::set<int32_t> drawn = {0, 1, 9, 16};
    // Every kind must configure its filter and get through fetch and build; only the kinds in the
    // set above must also succeed and draw.
    for (int32_t index = 0; index < kChartKindCount; ++index) {
        SCOPED_TRACE(index);
        std::unique_ptr<CBaseChartControl> chart = CreateChartKind(index);
        chart->SetOwnerChart(host.get());
        EXPECT_TRUE(chart->ConfigureFilter());
        CChartDataManager& data = chart->GetDataManager();
        // The product is added after the reset and before PrepareFetch, so the fetch runs with the
        // filter chosen here.
        data.Reset();
        data.AddFilterProductID(server_->p1);
        chart->PrepareFetch();
        const bool built = chart->FetchAndBuild();
        // For the remaining kinds the result of the build is deliberately left unasserted.
        if (drawn.count(index) == 0) continue;
        EXPECT_TRUE(built);
        ui::MemoryDC memory(800, 600);
        const ChartLayout layout = chart->Render(memory, ui::Rect{0, 0, 800, 600}, false);
        KeepImage(memory.Image(), "kind" + std::to_string(index));
        // A pie chart has no plot area, so either form counts as drawn.
        EXPECT_TRUE(layout.has_plot || !layout.pies.empty());
        EXPECT_FALSE(chart->GetContent().series.empty());
    }
}

}  // namespace
