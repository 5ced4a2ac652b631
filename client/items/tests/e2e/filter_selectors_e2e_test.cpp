// The selectors open the client's real pick dialogs against the seeded
// server and take what the user picks there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/items/manage_items_panel.h"
#include "client/items/set_filter_controls.h"
#include "client/main/filter_pickers.h"
#include "client/planning/release_pickers.h"
#include "client/planning/select_sprint_dialog.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_display.h"
#include "client/shell/main_frame.h"
#include "client/shell/select_catalogue_dialog.h"
#include "client/shell/select_user_dialog.h"
#include "client/shell/single_filter_controls.h"
#include "item_e2e_fixture.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_styles.h"

namespace {

// Drives each selector through its real pick dialog. Place puts a control into a shared parent
// window, a click on it opens the modal dialog, Pick clicks rows in it and presses OK, and the
// test then compares the ids and the text the control holds. The last test uses the selectors of a
// whole items panel instead. Each test logs in before it touches a control, and the tests that
// open release or sprint dialogs register the pickers first.
class FilterSelectorsE2ETest : public ItemE2ETest {
protected:
    // The first call makes the parent, and later calls in the same test reuse it. The controls are
    // locals of the test while the parent is a member, so they are destroyed before it.
    void Place(CFilterSelectorControl& control) {
        if (!parent_.IsWindow()) {
            ASSERT_TRUE(parent_.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{50, 50, 450, 250}));
        }
        control.SetFrame(frame_.get());
        ASSERT_TRUE(control.Create(&parent_, 300));
        control.MoveWindow(ui::Rect{10, 10, 300, 32});
        control.ShowWindow(ui::SW_SHOW);
    }
    // Clicks the rows with one of the names in their first two columns,
    // then OK.
    static void Pick(CColumnViewControl& list, CSelectionDialog& dialog, const std::vector<std::string>& names) {
        ProcessEvents(20);  // the rows are laid out when painted
        // A name without a row is passed over silently, so a wrong name shows only in the ids
        // compared afterwards.
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
            CColumnViewControlEntry* entry = list.GetEntryAt(row);
            const std::string first = entry->GetColumnText(0).GetAnsi();
            const std::string second = entry->GetColumnText(1).GetAnsi();
            for (const std::string& wanted : names) {
                if (first != wanted && second != wanted) continue;
                const ui::Rect rect = entry->GetRowRect();
                // Aims 30 units in from the left edge and at half height: a row from 40 to 60 is
                // clicked at 50.
                Click(&list, ui::Point{rect.left + 30, rect.top + rect.Height() / 2});
            }
        }
        // With an empty names list nothing is clicked, and OK confirms what the dialog opened
        // with.
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
    }
    // The result is copied into the string before the local text it is read from is destroyed.
    static std::string Text(const CFilterSelectorControl& control) {
        CBrixString text(control.GetText());
        return text.IsEmpty() ? "" : text.GetAnsi();
    }

    ui::Window parent_;
};

TEST_F(FilterSelectorsE2ETest, ProductAndUserSelectorsTakeWhatTheirDialogsReturn) {
    LogInAs(UserA());
    CProductFilterControl products;
    Place(products);
    WhileOpen<CSelectCatalogueDialog>([&] { Click(&products, ui::Point{20, 8}); },
                                      [&](CSelectCatalogueDialog& d) { Pick(d.GetDisplay(), d, {"P1", "P3"}); });
    // The vectors are compared in order, so P1 has to come before P3 here as it does in the text.
    EXPECT_EQ(products.GetSelectedIds(), (std::vector<int64_t>{Server().p1, Server().p3}));
    EXPECT_EQ(Text(products), "P1, P3");

    CUserFilterControl user;
    Place(user);
    WhileOpen<CSelectUserDialog>([&] { Click(&user, ui::Point{20, 8}); },
                                 [&](CSelectUserDialog& d) { Pick(d.GetDisplay(), d, {UserB().name}); });
    EXPECT_EQ(user.GetSelectedUser(), UserB().id);
    EXPECT_EQ(Text(user), UserB().name);
}

TEST_F(FilterSelectorsE2ETest, ReleaseAndSprintSelectorsOpenThePlanningPickers) {
    // Done before any click, because these selectors open dialogs that belong to the planning
    // code.
    RegisterFilterPickers();
    LogInAs(UserA());
    CProductReleaseFilterControl releases;
    Place(releases);
    // No product selector stands beside this control, so the test gives it its product directly.
    releases.SetSingleProduct(Server().p1);
    WhileOpen<CFilterSelectProductReleaseDialog>(
        [&] { Click(&releases, ui::Point{20, 8}); },
        [&](CFilterSelectProductReleaseDialog& d) { Pick(d.GetDisplay(), d, {"1.0"}); });
    EXPECT_EQ(releases.GetSelectedIds(), (std::vector<int64_t>{Seed().releases[0]}));
    EXPECT_EQ(Text(releases), "1.0");

    // The sprint selector hears of every close, with the sprint then held.
    struct Sprints : CSprintFilterControl {
        // Replaces the base handler and only records the id, so the test can count the reports as
        // well as check them.
        void OnSelectionChanged(int64_t id) override { reported.push_back(id); }
        std::vector<int64_t> reported;
    } sprint;
    Place(sprint);
    WhileOpen<CSelectSprintDialog>([&] { Click(&sprint, ui::Point{20, 8}); },
                                   [&](CSelectSprintDialog& d) { Pick(d.GetSprints().GetDisplay(), d, {"Sprint 1"}); });
    WhileOpen<CSelectSprintDialog>([&] { Click(&sprint, ui::Point{20, 8}); },
                                   [&](CSelectSprintDialog& d) { d.OnCancel(); });
    // One report comes from OK and one from Cancel. Cancel reports the sprint still held, not an
    // empty choice.
    EXPECT_EQ(sprint.reported, (std::vector<int64_t>{Seed().sprint, Seed().sprint}));
    EXPECT_EQ(Text(sprint), "Sprint 1");
}

// Select Product confirmed on the products already chosen is no change: the
// chosen releases stay and the list still shows what the filter found.
// Another set keeps the releases of the products still chosen; the
// selectors always show what is chosen.
TEST_F(FilterSelectorsE2ETest, TheItemFiltersProductsConfirmedUnchangedKeepTheirReleases) {
    RegisterFilterPickers();
    // Has to precede ShowPanel, which is asked for the same command below. The lambda captures
    // nothing, so it stays valid after this test, and it hands the new panel to its caller.
    CMainDisplay::RegisterPanelCreator(
        kCommandCreateAndViewItems, [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
            auto panel = std::make_unique<CManageItemsPanel>();
            panel->SetMainFrame(frame);
            return panel;
        });
    LogInAs(UserA());
    frame_->MoveWindow(ui::Rect{0, 0, 1800, 800});
    ASSERT_TRUE(frame_->GetMainDisplay().ShowPanel(kCommandCreateAndViewItems, 0));
    ProcessEvents(20);
    auto* panel = dynamic_cast<CManageItemsPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
    ASSERT_NE(panel, nullptr);
    // Starts from an empty filter because a click on a product row toggles it: a P1 left chosen
    // would be dropped by the first pick instead of added.
    panel->OnClearFilter();
    CManageItemsProductFilterControl& products = panel->GetProductSelector();
    // Clicks toggle against the current choice. From P1, an empty list leaves P1, then {"P2"}
    // gives P1 and P2, and then {"P1"} takes P1 away and leaves P2.
    const auto pick_products = [&](const std::vector<std::string>& names) {
        WhileOpen<CSelectCatalogueDialog>([&] { Click(&products, ui::Point{20, 8}); },
                                          [&](CSelectCatalogueDialog& d) { Pick(d.GetDisplay(), d, names); });
    };
    pick_products({"P1"});
    for (CProductReleaseFilterControl* releases : std::initializer_list<CProductReleaseFilterControl*>{
             &panel->GetReleaseSelector(), &panel->GetTargetReleaseSelector()}) {
        WhileOpen<CFilterSelectProductReleaseDialog>(
            [&] { Click(releases, ui::Point{20, 8}); },
            [&](CFilterSelectProductReleaseDialog& d) { Pick(d.GetDisplay(), d, {"1.0"}); });
    }
    // The flag has to be set here, or the later checks could not tell a kept filter from a dropped
    // one.
    panel->OnApplyFilter();
    ASSERT_TRUE(panel->IsFilterApplied());
    const auto releases_kept = [&] {
        for (CProductReleaseFilterControl* releases : std::initializer_list<CProductReleaseFilterControl*>{
                 &panel->GetReleaseSelector(), &panel->GetTargetReleaseSelector()}) {
            EXPECT_EQ(releases->GetSelectedIds(), (std::vector<int64_t>{Seed().releases[0]}));
            EXPECT_EQ(Text(*releases), "1.0");
        }
    };

    pick_products({});
    EXPECT_EQ(products.GetSelectedIds(), (std::vector<int64_t>{Server().p1}));
    releases_kept();
    EXPECT_TRUE(panel->IsFilterApplied()) << "nothing changed";

    pick_products({"P2"});
    EXPECT_EQ(Text(products), "P1, P2");
    releases_kept();
    // The set of products grew, so the filter counts as changed, although release 1.0 stays
    // because its product P1 is still chosen.
    EXPECT_FALSE(panel->IsFilterApplied());

    pick_products({"P1"});
    EXPECT_EQ(Text(products), "P2");
    for (CProductReleaseFilterControl* releases : std::initializer_list<CProductReleaseFilterControl*>{
             &panel->GetReleaseSelector(), &panel->GetTargetReleaseSelector()}) {
        // Release 1.0 belongs to P1, which was just removed, so both selectors lose it and are
        // left with P2 as their only product.
        EXPECT_TRUE(releases->GetSelectedIds().empty());
        EXPECT_EQ(Text(*releases), "");
        EXPECT_EQ(releases->GetProductScope(), (std::vector<int64_t>{Server().p2}));
    }
}

}  // namespace
