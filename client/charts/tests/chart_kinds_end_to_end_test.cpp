// Every chart kind fetched from the seeded real server and built, over a
// host on the frame's real caches and a filter header stand-in holding the
// server's workflow information.

#include <memory>
#include <set>
#include <string>

#include "client/charts/chart_kinds.h"
#include "client/charts/tests/chart_control_tables.h"
#include "client/items/workflow_info.h"
#include "client/shell/server_data_caches.h"
#include "platform/ui/dc.h"
#include "testing/seeded_server.h"

namespace {

// The host window over the real caches, fetched from the server.
class CachesChartHost : public CChartControlHost {
public:
    // The connection is kept as a plain pointer and not owned, so it has to outlive this host. The
    // caches are built over the same connection, and Load fills them from the server.
    explicit CachesChartHost(CClientInterface* connection)
        : connection_(connection), caches_(connection) {}

    bool Load() { return caches_.LoadServerDataCaches(); }

    bool HasMainFrame() override { return true; }
    CClientInterface* GetClientInterface() override { return connection_; }
    int64_t GetLoggedInUserId() override { return connection_->GetLoggedInUserID(); }
    CClientDataProduct* FindProduct(int64_t id) override { return caches_.FindProduct(id); }
    CClientDataProduct* GetFirstProduct() override { return caches_.GetFirstProduct(); }
    CClientDataProduct* GetNextProduct() override { return caches_.GetNextProduct(); }
    void EndProductIteration() override { caches_.EndProductIteration(); }
    CClientDataProductRelease* FindProductRelease(int64_t id) override {
        return caches_.FindProductRelease(id);
    }
    CClientDataWorkflowStep* FindWorkflowStep(int64_t id) override {
        return caches_.FindWorkflowStep(id);
    }
    CClientDataSprintDefinition* FindSprint(int64_t id) override { return caches_.FindSprint(id); }
    // No window is needed because the test draws into a memory device context through Render.
    ui::Window* GetHostWindow() override { return nullptr; }
    CChartFilterRows* GetChartFilter() override { return &filter; }
    void UpdateChart() override {}
    void OnChartMouse(ChartMouseEvent, uint32_t, ui::Point) override {}
    CClientDataUser* FindUser(int64_t id) override { return caches_.FindUser(id); }
    // Asking for the first step opens an iteration, so it is ended at once whether or not a step
    // was found. The answer is taken before that, as a plain bool.
    bool HasWorkflowSteps() override {
        const bool any = caches_.GetFirstWorkflowStep() != nullptr;
        caches_.EndWorkflowStepIteration();
        return any;
    }

    // The filter's workflow information, as the header loads it.
    class Filter : public StandInFilterRows {
    public:
        // The lookup hands out a const entry while the overridden method returns a mutable one,
        // hence the cast. The entry still belongs to info.
        CManageItemsWorkflowInfoEntry* FindWorkflowInfo(int64_t product_id) override {
            return const_cast<CManageItemsWorkflowInfoEntry*>(info.FindProductEntry(product_id));
        }
        const CManageItemsWorkflowInfoItemEntry* FindItemTypeWorkflowInfo(
            int64_t product_id, int64_t item_type_id) override {
            return info.FindItemTypeEntry(product_id, item_type_id);
        }
        // Empty until the test adds the server's records, so workflow lookups made before that
        // have nothing to find.
        CManageItemsWorkflowInfo info;
    } filter;

private:
    CClientInterface* connection_;
    CServerDataCaches caches_;
};

// One server is shared by the whole suite, while each test logs on with its own client and builds
// its own host over it.
class ChartKindsEndToEndTest : public ui::testing::GuiTest {
protected:
    // The result of the start is stored rather than asserted here, so that SetUp can fail the test
    // with the server's own failure text.
    static void SetUpTestSuite() {
        server_ = new SeededServer;
        started_ = server_->Start();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(started_) << server_->Failure();
        client_ = server_->LogOn(server_->a);
        ASSERT_NE(client_, nullptr);
    }
    // GoogleTest runs this even after a fatal failure in SetUp, so the client may be null. The
    // host goes first because it holds a plain pointer to the client.
    void TearDown() override {
        host_.reset();
        if (client_ != nullptr) client_->Disconnect();
        GuiTest::TearDown();
    }

    // The number makes each summary distinct. A result of 0 from the server call is taken as
    // success.
    void AddItem(int64_t product, int n) {
        const SeededCatalogue& catalogue = server_->Catalogue();
        CClientDataItem item;
        item.ProductID = product;
        item.ItemTypeID = catalogue.item_type_ids.front();
        item.ItemPriorityID = catalogue.priority_id;
        item.Summary = CBrixString(("kind chart item " + std::to_string(n)).c_str());
        ASSERT_EQ(client_->AddItem(item), 0);
    }

    static SeededServer* server_;
    static bool started_;
    std::unique_ptr<CClientInterface> client_;
    std::unique_ptr<CachesChartHost> host_;
};

SeededServer* ChartKindsEndToEndTest::server_ = nullptr;
bool ChartKindsEndToEndTest::started_ = false;

TEST_F(ChartKindsEndToEndTest, EveryKindFetchesAndBuildsAndTheSeededKindsDraw) {
    for (int n = 0; n < 3; ++n) AddItem(server_->p1, n);
    // The items exist before the host is made and loaded, and the workflow records are added to
    // its filter before any chart is created, since the charts look up their steps there.
    host_ = std::make_unique<CachesChartHost>(client_.get());
    ASSERT_TRUE(host_->Load());
    CBrixList records;
    ASSERT_EQ(client_->GetWorkflowProductItemTypeStepInfo(records), 0);
    host_->filter.info.AddRecords(records);

    // Items just made, in the entry step, due at no date: these draw.
    const std::set<int32_t> drawn = {0, 1, 9, 16};
    // All kinds go through configuring, preparing and fetching, so a kind that draws nothing still
    // has to get through those calls without failing.
    for (int32_t index = 0; index < kChartKindCount; ++index) {
        SCOPED_TRACE(index);
        std::unique_ptr<CBaseChartControl> chart = CreateChartKind(index);
        chart->SetOwnerChart(host_.get());
        EXPECT_TRUE(chart->ConfigureFilter());
        CChartDataManager& data = chart->GetDataManager();
        data.Reset();
        // The product is added after the reset, which would otherwise clear it, and before
        // PrepareFetch, which works from the filter.
        data.AddFilterProductID(server_->p1);
        chart->PrepareFetch();
        const bool built = chart->FetchAndBuild();
        // Whether the remaining kinds build anything depends on data that is not seeded here, so
        // their result is left unchecked.
        if (drawn.count(index) == 0) continue;
        EXPECT_TRUE(built);
        ui::MemoryDC memory(800, 600);
        const ChartLayout layout = chart->Render(memory, ui::Rect{0, 0, 800, 600}, false);
        KeepImage(memory.Image(), "kind" + std::to_string(index));
        // A chart may be laid out as axes with a plot or as pies, and either one counts as drawn.
        EXPECT_TRUE(layout.has_plot || !layout.pies.empty());
        EXPECT_FALSE(chart->GetContent().series.empty());
    }
}

}  // namespace
