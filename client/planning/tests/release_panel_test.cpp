// The product definitions panel as A, through its window, against the
// seeded server.

#include "admin_protocol/user_rights_manager.h"
#include "client/planning/release_dialogs.h"
#include "client/planning/release_panel.h"
#include "client/planning/tests/planning_fixture.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/main_display.h"
#include "client/shell/select_catalogue_dialog.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

// Works the list of product releases through its commands (add, copy, inactivate and delete) and
// checks the rows, the messages and the frame's cache against what the server holds. Most tests
// start the client, add releases on the server, and then open the panel so that it loads them.
// Modal dialogs are answered from callbacks that run while they are open, and message boxes from
// answers queued beforehand. Records fetched from the server belong to the test, which frees them
// once it has looked at them. The last test checks the splitter's starting position as plain
// arithmetic, without a window or a server.
class ReleasePanel : public PlanningTest {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        RegisterDefinitionsPanel();
    }

    // The releases of the product on the server, as request 134 gives them.
    std::vector<CClientDataProductRelease*> ServerReleases(int64_t product, CBrixList& list) {
        EXPECT_TRUE(client_->GetProductDefinitionsAndReleases(product, list, false));
        std::vector<CClientDataProductRelease*> releases;
        for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
            releases.push_back(static_cast<CClientDataProductRelease*>(e->value));
        }
        return releases;
    }

    // Picks the product through the dialog's "..." and types the version.
    void ChooseProductAndVersion(CAddProductReleaseDialog& dialog, int64_t product,
                                 const char* version) {
        // The product picker is a second modal dialog on top of the first, so it is answered by
        // its own nested WhileOpen.
        WhileOpen<CSelectProductDialog>([&] { dialog.ChooseProduct(); },
                                        [&](CSelectProductDialog& picker) {
                                            SelectObjectRow(picker.GetDisplay(), product);
                                            picker.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                        });
        dialog.SetDlgItemText(kAddReleaseVersion, CBrixString(version));
        // Brings the OK button in line with the text just set from code, so that callers can test
        // its state at once.
        dialog.UpdateOkState();
    }
};

TEST_F(ReleasePanel, AddSelectsTheNewRowAndARepeatedVersionKeepsTheDialogOpen) {
    Start();
    CManageProductDefinitionControl& control = OpenPanel().GetControl();
    // The cast to a reference throws if the current panel is of another type, so the test cannot
    // carry on with the wrong one.
    auto& panel = dynamic_cast<CManageProductDefinitionPanel&>(
        *frame_->GetMainDisplay().GetCurrentPanel());
    WhileOpen<CAddProductReleaseDialog>(
        [&] { control.OnCommand(kCommandAddRelease, 0); },
        [&](CAddProductReleaseDialog& dialog) {
            // Nothing is chosen or typed yet, so OK must be disabled; it becomes available with
            // both a product and a version.
            EXPECT_FALSE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            ChooseProductAndVersion(dialog, seeded_.p1, "1.0");
            EXPECT_TRUE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    // The id is read from the selection, which shows that the new row was selected; -1 would mean
    // that none was.
    const int64_t id = control.GetDisplay().GetSelectedReleaseId();
    ASSERT_NE(id, -1);
    EXPECT_EQ(Column(control.GetDisplay(), 1), (std::vector<std::string>{"1.0"}));
    // The pane beside the list must follow the new selection, and the frame's own cache must know
    // the release without the panel being opened again.
    EXPECT_EQ(panel.GetPane().GetShownReleaseId(), id);
    ASSERT_NE(frame_->FindProductRelease(id), nullptr);
    CBrixOptimizedMap server;
    ASSERT_TRUE(client_->GetProductReleases(server));
    auto* stored = static_cast<CClientDataProductRelease*>(server.Lookup(id));
    ASSERT_NE(stored, nullptr);
    // The release is recorded under the user who is logged in.
    EXPECT_EQ(stored->UserID, seeded_.a.id);
    // Freed after the last use of stored, which points at one of these records.
    DeleteOwnedRecords<CClientDataProductRelease>(server);

    WhileOpen<CAddProductReleaseDialog>(
        [&] { control.OnCommand(kCommandAddRelease, 0); },
        [&](CAddProductReleaseDialog& dialog) {
            // The spaces around the version must not make it a new one: " 1.0 " is treated as
            // "1.0", as the message below shows.
            ChooseProductAndVersion(dialog, seeded_.p1, " 1.0 ");
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            // The refusal leaves the dialog running so that the version can be corrected, which is
            // why the test has to cancel it itself.
            EXPECT_TRUE(dialog.IsModalRunning());
            // The focus may arrive only after some events have been handled, so the test waits for
            // it to reach the version field.
            EXPECT_TRUE(WaitUntil([&] { return dialog.GetDlgItem(kAddReleaseVersion)->HasFocus(); }));
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "The release '1.0' already exists for 'P1'.");
    EXPECT_EQ(control.GetDisplay().GetDisplayCount(), 1);
}

TEST_F(ReleasePanel, ListAndPaneKeepTheirSidesOfTheSplitterWhenPainted) {
    Start();
    AddRelease(seeded_.p1, "1.0");
    CManageProductDefinitionControl& control = OpenPanel().GetControl();
    auto& panel = dynamic_cast<CManageProductDefinitionPanel&>(
        *frame_->GetMainDisplay().GetCurrentPanel());
    // The positions are read after a repaint and its events, since painting must not move either
    // side across the bar.
    panel.RedrawWindow();
    ProcessEvents();
    ui::Rect bar;
    panel.GetSplitter().GetRectInParent(&bar);
    const ui::Rect list = control.GetWindowRect();
    const ui::Rect pane = panel.GetPane().GetWindowRect();
    EXPECT_LE(list.right, pane.left);
    // The list fills the space from the left edge of the content to the bar. With the content
    // starting at 0 and the bar at 600, it would be 600 wide. A width does not depend on the
    // origin, so it can be compared with positions given relative to the panel.
    EXPECT_EQ(list.Width(), bar.left - panel.GetContentRect().left);
    EXPECT_EQ(control.GetDisplay().GetDisplayCount(), 1);
}

TEST_F(ReleasePanel, AProductGoneAtOkIsRefusedAndNoRowIsAdded) {
    Start();
    CManageProductDefinitionControl& control = OpenPanel().GetControl();
    WhileOpen<CAddProductReleaseDialog>(
        [&] { control.OnCommand(kCommandAddRelease, 0); },
        [&](CAddProductReleaseDialog& dialog) {
            ChooseProductAndVersion(dialog, seeded_.p1, "1.0");
            // Emptied between choosing the product and pressing OK, so the dialog still shows P1
            // although the frame can no longer find it.
            frame_->ClearProductCache();
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_TRUE(dialog.IsModalRunning());
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    ASSERT_EQ(frame_->messages.size(), 1u);
    // The text still names the product and the version as they were entered, even though the
    // product is gone from the cache.
    EXPECT_EQ(frame_->messages[0].text, "An error occurred adding the product release '1.0' to 'P1'.");
    EXPECT_EQ(control.GetDisplay().GetDisplayCount(), 0);
    CBrixList releases;
    // Nothing may have been stored on the server either, so the missing row is not just a display
    // matter.
    EXPECT_TRUE(ServerReleases(seeded_.p1, releases).empty());
    DeleteOwnedRecords<CClientDataProductRelease>(releases);
}

TEST_F(ReleasePanel, CopyNeedsANewVersionAndTakesTheSourcesComponents) {
    Start();
    const int64_t source = AddRelease(seeded_.p1, "1.0");
    const int64_t component = AddRelease(seeded_.p2, "2.0");
    int64_t definition = -1;
    // The source gets one component, P2's release 2.0, so that there is something for the copy to
    // take over. A result of 0 means that it was added.
    ASSERT_EQ(client_->AddProductDefinition(seeded_.p1, source, component, &definition), 0);
    CManageProductDefinitionControl& control = OpenPanel().GetControl();
    ASSERT_TRUE(control.GetDisplay().SelectRelease(source));

    WhileOpen<CCopyProductReleaseDialog>(
        [&] { control.OnCommand(kCommandCopyRelease, 0); },
        [&](CCopyProductReleaseDialog& dialog) {
            // OK with the version as the dialog opened. It is the source's own 1.0, so the copy is
            // refused as a duplicate and the dialog stays open.
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_TRUE(dialog.IsModalRunning());
            dialog.SetDlgItemText(kCopyReleaseVersion, CBrixString("1.1"));
            dialog.UpdateOkState();
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "The release '1.0' already exists for 'P1'.");
    // The selection has moved from the source to the copy.
    const int64_t copy = control.GetDisplay().GetSelectedReleaseId();
    ASSERT_NE(copy, source);
    CBrixList list;
    for (CClientDataProductRelease* release : ServerReleases(seeded_.p1, list)) {
        if (release->ID == copy) {
            EXPECT_EQ(Text(release->Version), "1.1");
            // One child definition, as in the source: the component came along with the copy.
            EXPECT_EQ(release->ChildDefinitions.GetCount(), 1);
        }
    }
    DeleteOwnedRecords<CClientDataProductRelease>(list);
}

TEST_F(ReleasePanel, TwoRowsAreInactivatedOnTheServerAndListedRedWhenShown) {
    Start();
    const int64_t first = AddRelease(seeded_.p1, "1.0");
    const int64_t second = AddRelease(seeded_.p1, "1.1");
    CManageProductDefinitionControl& control = OpenPanel().GetControl();
    CManageProductDefDisplay& list = control.GetDisplay();
    // Both rows are selected, so the commands below face more than one release.
    list.SelectAll();

    // Edit, Copy and Delete are off for two rows, and Activate is off because both are active
    // already. Inactivate is the one command of the five that applies to the pair.
    const struct {
        int32_t command;
        bool enabled;
    } states[] = {
        {kCommandEditRelease, false},   {kCommandCopyRelease, false},
        {kCommandDeleteRelease, false}, {kCommandActivateRelease, false},
        {kCommandInactivateRelease, true},
    };
    for (const auto& s : states) {
        EXPECT_EQ(control.IsCommandEnabled(s.command), s.enabled) << s.command;
    }
    control.OnCommand(kCommandInactivateRelease, 0);
    // Activate and Inactivate swap their states as soon as the selected releases have become
    // inactive.
    EXPECT_TRUE(control.IsCommandEnabled(kCommandActivateRelease));
    EXPECT_FALSE(control.IsCommandEnabled(kCommandInactivateRelease));

    CBrixList releases;
    for (CClientDataProductRelease* release : ServerReleases(seeded_.p1, releases)) {
        EXPECT_EQ(release->Active, 0) << Text(release->Version);
    }
    DeleteOwnedRecords<CClientDataProductRelease>(releases);

    control.OnCommand(kCommandToggleShowInactive, 0);  // on: the inactive ones, red
    ASSERT_EQ(list.GetDisplayCount(), 2);
    for (int32_t row = 0; row < 2; ++row) {
        // Image 2 is the one that marks an inactive release in the list.
        EXPECT_EQ(list.GetEntryAt(row)->GetImage(), 2);
    }
    EXPECT_NE(control.FindRelease(first), nullptr);
    EXPECT_NE(control.FindRelease(second), nullptr);
    control.OnCommand(kCommandToggleShowInactive, 0);  // off again: gone
    EXPECT_EQ(list.GetDisplayCount(), 0);
}

// A release needs full control of its product: a user who has it on none
// is not offered Add, which could only end in the server's refusal.
TEST_F(ReleasePanel, AddIsOfferedOnlyWithFullControlOfAProduct) {
    // The server is started first because the group and the user are created in its session before
    // either of them logs in.
    ASSERT_TRUE(StartSeededServer());
    SeededUser reader{"reader", SeededServer::kPassword};
    // The group can read P1 and comment on P2, which is short of full control on both, so Add must
    // not be offered.
    const int64_t group = seeded_.Session().AddGroup(
        "Readers", {{seeded_.p1, kRightsReadOnly}, {seeded_.p2, kRightsCommentOnly}});
    ASSERT_GE(group, 0);
    reader.id = seeded_.Session().AddUser(reader.name, reader.password, group);
    ASSERT_GE(reader.id, 0);
    struct Case {
        const SeededUser* user;
        bool offered;
    } cases[] = {{&reader, false}, {&seeded_.b, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user->name);
        // The client is started again for each user, as what is offered depends on who is logged
        // in.
        Start(c.user);
        CManageProductDefinitionControl& control = OpenPanel().GetControl();
        EXPECT_EQ(control.IsCommandEnabled(kCommandAddRelease), c.offered);
    }
}

TEST_F(ReleasePanel, DeleteAsksWithNoAsDefaultThenRemovesTheRelease) {
    Start();
    const int64_t release = AddRelease(seeded_.p1, "1.0");
    CManageProductDefinitionControl& control = OpenPanel().GetControl();
    ASSERT_TRUE(control.GetDisplay().SelectRelease(release));

    control.OnCommand(kCommandDeleteRelease, 0);  // answered No
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "Are you sure you want to delete release '1.0' from 'P1'?");
    // The whole style is compared. MB_DEFBUTTON2 makes the second button, No, the default, so
    // pressing Enter deletes nothing.
    EXPECT_EQ(frame_->messages[0].style, ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2);
    EXPECT_EQ(control.GetDisplay().GetDisplayCount(), 1);

    // With Yes queued, the same command on the row that is still selected goes through, in the
    // list and on the server.
    frame_->answers.push_back(ui::IDYES);
    control.OnCommand(kCommandDeleteRelease, 0);
    EXPECT_EQ(control.GetDisplay().GetDisplayCount(), 0);
    CBrixList releases;
    EXPECT_TRUE(ServerReleases(seeded_.p1, releases).empty());
    DeleteOwnedRecords<CClientDataProductRelease>(releases);
}

// The position is the left pane's width: the panel's width less the stored right width, held
// between the two limits. With 1000 pixels and limits of 250 and 650, a stored 400 gives 600; 300
// gives 700, cut to 650; and 1200 gives -200, raised to 250. With nothing stored, the bar goes to
// the middle, at 500.
TEST(SplitterPlace, TheRightPaneKeepsItsStoredWidthWithinTheLimits) {
    const struct {
        const char* name;
        bool stored;
        int32_t right_width;
        int32_t expected;
    } cases[] = {
        {"stored 400", true, 400, 600},
        {"stored 300, clamped", true, 300, 650},
        {"none: half", false, 0, 500},
        {"wider than the panel: the left minimum", true, 1200, 250},
    };
    for (const auto& c : cases) {
        // A null pointer stands for no stored width, so the 0 in the third case is not read as a
        // width.
        EXPECT_EQ(InitialSplitterPosition(1000, c.stored ? &c.right_width : nullptr, 250, 650),
                  c.expected)
            << c.name;
    }
    // A 500-pixel panel: the limits swap.
    EXPECT_EQ(InitialSplitterPosition(500, nullptr, 250, 150), 250);
}

}  // namespace
