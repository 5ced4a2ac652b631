/*
 * Drives the user management panel and its dialogs against a running server, and checks outcomes
 * in the panel's list, in the messages the frame collected and in the server's records. Those
 * records are read through reader_, a connection apart from the panel's, which also plays the
 * other administrator who holds the account-edit lock or changes accounts. Answers to questions
 * must be queued in frame_->answers before the command that asks. Messages pile up in
 * frame_->messages, so tests clear them before checking a later step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "admin/catalogue/add_user_dialog.h"
#include "admin/catalogue/manage_users_panel.h"
#include "admin/catalogue/select_group_dialog.h"
#include "admin/catalogue/tests/catalogue_fixture.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "platform/ui/colour.h"
#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/resources.h"
#include "testing/patient_connections.h"

namespace {

// AddUser sets this password and LogInClient uses it by default, so users made by the fixture can
// log in without further setup.
constexpr char kPassword[] = "Pass-Word-1";

class UsersPanelTest : public CatalogueTest {
protected:
    // Creates the account through reader_, not through the panel, with a derived full name: "ann"
    // becomes "ann Full". A failure is recorded but does not stop the test.
    int64_t AddUser(const std::string& name) {
        int64_t id = -1;
        EXPECT_EQ(reader_->AddUser(name.c_str(), (name + " Full").c_str(), kPassword, &id), 0);
        return id;
    }
    // A client logged in as the user.
    std::unique_ptr<CClientInterface> LogInClient(const std::string& name,
                                                  const std::string& password = kPassword) {
        // The caller owns the returned client and keeps it in a variable for as long as the user
        // should count as logged in. A refused login gives null, so a test can also use the result
        // to check a password.
        auto client = std::make_unique<PatientClient>();
        client->SetServerHost(CBrixString("127.0.0.1"));
        client->SetServerPort(server_.ClientPort());
        if (client->ConnectToServer(name.c_str(), password.c_str()) != 0)
            return nullptr;
        return client;
    }
    // The cast gives null when the opened panel is of another type, which is why callers assert
    // the result before using it.
    CManageUsersPanel* OpenUsers() {
        return dynamic_cast<CManageUsersPanel*>(Open(ID_MANAGE_USERS));
    }
    // The server's record of a user, as the library reads it.
    std::unique_ptr<CAdminDataUser> ServerUser(const std::string& name) {
        // The match is copied into a record of its own because the list read here ends with the
        // call. Only UserID, GroupID and LoggedIn are filled, so the names must not be read from
        // the result. Null means the server has no user of that name.
        COwnedRecords<CAdminDataUser> users;
        reader_->GetUsers(users.list(), true);
        std::unique_ptr<CAdminDataUser> found;
        users.ForEach([&](CAdminDataUser& u) {
            if (name == CBrixString(u.UserName).GetAnsi()) {
                found = std::make_unique<CAdminDataUser>();
                found->UserID = u.UserID;
                found->GroupID = u.GroupID;
                found->LoggedIn = u.LoggedIn;
            }
        });
        return found;
    }
    // Replaces the selection rather than adding to it. The names should be listed ones, since
    // FindRow gives -1 for a name without a row.
    void SelectNames(CAdminListDisplay& list, const std::vector<std::string>& names) {
        list.DeselectAll();
        for (const std::string& name : names)
            list.SelectRow(FindRow(list, name));
    }
    // Asks the panel's own update handler, so the answer reflects the selection and the list as
    // they are at the time of the call.
    bool Enabled(CManageUsersPanel& panel, int32_t command) {
        ui::CommandState state;
        state.id = command;
        panel.OnUpdateCommand(state);
        return state.enabled;
    }
    // Returning the texts in order lets one comparison check the number, the order and the wording
    // of the messages.
    std::vector<std::string> MessageTexts() {
        std::vector<std::string> texts;
        for (const ShownMessage& m : frame_->messages)
            texts.push_back(m.text);
        return texts;
    }
    // Fills the add or edit dialog and presses OK; cancels it when it is
    // still open.
    void FillUserDialog(const std::function<void()>& open, const std::string& name,
                        const std::string& full, const std::string& password,
                        const std::string& confirm,
                        const std::function<void(CAddUserDialog&)>& check = {}) {
        // The optional check runs when all four fields are set but before OK is pressed, so it can
        // look at the state the input produced.
        WhileOpen<CAddUserDialog>(open, [&](CAddUserDialog& d) {
            d.SetDlgItemText(IDC_USER_NAME, CBrixString(name.c_str()));
            d.SetDlgItemText(IDC_USER_FULL_NAME, CBrixString(full.c_str()));
            d.SetDlgItemText(IDC_USER_PASSWORD, CBrixString(password.c_str()));
            d.SetDlgItemText(IDC_USER_CONFIRM, CBrixString(confirm.c_str()));
            if (check)
                check(d);
            d.OnCommand(ui::IDOK, ui::BN_CLICKED);
            // A result of -1 with the window still there means OK did not close the dialog. It has
            // to be cancelled, or the call that opened it would not return.
            if (d.IsWindow() && d.GetResult() == -1)
                d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
        ProcessEvents();
    }
};

TEST_F(UsersPanelTest, AnAddedUserIsSelectedWithItsDefaultsAndANameTwiceIsRefused) {
    CManageUsersPanel* panel = OpenUsers();
    ASSERT_NE(panel, nullptr);
    // With nobody else holding the lock, opening the panel is enough to take it.
    EXPECT_TRUE(panel->HoldsAccountEditLock());
    FillUserDialog([&] { panel->OnAddUser(); }, "ann", "Ann Archer", "pw", "pw");
    CAdminListDisplay& list = panel->GetList();
    EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"ann"});
    const auto texts = RowTexts(list, FindRow(list, "ann"));
    // Guards the indexes below, which go up to 6. Column 1 is the full name, 3 the last log in, 5
    // whether the user is logged in and 6 the group.
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[1], "Ann Archer");
    EXPECT_EQ(texts[3], "Never Logged In");
    EXPECT_EQ(texts[5], "No");
    EXPECT_EQ(texts[6], "") << "no group";
    EXPECT_NE(ServerUser("ann"), nullptr);

    // The same name with another full name must still be refused: the name alone decides. The list
    // then keeps its single row.
    FillUserDialog([&] { panel->OnAddUser(); }, "ann", "Another Ann", "pw", "pw");
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "The user name 'ann' already exists.");
    EXPECT_EQ(list.GetDisplayCount(), 1);
}

TEST_F(UsersPanelTest, OkFollowsTheFieldRules) {
    CManageUsersPanel* panel = OpenUsers();
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* name;
        const char* full;
        const char* password;
        const char* confirm;
        bool ok;
    };
    const Case cases[] = {
        {"ann", "Ann", "Secret", "secret", false},  // letter case counts
        {"ann", "Ann", "", "", true},               // two empty fields are equal
        {"ann", "  ", "pw", "pw", false},           // a full name of blanks
        {" ", "Ann", "pw", "pw", false},            // a lone blank is emptied
        {"ann", "Ann", "pw", "pw", true},
    };
    WhileOpen<CAddUserDialog>(
        [&] { panel->OnAddUser(); },
        [&](CAddUserDialog& d) {
            // One dialog serves all the cases, so each sets all four fields; a field left out
            // would carry over its text from the case before.
            for (const Case& c : cases) {
                d.SetDlgItemText(IDC_USER_NAME, CBrixString(c.name));
                d.SetDlgItemText(IDC_USER_FULL_NAME, CBrixString(c.full));
                d.SetDlgItemText(IDC_USER_PASSWORD, CBrixString(c.password));
                d.SetDlgItemText(IDC_USER_CONFIRM, CBrixString(c.confirm));
                // The state is read straight after the edits, with no OK pressed and no events
                // processed in between, so the button has to follow each text change at once.
                EXPECT_EQ(d.GetDlgItem(ui::IDOK)->IsWindowEnabled(), c.ok)
                    << c.name << "/" << c.full << "/" << c.password << "/" << c.confirm;
                // Differing passwords are the one reason the fields cannot
                // show: the dialog says it.
                const bool differ = std::string(c.password) != c.confirm;
                // A blank field turns OK off without a hint: the case with the full name "  " and
                // "pw" twice expects a disabled button and an empty text.
                EXPECT_EQ(std::string(d.GetDlgItemText(IDC_USER_PASSWORD_HINT).GetAnsi()),
                          differ ? "The passwords do not match." : "")
                    << c.password << "/" << c.confirm;
                // The hint is emptied, not hidden, when the passwords match, so it counts as
                // visible in every case.
                EXPECT_TRUE(d.GetDlgItem(IDC_USER_PASSWORD_HINT)->IsWindowVisible());
            }
            d.SetDlgItemText(IDC_USER_NAME, CBrixString(" "));
            EXPECT_EQ(std::string(d.GetDlgItemText(IDC_USER_NAME).GetAnsi()), "");
            d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
}

TEST_F(UsersPanelTest, AnEditWithEmptyPasswordFieldsKeepsThePassword) {
    AddUser("bob");
    CManageUsersPanel* panel = OpenUsers();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetList();
    SelectNames(list, {"bob"});
    // Both names change while both password fields stay empty. The check confirms that the empty
    // pair does not block OK in an edit.
    FillUserDialog(
        [&] { panel->OnEditUser(); }, "robert", "Robert Baker", "", "",
        [&](CAddUserDialog& d) { EXPECT_TRUE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled()); });
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(RowTexts(list, FindRow(list, "robert"))[1], "Robert Baker");
    // Logging in under the new name with the old password proves both halves at once: the rename
    // reached the server and the password was left alone.
    EXPECT_NE(LogInClient("robert", kPassword), nullptr) << "the old password still holds";
}

TEST_F(UsersPanelTest, TheHeaderSumsUpTheUsers) {
    AddUser("ann");
    AddUser("bob");
    AddUser("cat");
    using Lines = std::vector<std::pair<std::string, std::string>>;
    // Labels come as resource ids, so they are loaded as text here; a failed comparison then shows
    // readable pairs.
    auto summary = [](CManageUsersPanel& panel) {
        Lines lines;
        for (auto [label, value] : panel.GetSummary()) {
            CBrixString text = ui::Resources::String(label);
            lines.emplace_back(text.GetAnsi(), value.GetAnsi());
        }
        return lines;
    };
    {
        // The inner scope keeps this pointer from being used after the panel is reopened below.
        CManageUsersPanel* panel = OpenUsers();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(summary(*panel), (Lines{{"Active Users:", "3"},
                                          {"Last Log In:", "Never Logged In"},
                                          {"Logged In:", "0"},
                                          {"Logged Out:", "3"}}));
    }
    auto client = LogInClient("bob");
    ASSERT_NE(client, nullptr);
    // The panel is opened anew after bob's login so that the header and the list are built from
    // the present state.
    CManageUsersPanel* panel = dynamic_cast<CManageUsersPanel*>(Reopen(ID_MANAGE_USERS));
    ASSERT_NE(panel, nullptr);
    Lines lines = summary(*panel);
    ASSERT_EQ(lines.size(), 4u);
    // The time of the login differs from run to run, so it is only checked to have replaced the
    // "Never" text. It is then blanked so the four lines can be compared as a whole: 3 users, 1
    // logged in and 2 logged out.
    EXPECT_NE(lines[1].second, "Never Logged In");
    lines[1].second.clear();
    EXPECT_EQ(lines, (Lines{{"Active Users:", "3"},
                            {"Last Log In:", ""},
                            {"Logged In:", "1"},
                            {"Logged Out:", "2"}}));
    CAdminListDisplay& list = panel->GetList();
    EXPECT_EQ(RowTexts(list, FindRow(list, "bob"))[5], "Yes");
    EXPECT_EQ(list.GetEntryAt(FindRow(list, "bob"))->GetImage(), 2);
}

// The figures stand inside the group, above its caption band, which holds
// only the caption.
TEST_F(UsersPanelTest, TheHeaderFiguresStayClearOfItsCaption) {
    AddUser("ann");
    CManageUsersPanel* panel = OpenUsers();
    ASSERT_NE(panel, nullptr);
    CUserSummaryHeader& header = panel->GetHeader();
    const CViewHeaderPanelGroup* group = header.FindGroup(IDS_USER_INFORMATION);
    ASSERT_NE(group, nullptr);
    const QImage image = Grab(&header);
    KeepImage(image, "users_header");
    const ui::Rect box = group->GetRect();
    // The caption band is the lowest 21 pixel rows of the group: with a bottom of 100 it starts at
    // y = 79.
    const int32_t band_top = box.bottom - 21;
    ui::MemoryDC measure(1, 1);
    // The caption has to be measured in the font the header draws with, falling back to the dialog
    // font when none is set. A wrong width would make the caption's own pixels count as stray.
    measure.SelectFont(header.GetFont().IsNull() ? ui::GetDialogFont() : header.GetFont());
    const int32_t caption_width = measure.GetTextExtent(group->GetTitle()).cx;
    // The caption is taken to be centred: in a group 200 wide, a caption of 60 starts 70 pixels
    // from the left edge.
    const int32_t caption_left = box.left + (box.Width() - caption_width) / 2;
    // A pixel counts as ink only when all three channels are below 100, so dark text is found
    // while light or strongly coloured pixels are passed over.
    auto is_ink = [&](int32_t x, int32_t y) {
        const ui::COLORREF pixel = PixelAt(image, x, y);
        return ui::GetRValue(pixel) < 100 && ui::GetGValue(pixel) < 100 &&
               ui::GetBValue(pixel) < 100;
    };
    int32_t stray = 0;
    int32_t figures = 0;
    // The scan covers the full image height, so ink above or below the group is caught too.
    // Sideways it stays within the group and leaves out its two outermost columns on each side.
    for (int32_t y = 0; y < image.height(); ++y) {
        for (int32_t x = box.left + 2; x < box.right - 2; ++x) {
            if (!is_ink(x, y)) continue;
            // One pixel of slack on either side allows for glyphs that reach slightly past the
            // measured width.
            const bool in_caption = y >= band_top && x >= caption_left - 1 &&
                                    x <= caption_left + caption_width + 1;
            const bool above_band = y > box.top && y < band_top;
            if (above_band) {
                ++figures;
            } else if (!in_caption) {
                ++stray;
            }
        }
    }
    // Without this check a blank image would pass, as it has no stray ink either.
    EXPECT_GT(figures, 0) << "the figures are drawn in the group";
    EXPECT_EQ(stray, 0) << "ink outside the group or in the caption band";
}

TEST_F(UsersPanelTest, SelectGroupSetsTheGroupAndWarnsAboutLoggedInUsers) {
    AddUser("ann");
    AddUser("bob");
    int64_t group = -1;
    ASSERT_EQ(reader_->AddGroup("Testers", "", &group), 0);
    // Only ann gets a session. The warning must therefore appear for a selection in which just one
    // of the two users is logged in.
    auto client = LogInClient("ann");
    ASSERT_NE(client, nullptr);
    CManageUsersPanel* panel = OpenUsers();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetList();
    // Runs the command once, either pressing Clear or picking the "Testers" group by its record
    // id, and then OK. The watch is set before the command, since it has to be in place when the
    // dialog opens.
    auto choose = [&](bool clear) {
        // The dialog asks the server while it opens: act from a timer once
        // it holds the focus, not from a wait inside that request.
        auto watch = WhenOpen<CSelectGroupDialog>([&](CSelectGroupDialog& d) {
            if (clear) {
                d.OnCommand(IDC_SELECT_GROUP_CLEAR, ui::BN_CLICKED);
            } else {
                d.GetList().SelectRecordRow(group);
            }
            d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
        panel->OnSelectGroup();
        ProcessEvents();
    };

    // With both users selected the warning is the general resource text; with ann alone, further
    // down, it names her.
    SelectNames(list, {"ann", "bob"});
    choose(false);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              std::string(ui::Resources::String(IDS_USERS_GROUP_LATER).GetAnsi()));
    // The group is stored for ann as well, although she is logged in: the warning concerns when it
    // takes effect, not whether it is saved.
    EXPECT_EQ(ServerUser("ann")->GroupID, group);
    EXPECT_EQ(ServerUser("bob")->GroupID, group);
    EXPECT_EQ(RowTexts(list, FindRow(list, "bob"))[6], "Testers");

    frame_->messages.clear();
    SelectNames(list, {"ann"});
    choose(true);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "The user 'ann' is currently logged in. The security group\nselection will not "
              "take effect until the next time they log in.");
    EXPECT_EQ(ServerUser("ann")->GroupID, -1) << "Clear then OK leaves no group";
    // The row stays selected after the change, so a further command would apply to the same user.
    EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"ann"});
}

TEST_F(UsersPanelTest, ForceLogOutEndsTheClientsSession) {
    AddUser("ann");
    AddUser("bob");
    auto client = LogInClient("ann");
    ASSERT_NE(client, nullptr);
    CManageUsersPanel* panel = OpenUsers();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetList();
    SelectNames(list, {"bob"});
    EXPECT_FALSE(Enabled(*panel, ID_FORCE_LOG_OUT)) << "bob is not logged in";
    // One logged-in user in the selection is enough to enable the command, even though bob has no
    // session to end.
    SelectNames(list, {"ann", "bob"});
    EXPECT_TRUE(Enabled(*panel, ID_FORCE_LOG_OUT));
    frame_->answers.push_back(ui::IDYES);
    panel->OnForceLogOut();
    // The size is tested before messages[0] is read, so an empty list fails the expectation
    // without an invalid access. The flags make the second button, No, the default.
    EXPECT_TRUE(frame_->messages.size() == 1 &&
                frame_->messages[0].flags ==
                    (ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2));
    EXPECT_EQ(RowTexts(list, FindRow(list, "ann"))[5], "No");
    EXPECT_FALSE(ServerUser("ann")->LoggedIn);
    // The client learns of the end of its session on its own connection, possibly later than the
    // server's record shows it, so the test polls.
    EXPECT_TRUE(WaitUntil([&] { return !client->IsConnected(); }));
    EXPECT_FALSE(Enabled(*panel, ID_FORCE_LOG_OUT));
}

TEST_F(UsersPanelTest, DeletingStopsAtTheFirstFailure) {
    AddUser("ann");
    const int64_t bob = AddUser("bob");
    AddUser("cat");
    // Another administrator deletes bob while holding the account-edit
    // lock; the panel opened meanwhile still lists bob.
    ASSERT_TRUE(reader_->AcquireAccountEditLock());
    // The order matters: the panel must read its list before bob is deleted, so that it still
    // shows him. The lock must be released before the panel deletes, or the panel would refuse
    // with the lock message instead.
    CManageUsersPanel* panel = OpenUsers();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(reader_->DeleteUser(bob));
    ASSERT_TRUE(reader_->ReleaseAccountEditLock());
    frame_->messages.clear();
    CAdminListDisplay& list = panel->GetList();
    SelectNames(list, {"ann", "bob", "cat"});
    frame_->answers.push_back(ui::IDYES);
    panel->OnDeleteUser();
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Are you sure you want to delete the 3 selected users?",
                                        "An error occurred deleting user 'bob'."}));
    // The users are taken in the order ann, bob, cat. Ann's deletion stands, bob's fails because
    // he is already gone, and cat is not attempted. The list agrees with the server for ann and
    // cat.
    EXPECT_EQ(ServerUser("ann"), nullptr);
    EXPECT_NE(ServerUser("cat"), nullptr);
    EXPECT_EQ(FindRow(list, "ann"), -1);
    EXPECT_NE(FindRow(list, "cat"), -1);
}

// The question names the one user it deletes; No keeps the user.
TEST_F(UsersPanelTest, TheDeleteQuestionNamesTheOneUserItDeletes) {
    AddUser("ann");
    AddUser("bob");
    CManageUsersPanel* panel = OpenUsers();
    ASSERT_NE(panel, nullptr);
    frame_->messages.clear();
    SelectNames(panel->GetList(), {"bob"});
    frame_->answers.push_back(ui::IDNO);
    panel->OnDeleteUser();
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Are you sure you want to delete user 'bob'?"});
    EXPECT_NE(ServerUser("bob"), nullptr);
    // No new selection is made here: bob must still be selected after the refused question for the
    // second call to delete him.
    frame_->answers.push_back(ui::IDYES);
    panel->OnDeleteUser();
    EXPECT_EQ(ServerUser("bob"), nullptr);
    EXPECT_NE(ServerUser("ann"), nullptr);
}

TEST_F(UsersPanelTest, TheAccountEditLockOfAnotherAdministratorIsReportedAndThePanelOpens) {
    ASSERT_TRUE(reader_->AcquireAccountEditLock());
    // Reader_ can add the user because it holds the lock itself. The panel still has to list her,
    // although it may not change her for now.
    AddUser("ann");
    CManageUsersPanel* panel = OpenUsers();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->HoldsAccountEditLock());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                  "Another administrator is currently editing user information."});
    EXPECT_EQ(panel->GetList().GetDisplayCount(), 1);
}

// While another administrator holds the lock, every change of the panel is
// refused with the reason before any dialog opens; once the holder lets go,
// the next change takes the lock and goes on.
TEST_F(UsersPanelTest, ChangesWaitUntilTheOtherAdministratorLetsGoOfTheLock) {
    AddUser("ann");
    ASSERT_TRUE(reader_->AcquireAccountEditLock());
    CManageUsersPanel* panel = OpenUsers();
    ASSERT_NE(panel, nullptr);
    // Edit, select group and delete act on selected users, so ann is selected to make sure the
    // lock is what stops them.
    SelectNames(panel->GetList(), {"ann"});
    int opened = 0;
    // Watching the base class catches whichever dialog a command opens. Ending it at once lets the
    // command return, and the shared counter shows whether one opened.
    const auto watch = WhenOpen<ui::Dialog>([&](ui::Dialog& dialog) {
        ++opened;
        dialog.EndDialog(ui::IDCANCEL);
    });
    const struct {
        const char* what;
        std::function<void()> run;
    } commands[] = {
        {"add", [&] { panel->OnAddUser(); }},
        {"edit", [&] { panel->OnEditUser(); }},
        {"select group", [&] { panel->OnSelectGroup(); }},
        {"delete", [&] { panel->OnDeleteUser(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        frame_->messages.clear();
        c.run();
        // Pending events are handled before the counter is checked, so a dialog that opens with a
        // delay is counted as well.
        ProcessEvents();
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                      "Another administrator is currently editing user information."});
        EXPECT_EQ(opened, 0);
    }
    EXPECT_NE(ServerUser("ann"), nullptr);

    ASSERT_TRUE(reader_->ReleaseAccountEditLock());
    frame_->messages.clear();
    // The same panel is used without reopening: the edit itself asks for the lock again and now
    // gets it.
    panel->OnEditUser();
    ProcessEvents();
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(opened, 1) << "the edit dialog opened";
    EXPECT_TRUE(panel->HoldsAccountEditLock());
    // Reader_ being turned away confirms from the server's side that the panel holds the lock.
    EXPECT_FALSE(reader_->AcquireAccountEditLock());
}

// Edit User sends the whole user. The account-edit lock keeps two
// administrators from changing accounts at once, but a panel opened while
// the other held it shows what it read then: once the other lets go, an
// edit keeps the other's change of a name it did not touch, and is told
// (nothing sent) when it changed the same one.
TEST_F(UsersPanelTest, EditUserMergesAnotherAdministratorsChangeAndNeverOverwritesIt) {
    const int64_t bob = AddUser("bob");
    // Looks bob up by id, since his user name changes in the course of the test.
    const auto stored = [&] {
        COwnedRecords<CAdminDataUser> users;
        reader_->GetUsers(users.list(), true);
        std::pair<std::string, std::string> names;
        users.ForEach([&](CAdminDataUser& u) {
            if (u.UserID == bob) names = {CBrixString(u.UserName).GetAnsi(), CBrixString(u.FullName).GetAnsi()};
        });
        return names;
    };
    // The panel opens while the other holds the lock, which it gives back
    // after its change.
    const auto open_then_other_changes = [&](const char* name, const char* full_name) {
        // Going to another panel first makes OpenUsers start afresh. The users panel must also
        // have given up its lock by then: the first edit takes it, and reader_ could not acquire
        // it for the second round otherwise.
        Open(ID_MANAGE_GROUPS);
        EXPECT_TRUE(reader_->AcquireAccountEditLock());
        // Opened between taking the lock and the update, the panel holds the old names and no
        // lock, while the server already has the new ones.
        CManageUsersPanel* panel = OpenUsers();
        EXPECT_TRUE(reader_->UpdateUser(bob, name, full_name, ""));
        EXPECT_TRUE(reader_->ReleaseAccountEditLock());
        frame_->messages.clear();
        return panel;
    };

    // First round: the other administrator sets the full name and this edit touches only the user
    // name. The two changes do not collide, so the stored result carries both, "robert" and
    // "Robert Baker", without a message.
    CManageUsersPanel* panel = open_then_other_changes("bob", "Robert Baker");
    ASSERT_NE(panel, nullptr);
    SelectNames(panel->GetList(), {"bob"});
    // Watched from a timer: the edit asks for the lock before its dialog.
    bool edited = false;
    {
        auto watch = WhenOpen<CAddUserDialog>([&](CAddUserDialog& d) {
            edited = true;
            d.SetDlgItemText(IDC_USER_NAME, CBrixString("robert"));
            d.OnCommand(ui::IDOK, ui::BN_CLICKED);
            if (d.IsWindow() && d.GetResult() == -1) d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
        panel->OnEditUser();
    }
    // Needed because the steps inside the watch would be skipped without notice if the dialog
    // never opened.
    EXPECT_TRUE(edited);
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(stored(), (std::pair<std::string, std::string>{"robert", "Robert Baker"}));
    EXPECT_EQ(RowTexts(panel->GetList(), FindRow(panel->GetList(), "robert"))[1], "Robert Baker");

    // Second round: both sides change the full name. The panel read "Robert Baker", the server now
    // has "Bobby Baker" and the edit types "Rob Baker", so neither can be kept without losing the
    // other.
    panel = open_then_other_changes("robert", "Bobby Baker");
    ASSERT_NE(panel, nullptr);
    SelectNames(panel->GetList(), {"robert"});
    frame_->answers = {ui::IDNO};
    edited = false;
    auto watch = WhenOpen<CAddUserDialog>([&](CAddUserDialog& d) {
        edited = true;
        d.SetDlgItemText(IDC_USER_FULL_NAME, CBrixString("Rob Baker"));
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text,
                  "Another administrator changed 'robert' after you began editing it, and your "
                  "changes would overwrite theirs. Nothing was saved.\n\nDo you want to load the "
                  "stored version? Your changes to it will be lost.");
        // Answering No leaves the dialog open with the typed text, so nothing the user entered is
        // lost.
        EXPECT_EQ(std::string(d.GetDlgItemText(IDC_USER_FULL_NAME).GetAnsi()), "Rob Baker");
        // The second OK meets the same conflict. Yes replaces the typed name with the stored one,
        // and the cancel that follows sends nothing.
        frame_->answers = {ui::IDYES};
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_EQ(std::string(d.GetDlgItemText(IDC_USER_FULL_NAME).GetAnsi()), "Bobby Baker");
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    panel->OnEditUser();
    EXPECT_TRUE(edited);
    EXPECT_EQ(stored(), (std::pair<std::string, std::string>{"robert", "Bobby Baker"}));
}

}  // namespace
