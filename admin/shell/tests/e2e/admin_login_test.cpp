/*
 * Drives the administrator's frame through login, logout and refused logins against a server run
 * by the fixture, and checks what the user would see: status bar panes, messages, stored options
 * and which display is visible. SetUp registers a panel creator for the workflow command, so a
 * login that opens the default panel raises workflow_panels and leaves the panel in last_panel.
 * The tests start the server before they create the frame. The modal login dialog has returned by
 * the time the frame's state is checked, while work that the frame posts, such as opening the
 * default panel, is awaited with WaitUntil.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "admin/resources/admin_resource_ids.h"
#include "admin/testing/admin_frame_fixture.h"
#include "admin/shell/ui/login_dialog.h"
#include "desktop/ui/status_bar_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/messages.h"

namespace {

// A panel that is only a window, so that the tests see which command's
// panel the display made.
class StandInPanel : public CTaskPanelContent {
public:
    bool CreateContent(ui::Window* container, int32_t id) override {
        return window.CreateEx(container, id, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{0, 0, 50, 50});
    }
    // The answer comes from may_close, so a test can make a panel refuse after the display has
    // already created it.
    bool CanClose() override { return may_close; }
    void OnPanelKeyDown(uint32_t, uint32_t, uint32_t) override {}
    bool QueryPanel() override { return false; }
    bool FitToParent() override { return true; }
    bool Redraw() override { return true; }
    void ClosePanel() override { window.DestroyWindow(); }

    // Held by value, so the window object lives exactly as long as the panel around it.
    ui::Window window;
    bool may_close = true;
};

class AdminLoginTest : public AdminFrameTest {
protected:
    // The creator captures this fixture, so it must not run once the test object is gone. Each
    // test registers again for the same command with its own fixture.
    void SetUp() override {
        AdminFrameTest::SetUp();
        CMainDisplay::RegisterPanelCreator(ID_MANAGE_WORKFLOW, [this](CMainFrame*) {
            ++workflow_panels;
            auto panel = std::make_unique<StandInPanel>();
            // The raw pointer is taken before the return moves the unique_ptr out. The caller then
            // owns the panel, so last_panel is valid only as long as the caller keeps the panel
            // alive.
            last_panel = panel.get();
            return panel;
        });
    }

    std::string Pane(int32_t index) {
        CBrixString text = frame_->GetStatusBar()->GetPaneText(index);
        return text.GetAnsi();
    }
    // Loads a fresh options object, so the result shows what was saved and not what the frame's
    // own options hold in memory. The section is selected before the address is read, because the
    // login test asks for two sections in turn.
    std::string StoredAddress(const char* section) {
        CAdministratorOptions options;
        options.LoadOptions();
        options.SelectSection(CBrixString(section));
        CBrixString text;
        options.GetServerAddress(&text);
        return text.GetAnsi();
    }

    int workflow_panels = 0;
    // Not owned. It stays null until the display calls the creator, which is how a test can wait
    // for the default panel.
    StandInPanel* last_panel = nullptr;
};

TEST_F(AdminLoginTest, LogsInThroughTheDialogAndShowsTheLoggedInView) {
    ASSERT_TRUE(StartServer());
    CreateFrame();
    EXPECT_EQ(Pane(2), "<Not Logged In>");
    EXPECT_EQ(Pane(3), "Korvane Server: 127.0.0.1");
    EXPECT_TRUE(frame_->GetNotLoggedInDisplay().IsWindowVisible());

    // The first callable opens the modal dialog and the second acts on it while it is open, so the
    // checks after this call see the state left once OnLogIn has returned.
    WhileOpen<CLoginDialog>([&] { frame_->OnLogIn(); }, [&](CLoginDialog& dialog) {
        auto* log_in = dynamic_cast<ui::Button*>(dialog.GetDlgItem(ui::IDOK));
        // A failed ASSERT in here leaves only the lambda and not the test, so the login itself is
        // asserted again after the dialog.
        ASSERT_NE(log_in, nullptr);
        EXPECT_FALSE(log_in->IsWindowEnabled()) << "no user name yet";
        dialog.SetDlgItemText(IDC_LOGIN_USER, "admin");
        // The user name alone enables the button; the password is still empty at this point.
        EXPECT_TRUE(log_in->IsWindowEnabled());
        dialog.SetDlgItemText(IDC_LOGIN_PASSWORD, kAdminPassword);
        log_in->Click();
    });
    ASSERT_TRUE(frame_->IsLoggedIn());
    // The streamed front() is evaluated only when the expectation fails, that is when there is a
    // message, so it never reads from an empty list.
    EXPECT_TRUE(frame_->messages.empty()) << frame_->messages.front().text;
    EXPECT_EQ(Pane(2), "Administrator: admin");
    EXPECT_EQ(Pane(3), "Korvane Server: 127.0.0.1");
    // One login stores the address twice, in the section named Administrator and in the one named
    // after the user.
    EXPECT_EQ(StoredAddress("Administrator"), ServerAddress());
    EXPECT_EQ(StoredAddress("admin"), ServerAddress());
    EXPECT_EQ(frame_->GetAdministratorOptions()->GetCurrentUserName(), CBrixString("admin"));

    // The posted default panel opens.
    ASSERT_TRUE(WaitUntil([&] { return workflow_panels == 1; }));
    EXPECT_EQ(frame_->GetMainDisplay().GetCurrentCommand(), ID_MANAGE_WORKFLOW);
    EXPECT_TRUE(frame_->GetMainDisplay().IsWindowVisible());
    EXPECT_FALSE(frame_->GetNotLoggedInDisplay().IsWindowVisible());
    CTaskPanelItem* administrators =
        frame_->GetMainDisplay().GetMainTaskPanel().FindItem(ID_MANAGE_ADMINISTRATORS);
    ASSERT_NE(administrators, nullptr);
    // This account has the right to manage administrators; ManageAdministratorsNeedsTheRight
    // checks the opposite with a limited account.
    EXPECT_TRUE(administrators->enabled);

    // The panel shown already is not made again; a command without a
    // creator (the local server's dialog) shows nothing.
    EXPECT_FALSE(frame_->GetMainDisplay().ShowPanel(ID_MANAGE_WORKFLOW));
    EXPECT_EQ(workflow_panels, 1);
    frame_->GetMainDisplay().ShowPanel(ID_MANAGE_LOCAL_SERVER);
    EXPECT_EQ(frame_->GetMainDisplay().GetCurrentPanel(), nullptr);

    EXPECT_TRUE(frame_->LogOut());
    EXPECT_EQ(Pane(2), "<Not Logged In>");
    // Logging out puts the name back from admin to Administrator, the value that refused logins
    // must leave in place too.
    EXPECT_EQ(frame_->GetAdministratorOptions()->GetCurrentUserName(),
              CBrixString("Administrator"));
    EXPECT_TRUE(frame_->GetNotLoggedInDisplay().IsWindowVisible());
}

// Runs the same refused login twice, with caps lock reported off and then on, because the message
// gains a second paragraph in the latter case.
TEST_F(AdminLoginTest, WrongPasswordNamesTheServerAndKeepsTheDialogOpen) {
    ASSERT_TRUE(StartServer());
    CreateFrame();
    for (bool caps_lock : {false, true}) {
        frame_->messages.clear();
        bool stayed_open = false;
        bool focus_in_name = false;
        WhileOpen<CLoginDialog>([&] { frame_->OnLogIn(); }, [&](CLoginDialog& dialog) {
            // Supplies the caps lock state itself, so the result does not depend on the keyboard
            // of the machine that runs the test.
            dialog.SetCapsLockSource([caps_lock] { return caps_lock; });
            dialog.SetDlgItemText(IDC_LOGIN_USER, "admin");
            dialog.SetDlgItemText(IDC_LOGIN_PASSWORD, "wrong");
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            // A result of -1 means that the dialog has not ended, so the refusal did not close it.
            stayed_open = dialog.GetResult() == -1;
            ui::Window* focus = ui::Window::GetFocus();
            // There may be no focused window at all, hence the null test before the control id is
            // read.
            focus_in_name = focus != nullptr && focus->GetDlgCtrlID() == IDC_LOGIN_USER;
            // The refused OK leaves the dialog running; Cancel ends it so that OnLogIn can return.
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
        SCOPED_TRACE(caps_lock ? "caps lock on" : "caps lock off");
        EXPECT_TRUE(stayed_open);
        EXPECT_TRUE(focus_in_name);
        ASSERT_EQ(frame_->messages.size(), 1u);
        const std::string expected =
            caps_lock ? "The user name and/or password were incorrect to log into '" +
                            ServerAddress() +
                            "'.\n\nThe name and password are case sensitive and your caps lock "
                            "key is on.\nYou may wish to turn caps lock off and try again."
                      : "The user name and/or password were incorrect to log into '" +
                            ServerAddress() + "'.";
        EXPECT_EQ(frame_->messages[0].text, expected);
        EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONERROR));
        EXPECT_EQ(frame_->captions[0], "Korvane Administrator");
        EXPECT_FALSE(frame_->IsLoggedIn());
    }
    EXPECT_EQ(frame_->GetAdministratorOptions()->GetCurrentUserName(),
              CBrixString("Administrator"));
}

TEST_F(AdminLoginTest, AnAdministratorLoggedInElsewhereGets6128) {
    ASSERT_TRUE(StartServer());
    CreateFrame();
    // This connection has to stay alive during the dialog login: it is what makes the server count
    // admin as already logged in.
    std::unique_ptr<CAdminInterface> other = ConnectReader();
    LogInThroughDialog("admin", kAdminPassword);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "The administrator 'admin' is already logged in to '" + ServerAddress() + "'.");
    EXPECT_FALSE(frame_->IsLoggedIn());
    EXPECT_EQ(frame_->GetAdministratorOptions()->GetCurrentUserName(),
              CBrixString("Administrator"));
}

TEST_F(AdminLoginTest, AStoppedServerGives6131) {
    ASSERT_TRUE(StartServer());
    CreateFrame();
    // The server is stopped only after the frame was created, so the login uses an address that
    // was good a moment ago but no longer answers.
    ASSERT_TRUE(server_.Stop());
    LogInThroughDialog("admin", kAdminPassword);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "Unable to log into the Korvane Server " + ServerAddress() +
                  " with user name admin.\n\nMake sure the Korvane Server is installed and "
                  "running.");
}

TEST_F(AdminLoginTest, ManageAdministratorsNeedsTheRight) {
    ASSERT_TRUE(StartServer());
    {
        // The inner block destroys this reader before the frame is created, so it is gone when the
        // limited account logs in.
        std::unique_ptr<CAdminInterface> reader = ConnectReader();
        ASSERT_TRUE(reader->AddAdministrator("limited", "Limited-Pass-1", false));
    }
    CreateFrame();
    LogInThroughDialog("limited", "Limited-Pass-1");
    ASSERT_TRUE(frame_->IsLoggedIn());
    CTaskPanelItem* administrators =
        frame_->GetMainDisplay().GetMainTaskPanel().FindItem(ID_MANAGE_ADMINISTRATORS);
    ASSERT_NE(administrators, nullptr);
    EXPECT_FALSE(administrators->enabled);
}

TEST_F(AdminLoginTest, APanelRefusingToCloseKeepsTheFrameOpen) {
    ASSERT_TRUE(StartServer());
    CreateFrame();
    LogInThroughDialog("admin", kAdminPassword);
    // The default panel is opened by a posted message, so last_panel may still be null when
    // LogInThroughDialog returns.
    ASSERT_TRUE(WaitUntil([&] { return last_panel != nullptr; }));
    last_panel->may_close = false;
    // The panel's refusal has to stop the whole close: the window survives and the connection is
    // kept.
    frame_->OnClose();
    EXPECT_TRUE(frame_->IsWindow());
    EXPECT_TRUE(frame_->IsLoggedIn());
    // Nor does another command replace it.
    CMainDisplay::RegisterPanelCreator(ID_MANAGE_USERS, [](CMainFrame*) {
        return std::make_unique<StandInPanel>();
    });
    EXPECT_FALSE(frame_->GetMainDisplay().ShowPanel(ID_MANAGE_USERS));
    EXPECT_EQ(frame_->GetMainDisplay().GetCurrentCommand(), ID_MANAGE_WORKFLOW);
    // Without this the panel would go on refusing while the fixture takes the frame down.
    last_panel->may_close = true;
}

}  // namespace
