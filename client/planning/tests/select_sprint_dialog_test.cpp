// The sprint picker and the sprint list it shows, against the seeded
// server.

#include "client/planning/select_sprint_dialog.h"
#include "client/planning/tests/planning_fixture.h"
#include "platform/ui/messages.h"

namespace {

// SetUp seeds four sprints: S1 and Old in P1 1.0, S2 in P1 2.0 and Other in P2. The tests then
// vary the product and release filter and look at the rows that remain. ReloadCaches comes last,
// after every sprint is on the server.
class SprintPicker : public PlanningTest {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        Start();
        r1_ = AddRelease(seeded_.p1, "1.0");
        r2_ = AddRelease(seeded_.p1, "2.0");
        r3_ = AddRelease(seeded_.p2, "1.0");
        s1_ = AddSprint("S1", seeded_.p1, r1_, 10, "b 1");
        s2_ = AddSprint("S2", seeded_.p1, r2_, 10, "a 2");
        // The negative number makes this a sprint that has already ended, while the others, with
        // 10, are still running. Its description holds the lowest number, 0, so a sort by digits
        // alone would put it first.
        ended_ = AddSprint("Old", seeded_.p1, r1_, -5, "c 0");
        AddSprint("Other", seeded_.p2, r3_, 10, "z 9");
        ReloadCaches();
    }

    int64_t r1_ = -1, r2_ = -1, r3_ = -1, s1_ = -1, s2_ = -1, ended_ = -1;
};

TEST_F(SprintPicker, ListsOnlyItsProductsAndReleasesSprints) {
    CSelectSprintDialog dialog(frame_.get());
    dialog.SetProductAndRelease(seeded_.p1, r1_);
    const int32_t result = Run<CSelectSprintDialog>(dialog, [&](CSelectSprintDialog& d) {
        CManageSprintsDisplay& list = d.GetSprints().GetDisplay();
        // Both sprints of release 1.0 appear, the ended one after the running one. S2 fails on the
        // release and Other on the product.
        EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"S1", "Old"}));
        // Nothing is selected and clearing was not allowed, so there is no valid answer to confirm
        // yet.
        EXPECT_FALSE(d.GetButton(ui::IDOK)->IsWindowEnabled());
        // Button 22164 is hidden here, where SetAllowClear was not called.
        EXPECT_FALSE(d.GetButton(22164)->IsWindowVisible());
        list.SelectEntryById(s1_);
        EXPECT_TRUE(d.GetButton(ui::IDOK)->IsWindowEnabled());
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dialog.GetChosenSprintId(), s1_);
}

TEST_F(SprintPicker, TheListOnlyPicksADoubleClickChoosesWhileDeleteAndRightClickChangeNothing) {
    CSelectSprintDialog dialog(frame_.get());
    dialog.SetProductAndRelease(seeded_.p1, r1_);
    const int32_t result = Run<CSelectSprintDialog>(dialog, [&](CSelectSprintDialog& d) {
        CManageSprintsDisplay& list = d.GetSprints().GetDisplay();
        EXPECT_TRUE(list.SelectEntryById(s1_));
        EXPECT_TRUE(d.GetButton(ui::IDOK)->IsWindowEnabled()) << "the selection reached the dialog";
        // The count before the two calls is the baseline; an equal count afterwards means that
        // neither opened a menu.
        const int32_t menus = Scripted().menus_tracked;
        list.OnDeleteKey();
        list.OnContextMenuRequested();
        EXPECT_EQ(Scripted().menus_tracked, menus) << "no sprint commands";
        EXPECT_TRUE(frame_->messages.empty()) << "no question to delete";
        EXPECT_EQ(list.GetDisplayCount(), 2);
        // Activation alone must end the dialog with IDOK; no button command follows it.
        list.OnEntryActivated();  // the double-click
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dialog.GetChosenSprintId(), s1_);
}

TEST_F(SprintPicker, AnUnlistedChosenSprintSelectsNothingAndIsNotReturned) {
    CSelectSprintDialog dialog(frame_.get());
    dialog.SetProductAndRelease(seeded_.p1, r1_);
    // Allowing a clear makes "no sprint" a valid answer, which is why OK is enabled below with
    // nothing selected.
    dialog.SetAllowClear(true);
    dialog.SetChosenSprintId(s2_);  // of release 2.0: not listed
    const int32_t result = Run<CSelectSprintDialog>(dialog, [&](CSelectSprintDialog& d) {
        CManageSprintsDisplay& list = d.GetSprints().GetDisplay();
        EXPECT_EQ(d.GetSprints().GetSelectedSprintId(), -1);
        // -1 stands for no selection, so looking it up must fail and not match a row.
        EXPECT_FALSE(list.SelectEntryById(-1));
        EXPECT_FALSE(d.GetButton(22164)->IsWindowEnabled());
        EXPECT_TRUE(d.GetButton(ui::IDOK)->IsWindowEnabled());
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(result, ui::IDOK);
    // The result is -1 and not the id passed in: a sprint the user could not see in the list is
    // not confirmed by pressing OK.
    EXPECT_EQ(dialog.GetChosenSprintId(), -1);
}

TEST_F(SprintPicker, EndedSprintsFollowInAscendingAndLeadInDescendingOrderOnEveryColumn) {
    CSelectSprintDialog dialog(frame_.get());
    // A product filter alone lets every sprint through.
    dialog.SetProductAndRelease(seeded_.p1, -1);
    Run<CSelectSprintDialog>(dialog, [&](CSelectSprintDialog& d) {
        CManageSprintsDisplay& list = d.GetSprints().GetDisplay();
        ASSERT_EQ(list.GetDisplayCount(), 4);
        // Whether a sprint has ended outranks the sorted column. Ascending puts "Old" last and
        // descending reverses the whole order, so it comes first whichever column is used.
        for (int32_t column = 0; column < list.GetColumnCount(); ++column) {
            list.SortByColumnDirection(column, true);
            EXPECT_EQ(Column(list, 0).back(), "Old") << "ascending, column " << column;
            list.SortByColumnDirection(column, false);
            EXPECT_EQ(Column(list, 0).front(), "Old") << "descending, column " << column;
        }
        // Descriptions compare their digits: "b 1" before "a 2".
        list.SortByColumnDirection(1, true);
        // The numbers order the running sprints 1, 2, 9. "c 0" has the lowest number but belongs
        // to the ended sprint, so it still comes last.
        EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"b 1", "a 2", "z 9", "c 0"}));
        // They stay texts, at the left; the item counts stand right.
        EXPECT_FALSE(list.GetColumn(1)->IsRightAligned());
        EXPECT_TRUE(list.GetColumn(6)->IsRightAligned());
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
}

}  // namespace
