// The release pickers against the seeded server, driven through their
// windows.

#include <set>

#include "client/planning/release_pickers.h"
#include "client/planning/tests/planning_fixture.h"
#include "platform/ui/messages.h"

namespace {

// Each test runs in the same order: Start, then the releases, then ReloadCaches, and then a dialog
// over the seeded data. Checks on an open dialog sit in the callback given to Run, and each
// callback must end with something that closes the window, such as a button command, a posted
// WM_CLOSE or an activated row. Run then hands back the dialog's result.
class ReleasePickers : public PlanningTest {};

TEST_F(ReleasePickers, ProductColumnOnlyForTwoProductsAndVersionsInNaturalOrder) {
    Start();
    AddRelease(seeded_.p1, "10");
    AddRelease(seeded_.p1, "2");
    AddRelease(seeded_.p2, "1.0");
    ReloadCaches();

    CFilterSelectProductReleaseDialog both(frame_.get());
    both.SetProducts({seeded_.p1, seeded_.p2});
    Run<CFilterSelectProductReleaseDialog>(both, [&](CFilterSelectProductReleaseDialog& d) {
        CManageProductDefDisplay& list = d.GetDisplay();
        EXPECT_EQ(Titles(list), (std::vector<std::string>{"Product", "Release", "Description",
                                                          "Created By", "Creation Date",
                                                          "Item References"}));
        // Column 0 is the product and column 1 the release. Ascending, P1's "2" and "10" come
        // before P2's "1.0". A plain text comparison would put "10" ahead of "2", so this order
        // shows that version numbers compare as numbers within a product.
        list.SortByColumnDirection(0, true);
        EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"2", "10", "1.0"}));
        // Descending turns both levels round: P2's "1.0" comes first, then P1's "10" before "2".
        list.SortByColumnDirection(0, false);
        EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"1.0", "10", "2"}));
        EXPECT_EQ(Column(list, 3)[0], "userA");
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });

    // With a single product the Product column is left out, so Release moves to index 0 and six
    // titles become five. Column indexes into this dialog therefore depend on how many products it
    // was given.
    CFilterSelectProductReleaseDialog one(frame_.get());
    one.SetProducts({seeded_.p1});
    Run<CFilterSelectProductReleaseDialog>(one, [&](CFilterSelectProductReleaseDialog& d) {
        EXPECT_EQ(Titles(d.GetDisplay()).front(), "Release");
        EXPECT_EQ(d.GetDisplay().GetColumnCount(), 5);
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
}

TEST_F(ReleasePickers, InactivePreselectedReleaseIsNeitherOfferedNorReturned) {
    Start();
    const int64_t active = AddRelease(seeded_.p1, "1.0");
    // The false makes 0.9 inactive. Its id still goes into the preselection below, as a stale
    // choice of the caller would.
    const int64_t inactive = AddRelease(seeded_.p1, "0.9", false);
    ReloadCaches();

    const std::set<int64_t> preselected = {active, inactive};
    CFilterSelectProductReleaseDialog dialog(frame_.get());
    dialog.SetProducts({seeded_.p1});
    // The set is passed by address; being declared ahead of the dialog, it outlives it.
    dialog.SetPreSelection(&preselected);
    const int32_t result = Run<CFilterSelectProductReleaseDialog>(dialog, [&](auto& d) {
        EXPECT_EQ(Column(d.GetDisplay(), 0), (std::vector<std::string>{"1.0"}));
        // OK is pressed without touching the list, so the result comes from the preselection
        // alone. The inactive id has no row and is missing from the result, which leaves one id
        // out of two.
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dialog.GetResult(), (std::vector<int64_t>{active}));
    std::vector<int64_t> visited;
    // After OK the walk visits the same ids as GetResult and returns true when the visitor does.
    EXPECT_TRUE(dialog.ForEachSelectedRelease([&](int64_t id) {
        visited.push_back(id);
        return true;
    }));
    EXPECT_EQ(visited, (std::vector<int64_t>{active}));
}

TEST_F(ReleasePickers, ButtonsStandFromTheRightAndTheCloseBoxLeavesTheCallersSet) {
    Start();
    const int64_t release = AddRelease(seeded_.p1, "1.0");
    ReloadCaches();

    const std::set<int64_t> preselected = {release};
    CFilterSelectProductReleaseDialog dialog(frame_.get());
    dialog.SetProducts({seeded_.p1});
    dialog.SetPreSelection(&preselected);
    const int32_t result = Run<CFilterSelectProductReleaseDialog>(dialog, [&](auto& d) {
        const ui::Rect client = d.GetClientRect();
        int32_t right = client.right;
        // The buttons are walked from right to left. Each right edge must lie 12 pixels left of
        // the previous button's left edge, the first one 12 from the client edge. In a client area
        // 600 wide Help would end at 588; if it were 80 wide it would start at 508, and Cancel
        // would have to end at 496.
        for (int32_t id : {ui::ID_HELP, ui::IDCANCEL, 22086, ui::IDOK}) {
            ui::Rect rect = d.GetButton(id)->GetWindowRect();
            // GetWindowRect answers in screen coordinates, so the rectangle is converted before it
            // is compared with the client area.
            d.ScreenToClient(rect);
            EXPECT_EQ(rect.right, right - 12) << id;
            EXPECT_EQ(rect.bottom, client.bottom - 12) << id;
            right = rect.left;
        }
        EXPECT_TRUE(d.GetButton(22086)->IsWindowEnabled());
        // The message is posted, so the dialog takes it from its queue as it would a click on the
        // close box, and no button command is involved.
        d.PostMessage(ui::WM_CLOSE);
    });
    EXPECT_EQ(result, ui::IDCANCEL);
    // Closing yields no ids even though one release was preselected. The walk returns false
    // although its visitor would return true, and that tells a caller a cancelled dialog from an
    // accepted one.
    EXPECT_TRUE(dialog.GetResult().empty());
    EXPECT_FALSE(dialog.ForEachSelectedRelease([](int64_t) { return true; }));
}

TEST_F(ReleasePickers, NothingToOfferIsExplainedAndEndsAsCancel) {
    Start();
    AddRelease(seeded_.p1, "1.0");
    ReloadCaches();

    // The filter pick for a product without releases.
    CFilterSelectProductReleaseDialog filter(frame_.get());
    // P1 does have a release, so the empty offer comes from the product filter and not from an
    // empty server. DoModal is called without Run, since it is expected to end by itself with a
    // message and leave no window to drive.
    filter.SetProducts({seeded_.p3});
    EXPECT_EQ(filter.DoModal(), ui::IDCANCEL);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "There are no product releases available for 'P3'.");
    // The mask picks the icon out of the style, so other style bits do not affect the check.
    EXPECT_EQ(frame_->messages[0].style & ui::MB_ICONERROR, ui::MB_ICONERROR);

    // The single pick in add mode, every product excluded.
    const std::set<int64_t> excluded = {seeded_.p1, seeded_.p2};
    // P3 is not in the excluded set, but it has no release to offer either.
    const CBrixString target("Target Release");
    CSelectProductReleaseDialog single(frame_.get());
    single.SetExcludedProducts(&excluded);
    single.SetTargetName(&target);
    // Starting from an id other than -1 shows that the dialog resets it when there is nothing to
    // choose. A caller that reads the id afterwards does not get its old value back.
    single.SetChosenReleaseId(77);
    EXPECT_EQ(single.DoModal(), ui::IDCANCEL);
    // The frame gathers messages across both dialogs, so the second dialog's message is at index
    // 1.
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[1].text,
              "There are no product releases available to add to 'Target Release'.");
    EXPECT_EQ(single.GetChosenReleaseId(), -1);
}

TEST_F(ReleasePickers, SinglePickOffersActiveReleasesLessTheExcludedOnes) {
    Start();
    // Of the four releases three must drop out, each for its own reason: 1.1 by its id, 2.0
    // through its product P2 and 0.9 because it is inactive. Only 1.0 remains.
    const int64_t kept = AddRelease(seeded_.p1, "1.0");
    const int64_t left_out = AddRelease(seeded_.p1, "1.1");
    AddRelease(seeded_.p2, "2.0");
    AddRelease(seeded_.p1, "0.9", false);
    ReloadCaches();

    const std::set<int64_t> products = {seeded_.p2};
    const std::set<int64_t> releases = {left_out};
    CSelectProductReleaseDialog dialog(frame_.get());
    dialog.SetExcludedProducts(&products);
    dialog.SetExcludedReleases(&releases);
    dialog.SetChosenReleaseId(kept);
    const int32_t result = Run<CSelectProductReleaseDialog>(dialog, [&](auto& d) {
        // The release stands in column 1 here even though the one row left belongs to a single
        // product, unlike in the filter dialog, where it would be column 0.
        EXPECT_EQ(Column(d.GetDisplay(), 1), (std::vector<std::string>{"1.0"}));
        // The id set before opening has selected its row, so OK is available without a click.
        EXPECT_TRUE(d.GetButton(ui::IDOK)->IsWindowEnabled());
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dialog.GetChosenReleaseId(), kept);
}

TEST_F(ReleasePickers, TheListOnlyPicksADoubleClickChoosesWhileDeleteAndRightClickChangeNothing) {
    Start();
    AddRelease(seeded_.p1, "1.0");
    const int64_t second = AddRelease(seeded_.p1, "2.0");
    ReloadCaches();

    CSelectProductReleaseDialog dialog(frame_.get());
    const int32_t result = Run<CSelectProductReleaseDialog>(dialog, [&](auto& d) {
        CSelectProductReleaseDisplay& list = d.GetDisplay();
        // No release was chosen beforehand, so OK waits for a selection.
        EXPECT_FALSE(d.GetButton(ui::IDOK)->IsWindowEnabled());
        EXPECT_TRUE(list.SelectRelease(second));
        EXPECT_TRUE(d.GetButton(ui::IDOK)->IsWindowEnabled()) << "the selection reached the dialog";
        // The count is taken before the two calls and compared after them, so menus tracked
        // earlier do not matter.
        const int32_t menus = Scripted().menus_tracked;
        list.OnDeleteKey();
        list.OnContextMenuRequested();
        EXPECT_EQ(Scripted().menus_tracked, menus) << "no release commands";
        EXPECT_TRUE(frame_->messages.empty()) << "no question to delete";
        EXPECT_EQ(list.GetDisplayCount(), 2);
        // No OK command follows: activating the row must itself close the dialog with IDOK, or Run
        // would not get that result.
        list.OnEntryActivated();  // the double-click
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dialog.GetChosenReleaseId(), second);
}

}  // namespace
