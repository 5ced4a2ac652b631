// The fetch splits against a scripted server: what each pass sends, read
// back from the request bytes, and what is kept of the replies.

#include <future>

#include "client/charts/tests/chart_tables.h"
#include "client_protocol/client_item_layouts.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/window.h"

namespace chart_fetch_test {

using ChartFetchTest = ChartServerTest;
using Query = SentQuery;

// Walks the map with the map's own cursor, which is reset at the end so that the next walk does
// not start from a used one. The IDs come out in the map's order.
std::vector<int64_t> ItemIds(CChartDataManager& manager) {
    std::vector<int64_t> ids;
    CBrixOptimizedMap& items = manager.GetItems();
    for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext()) {
        ids.push_back(static_cast<CClientDataItemForChart*>(v)->ID);
    }
    items.ResetCursor();
    return ids;
}

TEST_F(ChartFetchTest, ProductsTimesReleaseListsSendOneQueryEachAndRestoreTheFilter) {
    // The replies are empty because only the requests matter here.
    server.SetReply(183, ItemsReply({}));
    for (int64_t product : {1, 2, 3}) manager.AddFilterProductID(product);
    manager.AddReleaseID(10);
    manager.AddReleaseID(11);
    manager.AddReleaseID(10);  // already there
    manager.AddReleaseID(-1);
    manager.AddTargetReleaseID(20);

    EXPECT_TRUE(manager.FetchData(true));

    // Each product gets one query per release and then one per target release, never both in one
    // query; -1 marks a field that is not set. The repeated 10 and the -1 add nothing, so 3
    // products times (2 + 1) lists give 9 queries.
    std::vector<Query> expected;
    for (int64_t product : {1, 2, 3}) {
        expected.push_back({product, 10, -1, -1, -1, {}});
        expected.push_back({product, 11, -1, -1, -1, {}});
        expected.push_back({product, -1, 20, -1, -1, {}});
    }
    EXPECT_EQ(SentChartQueries(), expected);
    // Each query carried a single product, yet afterwards the filter lists all three again and
    // holds no release, so nothing of the last pass reaches a later fetch.
    CClientDataItemFilter& filter = manager.GetFilter();
    EXPECT_EQ(CChartDataManager::ListIds(filter.ProductIDs), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(filter.ReleaseIDs.GetCount(), 0);
    EXPECT_EQ(filter.TargetReleaseIDs.GetCount(), 0);
}

TEST_F(ChartFetchTest, StepSplitsNameTheirWorkflowAndStepAndAreNotKept) {
    server.SetReply(183, ItemsReply({}));
    // Five rows leave two splits: the third repeats workflow 5 with step 50, the fourth has no
    // entry step, and the fifth belongs to product 2, which is not chosen.
    chart_filter.SetRows({{.product = 1, .item_type = 1, .workflow = 5, .entry = 50},
                         {.product = 1, .item_type = 2, .workflow = 6, .entry = 60},
                         {.product = 1, .item_type = 3, .workflow = 5, .entry = 50},  // same pair
                         {.product = 1, .item_type = 4, .workflow = 7},  // no entry step
                         {.product = 2, .item_type = 1, .workflow = 8, .entry = 80}});
    manager.AddFilterProductID(1);
    manager.AddFilterStepID(99);  // a step chosen in the filter is replaced
    ASSERT_TRUE(manager.SplitByEntrySteps(&chart_filter));
    EXPECT_EQ(manager.GetStepSplits().GetCount(), 2);

    EXPECT_TRUE(manager.FetchData(true));

    // Each split sends its own workflow together with its own step. Step 99 appears in neither
    // query.
    EXPECT_EQ(SentChartQueries(), (std::vector<Query>{{1, -1, -1, 5, -1, {50}},
                                                      {1, -1, -1, 6, -1, {60}}}));
    // Workflow and steps are cleared after the passes, and the replaced step 99 does not come back
    // either.
    EXPECT_EQ(manager.GetFilter().WorkflowID, -1);
    EXPECT_EQ(manager.GetFilter().StepIDs.GetCount(), 0);
}

TEST_F(ChartFetchTest, SplitsOfAChosenItemTypeAndOfEveryCachedProduct) {
    host.AddProduct(1, "P1");
    host.AddProduct(2, "P2");
    chart_filter.SetRows({{.product = 1, .item_type = 1, .workflow = 5, .terminal = 51},
                         {.product = 1, .item_type = 2, .workflow = 6, .terminal = 61},
                         {.product = 2, .item_type = 2, .workflow = 8, .terminal = 81}});
    // No product chosen: every cached product; item type 2 only.
    manager.GetFilter().ItemTypeID = 2;
    ASSERT_TRUE(manager.SplitByTerminalSteps(&chart_filter));
    std::vector<std::pair<int64_t, int64_t>> splits;
    CBrixOptimizedMap& map = manager.GetStepSplits();
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
        auto* split = static_cast<CChartDataWorkflowStepEntry*>(v);
        int64_t key = 0;
        map.GetCurrentKey(&key);
        // The map is keyed by the checksum of workflow and step, which is how equal pairs from
        // different rows fall together.
        EXPECT_EQ(key, CChartDataManager::StepSplitKey(split->workflow_id, split->step_id));
        EXPECT_EQ(split->role, kChartTerminalStep);
        splits.emplace_back(split->workflow_id, split->step_id);
    }
    // The walk above used the map's shared cursor, so it is put back before the map is used again.
    map.ResetCursor();
    EXPECT_EQ(splits, (std::vector<std::pair<int64_t, int64_t>>{{6, 61}, {8, 81}}));
    // Without a chart filter, or with no product at all, nothing is split.
    EXPECT_FALSE(manager.SplitByEntrySteps(nullptr));
    // This host has no products and the new manager has none chosen, so there is nothing to look
    // up even though the chart filter still has rows.
    TableHost empty;
    CChartDataManager other;
    other.SetHost(&empty);
    EXPECT_FALSE(other.SplitByEntrySteps(&chart_filter));
}

// The CRC-64 (Jones polynomial, reflected) bit by bit, apart from the table
// the product uses.
uint64_t BitwiseCrc64(const uint8_t* data, size_t length) {
    // The register starts with all bits set and is inverted again at the end; both belong to this
    // CRC variant, and leaving out either would change every key.
    uint64_t crc = ~uint64_t{0};
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // In the reflected form bits leave at the low end, so the register shifts right and
            // the bit-reversed polynomial is applied whenever the bit shifted out was 1.
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0x95AC9329AC4BC9B5ULL : 0);
        }
    }
    return ~crc;
}

TEST_F(ChartFetchTest, SplitKeyIsTheCrcOfBothIdsLittleEndian) {
    const std::pair<int64_t, int64_t> pairs[] = {{5, 50}, {0x0102030405060708, 9}, {-2, 7}};
    for (const auto& [workflow, step] : pairs) {
        // Workflow fills bytes 0 to 7 and step bytes 8 to 15, lowest byte first.
        // 0x0102030405060708 is laid out as 08 07 06 05 04 03 02 01, which would expose a wrong
        // byte order, and -2 becomes FE followed by seven FF.
        uint8_t bytes[16];
        for (int i = 0; i < 8; ++i) {
            bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(workflow) >> (8 * i));
            bytes[8 + i] = static_cast<uint8_t>(static_cast<uint64_t>(step) >> (8 * i));
        }
        EXPECT_EQ(static_cast<uint64_t>(CChartDataManager::StepSplitKey(workflow, step)),
                  BitwiseCrc64(bytes, sizeof bytes))
            << workflow << "/" << step;
    }
    // The order of the two IDs counts, so workflow 5 with step 50 cannot be taken for workflow 50
    // with step 5.
    EXPECT_NE(CChartDataManager::StepSplitKey(5, 50), CChartDataManager::StepSplitKey(50, 5));
}

TEST_F(ChartFetchTest, HistoryModeSendsOneQueryPerProductIgnoringTheReleaseLists) {
    // Each history request is answered with a single record, which lets the record count at the
    // end show how many replies were kept.
    server.SetHandler([](const ScriptedRequest& request) {
        return request.type == 268 ? HistoryReply(269, {{.at = Local(2026, 3, 1)}})
                                   : ScriptedReply{6, {}};
    });
    manager.AddFilterProductID(1);
    manager.AddFilterProductID(2);
    manager.AddReleaseID(10);
    manager.AddTargetReleaseID(20);
    manager.SetWorkflowHistoryMode(true);

    EXPECT_TRUE(manager.FetchData(true));

    // With the release lists applied there would be four queries, two for each product; history
    // mode sends two.
    EXPECT_EQ(SentTypes(), (std::vector<int32_t>{268, 268}));
    const std::vector<Query> sent = SentHistoryQueries();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].product, 1);
    EXPECT_EQ(sent[1].product, 2);
    // Both records carry the same time and are still kept separately, one from each reply.
    EXPECT_EQ(manager.GetWorkflowHistory().GetCount(), 2);
}

TEST_F(ChartFetchTest, AnItemOfTwoPassesIsKeptOnceAndAFailedPassKeepsTheOthers) {
    // The answer depends on the product, so the handler decodes the filter from the request body.
    // That works because each pass names one product only.
    server.SetHandler([](const ScriptedRequest& request) {
        if (request.type != 183) return ScriptedReply{6, {}};
        CClientDataItemFilter filter;
        ReadBody(request.body.data(), request.body.data() + request.body.size(),
                 kChartQueryRequest, filter);
        switch (filter.GetProductID()) {
            case 1:
                return ItemsReply({{.id = 7, .product = 1}, {.id = 8, .product = 1}});
            case 2:
                return FailedReply(184);
            default:
                return ItemsReply({{.id = 7, .product = 1}, {.id = 9, .product = 3}});
        }
    });
    for (int64_t product : {1, 2, 3}) manager.AddFilterProductID(product);

    // One successful pass is enough for true; the failure for product 2 does not stop the pass for
    // product 3.
    EXPECT_TRUE(manager.FetchData(true));

    EXPECT_EQ(SentChartQueries().size(), 3u);
    // Item 7 came with the replies for products 1 and 3 but is listed once.
    EXPECT_EQ(ItemIds(manager), (std::vector<int64_t>{7, 8, 9}));
    // Only failures: false, nothing kept.
    server.SetHandler([](const ScriptedRequest&) { return FailedReply(184); });
    EXPECT_FALSE(manager.FetchData(true));
    // The items of the earlier, successful fetch are gone too, so a failed fetch does not leave
    // old data behind.
    EXPECT_TRUE(ItemIds(manager).empty());
}

TEST_F(ChartFetchTest, NothingIsSentWithoutAMainFrame) {
    // With the main frame gone, the plain fetch and both prepare calls must give up before
    // sending, which the request count of 0 confirms at the end.
    host.main_frame = false;
    manager.AddFilterProductID(1);
    EXPECT_FALSE(manager.FetchData(true));
    EXPECT_FALSE(manager.PrepareHistogramChart(kChartDay, true));
    EXPECT_FALSE(manager.PrepareSprintVelocityChart(&chart_filter));
    // A manager that was never given a host must answer false and null as well.
    CChartDataManager unbound;
    EXPECT_FALSE(unbound.SendChartQuery());
    EXPECT_EQ(unbound.GetClientInterface(), nullptr);
    EXPECT_EQ(server.RequestCount(), 0u);
}

// Notes whether a posted message reached it while a reply was awaited.
class Witness : public ui::Window {
public:
    // Counts the message only if it arrives during the wait for a reply; one delivered before or
    // after leaves the count at 0. A promise can be fulfilled only once, so a test may post this
    // message a single time.
    int64_t OnMessage(uint32_t message, uint64_t, int64_t) override {
        if (message == kPosted && ui::ReplyWaitLoop::Instance().IsWaiting()) {
            ++posts_while_waiting;
            delivered.set_value();
        }
        return 0;
    }
    static constexpr uint32_t kPosted = ui::WM_USER + 61;
    int posts_while_waiting = 0;
    std::promise<void> delivered;
};

TEST_F(ChartFetchTest, TheWindowGoesOnWhileAQueryWaits) {
    Witness witness;
    ASSERT_TRUE(witness.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{0, 0, 40, 30}));
    // Shared so that the handler can hold its own copy of the future.
    std::shared_future<void> delivered = witness.delivered.get_future().share();
    // The server answers only once the window has had its message.
    server.SetHandler([delivered](const ScriptedRequest& request) {
        // The limit of ten seconds keeps the test from hanging: if the waiting side handled no
        // messages, the reply would still come and the count below would be 0.
        delivered.wait_for(std::chrono::seconds(10));
        return request.type == 183 ? ItemsReply({{.id = 1}}) : ScriptedReply{6, {}};
    });
    // Posting only queues the message. It is handled when this thread next processes messages,
    // which has to happen inside FetchData for the count to become 1.
    ui::PostMessage(&witness, Witness::kPosted, 0, 0);
    EXPECT_TRUE(manager.FetchData(true));
    EXPECT_EQ(witness.posts_while_waiting, 1);
    // The window is destroyed while the object behind it still exists.
    witness.DestroyWindow();
}

}  // namespace chart_fetch_test
