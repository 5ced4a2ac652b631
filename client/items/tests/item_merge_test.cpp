/*
 * Checks how an edited item is merged with a change another user stored in the meantime. Each case
 * builds three copies of one baseline item, changes the server's and the dialog's copy, and passes
 * all three to MergeItemChanges, which either refuses or writes the merged result into the
 * dialog's copy. The second test covers MergeField, the three-way choice for a single value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/items/item_update.h"
#include "client_protocol/client_item_records.h"

namespace {

using Change = std::function<void(CClientDataItem&)>;
using Check = std::function<void(const CClientDataItem& merged)>;

// One row of the table: the two edits start from the same baseline, and accepted says whether the
// merge may go through. A refused case has no check, as there is no merged item to look at.
struct MergeCase {
    std::string name;
    Change server;  // someone else's change, stored meanwhile
    Change dialog;  // this user's edit
    bool transition_chosen;
    bool accepted;
    Check check;
};

// The common starting point of all three copies. A field that a case does not touch is equal on
// all sides and so cannot cause a conflict.
void FillBaseline(CClientDataItem& item) {
    item.ID = 7;
    item.ItemNumber = 3;
    item.ProductID = 1;
    item.ProductReleaseID = 11;
    item.ItemTypeID = 2;
    item.ItemPriorityID = 4;
    item.StepID = 100;
    item.WorkflowID = 50;
    item.CreationUserID = 20;
    // No assignee yet, so setting one on either side counts as a change.
    item.AssignedUserID = -1;
    item.DueDate = 1000;
    item.EstimatedHours = 2.0;
    item.Summary = "Crash on start";
    item.Description = "It crashes";
}

// Neither is the baseline's creator, 20, so an assignee or creator taken from the wrong side is
// noticed.
const int64_t kUserA = 31;
const int64_t kUserB = 32;

// Descriptions and image layouts changed on both sides are refused, for descriptions even when the
// new texts are equal. Assignees conflict when they differ. For a due date changed twice this
// user's value wins, and a step changed there conflicts once a transition is chosen here.
TEST(ItemMergeTest, TableOfConcurrentChanges) {
    const std::vector<MergeCase> cases = {
        {"priority there, summary here: both kept",
         [](CClientDataItem& i) { i.ItemPriorityID = 5; },
         [](CClientDataItem& i) { i.Summary = "Crash on start-up"; }, false, true,
         [](const CClientDataItem& m) {
             // The priority comes from the server's copy and the summary from the dialog's:
             // different fields merge without a conflict.
             EXPECT_EQ(m.ItemPriorityID, 5);
             EXPECT_TRUE(m.Summary == CBrixString("Crash on start-up"));
         }},
        {"both changed the description",
         [](CClientDataItem& i) { i.Description = "Other text"; },
         [](CClientDataItem& i) { i.Description = "Mine"; }, false, false, nullptr},
        {"both changed the description to the same text",
         [](CClientDataItem& i) { i.Description = "Same"; },
         [](CClientDataItem& i) { i.Description = "Same"; }, false, false, nullptr},
        {"both changed an image layout",
         [](CClientDataItem& i) { i.StepsToReproduceIL = "5_0_0"; },
         [](CClientDataItem& i) { i.StepsToReproduceIL = "6_0_0"; }, false, false, nullptr},
        {"a text there, another text here: both kept",
         [](CClientDataItem& i) { i.ResolutionTL = "fonts"; },
         [](CClientDataItem& i) { i.Description = "Mine"; }, false, true,
         [](const CClientDataItem& m) {
             // The resolution's layout and the description are separate fields, so changes to them
             // do not collide.
             EXPECT_TRUE(m.ResolutionTL == CBrixString("fonts"));
             EXPECT_TRUE(m.Description == CBrixString("Mine"));
         }},
        {"assigned to A on both sides",
         [](CClientDataItem& i) { i.AssignedUserID = kUserA; },
         [](CClientDataItem& i) { i.AssignedUserID = kUserA; }, false, true,
         [](const CClientDataItem& m) { EXPECT_EQ(m.AssignedUserID, kUserA); }},
        {"assigned to A there, to B here",
         [](CClientDataItem& i) { i.AssignedUserID = kUserA; },
         [](CClientDataItem& i) { i.AssignedUserID = kUserB; }, false, false, nullptr},
        {"assigned there only: the server's assignee stays",
         [](CClientDataItem& i) { i.AssignedUserID = kUserA; },
         [](CClientDataItem& i) { i.Summary = "x"; }, false, true,
         [](const CClientDataItem& m) { EXPECT_EQ(m.AssignedUserID, kUserA); }},
        {"transitioned there while a transition is chosen here",
         [](CClientDataItem& i) { i.StepID = 101; },
         [](CClientDataItem&) {}, true, false, nullptr},
        {"transitioned there, texts edited here: the new step stays",
         [](CClientDataItem& i) { i.StepID = 101; },
         [](CClientDataItem& i) { i.Description = "Mine"; }, false, true,
         [](const CClientDataItem& m) {
             // Without a chosen transition the dialog makes no claim on the step, so the server's
             // 101 replaces the baseline's 100.
             EXPECT_EQ(m.StepID, 101);
             EXPECT_TRUE(m.Description == CBrixString("Mine"));
         }},
        {"inactivated there: stays inactive",
         [](CClientDataItem& i) { i.ItemActive = 0; },
         [](CClientDataItem& i) { i.Summary = "x"; }, false, true,
         [](const CClientDataItem& m) { EXPECT_EQ(m.ItemActive, 0); }},
        {"due date and hours changed there only: kept",
         [](CClientDataItem& i) {
             // The dialog still holds 1000 and 2.0, the baseline values, which marks them as
             // untouched here; the merge must not write them back over the newer ones.
             i.DueDate = 2000;
             i.EstimatedHours = 8.0;
         },
         [](CClientDataItem& i) { i.Summary = "x"; }, false, true,
         [](const CClientDataItem& m) {
             EXPECT_EQ(m.DueDate, 2000);
             EXPECT_EQ(m.EstimatedHours, 8.0);
         }},
        {"due date changed on both sides: this user's",
         [](CClientDataItem& i) { i.DueDate = 2000; },
         [](CClientDataItem& i) { i.DueDate = 3000; }, false, true,
         [](const CClientDataItem& m) { EXPECT_EQ(m.DueDate, 3000); }},
        {"release, category and sprint there, type here: all kept",
         [](CClientDataItem& i) {
             i.ProductReleaseID = 12;
             i.ItemCategoryID = 9;
             i.SprintDefID = 6;
         },
         [](CClientDataItem& i) { i.ItemTypeID = 3; }, false, true,
         [](const CClientDataItem& m) {
             // Three fields from the server and one from the dialog end up in the same item.
             EXPECT_EQ(m.ProductReleaseID, 12);
             EXPECT_EQ(m.ItemCategoryID, 9);
             EXPECT_EQ(m.SprintDefID, 6);
             EXPECT_EQ(m.ItemTypeID, 3);
         }},
        {"another user's item keeps its creator",
         [](CClientDataItem& i) { i.ItemPriorityID = 5; },
         [](CClientDataItem& i) { i.CreationUserID = kUserA; }, false, true,
         [](const CClientDataItem& m) { EXPECT_EQ(m.CreationUserID, 20); }},
        {"nothing changed there: the dialog's item as it is",
         [](CClientDataItem&) {},
         [](CClientDataItem& i) { i.DueDate = 5; }, true, true,
         [](const CClientDataItem& m) { EXPECT_EQ(m.DueDate, 5); }},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CClientDataItem baseline, server, dialog, before;
        FillBaseline(baseline);
        FillBaseline(server);
        // Applied to a fresh copy of the baseline, so the server's item differs in what the case
        // changes and nowhere else.
        c.server(server);
        FillBaseline(dialog);
        c.dialog(dialog);
        // Taken before the merge because the dialog's item is both input and output, and a refusal
        // must leave it as it was.
        before = dialog;
        // Asserted, not just expected: with the wrong outcome the checks below would look at an
        // item that means something else.
        ASSERT_EQ(MergeItemChanges(baseline, server, c.transition_chosen, dialog), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(dialog.IsEqual(before)) << "a refused merge leaves the user's edit alone";
        }
        // An empty function is false, so cases without a check are skipped instead of calling
        // nothing.
        if (c.check) {
            c.check(dialog);
        }
    }
}

// The return value says whether the server's value was taken, not whether the values differ: in
// the third row all differ and it is still false.
TEST(ItemMergeTest, MergeFieldTakesTheServersValueOnlyWhenTheDialogKeptTheBaseline) {
    // server, dialog, baseline -> merged, taken
    const struct {
        int64_t server, dialog, baseline, merged;
        bool taken;
    } rows[] = {
        {5, 1, 1, 5, true},  // changed there only
        {1, 7, 1, 7, false}, // changed here only
        {5, 7, 1, 7, false}, // both: this user's
        {1, 1, 1, 1, false}, // neither
    };
    for (const auto& row : rows) {
        // Starts out as the dialog's value, so a row that takes nothing from the server must still
        // end with it. In the first row the 1 becomes the server's 5.
        int64_t merged = row.dialog;
        EXPECT_EQ(MergeField(row.server, row.dialog, row.baseline, &merged), row.taken);
        EXPECT_EQ(merged, row.merged);
    }
}

}  // namespace
