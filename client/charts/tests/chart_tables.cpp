/*
 * Turns short rows into the records, workflow entries and canned replies the chart tests feed in,
 * and turns sent requests and finished series back into plain values they can compare. Rows travel
 * by two routes: straight into a manager's collections, or written into reply bodies that the
 * scripted server hands to a real client. Items and workflow history are built by the same two
 * functions on both routes, so a row means the same either way. Both fixtures fix the time zone
 * and the clock before a test runs, and the server fixture also logs on and then wipes the traffic
 * this caused.
 */
#include "client/charts/tests/chart_tables.h"

#include <cmath>

#include "client_protocol/client_catalogue_layouts.h"
#include "client_protocol/client_item_layouts.h"
#include "client_protocol/client_planning_layouts.h"
#include "client_protocol/client_request_layouts.h"
#include "foundation/time/date_text.h"
#include "testing/scripted_body.h"

// ---- Host and filter ----

CClientDataProduct* TableHost::GetFirstProduct() {
    // The walk uses the map's own cursor, which GetNextProduct moves on and EndProductIteration
    // resets. Two walks over the products can therefore not be nested.
    return static_cast<CClientDataProduct*>(products_.map().GetFirst());
}

CClientDataProduct* TableHost::GetNextProduct() {
    return static_cast<CClientDataProduct*>(products_.map().GetNext());
}

void TableHost::AddProduct(int64_t id, const CBrixString& name) {
    auto* product = new CClientDataProduct;
    product->ID = id;
    product->Name = name;
    // The key and the record's own ID are the same number, so a lookup by id and a walk over the
    // map agree.
    products_.map().SetAtPointer(id, product);
}

void TableHost::AddRelease(int64_t id, int64_t product_id, const CBrixString& version) {
    auto* release = new CClientDataProductRelease;
    release->ID = id;
    release->ProductID = product_id;
    release->Version = version;
    releases_.map().SetAtPointer(id, release);
}

void TableHost::AddStep(int64_t id, const CBrixString& name) {
    auto* step = new CClientDataWorkflowStep;
    step->ID = id;
    step->Name = name;
    steps_.map().SetAtPointer(id, step);
}

// Start and end are stored unchecked, which lets tests set up sprints of no length or with the end
// before the start.
void TableHost::AddSprint(int64_t id, int64_t product_id, const CBrixString& name, int64_t start,
                          int64_t end) {
    auto* sprint = new CClientDataSprintDefinition;
    sprint->ID = id;
    sprint->ProductID = product_id;
    sprint->Name = name;
    sprint->StartTime = start;
    sprint->EndTime = end;
    sprints_.map().SetAtPointer(id, sprint);
}

// The entry stays owned by the filter, so the pointer is good only until the next SetRows. A
// product without rows gives null.
CManageItemsWorkflowInfoEntry* TableFilter::FindWorkflowInfo(int64_t product_id) {
    auto found = products_.find(product_id);
    return found != products_.end() ? found->second.get() : nullptr;
}

const CManageItemsWorkflowInfoItemEntry* TableFilter::FindItemTypeWorkflowInfo(
    int64_t product_id, int64_t item_type_id) {
    CManageItemsWorkflowInfoEntry* info = FindWorkflowInfo(product_id);
    return info != nullptr ? info->FindItemTypeEntry(item_type_id) : nullptr;
}

void TableFilter::SetRows(const std::vector<StepRow>& rows) {
    // The new rows replace the old set entirely, which destroys the entries handed out before.
    products_.clear();
    for (const StepRow& row : rows) {
        // Indexing puts an empty pointer in the map for a product seen for the first time. Since
        // info is a reference to that slot, the assignment below fills the map itself, and later
        // rows of the same product add to the one entry.
        std::unique_ptr<CManageItemsWorkflowInfoEntry>& info = products_[row.product];
        if (info == nullptr) {
            info = std::make_unique<CManageItemsWorkflowInfoEntry>(row.product);
        }
        info->AddItemTypeSteps(row.item_type, row.workflow, row.entry, row.terminal, row.resolve,
                               row.in_progress, row.defer);
    }
}

// ---- Records ----

std::unique_ptr<CClientDataItemForChart> MakeItem(const ItemRow& row) {
    auto item = std::make_unique<CClientDataItemForChart>();
    item->ID = row.id;
    item->ItemNumber = row.id;
    item->ProductID = row.product;
    item->ItemTypeID = row.item_type;
    item->WorkflowID = row.workflow;
    item->StepID = row.step;
    item->RecordCreationTimestamp = row.created;
    // A row that leaves modified at 0 gets its creation time, so an item never touched again needs
    // only one time. A row can thus not ask for a modification time of 0 unless created is 0 too.
    item->RecordLastModTimestamp = row.modified != 0 ? row.modified : row.created;
    item->DueDate = row.due;
    item->EstimatedHours = row.hours;
    item->ItemActive = row.active;
    item->ProductReleaseID = row.release;
    item->TargetProductReleaseID = row.target;
    return item;
}

void AddItems(CChartDataManager& manager, const std::vector<ItemRow>& items) {
    for (const ItemRow& row : items) {
        std::unique_ptr<CClientDataItemForChart> item = MakeItem(row);
        // The pointer is released only after the insertion has succeeded. If it fails, the ASSERT
        // returns from here and the unique_ptr still frees the item.
        ASSERT_TRUE(manager.GetItems().SetAtPointer(item->ID, item.get()));
        item.release();
    }
}

std::unique_ptr<CClientDataWorkflowHistory> MakeHistory(const HistoryRow& row) {
    auto record = std::make_unique<CClientDataWorkflowHistory>();
    record->RecordCreationTimestamp = row.at;
    record->ItemID = row.item;
    record->ProductID = row.product;
    record->ItemTypeID = row.item_type;
    record->TargetStepID = row.target_step;
    return record;
}

// Records are appended in row order and not sorted by time, so the order of the rows is the order
// the manager sees.
void AddHistory(CChartDataManager& manager, const std::vector<HistoryRow>& records) {
    for (const HistoryRow& row : records) {
        ASSERT_TRUE(manager.GetWorkflowHistory().AddTail(MakeHistory(row).release()));
    }
}

// Edits reuse the history row, but its target_step and item_type are ignored here.
void AddEdits(CChartDataManager& manager, const std::vector<HistoryRow>& records) {
    for (const HistoryRow& row : records) {
        auto* record = new CClientDataItemEditHistory;
        record->RecordCreationTimestamp = row.at;
        record->ItemID = row.item;
        record->ProductID = row.product;
        ASSERT_TRUE(manager.GetEditHistory().AddTail(record));
    }
}

// ---- Series as tables ----

bool operator==(const Bin& a, const Bin& b) {
    // The tolerance absorbs floating-point noise only: 33.33 and 33.3333 still count as different.
    // Labels and counts must match exactly.
    auto near = [](double x, double y) { return std::fabs(x - y) < 1e-9; };
    return a.label == b.label && a.count == b.count && near(a.value, b.value) &&
           near(a.percentage, b.percentage) && near(a.line, b.line);
}

// googletest finds this overload by its name and argument type and uses it to show bins in failure
// messages.
void PrintTo(const Bin& bin, std::ostream* out) {
    *out << "{\"" << bin.label << "\", count " << bin.count << ", value " << bin.value
         << ", percentage " << bin.percentage << ", line " << bin.line << "}";
}

std::string Text(const CBrixString& text) {
    // The conversion changes the string it is called on, so it works on a copy and leaves the
    // caller's text alone.
    CBrixString copy(text);
    copy.MakeAnsi(false);
    const char* ansi = copy.GetAnsi();
    // Building a std::string from a null pointer is undefined, so null becomes an empty text.
    return ansi != nullptr ? ansi : "";
}

std::vector<Bin> BinsOf(CChartDataSeriesEntry* series) {
    std::vector<Bin> bins;
    // A missing series gives an empty table, so a test fails on the comparison instead of
    // crashing.
    if (series != nullptr) {
        series->ForEachBin([&](CChartDataHistogramEntry& bin) {
            bins.push_back({Text(bin.label), bin.count, bin.value, bin.percentage, bin.line_value});
        });
    }
    return bins;
}

std::vector<std::string> BinStarts(CChartDataSeriesEntry* series) {
    std::vector<std::string> starts;
    if (series != nullptr) {
        series->ForEachBin([&](CChartDataHistogramEntry& bin) {
            starts.push_back(Text(FormatFileTimeIso(bin.bin_date, true, false)));
        });
    }
    return starts;
}

std::vector<std::string> SeriesLabels(CChartDataManager& manager) {
    std::vector<std::string> labels;
    CBrixOptimizedMap& series = manager.GetSeriesMap();
    for (void* v = series.GetFirst(); v != nullptr; v = series.GetNext()) {
        labels.push_back(Text(static_cast<CChartDataSeriesEntry*>(v)->label));
    }
    // The walk used the cursor of the manager's own map, so it is reset before anyone else walks
    // the series.
    series.ResetCursor();
    return labels;
}

// ---- Fixtures ----

void ChartTableTest::SetUp() {
    GuiTest::SetUp();
    // The zone must be set before Local is called below, because the same clock time is a
    // different instant elsewhere: 12:00 on this day in Berlin is 11:00 UTC.
    zone_.emplace("Europe/Berlin");
    SetNow(Local(2026, 3, 10, 12));
    manager.SetHost(&host);
}

void ChartTableTest::TearDown() {
    zone_.reset();
    GuiTest::TearDown();
}

void ChartServerTest::SetUp() {
    GuiTest::SetUp();
    zone_.emplace("Europe/Berlin");
    SetNow(Local(2026, 3, 10, 12));
    ASSERT_TRUE(server.Start());
    // The answer to request 27 has to be in place before the client connects further down, as the
    // logon waits for it.
    server.SetReply(27, {29, ScriptedBody().I32(0).I64(7).Texts({"Dana"})});
    client.SetServerHost(CBrixString("127.0.0.1"));
    // The port is read from the running server, so this must come after Start.
    client.SetServerPort(server.GetPort());
    client.GetContextManager()->SetReplyWaitTimes(20, 3000);
    ASSERT_EQ(client.ConnectToServer(CBrixString("dana"), CBrixString("secret")), 0);
    // Dropping the logon's requests lets a test compare the complete list of types sent, such as
    // one 183 followed by four 270s, without allowing for the logon.
    server.ClearRequests();
    server.ClearReplies();
    host.connection = &client;
    manager.SetHost(&host);
}

void ChartServerTest::TearDown() {
    // The client leaves while the server is still running, and only then is the server stopped.
    client.Disconnect();
    server.Stop();
    zone_.reset();
    GuiTest::TearDown();
}

namespace {

template <class Layout>
SentQuery ReadQuery(const ScriptedRequest& request, const Layout& layout) {
    CClientDataItemFilter filter;
    // After the reset, a field that the given layout does not carry holds its reset value and not
    // leftover data.
    filter.Reset();
    // EXPECT is used because ASSERT needs a function returning void, and this one returns the
    // query.
    EXPECT_GE(ReadBody(request.body.data(), request.body.data() + request.body.size(), layout,
                       filter),
              0);
    // The values are matched to SentQuery by position. The first five are all 64-bit integers, so
    // swapping two of them would compile without complaint.
    SentQuery query{filter.GetProductID(), filter.GetReleaseID(),
                                     filter.GetTargetReleaseID(), filter.WorkflowID,
                                     filter.SprintDefID, {}};
    for (int64_t* id = filter.GetFirstStepID(); id != nullptr; id = filter.GetNextStepID()) {
        query.steps.push_back(*id);
    }
    filter.EndStepIDs();
    return query;
}

}  // namespace

void PrintTo(const SentQuery& q, std::ostream* out) {
    *out << "{product " << q.product << ", release " << q.release << ", target " << q.target
         << ", workflow " << q.workflow << ", sprint " << q.sprint << ", steps";
    for (int64_t step : q.steps) *out << " " << step;
    *out << "}";
}

namespace {

// The queries of one type in the order sent, read with their layout.
template <class Layout>
std::vector<SentQuery> ReadQueries(ScriptedServer& server, int32_t type, const Layout& layout) {
    std::vector<SentQuery> queries;
    for (const ScriptedRequest& request : server.Requests()) {
        if (request.type == type) {
            queries.push_back(ReadQuery(request, layout));
        }
    }
    return queries;
}

}  // namespace

std::vector<SentQuery> ChartServerTest::SentChartQueries() {
    return ReadQueries(server, 183, kChartQueryRequest);
}

std::vector<SentQuery> ChartServerTest::SentHistoryQueries() {
    // Only type 268 is read here. The 266 requests, which name items and steps, have a different
    // layout and are not included.
    return ReadQueries(server, 268, kWorkflowHistoryQueryRequest);
}

// Keeps every request whatever its type, so a comparison also catches queries that were not
// expected.
std::vector<int32_t> ChartServerTest::SentTypes() {
    std::vector<int32_t> types;
    for (const ScriptedRequest& request : server.Requests()) {
        types.push_back(request.type);
    }
    return types;
}

namespace {

template <class Layout, class Record>
void AppendEntry(ScriptedBody& body, const Layout& layout, Record& record) {
    // The entry is measured first so that the buffer has exactly the size the layout needs. A
    // failed check returns before anything is added to the body.
    const int32_t length = MeasureBody(layout, record);
    ASSERT_GT(length, 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    ASSERT_TRUE(WriteBody(bytes.data(), bytes.data() + bytes.size(), layout, record));
    body.Bytes(bytes);
}

}  // namespace

ScriptedReply ItemsReply(const std::vector<ItemRow>& items) {
    ScriptedBody body;
    // A status of 0 and the number of entries come first, and the count must equal the entries
    // appended below. Six rows give 0, 6 and then six entries.
    body.I32(0).I32(static_cast<int32_t>(items.size()));
    for (const ItemRow& row : items) {
        std::unique_ptr<CClientDataItemForChart> item = MakeItem(row);
        AppendEntry(body, kChartItemEntry, *item);
    }
    return {184, body};
}

// The reply type is a parameter because two queries share this entry layout: 266 is answered with
// 267, and 270 with 271.
ScriptedReply HistoryReply(int32_t reply_type, const std::vector<HistoryRow>& records) {
    ScriptedBody body;
    body.I32(0).I32(static_cast<int32_t>(records.size()));
    for (const HistoryRow& row : records) {
        std::unique_ptr<CClientDataWorkflowHistory> record = MakeHistory(row);
        AppendEntry(body, kWorkflowHistoryEntry, *record);
    }
    return {reply_type, body};
}

ScriptedReply TreeReply(const std::vector<int64_t>& release_ids) {
    ScriptedBody body;
    body.I32(0).I32(static_cast<int32_t>(release_ids.size()));
    for (int64_t id : release_ids) {
        CClientDataProductDefinitionTreeEntry entry;
        entry.ReleaseID = id;
        // The offset keeps the entry's own ID apart from its release: release 30 gets entry 1030,
        // so mixing up the two shows in a test.
        entry.ID = id + 1000;
        AppendEntry(body, kDefinitionTreeEntry, entry);
    }
    return {168, body};
}

ScriptedReply StepInfoReply(const std::vector<StepRow>& rows) {
    ScriptedBody body;
    body.I32(0).I32(static_cast<int32_t>(rows.size()));
    for (const StepRow& row : rows) {
        CClientDataWorkflowProductItemTypeStepInfo info;
        info.ProductID = row.product;
        info.ItemTypeID = row.item_type;
        info.WorkflowID = row.workflow;
        info.EntryStepID = row.entry;
        info.TerminalStepID = row.terminal;
        info.ResolveStepID = row.resolve;
        info.InProgressStepID = row.in_progress;
        info.DeferStepID = row.defer;
        AppendEntry(body, kStepInfoEntry, info);
    }
    return {208, body};
}

ScriptedReply SprintsReply(const std::vector<SprintRow>& sprints) {
    ScriptedBody body;
    // This reply opens differently from the other lists: a byte that is 1 if there are sprints and
    // 0 if not, then zero filler, and only then the count.
    body.U8(sprints.empty() ? 0 : 1).Zero(1).I32(static_cast<int32_t>(sprints.size()));
    for (const SprintRow& row : sprints) {
        CClientDataSprintDefinition sprint;
        sprint.ID = row.id;
        sprint.Name = row.name;
        sprint.StartTime = row.start;
        sprint.EndTime = row.end;
        sprint.ProductID = row.product;
        AppendEntry(body, kSprintEntry, sprint);
    }
    return {297, body};
}

// The count is 0 and no entries follow, so a reader that went past the status would find an empty
// list.
ScriptedReply FailedReply(int32_t reply_type, int32_t status) {
    return {reply_type, ScriptedBody().I32(status).I32(0)};
}
