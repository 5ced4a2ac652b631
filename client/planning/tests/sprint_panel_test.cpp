// The sprints panel and the sprint dialog, through their windows, against
// the seeded server.

#include <algorithm>
#include <map>

#include "client/planning/sprint_dialog.h"
#include "client/planning/sprint_panel.h"
#include "client/planning/tests/planning_fixture.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/main_display.h"
#include "client/shell/select_user_dialog.h"
#include "client_protocol/client_transactions.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "testing/database_dump.h"

namespace {

// The helpers work the panel and its dialogs as a user would, and ServerMembers asks the server
// for the outcome. Dialogs are driven in pairs of callbacks through WhileOpen: the first opens the
// dialog, and the second acts while it is open and must close it. Where the member picker is
// opened from the sprint dialog, these pairs nest.
class SprintPanel : public PlanningTest {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        // OpenPanel shows the panel by this same command, so the creator is registered before any
        // test body runs.
        CMainDisplay::RegisterPanelCreator(
            kCommandManageSprints,
            [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                auto panel = std::make_unique<CManageSprintsPanel>();
                panel->SetMainFrame(frame);
                return panel;
            });
    }

    // The user's row toggled in the sprint dialog's Select Users.
    static void ToggleMember(CAddSprintDialog& dialog, int64_t user) {
        WhileOpen<CSelectUserDialog>(
            [&] { dialog.OnSelectUsers(); },
            [&](CSelectUserDialog& users) {
                users.GetDisplay().Lock();
                for (int32_t row = 0; row < users.GetDisplay().GetDisplayCount(); ++row) {
                    auto* e = static_cast<CSelectionListEntry*>(users.GetDisplay().GetEntryAt(row));
                    if (e->GetObjectId() == user)
                        users.GetDisplay().ToggleRowSelection(row);
                }
                users.GetDisplay().Unlock();
                users.OnCommand(ui::IDOK, ui::BN_CLICKED);
            });
    }

    CManageSprintsControl& OpenPanel() {
        // Sprints and releases added so far reach the panel through the caches, so these are read
        // again before it is shown.
        ReloadCaches();
        CMainDisplay& display = frame_->GetMainDisplay();
        EXPECT_TRUE(display.ShowPanel(kCommandManageSprints, 0));
        ProcessEvents();
        auto* panel = dynamic_cast<CManageSprintsPanel*>(display.GetCurrentPanel());
        EXPECT_NE(panel, nullptr);
        return panel->GetControl();
    }

    // The sprint's members on the server.
    std::vector<int64_t> ServerMembers(int64_t sprint) {
        CBrixList users;
        // The key type is set before the list is filled, as its elements are read back as 64-bit
        // ids below.
        users.UseInt64Keys();
        EXPECT_TRUE(client_->GetSprintUsers(sprint, users));
        std::vector<int64_t> ids;
        for (CBrixListElement* e = users.GetHead(); e != nullptr; e = e->next) {
            ids.push_back(*static_cast<const int64_t*>(e->value));
        }
        // The ids have been copied out by now, so nothing read from the list is needed once it is
        // emptied.
        users.RemoveAllKeys();
        // Sorting makes the result independent of the order in which the server returns members.
        // An expected list of several ids has to be sorted too.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Picks the product and release by their texts in the open dialog.
    static void Choose(CAddSprintDialog& dialog, int32_t list_id, const char* text) {
        auto* combo = dynamic_cast<ui::ComboBox*>(dialog.GetDlgItem(list_id));
        ASSERT_NE(combo, nullptr);
        // The whole text must match, so asking for "1.0" does not pick a longer entry such as
        // "1.0.1".
        const int32_t index = combo->FindStringExact(-1, CBrixString(text));
        ASSERT_GE(index, 0) << text;
        combo->SetCurSel(index);
        // The change notice is sent by hand after the selection is set, in the order a user's pick
        // gives. The dialog then reacts as it would to that pick, for example by dropping members
        // without access to the new product.
        dialog.OnCommand(list_id, ui::CBN_SELCHANGE);
    }

    static std::vector<std::string> ComboTexts(CAddSprintDialog& dialog, int32_t list_id) {
        auto* combo = dynamic_cast<ui::ComboBox*>(dialog.GetDlgItem(list_id));
        std::vector<std::string> texts;
        // A control that is missing or is not a combo box gives an empty list, so the caller's
        // comparison fails without reading a null pointer.
        for (int32_t i = 0; combo != nullptr && i < combo->GetCount(); ++i) {
            texts.push_back(Text(combo->GetLBText(i)));
        }
        return texts;
    }
};

TEST_F(SprintPanel, TheDialogOffersFullControlProductsAndOrdersItsDates) {
    Start();
    AddRelease(seeded_.p1, "1.0");
    AddRelease(seeded_.p2, "2.0");
    const int64_t now = 133000000000000000LL;
    // The clock is set before the dialog is made, because its default dates are taken from it.
    // With the time fixed they can be compared exactly.
    SetNow(now);
    ReloadCaches();
    CAddSprintDialog dialog(frame_.get(), kStringCopySprintCaption);
    Run<CAddSprintDialog>(dialog, [&](CAddSprintDialog& d) {
        // P3 has no schema (and no release): not offered.
        EXPECT_EQ(ComboTexts(d, kAddSprintProduct), (std::vector<std::string>{"P1", "P2"}));
        EXPECT_EQ(d.GetStartField().GetTime(), now);
        // A new sprint runs 14 days by default.
        EXPECT_EQ(d.GetEndField().GetTime(), now + 14 * kDay);
        // A sprint's dates are days: no time of day is shown or asked for.
        for (CAddSprintDateSelection* field : {&d.GetStartField(), &d.GetEndField()}) {
            EXPECT_TRUE(field->IsDateOnly());
            EXPECT_EQ(Text(field->GetTimeText()).find(':'), std::string::npos)
                << Text(field->GetTimeText());
        }
        // A name of one blank is trimmed to nothing by UpdateControls, so it counts as missing and
        // OK stays disabled.
        d.SetDlgItemText(kAddSprintName, CBrixString(" "));
        d.UpdateControls();
        EXPECT_EQ(Text(d.GetDlgItemText(kAddSprintName)), "");
        EXPECT_FALSE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        // This puts the start at day 30, after the end at day 14. UpdateControls swaps the two, so
        // the start becomes day 14 and the end day 30; neither date is lost or clamped to the
        // other.
        d.GetStartField().SetTime(now + 30 * kDay);
        d.UpdateControls();
        EXPECT_EQ(d.GetStartField().GetTime(), now + 14 * kDay);
        EXPECT_EQ(d.GetEndField().GetTime(), now + 30 * kDay);
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
}

// Tab goes down the fields as they are laid out, the dates and the member
// list made as the dialog opens among them, then along the buttons.
TEST_F(SprintPanel, TabFollowsTheLayoutOfTheSprintDialog) {
    Start();
    AddRelease(seeded_.p1, "1.0");
    ReloadCaches();
    CAddSprintDialog dialog(frame_.get(), kStringCopySprintCaption);
    Run<CAddSprintDialog>(dialog, [&](CAddSprintDialog& d) {
        ASSERT_TRUE(WaitForActive(&d));
        // Name, product and release are filled in first so that the tab order is tested on a
        // completed dialog, where as few controls as possible are disabled.
        d.SetDlgItemText(kAddSprintName, CBrixString("Sprint"));
        Choose(d, kAddSprintProduct, "P1");
        Choose(d, kAddSprintRelease, "1.0");
        d.UpdateControls();
        std::vector<ui::Window*> order{d.GetDlgItem(kAddSprintName),
                                       d.GetDlgItem(kAddSprintDescription),
                                       d.GetDlgItem(kAddSprintProduct),
                                       d.GetDlgItem(kAddSprintRelease),
                                       &d.GetStartField(),
                                       &d.GetEndField(),
                                       &d.GetMemberList()};
        for (int32_t id :
             {ui::IDOK, static_cast<int32_t>(kAddSprintSelectUsers), ui::IDCANCEL, ui::ID_HELP}) {
            order.push_back(d.GetDlgItem(id));
        }
        std::vector<int32_t> expected;
        // The walk begins on the name field, index 0, so that one is not expected until Tab comes
        // round again. Disabled controls are left out because Tab passes over them. With all
        // eleven controls enabled, ten ids and then the name are expected.
        for (size_t i = 1; i < order.size(); ++i) {
            if (order[i]->IsWindowEnabled())
                expected.push_back(order[i]->GetDlgCtrlID());
        }
        expected.push_back(kAddSprintName);  // round again
        order.front()->SetFocus();
        ProcessEvents();
        std::vector<int32_t> trail;
        // One step is taken for each expected id, so the trail ends on the name field if the order
        // is right. A step that leaves nothing focused is recorded as -1 and shows up in the
        // comparison.
        for (ui::Window* focus : FocusTrail(order, static_cast<int>(expected.size()))) {
            trail.push_back(focus != nullptr ? focus->GetDlgCtrlID() : -1);
        }
        EXPECT_EQ(trail, expected);
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
}

TEST_F(SprintPanel, AddEditCopyAndDeleteReachTheServer) {
    Start();
    const int64_t r1 = AddRelease(seeded_.p1, "1.0");
    AddRelease(seeded_.p2, "2.0");
    CManageSprintsControl& control = OpenPanel();

    // Add "S1" on P1 1.0 with A and C: 290, then a 300 for each.
    WhileOpen<CAddSprintDialog>(
        [&] { control.OnCommand(kCommandAddSprint, 0); },
        [&](CAddSprintDialog& d) {
            d.SetDlgItemText(kAddSprintName, CBrixString("S1"));
            // No release is picked here. P1 has just the one, 1.0, and the new record's
            // TargetReleaseID is checked against it below.
            Choose(d, kAddSprintProduct, "P1");
            WhileOpen<CSelectUserDialog>(
                [&] { d.OnSelectUsers(); },
                [&](CSelectUserDialog& users) {
                    for (int64_t id : {seeded_.a.id, seeded_.c.id}) {
                        users.GetDisplay().Lock();
                        for (int32_t row = 0; row < users.GetDisplay().GetDisplayCount(); ++row) {
                            auto* e = static_cast<CSelectionListEntry*>(
                                users.GetDisplay().GetEntryAt(row));
                            if (e->GetObjectId() == id)
                                users.GetDisplay().ToggleRowSelection(row);
                        }
                        users.GetDisplay().Unlock();
                    }
                    users.OnCommand(ui::IDOK, ui::BN_CLICKED);
                });
            d.UpdateControls();
            d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    // The id is read from the panel's selection, so this also shows that a sprint just added is
    // the selected one.
    const int64_t s1 = control.GetSelectedSprintId();
    ASSERT_NE(s1, -1);
    EXPECT_EQ(control.FindRecordById(s1)->TargetReleaseID, r1);
    std::vector<int64_t> expected = {seeded_.a.id, seeded_.c.id};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ServerMembers(s1), expected);

    // "S1" again: refused by the server with 26608.
    WhileOpen<CAddSprintDialog>([&] { control.OnCommand(kCommandAddSprint, 0); },
                                [&](CAddSprintDialog& d) {
                                    d.SetDlgItemText(kAddSprintName, CBrixString("S1"));
                                    Choose(d, kAddSprintProduct, "P1");
                                    d.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                });
    // The frame keeps its messages throughout the test: one after this refusal, two after the
    // refused rename. A single message at this point also shows that the first add raised none.
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "The sprint 'S1' for the specified product and target release already exists.");

    // Renaming S2 of the same release to "S1": 26614, the cached record keeps "S2".
    const int64_t s2 = AddSprint("S2", seeded_.p1, r1, 10);
    // S2 was added past the panel, so the list has to be loaded again before its row can be
    // selected.
    control.LoadSprints();
    ASSERT_TRUE(control.GetDisplay().SelectEntryById(s2));
    WhileOpen<CAddSprintDialog>([&] { control.OnCommand(kCommandEditSprint, 0); },
                                [&](CAddSprintDialog& d) {
                                    d.SetDlgItemText(kAddSprintName, CBrixString("S1"));
                                    d.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                });
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[1].text,
              "The sprint 'S1' for the specified product and target release already exists.");
    // The refused name must not remain in the cached record, or the list would show a sprint name
    // the server does not have.
    EXPECT_EQ(Text(frame_->FindSprint(s2)->Name), "S2");

    // Edit S1 to P2: C has no access to P2 and is dropped (165); the server
    // then holds A only.
    ASSERT_TRUE(control.GetDisplay().SelectEntryById(s1));
    WhileOpen<CAddSprintDialog>([&] { control.OnCommand(kCommandEditSprint, 0); },
                                [&](CAddSprintDialog& d) {
                                    Choose(d, kAddSprintProduct, "P2");
                                    // The members shrink as soon as the product changes, before OK
                                    // is pressed, so the user can see who was dropped.
                                    EXPECT_EQ(d.GetUserIds(), (std::vector<int64_t>{seeded_.a.id}));
                                    d.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                });
    EXPECT_EQ(ServerMembers(s1), (std::vector<int64_t>{seeded_.a.id}));
    EXPECT_EQ(frame_->FindSprint(s1)->ProductID, seeded_.p2);

    // Copy starts unnamed.
    ASSERT_TRUE(control.GetDisplay().SelectEntryById(s1));
    WhileOpen<CAddSprintDialog>([&] { control.OnCommand(kCommandCopySprint, 0); },
                                [&](CAddSprintDialog& d) {
                                    EXPECT_EQ(Text(d.GetDlgItemText(kAddSprintName)), "");
                                    // A copy shares product and release with its source, so OK
                                    // stays off until a name is entered.
                                    EXPECT_FALSE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled());
                                    d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
                                });

    // Deleting two sprints removes both.
    control.GetDisplay().SelectAll();
    // The answer is queued first, because the question is asked while the delete command runs.
    frame_->answers.push_back(ui::IDYES);
    control.OnCommand(kCommandDeleteSprints, 0);
    EXPECT_EQ(frame_->messages.back().text,
              "Are you sure you want to delete the 2 selected sprints?");
    EXPECT_EQ(control.GetDisplay().GetDisplayCount(), 0);
    // The list above could be empty while the server still held the sprints. Reading the cache
    // again from the server shows that they are gone there too.
    frame_->LoadSprintCache();
    EXPECT_EQ(frame_->GetFirstSprint(), nullptr);
    // GetFirstSprint opens an iteration that has to be ended even when it returns null.
    frame_->EndSprintIteration();
}

// Edit sends only what changed: a new name goes without the members (which
// were deleted and added again), new members go without the sprint record,
// and the description and dates the user left keep their stored form (a
// trailing blank, a time of day).
TEST_F(SprintPanel, EditSendsTheRecordOrTheMembersOnlyWhenTheyChanged) {
    Start();
    const int64_t r1 = AddRelease(seeded_.p1, "1.0");
    // The blank at the end of the description is deliberate: it shows below whether an edit that
    // leaves the text alone writes a trimmed copy.
    const int64_t sprint = AddSprint("S1", seeded_.p1, r1, 10, "Ship it ");
    ASSERT_TRUE(client_->AddSprintUser(sprint, seeded_.a.id));
    CManageSprintsControl& control = OpenPanel();
    // Gives the running totals of three requests in a fixed order: record updated, member added,
    // members cleared. A type not yet sent has no entry in the map and counts as 0. The totals
    // keep growing, so each check compares with an earlier snapshot.
    const auto sent = [&] {
        const std::map<int32_t, int64_t> counts = client_->GetSentRequestCounts();
        std::vector<int64_t> picked;
        for (int32_t type :
             {COMM_TRANSACTION_292_UPDATE_SPRINT, COMM_TRANSACTION_300_ADD_SPRINT_USER,
              COMM_TRANSACTION_301_CLEAR_SPRINT_USERS}) {
            picked.push_back(counts.count(type) != 0 ? counts.at(type) : 0);
        }
        return picked;
    };
    const std::vector<int64_t> at_start = sent();
    // What each edit changed in the whole database.
    const auto dump = [&] {
        DatabaseDump dumped = DumpServerDatabase(seeded_.Session().Server().DatabaseFolder());
        EXPECT_TRUE(dumped.ok) << dumped.error;
        return dumped;
    };
    DatabaseDump before = dump();
    // Compares the database with the last dump and then takes a new one as the baseline, so each
    // call reports just what changed since the previous call.
    const auto changed_since = [&] {
        const std::vector<DumpDifference> changes = CompareDumps(before, dump());
        before = dump();
        return DifferenceOutline(changes);
    };

    ASSERT_TRUE(control.GetDisplay().SelectEntryById(sprint));
    WhileOpen<CAddSprintDialog>([&] { control.OnCommand(kCommandEditSprint, 0); },
                                [&](CAddSprintDialog& d) {
                                    d.SetDlgItemText(kAddSprintName, CBrixString("S1 renamed"));
                                    d.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                });
    const std::vector<int64_t> renamed = sent();
    // The rename costs one record update. The member totals stay where they were, so the member
    // rows were not touched.
    EXPECT_EQ(renamed, (std::vector<int64_t>{at_start[0] + 1, at_start[1], at_start[2]}));
    EXPECT_EQ(changed_since(),
              (std::vector<std::string>{"KorvaneSprintDefinition.Name",
                                        "KorvaneSprintDefinition.RecordLastModTimestamp"}));
    // The cache is read again so that the following checks see what the server stored and not what
    // the dialog left behind.
    frame_->LoadSprintCache();
    const CClientDataSprintDefinition* stored = frame_->FindSprint(sprint);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Text(stored->Name), "S1 renamed");
    EXPECT_EQ(Text(stored->Description), "Ship it ");
    // The remainder after whole days is the time of day. The dialog's fields hold days only, so a
    // start written back from them would have lost it and given 0.
    EXPECT_NE(stored->StartTime % kDay, 0) << "the start keeps its time of day";
    EXPECT_EQ(ServerMembers(sprint), (std::vector<int64_t>{seeded_.a.id}));

    // The cache was reloaded beneath the panel, so the list is built anew before a row is
    // selected.
    control.LoadSprints();
    ASSERT_TRUE(control.GetDisplay().SelectEntryById(sprint));
    WhileOpen<CAddSprintDialog>([&] { control.OnCommand(kCommandEditSprint, 0); },
                                [&](CAddSprintDialog& d) {
                                    // C is not a member yet, so the toggle adds it.
                                    ToggleMember(d, seeded_.c.id);
                                    d.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                });
    // A member only added joins the stored ones, which keep their rows.
    EXPECT_EQ(sent(), (std::vector<int64_t>{renamed[0], renamed[1] + 1, renamed[2]}));
    EXPECT_EQ(changed_since(), (std::vector<std::string>{"+KorvaneSprintUser"}));
    std::vector<int64_t> members = {seeded_.a.id, seeded_.c.id};
    std::sort(members.begin(), members.end());
    EXPECT_EQ(ServerMembers(sprint), members);

    // A member taken away: the members are sent anew.
    const std::vector<int64_t> added = sent();
    control.LoadSprints();
    ASSERT_TRUE(control.GetDisplay().SelectEntryById(sprint));
    WhileOpen<CAddSprintDialog>([&] { control.OnCommand(kCommandEditSprint, 0); },
                                [&](CAddSprintDialog& d) {
                                    // A is a stored member, so the same toggle now removes it and
                                    // leaves C.
                                    ToggleMember(d, seeded_.a.id);
                                    d.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                });
    // The removal sends one clear and then one add for C, the member who remains. The record total
    // has not moved, since no field of the sprint changed.
    EXPECT_EQ(sent(), (std::vector<int64_t>{added[0], added[1] + 1, added[2] + 1}));
    EXPECT_EQ(ServerMembers(sprint), (std::vector<int64_t>{seeded_.c.id}));
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(SprintPanel, ReadOnlyUserCannotChangeASprintOfTheProduct) {
    SeededUser& b = seeded_.b;
    // The client under test logs on as B, whose rights decide which commands are enabled.
    Start(&b);
    // B may not add to P2; A's session makes the sprint.
    auto a = seeded_.LogOn(seeded_.a);
    ASSERT_NE(a, nullptr);
    int64_t release = -1;
    ASSERT_EQ(a->AddProductRelease(seeded_.p2, CBrixString("2.0"), CBrixString(), &release), 0);
    CClientDataSprintDefinition sprint;
    sprint.Name = CBrixString("P2 sprint");
    sprint.ProductID = seeded_.p2;
    sprint.TargetReleaseID = release;
    // The sprint ends a day from now, so it is still running when the panel lists it.
    sprint.StartTime = GetCurrentFileTime();
    sprint.EndTime = GetCurrentFileTime() + kDay;
    ASSERT_EQ(a->AddSprint(sprint), 0);
    // The panel is opened after A has added the sprint; OpenPanel reads the caches again, which
    // brings the other session's sprint into B's list.
    CManageSprintsControl& control = OpenPanel();
    ASSERT_TRUE(control.GetDisplay().SelectEntryById(sprint.ID));
    for (int32_t command : {kCommandEditSprint, kCommandCopySprint, kCommandDeleteSprints}) {
        EXPECT_FALSE(control.IsCommandEnabled(command)) << command;
    }
    // Add does not depend on the selected sprint, so it stays enabled while the three commands
    // that act on that sprint are off.
    EXPECT_TRUE(control.IsCommandEnabled(kCommandAddSprint));
}

}  // namespace
