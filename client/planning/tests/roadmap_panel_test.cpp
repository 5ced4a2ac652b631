// The product roadmap panel as A against the seeded server: P1 release 2.0
// includes P2 release C1; items targeted for 2.0, and C1's own items.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "client/items/manage_items_display.h"
#include "client/planning/item_edit_dialog_seam.h"
#include "client/planning/roadmap_panel.h"
#include "client/planning/tests/planning_fixture.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/main_display.h"
#include "client_protocol/client_item_records.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "platform/ui/services.h"

namespace {

using Grid = CManageProductRoadmapItemDisplay;
// These indexes select a tab in GetItems and GetPage, and so in GridOf.
constexpr int32_t kTargeted = CManageProductItemRoadmapDisplay::kTargetedTab;
constexpr int32_t kAssigned = CManageProductItemRoadmapDisplay::kAssignedTab;

// The item dialog's stand-in: gives the item a new summary and says OK.
class SummaryEditor : public CItemEditDialogRunner {
public:
    // The caller's item is changed in place, and the frame and window are ignored because no
    // dialog opens. The recorded id lets a test tell which row was handed over for editing. Saving
    // the item is left to the caller.
    bool EditItem(CMainFrame*, ui::Window*, CClientDataItem& item) override {
        edited.push_back(item.ID);
        item.Summary = CBrixString("Edited summary");
        return true;
    }
    std::vector<int64_t> edited;
};

// SetUp registers the panel, installs the editor and seeds the data. A test then calls
// OpenRoadmap, picks a release with Choose or the keyboard and reads the tabs through GridOf and
// Rows. Choosing a release drives both tabs, so most tests look at the targeted and the assigned
// grid after the same step.
class RoadmapPanel : public PlanningTest {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        // OpenRoadmap shows the panel by this same command, so the creator has to be registered by
        // then. The creator gives the panel its frame before handing it over.
        CMainDisplay::RegisterPanelCreator(
            kCommandProductRoadmap,
            [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                auto panel = std::make_unique<CManageProductRoadmapPanel>();
                panel->SetMainFrame(frame);
                return panel;
            });
        // The runner is passed as the address of a fixture member. TearDown sets it back to null,
        // so no pointer to the destroyed fixture is left for the next test.
        SetItemEditDialogRunner(&editor_);
        Start();
        r10_ = AddRelease(seeded_.p1, "1.0");
        r20_ = AddRelease(seeded_.p1, "2.0");
        // This inactive release has no id kept, as its one use is to be absent from the release
        // list.
        AddRelease(seeded_.p1, "0.9", false);
        c1_ = AddRelease(seeded_.p2, "C1");
        int64_t definition = -1;
        EXPECT_EQ(client_->AddProductDefinition(seeded_.p1, r20_, c1_, &definition), 0);
        // The arguments are product, assigned release and targeted release. B is added before A so
        // that the order of adding differs from ascending summary order. The first three items are
        // targeted for 2.0 directly, one of them in P2, while "Component work" is targeted for C1
        // and reaches 2.0 only because 2.0 includes C1.
        own_b_ = AddItem(seeded_.p1, r10_, r20_, "B own targeted");
        own_a_ = AddItem(seeded_.p1, r10_, r20_, "A own targeted");
        own_p2_ = AddItem(seeded_.p2, c1_, r20_, "Z own targeted in P2");
        component_ = AddItem(seeded_.p2, c1_, c1_, "Component work");
    }
    void TearDown() override {
        SetItemEditDialogRunner(nullptr);
        PlanningTest::TearDown();
    }

    int64_t AddItem(int64_t product, int64_t release, int64_t target, const char* summary) {
        const SeededCatalogue& catalogue = seeded_.Catalogue();
        CClientDataItem item;
        item.ProductID = product;
        item.ProductReleaseID = release;
        item.TargetProductReleaseID = target;
        item.ItemTypeID = catalogue.item_type_ids[0];
        item.ItemPriorityID = catalogue.priority_id;
        item.Summary = CBrixString(summary);
        // An EXPECT is used because a gtest ASSERT cannot stand in a function that returns a
        // value. The new id is read from the item after the call.
        EXPECT_EQ(client_->AddItem(item), 0) << summary;
        return item.ID;
    }

    CManageProductRoadmapPanel& OpenRoadmap() {
        // The releases were added after Start, so the caches are read again before the panel is
        // shown.
        ReloadCaches();
        CMainDisplay& display = frame_->GetMainDisplay();
        EXPECT_TRUE(display.ShowPanel(kCommandProductRoadmap, 0));
        ProcessEvents();
        auto* panel = dynamic_cast<CManageProductRoadmapPanel*>(display.GetCurrentPanel());
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // Selecting the row is followed by an explicit change notice and a round of events, so the
    // tabs can be read on return. A failed ASSERT here leaves this helper but not the calling
    // test.
    void Choose(CManageProductRoadmapPanel& panel, int64_t release) {
        CManageProductRoadmapControl& list = panel.GetReleaseList();
        ASSERT_TRUE(list.GetDisplay().SelectRelease(release));
        list.OnReleaseSelectionChanged();
        ProcessEvents();
    }
    static Grid& GridOf(CManageProductRoadmapPanel& panel, int32_t tab) {
        return panel.GetItemTabs().GetItems(tab).GetGrid();
    }
    // "summary/image" of every row, in display order.
    static std::vector<std::string> Rows(Grid& grid) {
        std::vector<std::string> rows;
        for (int32_t row = 0; row < grid.GetDisplayCount(); ++row) {
            CColumnViewControlEntry* entry = grid.GetEntryAt(row);
            // The image tells the chosen release's own items from those brought in by an included
            // release. With 2.0 chosen the C1 item reads "Component work/3"; with C1 itself chosen
            // the same item reads "Component work/1".
            rows.push_back(Text(entry->GetColumnText(CManageItemsDisplay::kSummary)) + "/" +
                           std::to_string(entry->GetImage()));
        }
        return rows;
    }

    SummaryEditor editor_;
    int64_t r10_ = -1, r20_ = -1, c1_ = -1;
    int64_t own_a_ = -1, own_b_ = -1, own_p2_ = -1, component_ = -1;
};

// Before a release is chosen the grids' column titles show whole, as after
// one is: the list scrolls sideways rather than cut them ("Ite...").
TEST_F(RoadmapPanel, ColumnTitlesShowWholeBeforeAReleaseIsChosen) {
    CManageProductRoadmapPanel& panel = OpenRoadmap();
    for (int32_t tab : {kTargeted, kAssigned}) {
        SCOPED_TRACE(tab);
        Grid& grid = GridOf(panel, tab);
        // Without this guard a grid with no columns would pass the loop below unchecked.
        ASSERT_GT(grid.GetColumnCount(), 10);
        for (int32_t column = 0; column < grid.GetColumnCount(); ++column) {
            EXPECT_GE(grid.GetColumnWidth(column), grid.GetColumnTitleWidth(column)) << column;
        }
    }
}

TEST_F(RoadmapPanel, ChoosingAReleaseLoadsBothTabsWithComponentItemsAfterItsOwn) {
    CManageProductRoadmapPanel& panel = OpenRoadmap();
    // Active releases only.
    EXPECT_EQ(Column(panel.GetReleaseList().GetDisplay(), 1),
              (std::vector<std::string>{"1.0", "2.0", "C1"}));
    Choose(panel, r20_);
    // The release's own items come first, in the order they were added. The Z item belongs to P2
    // but is targeted for 2.0 directly, so it counts as own and has image 1. The item that arrives
    // through C1 has image 3 and stands last.
    EXPECT_EQ(Rows(GridOf(panel, kTargeted)),
              (std::vector<std::string>{"B own targeted/1", "A own targeted/1",
                                        "Z own targeted in P2/1", "Component work/3"}));
    // 2.0 has no item assigned: C1's assigned item stays out too.
    EXPECT_TRUE(Rows(GridOf(panel, kAssigned)).empty());
    // The empty grid still holds release 2.0, so it was loaded and found nothing, rather than left
    // untouched.
    EXPECT_EQ(GridOf(panel, kAssigned).GetRelease()->ID, r20_);

    CManageProductRoadmapItemDisplayControl& targeted = panel.GetItemTabs().GetItems(kTargeted);
    CManageProductRoadmapItemDisplayControl& assigned = panel.GetItemTabs().GetItems(kAssigned);
    // Both commands go with the contents of their own tab: they are on for the four targeted rows
    // and off for the empty assigned tab, although both tabs show the same release.
    EXPECT_TRUE(targeted.IsCommandEnabled(kCommandToggleSubcomponents));
    EXPECT_FALSE(assigned.IsCommandEnabled(kCommandToggleSubcomponents));
    EXPECT_TRUE(targeted.IsCommandEnabled(kCommandPublishRoadmapItems));
    EXPECT_FALSE(assigned.IsCommandEnabled(kCommandPublishRoadmapItems));

    // The first toggle hides the one component row, 4 to 3, and the second brings it back. The
    // command must stay enabled in between, or the hidden row could not be shown again.
    targeted.OnCommand(kCommandToggleSubcomponents, 0);
    EXPECT_EQ(GridOf(panel, kTargeted).GetDisplayCount(), 3);
    EXPECT_TRUE(targeted.IsCommandEnabled(kCommandToggleSubcomponents));
    targeted.OnCommand(kCommandToggleSubcomponents, 0);
    EXPECT_EQ(GridOf(panel, kTargeted).GetDisplayCount(), 4);
}

TEST_F(RoadmapPanel, DescendingKeepsOwnRowsFirstAndProductsAscending) {
    CManageProductRoadmapPanel& panel = OpenRoadmap();
    Choose(panel, r20_);
    Grid& grid = GridOf(panel, kTargeted);
    // By text alone "Component work" would fall between the B and Z items. Its place at the end
    // shows that own rows are grouped ahead of component rows before summaries are compared.
    grid.SortByColumnDirection(CManageItemsDisplay::kSummary, true);
    EXPECT_EQ(Rows(grid),
              (std::vector<std::string>{"A own targeted/1", "B own targeted/1",
                                        "Z own targeted in P2/1", "Component work/3"}));
    // Descending turns round the summaries within a product and nothing above that. B now precedes
    // A, yet Z in P2 still follows P1's rows; a plain reversal would have put it first.
    grid.SortByColumnDirection(CManageItemsDisplay::kSummary, false);
    EXPECT_EQ(Rows(grid),
              (std::vector<std::string>{"B own targeted/1", "A own targeted/1",
                                        "Z own targeted in P2/1", "Component work/3"}));
    // When the product is the sorted column its direction does count, so the P2 item leads.
    // "Component work" is also in P2 but still stands last, since the grouping outranks the
    // column.
    grid.SortByColumnDirection(CManageItemsDisplay::kProduct, false);
    EXPECT_EQ(Rows(grid).back(), "Component work/3");
    EXPECT_EQ(Rows(grid).front(), "Z own targeted in P2/1");
}

TEST_F(RoadmapPanel, EachArrowKeyStepReloadsBothTabs) {
    CManageProductRoadmapPanel& panel = OpenRoadmap();
    // Starting at 1.0 lets two Down keys step through 2.0 and C1, the order in which the list
    // shows them.
    Choose(panel, r10_);
    CManageProductRoadmapDisplay& list = panel.GetReleaseList().GetDisplay();
    // Keys go to the focused window of the active frame, so the frame has to be active before the
    // list takes the focus.
    WaitForActive(frame_.get());
    list.SetFocus();
    for (int64_t expected : {r20_, c1_}) {
        // Unlike Choose, this sends no change notice of its own: the list must report the move by
        // itself for the tabs to follow.
        Key(Qt::Key_Down, Qt::NoModifier, &list);
        ProcessEvents();
        for (int32_t tab : {kTargeted, kAssigned}) {
            ASSERT_NE(GridOf(panel, tab).GetRelease(), nullptr);
            EXPECT_EQ(GridOf(panel, tab).GetRelease()->ID, expected) << tab;
        }
    }
    // The last step left C1 chosen. Both P2 items are assigned to it and are now its own, so
    // "Component work" has image 1 here.
    EXPECT_EQ(Rows(GridOf(panel, kAssigned)), (std::vector<std::string>{"Z own targeted in P2/1",
                                                                        "Component work/1"}));
}

TEST_F(RoadmapPanel, ADoubleClickEditsTheItemAndTheRowShowsTheNewSummary) {
    CManageProductRoadmapPanel& panel = OpenRoadmap();
    Choose(panel, r20_);
    Grid& grid = GridOf(panel, kTargeted);
    // Row 0 is the B item, the first one added, which is why its id is expected below.
    ASSERT_TRUE(grid.SelectRow(0));
    grid.OnEntryActivated();
    ASSERT_EQ(editor_.edited.size(), 1u);
    EXPECT_EQ(editor_.edited[0], own_b_);
    const auto rows = Rows(grid);
    // The row is searched for by its text, so the check does not depend on where an edited row
    // ends up.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Edited summary/1"), rows.end());
}

TEST_F(RoadmapPanel, PublishesUnderItsTitleAndPaintsTheTitleBand) {
    CManageProductRoadmapPanel& panel = OpenRoadmap();
    Choose(panel, r20_);
    EXPECT_EQ(Text(GridOf(panel, kTargeted).GetPDFTitle()), "Targeted Items for P1 2.0");
    EXPECT_EQ(Text(GridOf(panel, kAssigned).GetPDFTitle()), "Assigned Items for P1 2.0");

    QTemporaryDir folder;
    const std::string pdf = QDir(folder.path()).filePath("roadmap.pdf").toStdString();
    // The file name must be queued before the command, which takes it as the answer to its save
    // dialog. The temporary folder removes itself and the PDF when the test ends.
    Scripted().QueueSaveFile(QString::fromStdString(pdf));
    panel.GetItemTabs().GetItems(kTargeted).OnCommand(kCommandPublishRoadmapItems, 0);
    EXPECT_NE(pdf_readers::ReadText(pdf).find("Targeted Items for P1 2.0"), std::string::npos);

    CManageProductRoadmapItemDisplayContainer& page = panel.GetItemTabs().GetPage(kTargeted);
    // The page is redrawn and events are handled before the grab, so the picture shows the state
    // after the release was chosen.
    page.RedrawWindow();
    ProcessEvents();
    const QImage image = Grab(&page);
    KeepImage(image, "page");
    const int32_t x = image.width() / 2 + 150;
    // Both samples share one column of pixels, so the differing colours at rows 0 and 39 show that
    // the band changes from top to bottom.
    EXPECT_EQ(PixelAt(image, x, 0), ui::RGB(254, 254, 254));
    EXPECT_EQ(PixelAt(image, x, 39), ui::RGB(169, 177, 184));
}

// F5 in the release list reads the releases anew: the tabs let go of the
// old record, so the title band and Publish read nothing freed.
TEST_F(RoadmapPanel, ReloadingTheReleasesClearsBothTabs) {
    CManageProductRoadmapPanel& panel = OpenRoadmap();
    Choose(panel, r20_);
    CManageProductRoadmapDisplay& list = panel.GetReleaseList().GetDisplay();
    WaitForActive(frame_.get());
    list.SetFocus();
    // The key takes the path of a user's F5 through the focused list, with no direct call to a
    // reload method.
    Key(Qt::Key_F5, Qt::NoModifier, &list);
    ProcessEvents();
    for (int32_t tab : {kTargeted, kAssigned}) {
        SCOPED_TRACE(tab);
        EXPECT_EQ(GridOf(panel, tab).GetRelease(), nullptr);
        EXPECT_EQ(GridOf(panel, tab).GetDisplayCount(), 0);
        EXPECT_TRUE(GridOf(panel, tab).GetPDFTitle().IsEmpty());
        EXPECT_FALSE(panel.GetItemTabs().GetItems(tab).IsCommandEnabled(kCommandPublishRoadmapItems));
        CManageProductRoadmapItemDisplayContainer& page = panel.GetItemTabs().GetPage(tab);
        // Drawing the page while no release is set makes the title band paint from its empty
        // state, the case in which a kept pointer would be read.
        page.RedrawWindow();
        ProcessEvents();
        KeepImage(Grab(&page), "reloaded");
    }
    // The releases are back; choosing one fills the tabs again.
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"1.0", "2.0", "C1"}));
    // Choosing 2.0 by its id again works after the reload, because the id stays the same while the
    // record behind it is new.
    Choose(panel, r20_);
    EXPECT_EQ(Text(GridOf(panel, kTargeted).GetPDFTitle()), "Targeted Items for P1 2.0");
}

}  // namespace
