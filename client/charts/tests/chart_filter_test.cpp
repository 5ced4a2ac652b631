// The chart filter header: its groups and rows per chart kind, how rows
// follow one another, what reaches the server, and definitions loaded back.

#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>

#include "client/charts/tests/chart_filter_fixture.h"
#include "client/items/cache_filter_names.h"
#include "client/resources/filter_header_resource_ids.h"
#include "client_protocol/client_item_layouts.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/pdf/pdf_utilities.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "platform/ui/text.h"

namespace {

using Group = std::pair<std::string, int32_t>;

// Titles paired with widths in header order, so one comparison catches a missing, extra, misplaced
// or resized group.
std::vector<Group> Groups(CChartFilterControl& filter) {
    std::vector<Group> groups;
    for (int32_t i = 0; i < filter.GetGroupCount(); ++i) {
        const CViewHeaderPanelGroup* group = filter.GetGroupAt(i);
        groups.emplace_back(Text(group->GetTitle()), group->GetWidth());
    }
    return groups;
}

// The rectangle belongs to the header's group and lasts no longer than that header. An unknown
// title fails the test but still yields an empty rectangle, so the caller can run on.
const ui::Rect& GroupRect(CChartFilterControl& filter, const char* title) {
    for (int32_t i = 0; i < filter.GetGroupCount(); ++i) {
        if (Text(filter.GetGroupAt(i)->GetTitle()) == title) return filter.GetGroupAt(i)->GetRect();
    }
    static const ui::Rect none{};
    ADD_FAILURE() << "no group " << title;
    return none;
}

// Where a row's control may start: past the table's caption column and
// clear of its caption as drawn (12 pixels into the group) in the header's
// font, which the table's widths do not fit in every font.
void ExpectClearOfCaption(CChartFilterControl& filter, ChartFilterRow row, const ui::Rect& group,
                          const ui::Rect& control, int32_t least_column) {
    const ui::Font font = filter.GetFont().IsNull() ? ui::GetDialogFont() : filter.GetFont();
    const int32_t caption_right = group.left + 12 + font.GetTextWidth(ui::ToQString(filter.CaptionOf(row)));
    EXPECT_GE(control.left, caption_right + 4) << Text(filter.CaptionOf(row)) << " runs into its control";
    // The least column counts from the group's edge plus the 12 pixel margin: with 68 for the item
    // number row, the control starts at least 80 pixels into the group.
    EXPECT_GE(control.left, group.left + least_column + 12);
}

// Kind 12 has the groups of kind 0 without User, and of these four kinds only 19 starts with a
// daily interval.
TEST_F(ChartFilterTest, EachKindHasTheGroupsOfItsRows) {
    struct Case {
        int32_t kind;
        std::vector<Group> groups;
        int32_t interval;
    };
    const Case cases[] = {
        {0,
         {{"Item Number/Date Range", 335}, {"Item Attribute", 250}, {"Product", 250}, {"User", 240},
          {"Workflow/Display", 220}},
         kChartWeek},
        {12,
         {{"Item Number/Date Range", 335}, {"Item Attribute", 250}, {"Product", 250},
          {"Workflow/Display", 220}},
         kChartWeek},
        {17, {{"Sprint", 270}}, kChartWeek},
        {19, {{"Sprint", 270}, {"Workflow/Display", 220}}, kChartDay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CChartFilterControl& filter = MakeHeader(c.kind);
        EXPECT_EQ(Groups(filter), c.groups);
        EXPECT_EQ(filter.GetDisplayInterval(), c.interval);
    }
}

TEST_F(ChartFilterTest, NewItemsPlacesEveryRowAndItsToggle) {
    CChartFilterControl& filter = MakeHeader(0);
    // A reference into this header's group, valid until the next MakeHeader.
    const ui::Rect& dates = GroupRect(filter, "Item Number/Date Range");
    // All three rows: the compact triple, each row's control past its own
    // caption, reaching the group's right margin.
    const ui::Rect number = RectOf(filter.GetItemNumberField());
    ExpectClearOfCaption(filter, kFilterItemNumberRow, dates, number, 68);
    // The three rows lie 25 pixels apart, with tops at 12, 37 and 62 below the group's top.
    EXPECT_EQ(number.top, dates.top + 12);
    EXPECT_EQ(number.right, dates.right - 12);
    const ui::Rect created = RectOf(filter.GetCreatedRange());
    ExpectClearOfCaption(filter, kFilterCreatedDateRow, dates, created, 48);
    // The shorter caption lets the created range start further left than the number field, which
    // would fail if the three rows shared a column.
    EXPECT_LT(created.left, number.left) << "the compact rows keep columns of their own";
    EXPECT_EQ(created.top, dates.top + 37);
    EXPECT_EQ(RectOf(filter.GetModifiedRange()).top, dates.top + 62);

    struct Row {
        ui::Window* control;
        ChartFilterRow row;
        const char* group;
        // Width in pixels of the table's caption column; the control starts at least 12 pixels
        // beyond it.
        int32_t caption;
        int32_t line;
    };
    const Row rows[] = {
        {&filter.GetItemTypeList(), kFilterItemTypeRow, "Item Attribute", 72, 0},
        {&filter.GetPriorityList(), kFilterItemPriorityRow, "Item Attribute", 72, 1},
        {&filter.GetCategoryList(), kFilterItemCategoryRow, "Item Attribute", 72, 2},
        {&filter.GetProductSelector(), kFilterProductRow, "Product", 88, 0},
        {&filter.GetReleaseSelector(), kFilterProductReleaseRow, "Product", 88, 1},
        {&filter.GetTargetReleaseSelector(), kFilterTargetReleaseRow, "Product", 88, 2},
        {&filter.GetCreatedBySelector(), kFilterCreatedByRow, "User", 73, 0},
        {&filter.GetAssignedToSelector(), kFilterAssignedToRow, "User", 73, 1},
        {&filter.GetResolvedBySelector(), kFilterResolvedByRow, "User", 73, 2},
        {&filter.GetStepSelector(), kFilterStepRow, "Workflow/Display", 80, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control->GetDlgCtrlID());
        const ui::Rect& group = GroupRect(filter, row.group);
        const ui::Rect control = RectOf(*row.control);
        ExpectClearOfCaption(filter, row.row, group, control, row.caption);
        // A group's rows start in one column.
        EXPECT_EQ(control.left, RectOf(*rows[&row - rows - row.line].control).left);
        EXPECT_EQ(control.top, group.top + 12 + 25 * row.line);
        // The toggle took 20 pixels of the row's width.
        EXPECT_EQ(control.right, group.right - 12 - 20);
        CChartFilterNegateControl* toggle = filter.FindToggleOf(row.control->GetDlgCtrlID());
        ASSERT_NE(toggle, nullptr);
        const ui::Rect at = RectOf(*toggle);
        // The toggle sits at the right end of the 20 pixels it took: it starts 4 pixels after the
        // control and, being 16 wide, ends on the group's 12 pixel margin.
        EXPECT_EQ(at.left, control.right + 20 - 16);
        EXPECT_EQ(at.top, control.top + 2);
        EXPECT_EQ(at.Width(), 16);
        // Nothing chosen yet: hidden.
        EXPECT_FALSE(toggle->IsWindowVisible());
    }
    // Captions vary with the kind: the same two rows read "Date:" for kind 12 and "User:" for kind
    // 14.
    EXPECT_EQ(Text(filter.CaptionOf(kFilterCreatedDateRow)), "Created:");
    EXPECT_EQ(Text(filter.CaptionOf(kFilterCreatedByRow)), "Created By:");
}

TEST_F(ChartFilterTest, KindsWithFewerRowsPlaceThemWithTheirCaptions) {
    CChartFilterControl& activity = MakeHeader(12);
    const ui::Rect& product = GroupRect(activity, "Product");
    // Alone in its group, the product row needs a caption column of only 50, against 88 when the
    // two release rows stand below it.
    const ui::Rect alone = RectOf(activity.GetProductSelector());
    ExpectClearOfCaption(activity, kFilterProductRow, product, alone, 50);
    EXPECT_EQ(alone.right, product.right - 12 - 20);  // beside its toggle
    // Selectors of rows that are switched off still exist and can be asked for; they are just not
    // visible.
    EXPECT_FALSE(activity.GetReleaseSelector().IsWindowVisible());
    EXPECT_FALSE(activity.GetCreatedBySelector().IsWindowVisible());
    EXPECT_EQ(Text(activity.CaptionOf(kFilterCreatedDateRow)), "Date:");
    // One date row: the plain caption column, row 1.
    const ui::Rect& dates = GroupRect(activity, "Item Number/Date Range");
    ExpectClearOfCaption(activity, kFilterCreatedDateRow, dates, RectOf(activity.GetCreatedRange()), 48);
    // With the modified and number rows gone, the created range moves up from 37 to 12 pixels
    // below the top.
    EXPECT_EQ(RectOf(activity.GetCreatedRange()).top, dates.top + 12);

    CChartFilterControl& sprint = MakeHeader(17);
    const ui::Rect& group = GroupRect(sprint, "Sprint");
    const ui::Rect control = RectOf(sprint.GetSprintSelector());
    ExpectClearOfCaption(sprint, kFilterSprintRow, group, control, 40);
    // The sprint row gives up no 20 pixels for a toggle, so its selector reaches the group's
    // margin.
    EXPECT_EQ(control.right, group.right - 12);
    EXPECT_TRUE(sprint.GetSprintSelector().IsWindowVisible());
    EXPECT_FALSE(sprint.GetStepSelector().IsWindowVisible());
}

TEST_F(ChartFilterTest, ReleaseSelectorsFollowOneProductThatIsNotNegated) {
    CChartFilterControl& filter = MakeHeader(0);
    CChartFilterProductReleaseFilterControl& release = filter.GetReleaseSelector();
    CChartFilterProductReleaseFilterControl& target = filter.GetTargetReleaseSelector();
    auto usable = [&] { return release.IsWindowEnabled() && target.IsWindowEnabled(); };
    // Not simply the opposite of usable: both selectors must be disabled and also hold no
    // selection, so a disabled selector that kept its releases fails.
    auto unusable = [&] {
        return !release.IsWindowEnabled() && !target.IsWindowEnabled() &&
               release.GetSelectedIds().empty() && target.GetSelectedIds().empty();
    };
    // No product is chosen yet, so there is nothing whose releases could be offered.
    EXPECT_TRUE(unusable());

    ChooseProducts({1});
    EXPECT_TRUE(usable());
    EXPECT_EQ(release.GetProductScope(), std::vector<int64_t>{1});
    // Added without OnSelectionChanged, so the host is not told; the selections are there to be
    // lost in the next step.
    release.AddSelectedId(10);
    target.AddSelectedId(11);
    // Two products give no single one to take releases from: both selectors go disabled and drop
    // 10 and 11.
    ChooseProducts({1, 2});
    EXPECT_TRUE(unusable());
    ChooseProducts({2});
    EXPECT_TRUE(usable());
    // Release 10 belonged to product 1 and must not come back under product 2.
    EXPECT_TRUE(release.GetSelectedIds().empty());
    EXPECT_EQ(release.GetProductScope(), std::vector<int64_t>{2});
    // One change for each of the three ChooseProducts calls above.
    EXPECT_EQ(host.changes, 3);
    EXPECT_TRUE(filter.IsFilterChanged());

    // The product toggle does the same, and undoing it gives them back.
    release.AddSelectedId(20);
    release.OnSelectionChanged();
    CChartFilterNegateControl* release_toggle = filter.FindToggleOf(kControlProductRelease);
    EXPECT_TRUE(release_toggle->IsWindowVisible());
    ClickToggle(kControlProduct);
    EXPECT_TRUE(filter.FindToggleOf(kControlProduct)->IsNotEqual());
    // "Not product 2" may be several products, so the release rows are emptied and disabled as
    // they were for two chosen products.
    EXPECT_TRUE(unusable());
    // With its selection gone, the release row loses its toggle as well.
    EXPECT_FALSE(release_toggle->IsWindowVisible());
    ClickToggle(kControlProduct);
    EXPECT_TRUE(usable());
    EXPECT_EQ(release.GetProductScope(), std::vector<int64_t>{2});
}

TEST_F(ChartFilterTest, ToggleShowsOnlyWhileItsRowHasAChoice) {
    CChartFilterControl& filter = MakeHeader(0);
    CChartFilterNegateControl* toggle = filter.FindToggleOf(kControlItemType);
    // Entry 0 is the blank one, so index 2 is a real item type.
    ChooseEntry(filter.GetItemTypeList(), 2);
    EXPECT_TRUE(toggle->IsWindowVisible());
    ClickToggle(kControlItemType);
    EXPECT_TRUE(toggle->IsNotEqual());
    // Back on the blank entry: the toggle goes and takes its negation along.
    ChooseEntry(filter.GetItemTypeList(), 0);
    EXPECT_FALSE(toggle->IsWindowVisible());
    EXPECT_FALSE(toggle->IsNotEqual());
    // The record must agree with what is on screen: -1 for no item type, and no negation left over
    // from the hidden toggle.
    CClientDataItemFilter record;
    ASSERT_TRUE(filter.ToItemFilter(record));
    EXPECT_EQ(record.ItemTypeID, -1);
    EXPECT_EQ(record.NegateItemType, 0);

    // A product kind that requires one product offers no product toggle.
    CChartFilterControl& velocity = MakeHeader(18);
    // ChooseProducts works on the stored header, which is now that of kind 18; filter and toggle
    // belonged to the one just replaced.
    ChooseProducts({1});
    EXPECT_FALSE(velocity.FindToggleOf(kControlProduct)->IsWindowVisible());
    EXPECT_TRUE(velocity.AreRequirementsMet());
}

// Tab walks the header as it reads, the date ranges and the shown toggles
// included; Space on a toggle negates its criterion as a click does.
TEST_F(ChartFilterTest, TabWalksTheHeaderInReadingOrderAndSpaceNegates) {
    CChartFilterControl& filter = MakeHeader(0);
    // The two choices bring up the toggles of their rows, and the single product also enables both
    // release selectors, so all of these become tab stops.
    ChooseEntry(filter.GetItemTypeList(), 2);
    ChooseProducts({1});
    CChartFilterNegateControl* type_toggle = filter.FindToggleOf(kControlItemType);
    ASSERT_TRUE(type_toggle->IsWindowVisible());
    // Keyboard focus needs an active window, so the test waits for that before it sets any.
    ASSERT_TRUE(WaitForActive(&host.window));
    // Toggles of rows without a choice, such as the priority's, are left out here: Tab has to pass
    // over them.
    const std::vector<ui::Window*> reading = {
        &filter.GetItemNumberField(),
        &filter.GetCreatedRange(),
        &filter.GetModifiedRange(),
        &filter.GetItemTypeList(),
        type_toggle,
        &filter.GetPriorityList(),
        &filter.GetCategoryList(),
        &filter.GetProductSelector(),
        filter.FindToggleOf(kControlProduct),
        &filter.GetReleaseSelector(),
        &filter.GetTargetReleaseSelector(),
        &filter.GetCreatedBySelector(),
        &filter.GetAssignedToSelector(),
        &filter.GetResolvedBySelector(),
    };
    filter.GetItemNumberField().SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return filter.GetItemNumberField().HasFocus(); }));
    std::vector<ui::Window*> trail = {&filter.GetItemNumberField()};
    // The first field has the focus already and starts the trail, so 14 stops take 13 presses.
    const std::vector<ui::Window*> pressed =
        FocusTrail(reading, static_cast<int>(reading.size()) - 1);
    trail.insert(trail.end(), pressed.begin(), pressed.end());
    EXPECT_EQ(trail, reading);

    type_toggle->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return type_toggle->HasFocus(); }));
    Key(Qt::Key_Space);
    ASSERT_TRUE(WaitUntil([&] { return type_toggle->IsNotEqual(); }));
    // Reading the record shows that the key changed the criterion itself and not just the toggle's
    // look.
    CClientDataItemFilter record;
    ASSERT_TRUE(filter.ToItemFilter(record));
    EXPECT_EQ(record.NegateItemType, 1);
}

TEST_F(ChartFilterTest, RequirementsOfTheKindGateTheUpdate) {
    struct Case {
        int32_t kind;
        bool met_at_start;
        bool single_product;
    };
    // Kinds 4, 10 and 17 start with a requirement open, while 0 and 14 can be drawn at once; only
    // kind 10 limits its product dialog to a single choice.
    const Case cases[] = {{0, true, false}, {4, false, false}, {10, false, true},
                          {14, true, false}, {17, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CChartFilterControl& filter = MakeHeader(c.kind);
        EXPECT_EQ(filter.AreRequirementsMet(), c.met_at_start);
        EXPECT_EQ(filter.GetProductSelector().GetDialogOption(), c.single_product);
    }
    // Items Modified by User starts with the logged-in user.
    EXPECT_EQ(MakeHeader(14).GetCreatedBySelector().GetSelectedUser(), kUserId);
    // MakeHeader's result was not kept above, so the caption is read through the stored header.
    EXPECT_EQ(Text(header->CaptionOf(kFilterCreatedByRow)), "User:");
    // Percentage Complete by Date wants a product and a target release.
    CChartFilterControl& roadmap = MakeHeader(10);
    ChooseProducts({1});
    // The product meets only half of the requirement. It does enable the target release selector,
    // which the next step fills with one of that product's releases.
    EXPECT_FALSE(roadmap.AreRequirementsMet());
    roadmap.GetTargetReleaseSelector().AddSelectedId(10);
    roadmap.GetTargetReleaseSelector().OnSelectionChanged();
    EXPECT_TRUE(roadmap.AreRequirementsMet());
    // This kind takes a single target release too, not just a single product.
    EXPECT_TRUE(roadmap.GetTargetReleaseSelector().GetDialogOption());
}

// What a chart query named, as the server read it.
struct Query {
    // In the IDs, -1 means that the query does not restrict that field.
    int64_t product;
    int64_t release;
    int64_t step;
    int64_t item_type;
    uint8_t negate_item_type;
    uint8_t negate_product;
    uint8_t negate_release;
    uint8_t negate_step;
    // Lets whole lists of queries be compared with EXPECT_EQ, order included.
    bool operator==(const Query&) const = default;
};

// GoogleTest finds this function by its name and uses it in failure messages. The flags are cast
// to int because a uint8_t would be printed as a character; a query negating just its item type
// ends in "negated 1000".
void PrintTo(const Query& q, std::ostream* out) {
    *out << "{product " << q.product << ", release " << q.release << ", step " << q.step
         << ", type " << q.item_type << ", negated " << int(q.negate_item_type) << int(q.negate_product)
         << int(q.negate_release) << int(q.negate_step) << "}";
}

Query ReadChartQuery(const ScriptedRequest& request) {
    CClientDataItemFilter filter;
    // Reset before decoding, so that no field is read without ever having been given a value.
    filter.Reset();
    // A negative result means the body did not decode. That fails the test, but the query is still
    // returned, so the comparison that follows reports as well.
    EXPECT_GE(ReadBody(request.body.data(), request.body.data() + request.body.size(),
                       kChartQueryRequest, filter),
              0);
    return {filter.GetProductID(),   filter.GetReleaseID(),     filter.GetStepID(),
            filter.ItemTypeID,       filter.NegateItemType,     filter.NegateProduct,
            filter.NegateProductRelease, filter.NegateStep};
}

// Adds a data manager to the fixture, fetching over the frame's logged-in connection. Request 183
// is answered with an empty item list, since these tests look at what was asked and not at what
// came back.
class ChartFilterQueryTest : public ChartFilterTest {
protected:
    void SetUp() override {
        ChartFilterTest::SetUp();
        chart_host.connection = &frame->GetConnection();
        manager.SetHost(&chart_host);
        server.SetReply(183, ItemsReply({}));
    }

    // Update Chart's part: the header into the manager, then the fetch when
    // the filter selects anything. The chart queries sent.
    std::vector<Query> Update() {
        // Requests and manager are both cleared, so a second Update in one test shows nothing of
        // the first.
        server.ClearRequests();
        manager.Reset();
        // When the header reports that its filter can match nothing, no fetch is made and the
        // returned list is empty.
        if (header->ApplyToDataManager(manager)) manager.FetchData(true);
        std::vector<Query> sent;
        for (const ScriptedRequest& request : server.Requests()) {
            // Requests of other types may be among those recorded; only the chart queries count
            // here.
            if (request.type == 183) sent.push_back(ReadChartQuery(request));
        }
        return sent;
    }

    TableHost chart_host;
    CChartDataManager manager;
};

TEST_F(ChartFilterQueryTest, NegatedProductsBecomeTheOthersWithoutTheFlag) {
    MakeHeader(0);
    // Of the cached products 1, 2 and 3, negating 1 leaves 2 and 3. Each gets a query of its own,
    // and the product flag stays 0 because the list is already a positive one.
    ChooseProducts({1});
    ClickToggle(kControlProduct);
    // -1 everywhere else: no release, step or item type.
    EXPECT_EQ(Update(), (std::vector<Query>{{2, -1, -1, -1, 0, 0, 0, 0}, {3, -1, -1, -1, 0, 0, 0, 0}}));

    // A negated item type stays a flag beside its id.
    ChooseEntry(header->GetItemTypeList(), 1);
    // An item type is not turned into the others: both queries carry type 1 with its flag at 1.
    ClickToggle(kControlItemType);
    EXPECT_EQ(Update(), (std::vector<Query>{{2, -1, -1, 1, 1, 0, 0, 0}, {3, -1, -1, 1, 1, 0, 0, 0}}));
}

TEST_F(ChartFilterQueryTest, NegatingEveryProductOrStepSendsNothing) {
    MakeHeader(0);
    // All cached products are negated, which leaves none to ask for. An empty list must not be
    // sent as "no restriction", or the chart would show every item.
    ChooseProducts({1, 2, 3});
    ClickToggle(kControlProduct);
    EXPECT_TRUE(Update().empty());
    // Counts requests of all types, so it is stricter than the empty list of chart queries.
    EXPECT_EQ(server.RequestCount(), 0u);

    // Takes the product criterion out again, so that only the steps decide what follows.
    ChooseProducts({});
    CChartFilterStepFilterControl& steps = header->GetStepSelector();
    // Steps 11 and 12 are all the cache holds, so negating both leaves nothing.
    steps.AddSelectedId(11);
    steps.AddSelectedId(12);
    steps.OnSelectionChanged();
    ClickToggle(kControlStep);
    EXPECT_TRUE(Update().empty());
    // One step left over is a positive list.
    steps.ClearSelection();
    steps.AddSelectedId(11);
    // The header is told only once step 11 is in, so it never sees the row empty and the toggle
    // keeps its negation from before. Not 11 leaves step 12, sent with the flag at 0.
    steps.OnSelectionChanged();
    EXPECT_EQ(Update(), (std::vector<Query>{{-1, -1, 12, -1, 0, 0, 0, 0}}));
}

TEST_F(ChartFilterQueryTest, NegatedReleasesBecomeTheProductsOtherReleases) {
    MakeHeader(0);
    // Exactly one product has to be chosen, as the release selector is disabled otherwise.
    ChooseProducts({1});
    CChartFilterProductReleaseFilterControl& release = header->GetReleaseSelector();
    release.AddSelectedId(10);
    release.OnSelectionChanged();
    ClickToggle(kControlProductRelease);
    // Release 11 only: 20 is another product's.
    EXPECT_EQ(Update(), (std::vector<Query>{{1, 11, -1, -1, 0, 0, 0, 0}}));
}

TEST_F(ChartFilterTest, WhileTheWorkflowsLoadTheHeaderIsNotRedrawnAndTheWaitCursorShows) {
    // Request 207 is held until the window was looked at during the wait.
    std::promise<void> looked;
    // The handler waits on this until the timer has looked. A shared future may be waited on
    // repeatedly, so another request 207 would be answered at once after the release.
    std::shared_future<void> released = looked.get_future().share();
    // Set in the server's handler and read by the timer. The handler blocks while the timer has to
    // go on firing, so the two run on different threads and the flag must be atomic.
    std::atomic<bool> asked{false};
    // The fixed replies from SetUp are removed so that request 207 reaches the handler.
    server.ClearReplies();
    server.SetHandler([&](const ScriptedRequest& request) {
        if (request.type != 207) return ScriptedReply{6, {}};
        asked = true;
        // The limit ends the wait if the timer never gets to look; the test then fails on the
        // missing sample instead of hanging.
        released.wait_for(std::chrono::seconds(10));
        return StepInfoReply({{.product = 1, .item_type = 1, .workflow = 5, .entry = 50, .terminal = 51,
                               .resolve = 52, .in_progress = 53, .defer = 54}});
    });
    // Both samples start at the values the test does not want, so a look that never happened
    // cannot pass for a good one.
    bool redraw_during = true;
    ui::CursorShape cursor_during = ui::CursorShape::Arrow;
    bool sampled = false;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Setting a promise twice throws, hence the look happens once only. MakeHeader stores the
        // header before it calls Create, so the pointer is set by the time the request goes out.
        if (sampled || !asked || header == nullptr) return;
        sampled = true;
        // Both values are read before the promise is set: after that the answer may arrive and the
        // header restore its redraw and cursor.
        redraw_during = header->IsRedrawEnabled();
        cursor_during = host.window.GetCursorShape();
        looked.set_value();
    });
    watcher.start();
    // The workflows are requested in here, and the timer can fire only because events are still
    // processed during the wait.
    CChartFilterControl& filter = MakeHeader(0);
    watcher.stop();
    ASSERT_TRUE(sampled) << "request 207 came and was answered";
    EXPECT_FALSE(redraw_during);
    EXPECT_EQ(cursor_during, ui::CursorShape::Wait);
    // After the answer both states must be back to normal, and the held reply must have been taken
    // in like any other.
    EXPECT_TRUE(filter.IsRedrawEnabled());
    EXPECT_EQ(host.window.GetCursorShape(), ui::CursorShape::Arrow);
    EXPECT_EQ(filter.GetWorkflowId(1, 1), 5);
}

TEST_F(ChartFilterTest, FailedWorkflowRequestLeavesEveryLookUpAtMinusOne) {
    // Replaces SetUp's reply before the header is made, because the header asks for the workflows
    // while it is being created.
    server.SetReply(207, FailedReply(208));
    CChartFilterControl& filter = MakeHeader(0);
    EXPECT_EQ(filter.FindWorkflowInfo(1), nullptr);
    // All six look-ups take a product and an item type, so one loop over member pointers covers
    // them.
    for (auto lookup : {&CChartFilter::GetWorkflowId, &CChartFilter::GetEntryStepId,
                        &CChartFilter::GetTerminalStepId, &CChartFilter::GetResolveStepId,
                        &CChartFilter::GetInProgressStepId, &CChartFilter::GetDeferStepId}) {
        EXPECT_EQ((filter.*lookup)(1, 1), -1);
    }
    // Answered, each role is the reply's.
    server.SetReply(207, StepInfoReply({{.product = 1, .item_type = 1, .workflow = 5, .entry = 50,
                                         .terminal = 51, .resolve = 52, .in_progress = 53,
                                         .defer = 54}}));
    // The same header asks again and recovers, so one failed request does not leave it without
    // workflows for good.
    ASSERT_TRUE(filter.LoadWorkflowInfo());
    // The reply gives each role a different number, so two roles mixed up would show.
    EXPECT_EQ(filter.GetWorkflowId(1, 1), 5);
    EXPECT_EQ(filter.GetEntryStepId(1, 1), 50);
    EXPECT_EQ(filter.GetTerminalStepId(1, 1), 51);
    EXPECT_EQ(filter.GetResolveStepId(1, 1), 52);
    EXPECT_EQ(filter.GetInProgressStepId(1, 1), 53);
    EXPECT_EQ(filter.GetDeferStepId(1, 1), 54);
    // The reply's row holds only for its own pair: another item type or another product gets -1,
    // not the nearest match.
    EXPECT_EQ(filter.GetWorkflowId(1, 2), -1);
    EXPECT_EQ(filter.GetWorkflowId(2, 1), -1);
}

const auto Ids = &CChartDataManager::ListIds;

void AddIds(CBrixOptimizedMap& map, std::initializer_list<int64_t> ids) {
    for (int64_t id : ids) {
        // Each entry gets its own allocated copy of the ID, stored under that same ID and handed
        // to the map by pointer.
        auto* value = static_cast<int64_t*>(malloc(sizeof(int64_t)));
        *value = id;
        map.SetAtPointer(id, value);
    }
}

TEST_F(ChartFilterQueryTest, DefinitionLoadedComesBackFieldForField) {
    CChartFilterControl& filter = MakeHeader(0);
    CClientDataDashboardChartDef definition;
    definition.CreationTimeActive = 1;
    definition.CreationRangeType = 0;
    // Start and end differ, so a swap of the two would be noticed.
    definition.CreationStartTime = 134000000000000000LL;
    definition.CreationEndTime = 134100000000000000LL;
    definition.ItemTypeID = 2;
    definition.ItemPriorityID = 1;
    definition.ItemCategoryID = 1;
    definition.CreationUserID = 8;
    definition.AssignedUserID = kUserId;
    // Left without a choice on purpose: -1 has to come back as -1 and not as some user.
    definition.ResolutionUserID = -1;
    definition.SprintDefID = 4;
    definition.ItemNumber = CBrixString("1-5,7");
    definition.DisplayInterval = kChartMonth;
    definition.TrendLine = 1;
    // Three rows are negated and the product is not, so a flag that lands on the wrong row is
    // caught in either direction.
    definition.NegateItemType = 1;
    definition.NegateAssignedUser = 1;
    definition.NegateStep = 1;
    // A single product that is not negated, because the release selectors keep a selection only
    // then; 11 and 10 are both releases of product 1.
    AddIds(definition.ProductIDs, {1});
    AddIds(definition.StepIDs, {12});
    AddIds(definition.ChartReleaseIDs, {11});
    AddIds(definition.ChartTargetReleaseIDs, {10});
    ASSERT_TRUE(filter.LoadFromChartDef(definition));

    // This call keeps a negated list as it was chosen: step 12 comes back with its flag at 1,
    // where a chart query would name the other step with the flag at 0. Given the manager, it also
    // fills the two release lists, which are read from there below.
    ASSERT_TRUE(filter.ToItemFilter(manager));
    CClientDataItemFilter& back = manager.GetFilter();
    // Brings fields of different widths to one type, so that a single loop compares them and a
    // failure gives the field's name.
    struct Field {
        const char* name;
        int64_t loaded;
        int64_t defined;
    };
    const Field fields[] = {
        {"created active", back.CreationTimeActive, definition.CreationTimeActive},
        {"created start", back.CreationStartTime, definition.CreationStartTime},
        {"created end", back.CreationEndTime, definition.CreationEndTime},
        {"modified active", back.ModifiedTimeActive, 0},
        {"item type", back.ItemTypeID, definition.ItemTypeID},
        {"priority", back.ItemPriorityID, definition.ItemPriorityID},
        {"category", back.ItemCategoryID, definition.ItemCategoryID},
        {"created by", back.CreationUserID, definition.CreationUserID},
        {"assigned to", back.AssignedUserID, definition.AssignedUserID},
        {"resolved by", back.ResolutionUserID, -1},
        {"sprint", back.SprintDefID, definition.SprintDefID},
        {"negate item type", back.NegateItemType, 1},
        {"negate assigned", back.NegateAssignedUser, 1},
        {"negate step", back.NegateStep, 1},
        {"negate product", back.NegateProduct, 0},
        {"interval", filter.GetDisplayInterval(), kChartMonth},
        {"trend line", filter.GetTrendLine(), 1},
    };
    for (const Field& field : fields) {
        EXPECT_EQ(field.loaded, field.defined) << field.name;
    }
    EXPECT_EQ(Text(back.ItemNumber), "1-5,7");
    EXPECT_EQ(Ids(back.ProductIDs), std::vector<int64_t>{1});
    EXPECT_EQ(Ids(back.StepIDs), std::vector<int64_t>{12});
    EXPECT_EQ(Ids(manager.GetReleaseIDs()), std::vector<int64_t>{11});
    EXPECT_EQ(Ids(manager.GetTargetReleaseIDs()), std::vector<int64_t>{10});
    // Loading a definition is not an edit by the user, so the header must not report a change.
    EXPECT_FALSE(filter.IsFilterChanged());
}

}  // namespace

namespace {

TEST_F(ChartFilterTest, PublishedSummaryShowsTheHeadersChoices) {
    CChartFilterControl& filter = MakeHeader(0);
    ChooseProducts({1});
    ChooseEntry(filter.GetItemTypeList(), 1);
    // Works only after the choice above, which makes the toggle visible.
    ClickToggle(kControlItemType);
    filter.GetCreatedBySelector().SetSelectedUser(8);

    const std::string path = folder_.filePath("summary.pdf").toStdString();
    CPDFInterface pdf;
    // Looks names up in the frame's caches, which is how the IDs 1 and 8 become the texts expected
    // below. It is declared before the utilities that point to it, and so outlives them.
    CCacheFilterNames names(*frame);
    CPDFUtilities utilities;
    utilities.SetNameLookup(&names);
    ASSERT_TRUE(pdf.OpenPDF(path.c_str()));
    // The order matters: the document is opened, then the page made and sized, and its content
    // started before anything is drawn on it.
    platform::PdfPage* page = pdf.CreatePage();
    ASSERT_TRUE(pdf.SetPageA4());
    platform::PdfContent* content = pdf.StartPageContent();
    ASSERT_NE(content, nullptr);
    double y = 800;
    ASSERT_TRUE(utilities.WriteChartFilterSummary(&filter, &pdf, content, y));
    // The page has to be written and the document closed before the file is complete enough to be
    // read back.
    ASSERT_TRUE(pdf.WritePage(page));
    ASSERT_TRUE(pdf.ClosePDF());

    const std::string text = pdf_readers::ReadText(path);
    // One line for each kind of choice: a product by name, a negated item type, a user, and the
    // weekly interval that kind 0 starts with, which the test never set.
    for (const char* line : {"Product: P1", "(Not) Bug", "Fox Mulder", "Week"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
}

}  // namespace
