/*
 * Exercises the groups panel and the dialogs around it: adding, editing, copying, deleting and
 * choosing a group, and setting its policy of rights per product. A typical test prepares the
 * server through reader_, opens the panel so that it loads that state, selects a group by name and
 * acts on a dialog from a callback. Results are read from the dialog or list and, where something
 * is saved, from the server as well. In the tests with two administrators the other's change must
 * come after the panel or dialog has loaded its data, so the order of those lines is what creates
 * the situation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "admin/catalogue/group_dialogs.h"
#include "admin/catalogue/manage_groups_panel.h"
#include "admin/catalogue/select_group_dialog.h"
#include "admin/catalogue/set_policy_dialog.h"
#include "admin/catalogue/tests/catalogue_fixture.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "foundation/options/global_options.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"

namespace {

class GroupsPanelTest : public CatalogueTest {
protected:
    // Null both when no panel opened and when the current one is of another class.
    CManageGroupsPanel* OpenGroups() {
        return dynamic_cast<CManageGroupsPanel*>(Open(ID_MANAGE_GROUPS));
    }
    int64_t AddProduct(const std::string& name) {
        int64_t id = -1;
        EXPECT_EQ(reader_->AddProduct(name.c_str(), "", &id), 0);
        return id;
    }
    // The group's rights as request 73 reads them, by product id.
    std::map<int64_t, int32_t> StoredRights(int64_t group_id) {
        CAdminDataGroup group;
        group.GroupID = group_id;
        CKorvaneUserRightsManager rights;
        EXPECT_TRUE(reader_->GetGroupPolicy(group, rights));
        std::map<int64_t, int32_t> levels;
        for (int64_t id : rights.GetProductIds())
            levels[id] = rights.GetProductRights(id);
        return levels;
    }
    // Stores the rights of the group "Testers" as another administrator.
    bool StorePolicy(int64_t group_id, const std::map<int64_t, int32_t>& levels) {
        CAdminDataGroup group;
        group.GroupID = group_id;
        group.Name = "Testers";
        CKorvaneUserRightsManager rights;
        for (const auto& [product, level] : levels) rights.SetProductRights(product, level);
        return reader_->SetGroupPolicy(group, rights);
    }
    // Edit Group on the selected group: check sees the dialog as it opens,
    // then the name becomes name and OK must close it.
    void RenameGroup(CManageGroupsPanel& panel, const char* name,
                     const std::function<void(CAddGroupDialog&)>& check = {}) {
        WhileOpen<CAddGroupDialog>([&] { panel.OnEditGroup(); }, [&](CAddGroupDialog& d) {
            if (check) check(d);
            d.SetDlgItemText(IDC_GROUP_NAME, CBrixString(name));
            d.OnCommand(ui::IDOK, ui::BN_CLICKED);
            // Unlike in FillNamedDialog, a refused OK is a failure here. The dialog is cancelled
            // all the same, so that OnEditGroup can return and the test goes on.
            if (d.IsWindow() && d.GetResult() == -1) {
                ADD_FAILURE() << "the dialog stayed open";
                d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
            }
        });
    }
    // Runs Set Policy on the selected group and acts on the dialog, which
    // it must end.
    void RunPolicy(CManageGroupsPanel& panel, const std::function<void(CSetPolicyDialog&)>& act) {
        bool acted = false;
        // The watch is set up before the command, because OnSetGroupPolicy returns only after the
        // dialog has ended.
        auto watch = WhenOpen<CSetPolicyDialog>([&](CSetPolicyDialog& d) {
            acted = true;
            act(d);
            if (d.IsWindow() && d.GetResult() == -1) {
                ADD_FAILURE() << "the dialog is still open";
                // EndDialog and not the Cancel command, which asks about unsaved changes and may
                // leave the dialog open.
                d.EndDialog(ui::IDCANCEL);
            }
        });
        panel.OnSetGroupPolicy();
        EXPECT_TRUE(acted);
        ProcessEvents();
    }
    int64_t SelectGroup(CManageGroupsPanel& panel, const std::string& name) {
        CAdminListDisplay& list = panel.GetList();
        // The group commands work on the selected row, so an earlier selection is dropped first.
        list.DeselectAll();
        list.SelectRow(FindRow(list, name));
        return list.GetFirstSelectedRecordId();
    }
};

TEST_F(GroupsPanelTest, ANewGroupTakesTheGlobalLogInFlags) {
    CGlobalOptions options;
    ASSERT_TRUE(reader_->GetGlobalOptions(options));
    // The first flag shows up as the explicit log-in box of the policy dialog, the second as the
    // change-password box.
    options.remember_login_forbidden = true;
    options.password_change_allowed = true;
    // The options were read from the server and are written back whole, so settings other than
    // these two keep their values. This has to happen before the group is added, as the test is
    // about what a new group starts with.
    ASSERT_TRUE(reader_->SetGlobalOptions(options));
    CManageGroupsPanel* panel = OpenGroups();
    ASSERT_NE(panel, nullptr);
    WhileOpen<CAddGroupDialog>([&] { panel->OnAddGroup(); },
                               [&](CAddGroupDialog& d) {
                                   d.SetDlgItemText(IDC_GROUP_NAME, CBrixString("Testers"));
                                   d.SetDlgItemText(IDC_GROUP_DESCRIPTION,
                                                    CBrixString("Line one\r\nline two"));
                                   d.OnCommand(ui::IDOK, ui::BN_CLICKED);
                               });
    ProcessEvents();
    CAdminListDisplay& list = panel->GetList();
    EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"Testers"});
    EXPECT_EQ(RowTexts(list, FindRow(list, "Testers"))[1], "Line one line two");
    // No SelectGroup is needed, since adding the group left it selected.
    RunPolicy(*panel, [&](CSetPolicyDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_POLICY_EXPLICIT_LOGIN), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_POLICY_CHANGE_PASSWORD), 1);
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
}

TEST_F(GroupsPanelTest, UsersCountAndACopyToAnExistingNameIsRefused) {
    int64_t used = -1, spare = -1, user = -1;
    ASSERT_EQ(reader_->AddGroup("Used", "", &used), 0);
    ASSERT_EQ(reader_->AddGroup("Spare", "", &spare), 0);
    ASSERT_EQ(reader_->AddUser("ann", "Ann", "Pass-Word-1", &user), 0);
    ASSERT_TRUE(reader_->SetUserGroup(user, used));
    CManageGroupsPanel* panel = OpenGroups();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetList();
    // The user joined Used before the panel loaded, which gives it image 2. Spare has no users and
    // shows image 1.
    EXPECT_EQ(list.GetEntryAt(FindRow(list, "Used"))->GetImage(), 2);
    EXPECT_EQ(list.GetEntryAt(FindRow(list, "Spare"))->GetImage(), 1);

    SelectGroup(*panel, "Spare");
    WhileOpen<CCopyGroupDialog>([&] { panel->OnCopyGroup(); },
                                [&](CCopyGroupDialog& d) {
                                    // OK starts disabled, as no new name has been given yet.
                                    EXPECT_FALSE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled());
                                    d.SetDlgItemText(IDC_COPY_GROUP_NEW_NAME, CBrixString("Used"));
                                    d.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                    // The refused name leaves the dialog open, so the second
                                    // attempt can go through the same dialog.
                                    EXPECT_TRUE(d.IsWindow() && d.GetResult() == -1);
                                    d.SetDlgItemText(IDC_COPY_GROUP_NEW_NAME,
                                                     CBrixString("Spare Copy"));
                                    d.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                });
    ProcessEvents();
    // One message for two attempts: it comes from the refused name, and the copy that worked says
    // nothing.
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "The group name 'Used' already exists.");
    EXPECT_NE(FindRow(list, "Spare Copy"), -1);
    // The copy is listed, but the selection stays on the source, unlike after an add, which
    // selects the new group.
    EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"Spare"});
}

TEST_F(GroupsPanelTest, ClearThenOkInSelectGroupChoosesNoGroup) {
    int64_t group = -1;
    ASSERT_EQ(reader_->AddGroup("Testers", "", &group), 0);
    CSelectGroupDialog dialog(frame_.get(), group);
    // Set up before DoModal, which does not return until the dialog has ended.
    auto watch = WhenOpen<CSelectGroupDialog>([&](CSelectGroupDialog& d) {
        EXPECT_EQ(d.GetList().GetFirstSelectedRecordId(), group);
        d.OnCommand(IDC_SELECT_GROUP_CLEAR, ui::BN_CLICKED);
        EXPECT_FALSE(d.GetDlgItem(IDC_SELECT_GROUP_CLEAR)->IsWindowEnabled());
        // OK has to stay enabled with no row selected, otherwise "no group" could not be
        // confirmed.
        EXPECT_TRUE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    // A cleared choice still ends with IDOK. The caller learns of it from the id -1 together with
    // WasCleared.
    EXPECT_EQ(dialog.GetGroupId(), -1);
    EXPECT_TRUE(dialog.WasCleared());
}

// The group names on the server, as request 65 reads them.
std::vector<std::string> ServerGroupNames(CAdminInterface& server) {
    CBrixList list;
    EXPECT_TRUE(server.GetGroups(list));
    std::vector<std::string> names;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        CBrixString name = static_cast<CAdminDataGroup*>(e->value)->Name;
        names.push_back(name.GetAnsi());
    }
    DeleteOwnedRecords<CAdminDataGroup>(list);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(GroupsPanelTest, SelectGroupRunsTheGroupCommandsOnTheChosenGroup) {
    int64_t testers = -1;
    ASSERT_EQ(reader_->AddGroup("Testers", "", &testers), 0);
    // The commands that need a chosen group. Add works without one, so it is checked on its own.
    const int32_t row_commands[] = {ID_EDIT_GROUP, ID_SET_GROUP_POLICY, ID_COPY_GROUP,
                                    ID_DELETE_GROUP};
    // With -1 the dialog opens with nothing chosen, which the first checks in the callback depend
    // on.
    CSelectGroupDialog dialog(frame_.get(), -1);
    auto watch = WhenOpen<CSelectGroupDialog>([&](CSelectGroupDialog& d) {
        ui::ToolBar& bar = d.GetToolBarControl();
        CManageGroupsDisplay& list = d.GetList();
        ASSERT_TRUE(bar.IsWindow());
        // The list starts at or below the bottom edge of the bar, so the two do not overlap.
        EXPECT_GE(list.GetWindowRect().top, bar.GetWindowRect().bottom);
        EXPECT_TRUE(bar.IsButtonEnabled(ID_ADD_GROUP));
        for (int32_t command : row_commands) {
            EXPECT_FALSE(bar.IsButtonEnabled(command)) << command;
        }
        // Nothing chosen: the popup's Delete is greyed.
        Scripted().QueueMenuChoice(ID_DELETE_GROUP);
        d.OnListRowRightClicked();
        ProcessEvents();
        // Deleting asks first, so the absence of a message shows that the greyed command did not
        // run.
        EXPECT_TRUE(frame_->messages.empty());

        // Add from the bar: the list is reloaded and the new group chosen.
        auto add = WhenOpen<CAddGroupDialog>([](CAddGroupDialog& a) {
            a.SetDlgItemText(IDC_GROUP_NAME, CBrixString("Admins"));
            a.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
        bar.PressButton(ID_ADD_GROUP);
        ProcessEvents();
        EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"Admins"});
        for (int32_t command : row_commands) {
            EXPECT_TRUE(bar.IsButtonEnabled(command)) << command;
        }

        // The Delete key asks, then deletes the chosen group.
        frame_->answers.push_back(ui::IDYES);
        Key(Qt::Key_Delete, Qt::NoModifier, &list);
        ProcessEvents();
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, "Are you sure you want to delete group 'Admins'?");
        EXPECT_EQ(FindRow(list, "Admins"), -1);
        EXPECT_EQ(ServerGroupNames(*reader_), std::vector<std::string>{"Testers"});
        // Deleting the chosen group leaves nothing chosen, so a command that needs a group is
        // greyed again.
        EXPECT_FALSE(bar.IsButtonEnabled(ID_EDIT_GROUP));

        // Edit from the popup: reloaded with the edited group chosen.
        list.SelectRow(FindRow(list, "Testers"));
        auto edit = WhenOpen<CAddGroupDialog>([](CAddGroupDialog& a) {
            a.SetDlgItemText(IDC_GROUP_NAME, CBrixString("Testers 2"));
            a.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
        Scripted().QueueMenuChoice(ID_EDIT_GROUP);
        d.OnListRowRightClicked();
        ProcessEvents();
        EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"Testers 2"});
        EXPECT_EQ(ServerGroupNames(*reader_), std::vector<std::string>{"Testers 2"});
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    // The id AddGroup gave at the start: the edit changed the name to "Testers 2" but not the
    // identity of the group.
    EXPECT_EQ(dialog.GetGroupId(), testers);
}

// Set Policy opens wide enough for "User Rights Setting" whole beside the
// rights, with no scroll bar under its list.
TEST_F(GroupsPanelTest, SetPolicyOpensWithEveryColumnWhole) {
    AddProduct("A product with a longer name");
    int64_t group = -1;
    ASSERT_EQ(reader_->AddGroup("Testers", "", &group), 0);
    CManageGroupsPanel* panel = OpenGroups();
    ASSERT_NE(panel, nullptr);
    SelectGroup(*panel, "Testers");
    RunPolicy(*panel, [&](CSetPolicyDialog& d) {
        CAdminListDisplay& list = d.GetList();
        const int32_t last = list.GetLastColumnIndex();
        // The last column is at least as wide as its title, and its right edge stays inside the
        // area of the rows, so nothing is cut off or needs scrolling. The third check keeps the
        // whole list to the left of the rights box.
        EXPECT_GE(list.GetColumnWidth(last), list.GetColumnTitleWidth(last));
        EXPECT_LE(list.GetColumn(last)->GetRect().right, list.GetRowsRect(false).right);
        EXPECT_LE(list.GetWindowRect().right,
                  d.GetDlgItem(IDC_POLICY_RIGHTS_BOX)->GetWindowRect().left);
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
}

TEST_F(GroupsPanelTest, EnableProductOnlyGivesTheOthersNoRights) {
    const int64_t a = AddProduct("A");
    const int64_t b = AddProduct("B");
    const int64_t c = AddProduct("C");
    int64_t group = -1;
    ASSERT_EQ(reader_->AddGroup("Testers", "", &group), 0);
    CManageGroupsPanel* panel = OpenGroups();
    ASSERT_NE(panel, nullptr);
    SelectGroup(*panel, "Testers");
    RunPolicy(*panel, [&](CSetPolicyDialog& d) {
        CAdminListDisplay& list = d.GetList();
        // Nothing has been changed yet. OK becomes enabled only after the command below has
        // altered the rights.
        EXPECT_FALSE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        ui::ToolBar& bar = d.GetToolBarControl();
        EXPECT_GE(d.GetDlgItem(IDC_POLICY_EXPLICIT_LOGIN)->GetWindowRect().top,
                  bar.GetWindowRect().bottom)
            << "the content below the command bar";
        list.SelectRow(FindRow(list, "B"));
        EXPECT_TRUE(bar.PressButton(ID_ENABLE_PRODUCT_ONLY));
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_POLICY_FULL_CONTROL), 1);
        EXPECT_TRUE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        // The command works on all products from the one selected: B gets full control and image
        // 1, while A and C get None and image 2.
        for (const char* name : {"A", "B", "C"}) {
            const int32_t row = FindRow(list, name);
            EXPECT_EQ(list.GetEntryAt(row)->GetImage(), std::string(name) == "B" ? 1 : 2) << name;
            EXPECT_EQ(RowTexts(list, row)[3], std::string(name) == "B" ? "Full Control" : "None");
        }
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    // What the dialog showed must also have been stored: level 3 stands for no rights and 0 for
    // full control.
    const auto rights = StoredRights(group);
    EXPECT_EQ(rights.at(a), 3);
    EXPECT_EQ(rights.at(b), 0);
    EXPECT_EQ(rights.at(c), 3);
}

TEST_F(GroupsPanelTest, RightsOfAnInactiveProductAreDroppedOnOk) {
    const int64_t kept = AddProduct("Kept");
    const int64_t gone = AddProduct("Gone");
    int64_t group_id = -1;
    ASSERT_EQ(reader_->AddGroup("Testers", "", &group_id), 0);
    // The order matters: the right is stored while Gone is still a product and the product is
    // deleted afterwards, so the stored policy holds an entry for a product the dialog no longer
    // lists.
    ASSERT_TRUE(StorePolicy(group_id, {{kept, 1}, {gone, 0}}));
    ASSERT_TRUE(reader_->DeleteProduct(gone));
    CManageGroupsPanel* panel = OpenGroups();
    ASSERT_NE(panel, nullptr);
    SelectGroup(*panel, "Testers");
    RunPolicy(*panel, [&](CSetPolicyDialog& d) {
        CAdminListDisplay& list = d.GetList();
        EXPECT_EQ(FindRow(list, "Gone"), -1);
        list.SelectRow(FindRow(list, "Kept"));
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_POLICY_READ_ONLY), 1);
        // A change, so that OK stores.
        d.CheckDlgButton(IDC_POLICY_EXPLICIT_LOGIN, d.IsDlgButtonChecked(IDC_POLICY_EXPLICIT_LOGIN) ? 0 : 1);
        // Setting the box from the program is not a click, so the command is sent as well for the
        // dialog to take notice.
        d.OnCommand(IDC_POLICY_EXPLICIT_LOGIN, ui::BN_CLICKED);
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    const auto stored = StoredRights(group_id);
    // Saving drops the entry of the deleted product, while Kept stays at level 1, read only,
    // although it was not touched.
    EXPECT_EQ(stored.count(gone), 0u);
    EXPECT_EQ(stored.at(kept), 1);
}

TEST_F(GroupsPanelTest, CancelAfterAChangeAsksFirst) {
    const int64_t a = AddProduct("A");
    int64_t group = -1;
    ASSERT_EQ(reader_->AddGroup("Testers", "", &group), 0);
    const auto before = StoredRights(group);
    CManageGroupsPanel* panel = OpenGroups();
    ASSERT_NE(panel, nullptr);
    SelectGroup(*panel, "Testers");
    RunPolicy(*panel, [&](CSetPolicyDialog& d) {
        d.OnCommand(ID_ENABLE_ALL, 0);
        // The question is whether to save. Yes does not store anything by itself but returns to
        // the open dialog with the changes in place; No throws them away and closes it.
        frame_->answers.push_back(ui::IDYES);
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        EXPECT_TRUE(d.IsWindow() && d.GetResult() == -1) << "Yes keeps the changes open";
        // Reads the rights the dialog is working on, not the stored ones, which stay as they were
        // to the end.
        EXPECT_EQ(d.GetRights().GetProductRights(a), 0);
        frame_->answers.push_back(ui::IDNO);
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[0].text,
              "The policy has been updated.\n\nDo you want to save your changes?");
    EXPECT_EQ(StoredRights(group), before);
}

// A look is no change: the level a product has chosen again, a box ticked
// and unticked, and a level changed and changed back leave OK grey, and
// Cancel asks nothing and sends nothing.
TEST_F(GroupsPanelTest, SetPolicyWithNothingChangedKeepsOkGreyAndCancelAsksNothing) {
    const int64_t a = AddProduct("A");
    AddProduct("B");
    int64_t group = -1;
    ASSERT_EQ(reader_->AddGroup("Testers", "", &group), 0);
    // A gets a stored level and B none, so the test covers both a level read from the policy and a
    // missing one that is shown as None.
    ASSERT_TRUE(StorePolicy(group, {{a, kRightsReadOnly}}));
    const auto before = StoredRights(group);
    CManageGroupsPanel* panel = OpenGroups();
    ASSERT_NE(panel, nullptr);
    SelectGroup(*panel, "Testers");
    RunPolicy(*panel, [&](CSetPolicyDialog& d) {
        ui::Window* ok = d.GetDlgItem(ui::IDOK);
        // The two check boxes are toggled first, as a real click would do. The level buttons need
        // only their command.
        const auto click = [&](int32_t id) {
            if (id == IDC_POLICY_EXPLICIT_LOGIN || id == IDC_POLICY_CHANGE_PASSWORD) {
                d.CheckDlgButton(id, d.IsDlgButtonChecked(id) != 0 ? 0 : 1);
            }
            d.OnCommand(id, ui::BN_CLICKED);
        };
        CAdminListDisplay& list = d.GetList();
        list.SelectRow(FindRow(list, "A"));
        click(IDC_POLICY_READ_ONLY);
        EXPECT_FALSE(ok->IsWindowEnabled()) << "the level A has, chosen again";
        for (int32_t box : {IDC_POLICY_EXPLICIT_LOGIN, IDC_POLICY_CHANGE_PASSWORD}) {
            click(box);
            EXPECT_TRUE(ok->IsWindowEnabled()) << box << " ticked";
            click(box);
            EXPECT_FALSE(ok->IsWindowEnabled()) << box << " back as it was";
        }
        list.SelectRow(FindRow(list, "B"));
        click(IDC_POLICY_NONE);
        EXPECT_FALSE(ok->IsWindowEnabled()) << "B's None, chosen again";
        // B goes from None to Full Control and back. OK must turn grey again, so it has to follow
        // a comparison with the policy as loaded and not a mere note that something was clicked.
        click(IDC_POLICY_FULL_CONTROL);
        EXPECT_TRUE(ok->IsWindowEnabled());
        click(IDC_POLICY_NONE);
        EXPECT_FALSE(ok->IsWindowEnabled()) << "B's level changed back";
        // Sent although the button is grey, because a command can reach the handler without the
        // button; the handler has to decline by itself.
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_TRUE(d.IsWindow() && d.GetResult() == -1) << "OK's handler stores nothing";
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        // A dialog has ended when its window is gone or its result is no longer -1, so either one
        // satisfies this check.
        EXPECT_FALSE(d.IsWindow() && d.GetResult() == -1) << "Cancel closes at once";
    });
    // The streamed part is evaluated only when the check fails, that is when there is a message,
    // so front() is not called on an empty vector.
    EXPECT_TRUE(frame_->messages.empty()) << frame_->messages.front().text;
    EXPECT_EQ(StoredRights(group), before);
}

// Two administrators on one group's policy: each one's change of another
// product is kept; both changing one product is told before anything is
// sent, nothing is overwritten, and Yes shows the stored policy.
TEST_F(GroupsPanelTest, APolicyMergesAnotherAdministratorsChangeAndNeverOverwritesIt) {
    const int64_t a = AddProduct("A");
    const int64_t b = AddProduct("B");
    int64_t group = -1;
    ASSERT_EQ(reader_->AddGroup("Testers", "", &group), 0);
    // Both products are sent each time, so the level that is to stay has to be passed again.
    const auto other_sets = [&](int32_t level_a, int32_t level_b) {
        ASSERT_TRUE(StorePolicy(group, {{a, level_a}, {b, level_b}}));
    };
    CManageGroupsPanel* panel = OpenGroups();
    ASSERT_NE(panel, nullptr);
    SelectGroup(*panel, "Testers");
    RunPolicy(*panel, [&](CSetPolicyDialog& d) {
        // Runs inside the callback, after the dialog has loaded the policy. Done before RunPolicy,
        // it would simply be part of what the dialog starts from.
        other_sets(kRightsReadOnly, kRightsNone);
        d.GetList().SelectRow(FindRow(d.GetList(), "B"));
        // First round: the other administrator changed only A, this dialog changes only B. The two
        // do not meet, so OK stores A as read only and B as full control without a question.
        d.SetSelectedLevel(kRightsFullControl);
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(StoredRights(group), (std::map<int64_t, int32_t>{{a, kRightsReadOnly},
                                                               {b, kRightsFullControl}}));

    RunPolicy(*panel, [&](CSetPolicyDialog& d) {
        other_sets(kRightsCommentOnly, kRightsFullControl);
        d.GetList().SelectRow(FindRow(d.GetList(), "A"));
        // Second round: the dialog loaded A as read only, the server now has comment only, and
        // None is chosen here. Two different changes to one product cannot be merged, so OK has to
        // ask.
        d.SetSelectedLevel(kRightsNone);
        frame_->answers = {ui::IDNO};
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text,
                  "Another administrator changed 'Testers' after you began editing it, and your "
                  "changes would overwrite theirs. Nothing was saved.\n\nDo you want to load the "
                  "stored version? Your changes to it will be lost.");
        EXPECT_EQ(d.GetRights().GetProductRights(a), kRightsNone) << "No keeps the dialog's";
        frame_->answers = {ui::IDYES};
        // No settled nothing, so the same OK asks a second time. Yes replaces the dialog's rights
        // with the stored ones and leaves the dialog open.
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_EQ(frame_->messages.size(), 2u);
        EXPECT_EQ(d.GetRights().GetProductRights(a), kRightsCommentOnly) << "Yes shows the stored";
        EXPECT_EQ(RowTexts(d.GetList(), FindRow(d.GetList(), "A"))[3], "Comment Only");
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    // The None chosen for A was never stored: the other administrator's level stands, and B keeps
    // the result of the first round.
    EXPECT_EQ(StoredRights(group), (std::map<int64_t, int32_t>{{a, kRightsCommentOnly},
                                                               {b, kRightsFullControl}}));
}

// A group's name changed here and its description changed by another
// administrator meanwhile: both are kept.
TEST_F(GroupsPanelTest, EditGroupKeepsAnotherAdministratorsChange) {
    int64_t group = -1;
    ASSERT_EQ(reader_->AddGroup("Testers", "", &group), 0);
    CManageGroupsPanel* panel = OpenGroups();
    ASSERT_NE(panel, nullptr);
    SelectGroup(*panel, "Testers");
    // Comes after the panel has loaded the group with an empty description, so the edit below
    // starts from a panel that is out of date. RenameGroup touches only the name and must not wipe
    // out "Night shift".
    ASSERT_TRUE(reader_->UpdateGroup(group, "Testers", "Night shift"));
    RenameGroup(*panel, "QA");
    EXPECT_TRUE(frame_->messages.empty());
    COwnedRecords<CAdminDataGroup> groups;
    reader_->GetGroups(groups.list());
    // ForEach says nothing when the group is not in the list, so without this flag a lost group
    // would pass the test.
    bool found = false;
    groups.ForEach([&](CAdminDataGroup& g) {
        if (g.GroupID == group) {
            found = true;
            EXPECT_EQ(std::string(CBrixString(g.Name).GetAnsi()), "QA");
            EXPECT_EQ(std::string(CBrixString(g.Description).GetAnsi()), "Night shift");
        }
    });
    EXPECT_TRUE(found);
    // The list has to show the merged record, including a description that was not there when the
    // panel was opened.
    EXPECT_EQ(RowTexts(panel->GetList(), FindRow(panel->GetList(), "QA"))[1], "Night shift");
}

// A description's trailing blank is the record's: Edit Group sends it back
// untouched when only the name changed, and with nothing changed OK stays
// grey.
TEST_F(GroupsPanelTest, EditGroupKeepsADescriptionsTrailingBlank) {
    int64_t group = -1;
    ASSERT_EQ(reader_->AddGroup("Testers", "Night shift ", &group), 0);
    CManageGroupsPanel* panel = OpenGroups();
    ASSERT_NE(panel, nullptr);
    SelectGroup(*panel, "Testers");
    // The check runs before the new name is set. If the dialog trimmed the description on loading,
    // its text would differ from the record, and OK could be enabled with nothing changed.
    RenameGroup(*panel, "QA", [](CAddGroupDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled()) << "nothing changed yet";
    });
    COwnedRecords<CAdminDataGroup> groups;
    reader_->GetGroups(groups.list());
    groups.ForEach([&](CAdminDataGroup& g) {
        if (g.GroupID == group) {
            EXPECT_EQ(std::string(CBrixString(g.Name).GetAnsi()), "QA");
            // The blank before the closing quote is the point of the comparison: the rename must
            // send it back as it was.
            EXPECT_EQ(std::string(CBrixString(g.Description).GetAnsi()), "Night shift ");
        }
    });
}

}  // namespace
