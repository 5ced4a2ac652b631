/*
 * Tests the order of administrator accounts, and the panel and dialog that manage them against a
 * server. The order tests call the comparison and the sort directly. The panel tests open the
 * panel in the main frame, act on a dialog while it is open, and then check the messages the frame
 * recorded and what a second connection, reader_, finds on the server. That connection also plays
 * the other administrator, who holds the account-edit lock or changes accounts behind the panel.
 * Recorded messages add up in the frame, so a test clears them before it counts those of a later
 * step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/catalogue/add_administrator_dialog.h"
#include "admin/catalogue/administrator_order.h"
#include "admin/catalogue/manage_administrators_panel.h"
#include "admin/catalogue/tests/catalogue_fixture.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "testing/patient_connections.h"

namespace {

TEST(AdministratorOrderTest, NamesWithNumbersCompareByTextThenNumber) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // As plain text "admin10" sorts before "admin2", because '1' comes before '2'. The first two
    // rows therefore hold only if the trailing digits are compared as the numbers 10 and 2. In the
    // same way "user 1,000" counts as 1000 and comes after 999.
    const Case cases[] = {
        {"admin2", "admin10", -1},
        {"admin10", "admin2", 1},
        {"Admin2", "admin2", 0},  // letter case aside
        {"b1", "2a", -1},         // the second begins with a digit: numbers
        {"2a", "b1", -1},         // otherwise whole names: not symmetric
        {"", "admin", -1},        // an empty name first
        {"admin", "", 1},
        {"beta", "Alpha", 1},                // no digits: whole names
        {"user 1,000", "user 999", 1},       // separators between digits are skipped
        {"x99999999999999999999", "x1", 1},  // too long for 64 bits: the largest
    };
    for (const Case& c : cases) {
        // The result is compared exactly, so the function must return -1, 0 or 1 and not just a
        // value of the right sign.
        EXPECT_EQ(CompareAdministratorNames(CBrixString(c.a), CBrixString(c.b)), c.expected)
            << c.a << " / " << c.b;
    }
}

TEST(AdministratorOrderTest, SortingTheAccountsFollowsTheRule) {
    CBrixList list;
    // The names are added out of order, with an empty one in the middle, and a plain text sort
    // would leave "admin10" ahead of "admin2".
    for (const char* name : {"admin10", "", "admin2", "root"}) {
        auto* account = new CAdminDataAdministrator;
        account->UserName = CBrixString(name);
        list.AddTail(account);
    }
    SortAdministrators(list);
    std::vector<std::string> names;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        CBrixString name = static_cast<CAdminDataAdministrator*>(e->value)->UserName;
        names.push_back(name.GetAnsi());
    }
    // The list holds plain pointers to the records made above. They are freed once their names
    // have been copied out, and before the check, so a failure leaks nothing.
    DeleteOwnedRecords<CAdminDataAdministrator>(list);
    EXPECT_EQ(names, (std::vector<std::string>{"", "admin2", "admin10", "root"}));
}

constexpr char kLimitedPassword[] = "Limited-Password-1";

class AdministratorsPanelTest : public CatalogueTest {
protected:
    CManageAdministratorsPanel* OpenAdministrators() {
        // The cast gives null when the command opened no panel of this type, so each test asserts
        // the pointer before using it.
        return dynamic_cast<CManageAdministratorsPanel*>(Open(ID_MANAGE_ADMINISTRATORS));
    }
    // An administrator account without the right, logged on through the
    // library.
    std::unique_ptr<CAdminInterface> LogOnLimited() {
        // The last argument is the right to edit administrators. The account is added through
        // reader_, so a panel opened afterwards lists it.
        EXPECT_TRUE(reader_->AddAdministrator("limited", kLimitedPassword, false));
        auto limited = std::make_unique<PatientAdministrator>();
        limited->SetServerHost(CBrixString("127.0.0.1"));
        limited->SetServerPort(server_.AdministratorPort());
        EXPECT_EQ(limited->ConnectAndLogin("limited", kLimitedPassword), kAdminLoginSucceeded);
        // The caller keeps the connection, so the account stays logged on while the test acts on
        // it.
        return limited;
    }
    // Reads the accounts anew from the server, so the answer doesn't depend on what the panel
    // shows. A name that isn't found gives false, just like an account without the right.
    bool ServerRight(const std::string& name) {
        COwnedRecords<CAdminDataAdministrator> accounts;
        reader_->GetAdministrators(accounts.list());
        bool right = false;
        accounts.ForEach([&](CAdminDataAdministrator& a) {
            if (name == CBrixString(a.UserName).GetAnsi())
                right = a.MayEditAdministrators;
        });
        return right;
    }
    // Keeps the order in which the server lists the accounts. Tests that compare a list taken
    // before with one taken after therefore check the order as well as the names.
    std::vector<std::string> ServerNames() {
        COwnedRecords<CAdminDataAdministrator> accounts;
        reader_->GetAdministrators(accounts.list());
        std::vector<std::string> names;
        accounts.ForEach([&](CAdminDataAdministrator& a) {
            names.push_back(CBrixString(a.UserName).GetAnsi());
        });
        return names;
    }
    // Asks the panel's own update handler about one command, so the answer reflects the current
    // selection and the right of whoever is logged on in the frame.
    bool Enabled(CAdminListPanel& panel, int32_t command) {
        ui::CommandState state;
        state.id = command;
        panel.OnUpdateCommand(state);
        return state.enabled;
    }
    // Edits the named account: act on the dialog, which it must end.
    void Edit(CManageAdministratorsPanel& panel, const std::string& name,
              const std::function<void(CAddAdministratorDialog&)>& act) {
        CAdminListDisplay& list = panel.GetList();
        // Cleared first, so that the named row is the only one selected, whatever an earlier step
        // left behind.
        list.DeselectAll();
        list.SelectRow(FindRow(list, name));
        WhileOpen<CAddAdministratorDialog>([&] { panel.OnEditAdministrator(); }, act);
        ProcessEvents();
    }
};

TEST_F(AdministratorsPanelTest, EditingAnotherLoggedOnAccountKeepsItsOwnRight) {
    auto limited = LogOnLimited();
    CManageAdministratorsPanel* panel = OpenAdministrators();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetList();
    // The account logged on before the panel was opened, so its row must already carry the
    // logged-on image.
    EXPECT_EQ(list.GetEntryAt(FindRow(list, "limited"))->GetImage(), 2) << "logged on";
    Edit(*panel, "limited", [&](CAddAdministratorDialog& d) {
        auto* box = dynamic_cast<ui::Button*>(d.GetDlgItem(IDC_ADMINISTRATOR_MAY_EDIT));
        EXPECT_EQ(box->GetCheck(), ui::BST_UNCHECKED) << "the account's own right";
        EXPECT_TRUE(box->IsWindowEnabled()) << "not one's own account";
        EXPECT_EQ(std::string(d.GetDlgItemText(IDC_ADMINISTRATOR_PASSWORD).GetAnsi()), "");
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_TRUE(frame_->messages.empty());
    // The administrator who edits has the right and this account hasn't. A save that sent the
    // editor's right in place of the account's own would make this true.
    EXPECT_FALSE(ServerRight("limited"));
    // The password was left empty: it still holds.
    limited->Disconnect();
    PatientAdministrator again;
    again.SetServerHost(CBrixString("127.0.0.1"));
    again.SetServerPort(server_.AdministratorPort());
    // Logging on again with the first password fails if the save stored the empty field as a new
    // password.
    EXPECT_EQ(again.ConnectAndLogin("limited", kLimitedPassword), kAdminLoginSucceeded);
}

TEST_F(AdministratorsPanelTest, RenamingOnesOwnAccountRenamesThePane) {
    CManageAdministratorsPanel* panel = OpenAdministrators();
    ASSERT_NE(panel, nullptr);
    Edit(*panel, "admin", [&](CAddAdministratorDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_ADMINISTRATOR_MAY_EDIT)->IsWindowEnabled())
            << "one's own right stays";
        d.SetDlgItemText(IDC_ADMINISTRATOR_NAME, CBrixString("chief"));
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_TRUE(frame_->messages.empty());
    // The renamed account is the one logged on in the frame, so the status bar has to follow
    // without a new login, and the list below has to show the new name too.
    CBrixString pane = frame_->GetStatusBar()->GetPaneText(2);
    EXPECT_EQ(std::string(pane.GetAnsi()), "Administrator: chief");
    EXPECT_NE(FindRow(panel->GetList(), "chief"), -1);
}

TEST_F(AdministratorsPanelTest, ANameOfAnotherAccountInOtherLetterCaseIsRefusedBeforeSending) {
    auto limited = LogOnLimited();
    CManageAdministratorsPanel* panel = OpenAdministrators();
    ASSERT_NE(panel, nullptr);
    const auto before = ServerNames();
    Edit(*panel, "limited", [&](CAddAdministratorDialog& d) {
        // Differs from the existing account "reader" in letter case alone, so a comparison that
        // minds case would let it through.
        d.SetDlgItemText(IDC_ADMINISTRATOR_NAME, CBrixString("READER"));
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        // A result of -1 means that the dialog hasn't been ended. It has to be cancelled
        // afterwards, because Edit requires act to end it.
        EXPECT_TRUE(d.IsWindow() && d.GetResult() == -1) << "the dialog stays open";
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    ASSERT_EQ(frame_->messages.size(), 1u);
    // The message quotes the name as it was typed, not as the existing account spells it.
    EXPECT_EQ(frame_->messages[0].text, "The administrator user name 'READER' already exists.");
    EXPECT_EQ(ServerNames(), before);
}

// OK stays grey while the name is empty, when adding as when editing: an
// OK then would close and change nothing. Enter does nothing then, and a
// name greys it no more.
TEST_F(AdministratorsPanelTest, OkIsGreyWhileTheNameIsEmpty) {
    CManageAdministratorsPanel* panel = OpenAdministrators();
    ASSERT_NE(panel, nullptr);
    const auto before = ServerNames();
    const auto ok_enabled = [](CAddAdministratorDialog& d) { return d.GetDlgItem(ui::IDOK)->IsWindowEnabled(); };
    // Adding needs no selected row, so this opens the dialog directly and not through Edit.
    WhileOpen<CAddAdministratorDialog>([&] { panel->OnAddAdministrator(); }, [&](CAddAdministratorDialog& d) {
        EXPECT_FALSE(ok_enabled(d)) << "every field empty";
        d.GetDlgItem(IDC_ADMINISTRATOR_NAME)->SetFocus();
        // Enter goes to the focused name field, as from the keyboard. The direct command after it
        // bypasses the grey button, so the handler itself must also refuse an empty name.
        Key(Qt::Key_Return);
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_TRUE(d.IsWindow() && d.GetResult() == -1) << "the dialog stays open";
        d.SetDlgItemText(IDC_ADMINISTRATOR_NAME, CBrixString("deputy"));
        EXPECT_TRUE(ok_enabled(d)) << "a name and two equal (empty) passwords";
        d.SetDlgItemText(IDC_ADMINISTRATOR_NAME, CBrixString());
        EXPECT_FALSE(ok_enabled(d)) << "the name taken away again";
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    // An edit starts with the account's name filled in, so here OK is enabled at first and turns
    // grey only when the name is emptied.
    Edit(*panel, "reader", [&](CAddAdministratorDialog& d) {
        EXPECT_TRUE(ok_enabled(d));
        d.SetDlgItemText(IDC_ADMINISTRATOR_NAME, CBrixString());
        EXPECT_FALSE(ok_enabled(d)) << "the name emptied";
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_TRUE(d.IsWindow() && d.GetResult() == -1) << "the dialog stays open";
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(ServerNames(), before);
}

TEST_F(AdministratorsPanelTest, WithoutTheRightNothingIsOfferedAndTheServerRefusesTheKey) {
    ASSERT_TRUE(reader_->AddAdministrator("viewer", "Viewer-Password-1", false));
    ASSERT_TRUE(reader_->AddAdministrator("spare", "Spare-Password-1", true));
    // The frame logs on again as "viewer", so the panel works with the session of an administrator
    // without the right. "spare" has the right and serves as the account to act on.
    ASSERT_TRUE(frame_->LogOut());
    LogInThroughDialog("viewer", "Viewer-Password-1");
    ASSERT_TRUE(frame_->IsLoggedIn());
    // The login may have recorded messages of its own, and the count further down must start from
    // none.
    frame_->messages.clear();
    CManageAdministratorsPanel* panel = OpenAdministrators();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetList();
    list.SelectRow(FindRow(list, "spare"));
    EXPECT_FALSE(Enabled(*panel, ID_ADD_ADMINISTRATOR));
    EXPECT_FALSE(Enabled(*panel, ID_DELETE_ADMINISTRATOR));
    EXPECT_FALSE(Enabled(*panel, ID_EDIT_ADMINISTRATOR));
    // Logged-on accounts, the own one too: the server changes no account
    // for an administrator without the right, so Edit is not offered.
    for (const char* name : {"reader", "viewer"}) {
        list.DeselectAll();
        list.SelectRow(FindRow(list, name));
        EXPECT_FALSE(Enabled(*panel, ID_EDIT_ADMINISTRATOR)) << name;
    }
    // Goes past the panel, straight through the frame's connection. Both names are the same and
    // the right stays false, so the password is the only thing this would change.
    EXPECT_FALSE(frame_->GetAdminInterface().UpdateAdministrator(
        CBrixString("viewer"), CBrixString("viewer"), CBrixString("Other-Password-2"), false))
        << "the server refuses even the own account";

    list.DeselectAll();
    list.SelectRow(FindRow(list, "spare"));
    // The Delete key reaches the panel without asking whether the command is enabled, so the
    // question still comes and is answered with Yes. Message 0 is that question and message 1
    // reports the server's refusal.
    frame_->answers.push_back(ui::IDYES);
    panel->OnListDeleteKey();
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[1].text, "An error occurred deleting administrator 'spare'.");
    const auto names = ServerNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "spare"), names.end());
}

TEST_F(AdministratorsPanelTest, TheAccountEditLockOfAnotherAdministratorIsReported) {
    // Taken before the panel opens, so the panel's own attempt to get the lock fails.
    ASSERT_TRUE(reader_->AcquireAccountEditLock());
    CManageAdministratorsPanel* panel = OpenAdministrators();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->HoldsAccountEditLock());
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "Another administrator is currently editing user information.");
    EXPECT_GE(panel->GetList().GetDisplayCount(), 2) << "the panel opens all the same";

    // Its changes wait for the lock: nothing opens, the reason is told.
    int opened = 0;
    // Counts and closes whatever dialog opens. The one watch serves both attempts: the count must
    // be 0 while the lock is held elsewhere and 1 after its release.
    const auto watch = WhenOpen<ui::Dialog>([&](ui::Dialog& dialog) {
        ++opened;
        dialog.EndDialog(ui::IDCANCEL);
    });
    frame_->messages.clear();
    panel->OnAddAdministrator();
    ProcessEvents();
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "Another administrator is currently editing user information.");
    EXPECT_EQ(opened, 0);
    ASSERT_TRUE(reader_->ReleaseAccountEditLock());
    frame_->messages.clear();
    // The same panel tries again without being reopened. It must get the lock by itself at this
    // point and still hold it after the dialog was cancelled.
    panel->OnAddAdministrator();
    ProcessEvents();
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(panel->HoldsAccountEditLock());
}

// An account is sent whole. A panel opened while another administrator
// held the account-edit lock shows what it read then: an edit of the
// password alone keeps the right the other took away meanwhile, and an
// account the other renamed is told about and left as it is.
TEST_F(AdministratorsPanelTest, AnEditKeepsAnotherAdministratorsChangeOfTheAccount) {
    ASSERT_TRUE(reader_->AddAdministrator("spare", "Spare-Password-1", true));
    ASSERT_TRUE(reader_->AddAdministrator("extra", "Extra-Password-1", true));
    // With the lock held here, the panel opens without it, and the two changes below are made
    // after its list was read. The list therefore still shows "extra", and "spare" with its right.
    ASSERT_TRUE(reader_->AcquireAccountEditLock());
    CManageAdministratorsPanel* panel = OpenAdministrators();
    ASSERT_NE(panel, nullptr);
    // The empty password leaves the stored one as it is, so the right is all that changes for
    // "spare".
    ASSERT_TRUE(reader_->UpdateAdministrator("spare", "spare", "", false));
    ASSERT_TRUE(reader_->UpdateAdministrator("extra", "extra2", "", true));
    ASSERT_TRUE(reader_->ReleaseAccountEditLock());
    frame_->messages.clear();

    // Watched from a timer: the first edit asks for the lock before its
    // dialog.
    const auto edit = [&](const std::string& name, const std::function<void(CAddAdministratorDialog&)>& act) {
        // Without this flag the test could pass although no dialog had opened and nothing had been
        // edited.
        bool acted = false;
        auto watch = WhenOpen<CAddAdministratorDialog>([&](CAddAdministratorDialog& d) {
            acted = true;
            act(d);
        });
        panel->GetList().DeselectAll();
        panel->GetList().SelectRow(FindRow(panel->GetList(), name));
        panel->OnEditAdministrator();
        ProcessEvents();
        EXPECT_TRUE(acted) << name;
    };
    // The renamed account first: No leaves the list as it was read.
    frame_->answers = {ui::IDNO};
    // The name was loaded as "extra", the server now holds "extra2" and this edit wants "extra3".
    // Both sides changed the same field, so nothing may be sent and the user is asked.
    edit("extra", [&](CAddAdministratorDialog& d) {
        d.SetDlgItemText(IDC_ADMINISTRATOR_NAME, CBrixString("extra3"));
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_NE(frame_->messages[0].text.find("Another administrator changed 'extra'"),
              std::string::npos);
    const auto names = ServerNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "extra2"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "extra3"), names.end());

    frame_->messages.clear();
    // The right was loaded as true and not touched here, while the server now holds false, so the
    // stored false must be sent along with the new password. The two changes touch different
    // fields, so no question comes.
    edit("spare", [&](CAddAdministratorDialog& d) {
        d.SetDlgItemText(IDC_ADMINISTRATOR_PASSWORD, CBrixString("Spare-Password-2"));
        d.SetDlgItemText(IDC_ADMINISTRATOR_CONFIRM, CBrixString("Spare-Password-2"));
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_FALSE(ServerRight("spare")) << "the other's change stays";
    // The list kept the old name after the No above, so finding the new one shows that the
    // successful save refreshed it.
    EXPECT_NE(FindRow(panel->GetList(), "extra2"), -1) << "the list is read again";
}

}  // namespace
