// The Manage Items panel in the real window against the seeded server.

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/items/item_filter_name_dialog.h"
#include "client/items/limit_view_dialog.h"
#include "client/items/manage_item_filter_dialog.h"
#include "client/items/select_item_filter_dialog.h"
#include "client/items/manage_items_panel.h"
#include "client/items/manage_items_preview_pane.h"
#include "client/resources/item_filter_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/manage_items_resource_ids.h"
#include "client/shell/main_display.h"
#include "platform/ui/font.h"
#include "platform/ui/resources.h"
#include "platform/ui/text.h"
#include "manage_items_e2e_fixture.h"

namespace {

// The tests share one path: log a user in, make marked items through the frame's connection, open
// the panel, clear the filter, set the controls, apply, and compare the listed ids. OnClearFilter
// comes early because an opening panel takes back the selections stored for its user, which would
// otherwise narrow the result. Where a control is set from code, the tests call the matching
// change handler themselves, since toggles and dependent selectors are brought up to date there.
class ManageItemsPanelE2E : public ManageItemsE2ETest {
protected:
    // Another panel in its place, which closes it.
    void Close() {
        // Take a panel reference from an earlier Open as dead after this call. The reopening test
        // keeps its first panel inside a block for that reason.
        EXPECT_TRUE(frame_->GetMainDisplay().ShowPanel(kCommandDashboardSummary, 0));
        ProcessEvents(10);
    }

    // The modal dialog of type D among the top-level windows, focused or not.
    template <class D>
    static D* OpenDialog() {
        // The cast picks windows of type D, and IsModalRunning passes over a dialog whose modal
        // loop is not running. Null is an ordinary answer here: the timer that polls with this
        // simply looks again on its next tick.
        for (ui::Window* window : ui::Window::GetTopLevelWindows()) {
            auto* dialog = dynamic_cast<D*>(window);
            if (dialog != nullptr && dialog->IsModalRunning()) return dialog;
        }
        return nullptr;
    }

    // Takes the first transition the catalogue lists from the entry step, so the item must still
    // stand there, as one fresh from NewItem does. A failed ASSERT leaves only this helper and the
    // calling test runs on, so the failure may be followed by others in the list checks.
    void MoveOutOfEntryStep(int64_t item_id) {
        const auto* transition = Server().Catalogue().FirstTransitionFrom(Server().Catalogue().entry_step_id);
        ASSERT_NE(transition, nullptr);
        int64_t step = -1;
        ASSERT_EQ(frame_->GetClientInterface()->TransitionItem(item_id, transition->id, &step), 0);
    }
};

TEST_F(ManageItemsPanelE2E, LaysTheHeaderControlsAndSplitterOutAsMeasured) {
    LogInAs(UserA());
    CManageItemsPanel& panel = Open();
    ASSERT_TRUE(panel.IsWindow());
    // OnTogglePreview flips the state, so it is called only when the preview is hidden. The
    // splitter checks at the end need both panes.
    if (!panel.IsPreviewShown()) panel.OnTogglePreview();
    ProcessEvents(10);
    const ui::Rect content = panel.GetContentRect();
    // Window rectangles come in screen coordinates. Everything below is compared in the panel's
    // client coordinates, so the results do not depend on where the window stands.
    auto in_panel = [&](ui::Window& w) {
        ui::Rect r = w.GetWindowRect();
        panel.ScreenToClient(r);
        return r;
    };
    const ui::Rect header = in_panel(panel.GetHeader());
    EXPECT_EQ(header.Height(), 127);
    // The header reaches 12 pixels past the content on both sides, which makes it 24 wider than
    // the content.
    EXPECT_EQ(header.left, content.left - 12);
    EXPECT_EQ(header.right, content.right + 12);
    EXPECT_EQ(header.top, content.top);

    // The label widths below must be measured in the font the header uses; a header with no font
    // of its own is measured in the dialog font.
    const ui::Font label_font =
        panel.GetHeader().GetFont().IsNull() ? ui::GetDialogFont() : panel.GetHeader().GetFont();
    int32_t row = 0;
    int32_t last_group = 0;
    int32_t checked = 0;
    for (const CManageItemsPanel::FilterRow& r : panel.GetFilterRows()) {
        // Counts the rows within a group: groups 1, 1, 2 give rows 0, 1, 0. This needs the rows of
        // a group to follow one another in GetFilterRows, and no group with the id 0, because
        // last_group starts there and the first row would then count as 1.
        row = r.group == last_group ? row + 1 : 0;
        last_group = r.group;
        const CViewHeaderPanelGroup* group = panel.GetHeader().FindGroup(r.group);
        ASSERT_NE(group, nullptr);
        // A hidden group has no layout to compare. The row count above is still kept up, so
        // skipping does not shift the rows that follow.
        if (!group->IsShown()) continue;
        ++checked;
        const ui::Rect g = group->GetRect();
        const ui::Rect c = in_panel(*r.control);
        SCOPED_TRACE(r.label);
        // Rows are 25 pixels apart below a 12 pixel margin, so the third row of a group (row 2)
        // starts 62 below the group's top.
        EXPECT_EQ(c.top, header.top + g.top + 12 + 25 * row);
        EXPECT_EQ(c.left, header.left + g.left + r.label_column + 12);
        const int32_t label_right = header.left + g.left + 12 + label_font.GetTextWidth(ui::ToQString(
                                                                   ui::Resources::String(r.label)));
        EXPECT_GE(c.left, label_right + 4) << "the control runs into its label";
        const int32_t full_right = header.left + g.right - 12;
        // Without a toggle the control fills the group up to its 12 pixel margin. In a group 300
        // wide with a label column of 80 it starts at 92 and is 196 wide, ending at 288.
        if (r.toggle == nullptr) {
            EXPECT_EQ(c.Width(), g.Width() - r.label_column - 24);
            continue;
        }
        // With a toggle the control ends 20 pixels before the margin and the toggle starts 16
        // before it, which leaves a gap of 4 between them.
        EXPECT_EQ(c.right, full_right - 20);
        const ui::Rect t = in_panel(*r.toggle);
        EXPECT_EQ(t.left, full_right - 16);
        EXPECT_EQ(t.top, c.top + 2);
    }
    // Hidden groups are skipped, so without this floor the loop could pass having compared
    // nothing.
    EXPECT_GE(checked, 12);

    // The splitter stays 150 pixels below the content's top and 120 above
    // its bottom, however far it is dragged.
    CSplitterWindow& splitter = panel.GetSplitter();
    EXPECT_EQ(splitter.minimum, content.top + 150);
    EXPECT_EQ(splitter.maximum, content.bottom - 120);
    // One position lies under the minimum and the other far beyond the maximum of a window 800
    // high. After LayoutChildren each must have been brought back to the nearer limit.
    for (int32_t wanted : {1, 10000}) {
        splitter.SetPosition(wanted);
        panel.LayoutChildren();
        EXPECT_EQ(splitter.GetPosition(), wanted == 1 ? content.top + 150 : content.bottom - 120);
    }
}

// Tab walks the header in its reading order, the date ranges and the shown
// toggles included; a toggle with the keyboard shows it, and Space negates
// its criterion as a click does.
TEST_F(ManageItemsPanelE2E, TabWalksTheHeaderInReadingOrderAndSpaceNegates) {
    LogInAs(UserA());
    CManageItemsPanel& panel = Open();
    panel.OnClearFilter();
    // A product and an item type are chosen so that exactly these two toggles show. A toggle
    // appears only with a criterion to negate, and the expected order below names these two and no
    // other.
    panel.GetProductSelector().AddSelectedId(Server().p1);
    panel.OnProductSelectionChanged();
    panel.GetItemTypeCombo().SetCurSel(1);
    panel.OnCommand(kControlItemType, ui::CBN_SELCHANGE);
    ProcessEvents(10);
    // Keyboard focus needs an active window; without the wait the Tab presses could go elsewhere.
    ASSERT_TRUE(WaitForActive(frame_.get()));

    using Panel = CManageItemsPanel;
    CNegateFilterControl& type_toggle = panel.GetToggle(Panel::kNegateItemType);
    const std::vector<ui::Window*> reading = {
        &panel.GetItemNumberField(),
        &panel.GetCreationRange(),
        &panel.GetModifiedRange(),
        &panel.GetItemTypeCombo(),
        &type_toggle,
        &panel.GetPriorityCombo(),
        &panel.GetCategoryCombo(),
        &panel.GetProductSelector(),
        &panel.GetToggle(Panel::kNegateProduct),
        &panel.GetReleaseSelector(),
        &panel.GetTargetReleaseSelector(),
        &panel.GetUserSelector(Panel::kCreationUser),
        &panel.GetUserSelector(Panel::kAssignedUser),
        &panel.GetUserSelector(Panel::kResolutionUser),
        &panel.GetStepSelector(),
        &panel.GetContentTextField(),
        &panel.GetFileNameField(),
    };
    panel.GetItemNumberField().SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return panel.GetItemNumberField().HasFocus(); }));
    std::vector<ui::Window*> trail = {&panel.GetItemNumberField()};
    // The first field already has the focus and opens the trail by hand, so one press fewer than
    // the list's length is asked for: 16 for the 17 windows. Comparing whole lists then catches a
    // control that is skipped, out of order or unexpected.
    const std::vector<ui::Window*> pressed =
        FocusTrail(reading, static_cast<int>(reading.size()) - 1);
    trail.insert(trail.end(), pressed.begin(), pressed.end());
    EXPECT_EQ(trail, reading);

    // Back to the item type's toggle: marked while it has the keyboard.
    panel.GetItemTypeCombo().SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return panel.GetItemTypeCombo().HasFocus(); }));
    // This picture must be taken while the combo still has the focus, as it is what the focused
    // toggle is compared with.
    const QImage unmarked = Grab(&type_toggle);
    Key(Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([&] { return type_toggle.HasFocus(); }));
    ProcessEvents(10);
    EXPECT_NE(Grab(&type_toggle), unmarked) << "the toggle shows no mark of the keyboard";

    Key(Qt::Key_Space);
    ASSERT_TRUE(WaitUntil([&] { return type_toggle.IsNotEqual(); }));
    CClientDataItemFilter filter;
    ASSERT_TRUE(panel.BuildItemFilter(&filter));
    EXPECT_EQ(filter.NegateItemType, 1);
    // The same record is filled again, so a 0 afterwards also shows that BuildItemFilter writes
    // the negation back to 0 and does not leave the earlier 1 standing.
    Key(Qt::Key_Space);
    ASSERT_TRUE(WaitUntil([&] { return !type_toggle.IsNotEqual(); }));
    ASSERT_TRUE(panel.BuildItemFilter(&filter));
    EXPECT_EQ(filter.NegateItemType, 0);
}

// The controls as Apply Filter reads them, case by case.
TEST_F(ManageItemsPanelE2E, BuildsTheFilterRecordFromTheControls) {
    LogInAs(UserA());
    CManageItemsPanel& panel = Open();
    panel.OnClearFilter();
    CClientDataItemFilter filter;

    // Every chosen product reaches the record, a product no longer cached too.
    for (int64_t id : {Server().p1, int64_t{987654}, Server().p2}) panel.GetProductSelector().AddSelectedId(id);
    panel.OnProductSelectionChanged();
    ASSERT_TRUE(panel.BuildItemFilter(&filter));
    std::vector<int64_t> products;
    // The ids are walked with a cursor kept in the record: null ends the walk, and EndProductIDs
    // closes it before the record is filled again.
    for (int64_t* id = filter.GetFirstProductID(); id != nullptr; id = filter.GetNextProductID()) products.push_back(*id);
    filter.EndProductIDs();
    // The comparison is by order as well. The unknown id stands in the middle, so the check fails
    // if it is dropped or if it cuts off the product behind it.
    EXPECT_EQ(products, (std::vector<int64_t>{Server().p1, 987654, Server().p2}));

    // Negating the products clears and disables both release selectors;
    // taking the negation back enables them, still empty.
    panel.GetReleaseSelector().AddSelectedId(Seed().releases[0]);
    // Both selectors get a release before the click, since finding them empty afterwards would
    // otherwise prove nothing.
    panel.GetTargetReleaseSelector().AddSelectedId(Seed().releases[0]);
    CNegateFilterControl& products_toggle = panel.GetToggle(CManageItemsPanel::kNegateProduct);
    ASSERT_TRUE(products_toggle.IsWindowVisible());
    Click(&products_toggle, ui::Point{8, 8});
    ProcessEvents(10);
    EXPECT_TRUE(products_toggle.IsNotEqual());
    for (CProductReleaseFilterControl* selector : std::initializer_list<CProductReleaseFilterControl*>{
             &panel.GetReleaseSelector(), &panel.GetTargetReleaseSelector()}) {
        EXPECT_TRUE(selector->GetSelectedIds().empty());
        EXPECT_FALSE(selector->IsWindowEnabled());
    }
    ASSERT_TRUE(panel.BuildItemFilter(&filter));
    EXPECT_EQ(filter.NegateProduct, 1);
    Click(&products_toggle, ui::Point{8, 8});
    ProcessEvents(10);
    EXPECT_TRUE(panel.GetReleaseSelector().IsWindowEnabled());
    EXPECT_TRUE(panel.GetTargetReleaseSelector().IsWindowEnabled());
    EXPECT_TRUE(panel.GetReleaseSelector().GetSelectedIds().empty());

    // The blank entry of a list removes its criterion and hides its toggle.
    CClientComboBox& types = panel.GetItemTypeCombo();
    // Entry 0 is the blank one, so a real type at index 1 needs more than one entry.
    ASSERT_GT(types.GetCount(), 1);
    types.SetCurSel(1);
    panel.OnCommand(kControlItemType, ui::CBN_SELCHANGE);
    EXPECT_TRUE(panel.GetToggle(CManageItemsPanel::kNegateItemType).IsWindowVisible());
    ASSERT_TRUE(panel.BuildItemFilter(&filter));
    EXPECT_EQ(filter.ItemTypeID, types.GetItemData(1));
    types.SetCurSel(0);
    panel.OnCommand(kControlItemType, ui::CBN_SELCHANGE);
    EXPECT_FALSE(panel.GetToggle(CManageItemsPanel::kNegateItemType).IsWindowVisible());
    ASSERT_TRUE(panel.BuildItemFilter(&filter));
    // With no type chosen the record holds -1, not the 0 of the list's index.
    EXPECT_EQ(filter.ItemTypeID, -1);

    // Texts arrive trimmed and otherwise unchanged.
    panel.GetContentTextField().SetText(CBrixString(u"  Größe\t"));
    ASSERT_TRUE(panel.BuildItemFilter(&filter));
    EXPECT_EQ(std::string(filter.Text.GetAnsi()), "Größe");
}

TEST_F(ManageItemsPanelE2E, AppliesProductNegatedStepAndTextAsTheServerMatches) {
    LogInAs(UserA());
    // Each unwanted item fails just one criterion: "waiting" has the text and the product but is
    // still in the entry step, and "elsewhere" has the text and the step but belongs to P2. If
    // either is listed, it shows which criterion was lost.
    const int64_t moved = NewItem(Server().p1, "Größe moved");
    NewItem(Server().p1, "Größe waiting");
    const int64_t other_product = NewItem(Server().p2, "Größe elsewhere");
    MoveOutOfEntryStep(moved);
    MoveOutOfEntryStep(other_product);

    CManageItemsPanel& panel = Open();
    EXPECT_FALSE(panel.IsFilterApplied());
    EXPECT_EQ(panel.GetItemCount(), 0);
    panel.OnClearFilter();
    panel.GetProductSelector().AddSelectedId(Server().p1);
    panel.OnProductSelectionChanged();
    panel.GetStepSelector().AddSelectedId(Server().Catalogue().entry_step_id);
    panel.OnFilterChanged();
    Click(&panel.GetToggle(CManageItemsPanel::kNegateStep), ui::Point{8, 8});
    panel.GetContentTextField().SetText(CBrixString(u"Größe"));
    panel.OnCommand(kCommandApplyFilter, 0);
    ProcessEvents(10);

    EXPECT_TRUE(panel.IsFilterApplied());
    EXPECT_EQ(Listed(panel), (std::set<int64_t>{moved}));
    EXPECT_TRUE(panel.GetGrid().IsWindowVisible());
    // The columns were fitted to the rows (the summary takes its fixed
    // 350), not held at widths laid out before any row came.
    EXPECT_EQ(panel.GetGrid().GetColumnWidth(CManageItemsDisplay::kSummary), 350);
    // The record kept for F5 holds the explicit steps, not the negation.
    EXPECT_EQ(panel.GetFilter().NegateStep, 0);
    // Building a record for someone else (a saved filter) leaves the kept
    // one alone.
    CClientDataItemFilter saved;
    ASSERT_TRUE(panel.BuildItemFilter(&saved));
    EXPECT_EQ(saved.NegateStep, 1);
    // Requery works from the kept record, so the same single row shows that building the saved one
    // did not disturb it.
    panel.Requery();
    EXPECT_EQ(Listed(panel), (std::set<int64_t>{moved}));
}

TEST_F(ManageItemsPanelE2E, InactivatedItemsLeaveTheListUntilToggleInactive) {
    LogInAs(UserA());
    const int64_t first = NewItem(Server().p1, "retire-me one");
    const int64_t second = NewItem(Server().p1, "retire-me two");
    CManageItemsPanel& panel = Open();
    panel.OnClearFilter();
    panel.GetContentTextField().SetText(CBrixString("retire-me"));
    panel.OnApplyFilter();
    ASSERT_EQ(Listed(panel), (std::set<int64_t>{first, second}));
    panel.GetGrid().SelectAll();
    ASSERT_TRUE(panel.CanInactivateSelectedItems());

    panel.OnCommand(kCommandInactivateItems, 0);
    EXPECT_TRUE(panel.IsActiveItemsOnly());
    // The items leave the list because it shows active items only, not because they are gone: the
    // reads below go through the client interface and still find them, with ItemActive at 0.
    EXPECT_TRUE(Listed(panel).empty());
    EXPECT_EQ(Read(first)->ItemActive, 0);
    EXPECT_EQ(Read(second)->ItemActive, 0);

    panel.OnCommand(kCommandToggleInactive, 0);
    EXPECT_EQ(Listed(panel), (std::set<int64_t>{first, second}));
    // The list was filled again by the toggle, so the rows are selected anew before the command
    // rules are asked about them.
    panel.GetGrid().SelectAll();
    EXPECT_FALSE(panel.CanInactivateSelectedItems());
    EXPECT_TRUE(panel.CanActivateSelectedItems());
    panel.OnCommand(kCommandActivateItems, 0);
    EXPECT_EQ(Read(first)->ItemActive, 1);
}

// An item whose creator the user cache does not know (the account is gone)
// is listed under "Unknown User", and listing it stores nothing.
TEST_F(ManageItemsPanelE2E, AnUnknownCreatorsItemIsListedAndLeftAsStored) {
    const int64_t group = Server().Session().AddGroup("Creators", {{Server().p1, 0}});
    const int64_t carl = Server().Session().AddUser("carl", "Carl-Pass-1", group);
    ASSERT_GE(carl, 0);
    int64_t item_id = -1;
    {
        // The item is added over the creator's own connection so that it carries his id. The block
        // lets that connection go before the account is deleted.
        auto client = Server().Session().LogOn("carl", "Carl-Pass-1");
        ASSERT_NE(client, nullptr);
        CClientDataItem item;
        item.ProductID = Server().p1;
        item.ItemTypeID = Server().Catalogue().item_type_ids[0];
        item.ItemPriorityID = Server().Catalogue().priority_id;
        item.Summary = CBrixString("orphan-marker");
        item.Description = CBrixString("Long description.");
        ASSERT_EQ(client->AddItem(item), 0);
        item_id = item.ID;
    }
    ASSERT_TRUE(Server().Session().Admin().DeleteUser(carl));
    // Logging in after the deletion matters: a user cache filled earlier could still know the
    // creator and show his name.
    LogInAs(UserA());
    // Read before the panel opens, as the timestamp to hold against the one after listing.
    const std::unique_ptr<CClientDataItem> before = Read(item_id);

    CManageItemsPanel& panel = Open();
    panel.OnClearFilter();
    panel.GetContentTextField().SetText(CBrixString("orphan-marker"));
    panel.OnApplyFilter();
    ASSERT_EQ(Listed(panel), (std::set<int64_t>{item_id}));
    // The record keeps the creator's real id; "Unknown User" is only the text of the row.
    EXPECT_EQ(panel.FindItemRecord(item_id)->CreationUserID, carl);
    CManageItemsDisplayEntry* row = panel.GetGrid().FindEntryByItemId(item_id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(std::string(row->GetColumnText(CManageItemsDisplay::kCreatedBy).GetAnsi()), "Unknown User");

    const std::unique_ptr<CClientDataItem> after = Read(item_id);
    EXPECT_EQ(after->CreationUserID, carl);
    EXPECT_EQ(after->RecordLastModTimestamp, before->RecordLastModTimestamp) << "the item was written";
}

TEST_F(ManageItemsPanelE2E, RequeryAndFullRefreshWithThePreviewOpenRunClean) {
    LogInAs(UserA());
    CManageItemsPanel& panel = Open();
    panel.OnClearFilter();
    panel.GetProductSelector().AddSelectedId(Server().p1);
    panel.OnProductSelectionChanged();
    panel.OnApplyFilter();
    // The refreshes below are judged by comparing two lists, which would agree trivially if both
    // were empty.
    ASSERT_FALSE(Listed(panel).empty());
    if (!panel.IsPreviewShown()) panel.OnTogglePreview();
    panel.GetGrid().SelectEntryWithId(Seed().p1_items[0]);
    panel.OnItemsSelectionChanged();
    ProcessEvents(10);
    ASSERT_EQ(panel.GetPreviewPane()->GetShownItemId(), Seed().p1_items[0]);
    const std::set<int64_t> listed = Listed(panel);

    Key(Qt::Key_F5, Qt::NoModifier, &panel.GetGrid());
    ProcessEvents(10);
    EXPECT_EQ(Listed(panel), listed);
    // The message is posted, not handled at once, so the refresh happens inside the ProcessEvents
    // that follows.
    panel.PostMessage(kMsgManageItemsFullRefresh, 0, 0);
    ProcessEvents(50);
    EXPECT_EQ(Listed(panel), listed);
    EXPECT_TRUE(panel.IsFilterApplied());
}

// The selections come back when the panel opens again, through the options
// file; the date ranges and the inactive switch start anew, and a negation
// whose selector came back empty is dropped.
TEST_F(ManageItemsPanelE2E, FilterSelectionsSurviveClosingAndReopening) {
    LogInAs(UserA());
    {
        CManageItemsPanel& panel = Open();
        panel.OnClearFilter();
        panel.GetProductSelector().AddSelectedId(Server().p1);
        panel.OnProductSelectionChanged();
        panel.GetReleaseSelector().AddSelectedId(Seed().releases[0]);
        panel.GetStepSelector().AddSelectedId(Server().Catalogue().entry_step_id);
        panel.GetSprintSelector().SetSelectedSprint(Seed().sprint);
        panel.SetChosenUser(CManageItemsPanel::kAssignedUser, UserA().id);
        panel.GetCategoryCombo().SetCurSel(1);
        panel.GetContentTextField().SetText(CBrixString(u"Größe"));
        panel.GetItemNumberField().SetText(CBrixString("1-5"));
        panel.GetCreationRange().SetRange(1000, 2000);
        panel.GetCreationRange().SetRangeSet(true);
        panel.OnFilterChanged();
        // The toggles can be clicked only once they show, so OnFilterChanged has to run after the
        // selectors are filled and before these clicks.
        Click(&panel.GetToggle(CManageItemsPanel::kNegateStep), ui::Point{8, 8});
        Click(&panel.GetToggle(CManageItemsPanel::kNegateAssignedUser), ui::Point{8, 8});
        panel.OnToggleInactive();
        Close();
    }
    // A negation stored for a selector that holds nothing.
    auto options = ReadStoredOptions(UserA().name);
    options->SetBoolean(kClientOptionManageItemsFlag88, true);
    ASSERT_TRUE(options->Save());
    // The frame holds its options in memory apart from the file just saved, so the flag is set
    // there too and the two agree when the panel opens.
    frame_->GetClientOptions()->SetBoolean(kClientOptionManageItemsFlag88, true);

    CManageItemsPanel& panel = Open();
    EXPECT_EQ(panel.GetProductSelector().GetSelectedIds(), (std::vector<int64_t>{Server().p1}));
    EXPECT_EQ(panel.GetReleaseSelector().GetSelectedIds(), (std::vector<int64_t>{Seed().releases[0]}));
    EXPECT_EQ(panel.GetStepSelector().GetSelectedIds(), (std::vector<int64_t>{Server().Catalogue().entry_step_id}));
    EXPECT_EQ(panel.GetSprintSelector().GetSelectedSprint(), Seed().sprint);
    EXPECT_EQ(panel.GetChosenUser(CManageItemsPanel::kAssignedUser), UserA().id);
    EXPECT_EQ(panel.GetCategoryCombo().GetCurSel(), 1);
    EXPECT_EQ(std::string(panel.GetContentTextField().GetText().GetAnsi()), "Größe");
    EXPECT_EQ(std::string(panel.GetItemNumberField().GetText().GetAnsi()), "1-5");
    EXPECT_TRUE(panel.GetToggle(CManageItemsPanel::kNegateStep).IsNotEqual());
    EXPECT_TRUE(panel.GetToggle(CManageItemsPanel::kNegateAssignedUser).IsNotEqual());
    EXPECT_FALSE(panel.GetToggle(CManageItemsPanel::kNegateItemType).IsNotEqual());
    EXPECT_FALSE(panel.GetCreationRange().IsRangeSet());
    EXPECT_FALSE(panel.IsActiveItemsOnly());
    // The selections came back without a query, so they count as a change still waiting to be
    // applied.
    EXPECT_TRUE(panel.IsFilterChanged());
    EXPECT_FALSE(panel.IsFilterApplied());
}

TEST_F(ManageItemsPanelE2E, LimitViewKeepsTheRowsThatHoldTheText) {
    LogInAs(UserA());
    const int64_t kept = NewItem(Server().p2, "limit-me keep");
    NewItem(Server().p2, "limit-me drop");
    CManageItemsPanel& panel = Open();
    panel.OnClearFilter();
    panel.GetContentTextField().SetText(CBrixString("limit-me"));
    panel.OnApplyFilter();
    ASSERT_EQ(Listed(panel).size(), 2u);
    // The command does not return until the dialog closes, so the second function works the dialog
    // from within that wait.
    WhileOpen<CLimitViewToMatchingTextDialog>(
        [&] { panel.OnCommand(kCommandLimitView, 0); },
        [](CLimitViewToMatchingTextDialog& dialog) {
            dialog.SetDlgItemText(kLimitViewText, CBrixString("keep"));
            dialog.UpdateOKButton();
            dialog.OnOK();
        });
    EXPECT_EQ(Listed(panel), (std::set<int64_t>{kept}));
    // The rows are now fewer than the filter's result, so the panel no longer reports the filter
    // as applied.
    EXPECT_FALSE(panel.IsFilterApplied());
}

// Save Filter names the header's filter through the list dialog; Restore
// Filter puts it back into the controls without a query, and F5 then finds
// what the negation means.
TEST_F(ManageItemsPanelE2E, ASavedFilterComesBackWithItsNegatedStep) {
    LogInAs(UserA());
    const int64_t moved = NewItem(Server().p1, "saved-marker moved");
    NewItem(Server().p1, "saved-marker waiting");
    MoveOutOfEntryStep(moved);
    CManageItemsPanel& panel = Open();
    panel.OnClearFilter();
    panel.GetStepSelector().AddSelectedId(Server().Catalogue().entry_step_id);
    panel.OnFilterChanged();
    Click(&panel.GetToggle(CManageItemsPanel::kNegateStep), ui::Point{8, 8});
    panel.GetContentTextField().SetText(CBrixString("saved-marker"));
    panel.OnApplyFilter();
    ASSERT_EQ(Listed(panel), (std::set<int64_t>{moved}));
    // Counted beforehand, so that the checks hold whatever number of filters is already stored.
    const int32_t count = panel.GetSavedFilterCount();

    bool added = false;
    QTimer poll;
    poll.setInterval(5);
    // Save Filter holds the test in nested modal loops, so a timer has to work both dialogs. The
    // first tick that finds the name dialog running enters "Mine" and accepts it; added keeps
    // later ticks from doing so twice. Once the name dialog is gone and the list is running, the
    // timer stops and the list is cancelled. The new filter survives that cancel, as the count
    // afterwards shows.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* add = FindOpenDialog<CAddItemFilterDialog>(); add != nullptr && !added && add->IsModalRunning()) {
            added = true;
            add->SetDlgItemText(kItemFilterName, CBrixString("Mine"));
            add->OnOK();
        } else if (CManageItemFilterDialog* list = OpenDialog<CManageItemFilterDialog>();
                   added && list != nullptr && FindOpenDialog<CAddItemFilterDialog>() == nullptr) {
            poll.stop();
            list->OnCancel();
        }
    });
    poll.start();
    panel.OnCommand(kCommandSaveFilter, 0);
    poll.stop();
    ASSERT_TRUE(added);
    EXPECT_EQ(panel.GetSavedFilterCount(), count + 1);
    EXPECT_TRUE(panel.IsCommandEnabled(kCommandRestoreFilter));
    panel.Requery();
    EXPECT_EQ(Listed(panel), (std::set<int64_t>{moved}));

    // With the controls emptied, whatever they hold after Restore Filter must have come from the
    // saved filter.
    panel.OnClearFilter();
    WhileOpen<CSelectItemFilterDialog>(
        [&] { panel.OnCommand(kCommandRestoreFilter, 0); },
        [&](CSelectItemFilterDialog& dialog) {
            CManageItemFilterDisplay& list = dialog.GetDisplay();
            ASSERT_GT(list.GetEntryCount(), count);
            list.DeselectAll();
            // The last entry is taken for the filter just saved: with 2 stored before there are
            // now 3, and index 2 is chosen. This relies on the list putting new filters at its
            // end.
            list.SelectEntryById(list.GetEntryAt(list.GetEntryCount() - 1)->GetId());
            list.OnSelectionChanged();
            Click(dialog.GetDlgItem(kSelectFilterSelect), ui::Point{5, 5});
        });
    EXPECT_EQ(panel.GetStepSelector().GetSelectedIds(),
              (std::vector<int64_t>{Server().Catalogue().entry_step_id}));
    EXPECT_TRUE(panel.GetToggle(CManageItemsPanel::kNegateStep).IsNotEqual());
    EXPECT_EQ(std::string(panel.GetContentTextField().GetText().GetAnsi()), "saved-marker");
    EXPECT_FALSE(panel.IsFilterApplied());
    EXPECT_TRUE(panel.IsFilterChanged());
    // No query ran: the rows are still those of the last one.
    EXPECT_EQ(Listed(panel), (std::set<int64_t>{moved}));
    panel.Requery();
    EXPECT_EQ(Listed(panel), (std::set<int64_t>{moved}));
}

TEST_F(ManageItemsPanelE2E, UserBSeesRightsInTheCommandRules) {
    LogInAs(UserB());
    CManageItemsPanel& panel = Open();
    panel.OnClearFilter();
    panel.OnFilterChanged();
    // No criterion is set, and applying such a filter asks first. The Yes is queued beforehand
    // because OnApplyFilter needs its answer before it returns.
    frame_->answers.push_back(ui::IDYES);
    panel.OnApplyFilter();
    const std::set<int64_t> listed = Listed(panel);
    EXPECT_FALSE(panel.IsCommandEnabled(kCommandAddItem));
    for (int64_t hidden : Seed().p3_items) EXPECT_EQ(listed.count(hidden), 0u);
    ASSERT_EQ(listed.count(Seed().p1_items[0]), 1u);
    ASSERT_EQ(listed.count(Seed().p2_items[0]), 1u);

    panel.GetGrid().SelectEntryWithId(Seed().p1_items[0]);
    EXPECT_FALSE(panel.IsCommandEnabled(kCommandEditItem));
    EXPECT_FALSE(panel.IsCommandEnabled(kCommandCopyItem));
    // SelectEntryWithId adds to the selection. Without this the P1 item would stay selected and
    // its lack of edit rights would still weigh on the command.
    panel.GetGrid().DeselectAll();
    panel.GetGrid().SelectEntryWithId(Seed().p2_items[0]);
    EXPECT_TRUE(panel.IsCommandEnabled(kCommandEditItem));
    // A copy is a new item, which B may add nowhere.
    EXPECT_FALSE(panel.IsCommandEnabled(kCommandCopyItem));
    EXPECT_FALSE(panel.IsCommandEnabled(kCommandDeleteItem));
}

}  // namespace
