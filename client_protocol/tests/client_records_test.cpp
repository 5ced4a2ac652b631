/*
 * Exercises the client data records on their own, without a server: starting values, setters
 * called through the base class, assignment, comparison, text search and the item filter's id sets
 * and date ranges. The tests share one fixture that replaces the time source, so time fields
 * filled from the clock can be compared exactly with kNow. Tests build their records locally and
 * hand over heap-allocated children without deleting them, so the records' ownership of those
 * children is exercised too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/time/file_time.h"

namespace {

constexpr int64_t kNow = 133'500'000'000'000'000;
int64_t FixedNow() {
    return kNow;
}

// Pins "now" for the records' times.
class ClientRecords : public ::testing::Test {
protected:
    // The source is replaced before the test body runs, so records built inside a body see kNow. A
    // record made as a fixture member would be constructed before this call. TearDown takes
    // FixedNow out again so that it does not leak into other tests of the same program.
    void SetUp() override { SetFileTimeSource(FixedNow); }
    void TearDown() override { SetFileTimeSource(nullptr); }
};

TEST_F(ClientRecords, FreshRecordsHoldTheirStartingValues) {
    CClientDataProduct product;
    EXPECT_EQ(product.KindCode, kClientDataProduct);
    EXPECT_EQ(product.ID, -1);
    EXPECT_EQ(product.AccessLevel, 3);
    EXPECT_EQ(product.ProductActive, 1);
    EXPECT_EQ(product.RecordCreationTimestamp, kNow);

    CClientDataProductRelease release;
    EXPECT_EQ(release.KindCode, kClientDataProductRelease);
    EXPECT_EQ(release.Active, 1);
    // The result tells whether there was anything to delete: false for the fresh, empty list, true
    // once a definition has been added. The list is empty afterwards but can still be filled
    // again.
    EXPECT_FALSE(release.DeleteChildEntries());
    release.ChildDefinitions.AddTail(new CClientDataProductDefinition);
    EXPECT_TRUE(release.DeleteChildEntries());
    EXPECT_EQ(release.ChildDefinitions.GetCount(), 0);
    release.ChildDefinitions.AddTail(new CClientDataProductDefinition);  // freed by the record

    CClientDataItem item;
    EXPECT_EQ(item.KindCode, kClientDataItem);
    EXPECT_EQ(item.ItemActive, 1);
    EXPECT_EQ(item.ItemNumber, 0);
    EXPECT_EQ(item.ProductID, -1);
    EXPECT_EQ(item.SprintDefID, -1);
    EXPECT_EQ(item.DueDate, kNow);

    // This kind of record carries 0 as its KindCode, unlike the others checked here, which carry a
    // constant of their own.
    EXPECT_EQ(CClientDataWorkflowProductItemTypeStepInfo().KindCode, 0);
    EXPECT_EQ(CClientDataItemCategory().KindCode, kClientDataItemCategory);
    EXPECT_EQ(CClientDataConversationDocumentSearchResults().KindCode,
              kClientDataConversationDocumentSearchResults);
    EXPECT_EQ(CClientDataDashboardChartDef().KindCode, kClientDataDashboardChartDef);
    EXPECT_EQ(CClientDataNotificationDefinition().UserDefinedWatchType, 1);
    EXPECT_EQ(CClientDataDashboardChartDef().DisplayInterval, 1);
}

// The setters are called through CClientDataBase, which shows that the call reaches the derived
// record's own Name and Description. A user record has FullName instead, and SetName leaves that
// empty rather than failing.
TEST_F(ClientRecords, SharedSettersReachOnlyRecordsWithNameAndDescription) {
    CClientDataProduct product;
    CClientDataBase& base = product;
    base.SetName("Korvane");
    base.SetDescription("tracker");
    EXPECT_TRUE(product.Name == "Korvane");
    EXPECT_TRUE(product.Description == "tracker");

    CClientDataWorkflowStep step;
    static_cast<CClientDataBase&>(step).SetName("Open");
    EXPECT_TRUE(step.Name == "Open");

    CClientDataUser user;
    static_cast<CClientDataBase&>(user).SetName("ignored");
    EXPECT_TRUE(user.FullName.IsEmpty());
}

TEST_F(ClientRecords, CommentTargetUsersRefuseNone) {
    CClientDataComment comment;
    // -1 stands for "no user" and is refused without touching the list.
    EXPECT_FALSE(comment.AddTargetUserID(-1));
    EXPECT_EQ(comment.TargetUsers.GetCount(), 0);
    EXPECT_TRUE(comment.AddTargetUserID(7));
    // List values are untyped pointers to 64-bit ids, so they must be cast before they are read.
    EXPECT_EQ(*static_cast<int64_t*>(comment.TargetUsers.GetHeadValue()), 7);
    comment.Reset();
    EXPECT_EQ(comment.TargetUsers.GetCount(), 0);
    // Adding after Reset shows that the list was emptied but remains usable.
    EXPECT_TRUE(comment.AddTargetUserID(8));
}

// The end time itself is already outside the sprint: with EndTime equal to now it has ended, and
// with EndTime one tick later it has not.
TEST_F(ClientRecords, SprintEndsAtItsEndTime) {
    CClientDataSprintDefinition sprint;
    sprint.EndTime = kNow;
    EXPECT_FALSE(sprint.HasNotEnded());
    sprint.EndTime = kNow + 1;
    EXPECT_TRUE(sprint.HasNotEnded());
}

// Assignment takes over name, product, users and items but leaves the target's ID and Tag alone.
// The items are new objects tied to the target: their SprintDefID becomes 8 instead of 5, and
// their DisplayOrder is 0 instead of the source's 3.
TEST_F(ClientRecords, SprintAssignmentMakesItsOwnItems) {
    CClientDataSprintDefinition source;
    source.ID = 5;
    source.Name = "S1";
    source.ProductID = 2;
    int64_t user = 9;
    source.Users.AddKey(&user);
    for (int64_t item_id : {100, 200}) {
        auto* item = new CClientDataSprintItemDefinition;
        item->SprintDefID = 5;
        item->ItemID = item_id;
        item->DisplayOrder = 3;
        // The sprint takes over the item, so the caller must not delete it. A null item is refused
        // with false.
        EXPECT_TRUE(source.AddItem(item));
    }
    EXPECT_FALSE(source.AddItem(nullptr));

    CClientDataSprintDefinition target;
    target.ID = 8;
    target.Tag = 4;
    // If assignment added to the existing items instead of replacing them, the count below would
    // be 3, not 2.
    target.AddItem(new CClientDataSprintItemDefinition);  // replaced
    target = source;
    EXPECT_EQ(target.ID, 8);
    EXPECT_EQ(target.Tag, 4);
    EXPECT_TRUE(target.Name == "S1");
    EXPECT_EQ(target.ProductID, 2);
    EXPECT_EQ(target.Users.GetCount(), 1);
    ASSERT_EQ(target.Items.GetCount(), 2);
    for (int64_t item_id : {100, 200}) {
        CClientDataSprintItemDefinition* copy = target.FindItem(item_id);
        // An ASSERT, because the checks below dereference the pointer.
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, source.FindItem(item_id));
        EXPECT_EQ(copy->SprintDefID, 8);
        EXPECT_EQ(copy->DisplayOrder, 0);
    }
    // Like DeleteChildEntries, this returns true only when there were items to delete, so the
    // second call gives false.
    EXPECT_TRUE(target.DeleteItems());
    EXPECT_FALSE(target.DeleteItems());
}

TEST_F(ClientRecords, AttachmentResetFreesTheData) {
    CClientDataItemExternalFileRef file;
    // The record frees Data itself, both in Reset and in its destructor, so it must be given a
    // buffer from new[] that nobody else deletes.
    file.Data = new uint8_t[16];
    file.DataType = 0;
    file.DisplayType = 3;
    file.OriginalFileSize = 16;
    file.Reset();
    EXPECT_EQ(file.Data, nullptr);
    // Reset returns to the record's own defaults, 2 and 1, not to zero. The values set above
    // differ from these so that the change is visible.
    EXPECT_EQ(file.DataType, 2);
    EXPECT_EQ(file.DisplayType, 1);
    EXPECT_EQ(file.OriginalFileSize, 0);
    file.Data = new uint8_t[4];  // freed by the destructor
}

TEST_F(ClientRecords, ItemComparesAndCopiesWhatCounts) {
    CClientDataItem item;
    EXPECT_FALSE(item.HasRequiredFields());
    item.Summary = "Crash";
    item.ProductID = 1;
    item.ProductReleaseID = 2;
    item.ItemTypeID = 3;
    // Summary, product, release and type are set, yet the answer stays false until the priority is
    // given as well.
    EXPECT_FALSE(item.HasRequiredFields());
    item.ItemPriorityID = 4;
    EXPECT_TRUE(item.HasRequiredFields());

    item.Tag = 5;
    item.ClientText1 = "mine";
    item.EstimatedHours = 3.0;
    item.Watched = 1;
    CClientDataItem copy;
    copy.Tag = 9;
    // Assignment copies the client-side fields such as ClientText1 and Watched, but the target
    // keeps its own Tag, here 9 rather than 5.
    copy = item;
    EXPECT_EQ(copy.Tag, 9);
    EXPECT_TRUE(copy.ClientText1 == "mine");
    EXPECT_EQ(copy.Watched, 1);
    EXPECT_TRUE(copy.IsEqual(item));

    // These three fields now differ from the original, yet IsEqual still reports a match, because
    // they do not count as a change to the item.
    copy.EstimatedHours = 8.0;
    copy.HasLinks = 1;
    copy.ClientText2 = "other";
    EXPECT_TRUE(copy.IsEqual(item));
    copy.ResolutionTL = "x";
    EXPECT_FALSE(copy.IsEqual(item));
    // The text difference is undone first, so that the due date, one tick off, is the only thing
    // left to make the records unequal.
    copy.ResolutionTL.Empty();
    copy.DueDate += 1;
    EXPECT_FALSE(copy.IsEqual(item));
}

TEST_F(ClientRecords, ItemTextSearchCoversTheFourMainTexts) {
    CClientDataItem item;
    item.Resolution = "Fixed in Build 7";
    item.DescriptionIL = "hidden";
    item.ClientText1 = "hidden";
    // The second argument asks for a case-sensitive match: "build" finds "Build 7" only when it is
    // false. DescriptionIL and ClientText1 are not searched, so "hidden" is never found.
    EXPECT_TRUE(item.ContainsText("build", false));
    EXPECT_FALSE(item.ContainsText("build", true));
    EXPECT_TRUE(item.ContainsText("Build", true));
    EXPECT_FALSE(item.ContainsText("hidden", false));
}

TEST_F(ClientRecords, FilterSetsTakeEachIdOnce) {
    CClientDataItemFilter filter;
    EXPECT_EQ(filter.GetProductID(), -1);
    EXPECT_TRUE(filter.AddStepID(4));
    EXPECT_FALSE(filter.AddStepID(4));
    EXPECT_FALSE(filter.AddStepID(-1));
    EXPECT_EQ(filter.StepIDs.GetCount(), 1);

    CBrixOptimizedMap more;
    // Adding a whole map returns true only if the set gained something: an empty map gives false,
    // {7, 6} gives true, and the same map again gives false.
    EXPECT_FALSE(filter.AddProductIDs(more));
    more.SetAt64(7, 7);
    more.SetAt64(6, 6);
    EXPECT_TRUE(filter.AddProductIDs(more));
    EXPECT_FALSE(filter.AddProductIDs(more));
    // The source map's values are freed before the filter is read, so the filter must hold its own
    // copies of the ids.
    more.RemoveAllAndFreeValues();
    EXPECT_EQ(filter.GetProductID(), 7);

    std::vector<int64_t> walked;
    // The walk yields ids in the order they were added, 7 before 6, and ends with null.
    // GetProductID returns the first of them, or -1 when the set is empty.
    for (int64_t* id = filter.GetFirstProductID(); id != nullptr; id = filter.GetNextProductID()) {
        walked.push_back(*id);
    }
    filter.EndProductIDs();
    EXPECT_EQ(walked, (std::vector<int64_t>{7, 6}));
    filter.ClearProductIDs();
    EXPECT_EQ(filter.GetProductID(), -1);
}

TEST_F(ClientRecords, FilterCriteriaIgnoreWhatDoesNotSelect) {
    CClientDataItemFilter filter;
    EXPECT_FALSE(filter.HasCriteria());
    filter.ShowInactive = 1;
    filter.ReportChangeData = 1;
    filter.ExtraValue = 2.0;
    EXPECT_FALSE(filter.HasCriteria());

    // Each entry makes one change that must count as a criterion by itself. The lambdas capture
    // nothing, so they convert to plain function pointers.
    struct Case {
        const char* name;
        void (*change)(CClientDataItemFilter&);
    } cases[] = {
        {"product", [](CClientDataItemFilter& f) { f.AddProductID(1); }},
        {"target release", [](CClientDataItemFilter& f) { f.AddTargetReleaseID(1); }},
        {"workflow", [](CClientDataItemFilter& f) { f.WorkflowID = 1; }},
        {"creation range", [](CClientDataItemFilter& f) { f.CreationTimeActive = 1; }},
        {"text", [](CClientDataItemFilter& f) { f.Filename = "a.txt"; }},
        {"negation", [](CClientDataItemFilter& f) { f.NegateResolutionUser = 1; }},
        {"report links", [](CClientDataItemFilter& f) { f.ReportLinks = 1; }},
        {"tag", [](CClientDataItemFilter& f) { f.Tag = 1; }},
    };
    for (const Case& c : cases) {
        // A fresh filter for each case keeps an earlier change from satisfying the check for a
        // later one.
        CClientDataItemFilter changed;
        c.change(changed);
        EXPECT_TRUE(changed.HasCriteria()) << c.name;
    }
}

TEST_F(ClientRecords, DateRangesAreResolvedOnlyWhenActive) {
    CClientDataItemFilter filter;
    filter.CreationStartTime = 1;
    filter.CreationEndTime = 2;
    // The creation range has a type but is not active, so its times 1 and 2 must survive
    // ResolveDateRanges. Only the modified range is recalculated, and its old 3 and 4 are
    // overwritten.
    filter.CreationRangeType = 1;  // today so far
    filter.ModifiedStartTime = 3;
    filter.ModifiedEndTime = 4;
    filter.ModifiedRangeType = 3;
    filter.ModifiedTimeActive = 1;
    filter.ResolveDateRanges();
    EXPECT_EQ(filter.CreationStartTime, 1);
    EXPECT_EQ(filter.CreationEndTime, 2);
    EXPECT_EQ(filter.ModifiedEndTime, kNow);
    EXPECT_LT(filter.ModifiedStartTime, kNow);
    EXPECT_GT(filter.ModifiedStartTime, kNow - 8 * kFileTimeDay);
}

// Three ways of copying are compared. Plain assignment takes everything checked here, including
// ID, Tag and ExtraValue, while CopyCriteria and AssignFilterCriteria each leave some of the
// target's fields alone.
TEST_F(ClientRecords, FilterCopiesRefillTheSets) {
    CClientDataItemFilter source;
    source.ID = 3;
    source.Tag = 4;
    source.Text = "crash";
    source.AddStepID(5);
    source.AddReleaseID(6);
    source.ExtraValue = 1.5;
    source.ReportLinks = 1;

    CClientDataItemFilter assigned;
    // This id must be gone after the assignment, which replaces the set instead of merging into
    // it.
    assigned.AddStepID(99);
    assigned = source;
    EXPECT_EQ(assigned.ID, 3);
    EXPECT_EQ(assigned.Tag, 4);
    EXPECT_EQ(assigned.ExtraValue, 1.5);
    EXPECT_EQ(assigned.StepIDs.GetCount(), 1);
    EXPECT_EQ(assigned.GetStepID(), 5);
    EXPECT_EQ(assigned.GetReleaseID(), 6);
    EXPECT_NE(assigned.StepIDs.Lookup(5), source.StepIDs.Lookup(5));  // own copies

    CClientDataDashboardChartDef chart;
    chart.ExtraValue = 7.0;
    // CopyCriteria takes ReportLinks and the text, but the chart keeps its kind and its own
    // ExtraValue, 7.0 rather than 1.5.
    chart.CopyCriteria(source);
    EXPECT_EQ(chart.KindCode, kClientDataDashboardChartDef);
    EXPECT_EQ(chart.ExtraValue, 7.0);
    EXPECT_EQ(chart.ReportLinks, 1);
    EXPECT_TRUE(chart.Text == "crash");

    CClientDataDashboardChartDef other;
    other.ChartType = 2;
    other.ChartReleaseIDs.SetAt64(8, 8);
    other.ReportChangeData = 1;
    // AssignFilterCriteria takes the ID and the id sets and empties ChartReleaseIDs. ChartType and
    // both report flags stay as they were, so ReportLinks remains 0 although the source has 1.
    other.AssignFilterCriteria(source);
    EXPECT_EQ(other.ChartReleaseIDs.GetCount(), 0);
    EXPECT_EQ(other.ChartType, 2);
    EXPECT_EQ(other.ReportChangeData, 1);
    EXPECT_EQ(other.ReportLinks, 0);
    EXPECT_EQ(other.ID, 3);
    EXPECT_EQ(other.GetStepID(), 5);
    EXPECT_EQ(other.KindCode, kClientDataDashboardChartDef);

    CClientDataUserItemFilter saved;
    saved.Name = "Mine";
    saved.Criteria = source;
    CClientDataUserItemFilter saved_copy;
    saved_copy = saved;
    EXPECT_TRUE(saved_copy.Name == "Mine");
    EXPECT_EQ(saved_copy.Criteria.GetStepID(), 5);
    saved_copy.SetDescription("d");
    EXPECT_TRUE(saved_copy.Description == "d");
}

TEST_F(ClientRecords, DocumentAssignmentKeepsTheKind) {
    CClientDataConversationDocument document;
    document.ID = 4;
    document.Title = "Topic";
    document.MayWrite = 1;
    CClientDataConversationDocumentSearchResults hit;
    // The cast selects the base class's assignment, which fills the document part of the search
    // result. KindCode must not be copied along, or the result would pass for a plain document.
    static_cast<CClientDataConversationDocument&>(hit) = document;
    EXPECT_EQ(hit.KindCode, kClientDataConversationDocumentSearchResults);
    EXPECT_EQ(hit.ID, 4);
    EXPECT_TRUE(hit.Title == "Topic");
    EXPECT_EQ(hit.MayWrite, 1);
}

TEST_F(ClientRecords, ConversationFilterResetsToAnySearch) {
    CClientDataConversationFilter filter;
    filter.SearchText = "x";
    filter.GroupID = 4;
    filter.AnyWord = 1;
    filter.Reset();
    EXPECT_TRUE(filter.SearchText.IsEmpty());
    EXPECT_EQ(filter.GroupID, -1);
    EXPECT_EQ(filter.AnyWord, 0);
    // The date goes back to the current time, not to zero, which is why the pinned clock matters
    // here.
    EXPECT_EQ(filter.CreatedFrom, kNow);
}

}  // namespace
