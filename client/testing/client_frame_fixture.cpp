#include "client/testing/client_frame_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "client/resources/client_resources.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/main_display_panel.h"
#include "client_protocol/client_transactions.h"
#include "foundation/options/global_options.h"
#include "platform/ui/messages.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/services.h"
#include "platform/ui/window_styles.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

TestClientFrame::TestClientFrame() {
    SetCapsLockSource([] { return false; });
}

int32_t TestClientFrame::ShowMessageBoxText(ui::Window*, const CBrixString& text,
                                            const CBrixString& caption, uint32_t style, bool) {
    if (text.IsEmpty() || caption.IsEmpty()) {
        return 0;
    }
    CBrixString copy(text);
    CBrixString title(caption);
    copy.MakeAnsi();
    title.MakeAnsi();
    messages.push_back({copy.GetAnsi(), title.GetAnsi(), style});
    if (on_message) {
        on_message(messages.back());
    }
    if (!answers.empty()) {
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return (style & ui::MB_DEFBUTTON2) ? ui::IDNO : ui::IDOK;
}

void ClientFrameTest::SetUp() {
    GuiTest::SetUp();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "korvane-client-user-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    user_folder_ = pattern + "/";
    setenv("KORVANE_USER_DATA_DIR", user_folder_.c_str(), 1);
    // The server makes its built-in administrator with this password.
    setenv("KORVANE_ADMIN_PASSWORD", kAdminPassword, 1);
    Scripted().SetWorkArea(ui::Rect{0, 0, 1600, 1000});
    RegisterClientResources();
    CMainDisplay::RemovePanelCreators();
    CMainDisplay::RegisterPanelCreator(
        kCommandDashboardSummary,
        [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
            auto panel = std::make_unique<CMainDisplayPanel>();
            panel->SetMainFrame(frame);
            return panel;
        });
}

void ClientFrameTest::TearDown() {
    if (frame_ != nullptr && frame_->IsWindow()) {
        frame_->CloseWithoutSaving();
    }
    frame_.reset();
    if (admin_ != nullptr) {
        admin_->Disconnect();
        admin_.reset();
    }
    if (server_.IsRunning()) {
        server_.Stop();
    }
    CMainDisplay::RemovePanelCreators();
    GuiTest::TearDown();
    unsetenv("KORVANE_USER_DATA_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(user_folder_, ignored);
}

bool ClientFrameTest::StartServer() {
    if (!server_.Start()) {
        ADD_FAILURE() << "the server did not start: " << server_.Output();
        return false;
    }
    admin_ = std::make_unique<PatientAdministrator>();
    admin_->SetServerHost(CBrixString("127.0.0.1"));
    admin_->SetServerPort(server_.AdministratorPort());
    if (admin_->ConnectAndLogin(CBrixString("admin"), CBrixString(kAdminPassword)) != 0) {
        ADD_FAILURE() << "the administrator could not log in";
        return false;
    }
    if (admin_->AddGroup(CBrixString("team"), CBrixString(), &group_id_) != 0) {
        ADD_FAILURE() << "no group";
        return false;
    }
    user_id_ = AddUser(kUser, kPassword);
    return user_id_ != -1;
}

int64_t ClientFrameTest::AddUser(const std::string& name, const std::string& password) {
    int64_t id = -1;
    if (admin_ == nullptr ||
        admin_->AddUser(CBrixString(name.c_str()), CBrixString(kUserFullName),
                        CBrixString(password.c_str()), &id) != 0 ||
        !admin_->SetUserGroup(id, group_id_)) {
        ADD_FAILURE() << "the user " << name << " was not made";
        return -1;
    }
    return id;
}

bool ClientFrameTest::SetServerPolicies(bool remember_forbidden, bool password_change_allowed) {
    CGlobalOptions options;
    if (admin_ == nullptr || !admin_->GetGlobalOptions(options)) {
        ADD_FAILURE() << "no global options";
        return false;
    }
    options.remember_login_forbidden = remember_forbidden;
    options.password_change_allowed = password_change_allowed;
    const bool set = admin_->SetGlobalOptions(options);
    EXPECT_TRUE(set);
    return set;
}

std::string ClientFrameTest::ServerAddress() const {
    return "127.0.0.1:" + std::to_string(ClientPort());
}

void ClientFrameTest::CreateFrameOnScripted(ScriptedServer& server, uint8_t database_available) {
    server.SetReply(COMM_TRANSACTION_27_CLIENT_LOGIN,
                    {COMM_TRANSACTION_29_CLIENT_LOGIN_RESULT,
                     ScriptedBody().I32(0).I64(77).Texts({"Ada Lovelace"})});
    server.SetReply(COMM_TRANSACTION_358_GET_DATABASE_AVAILABILITY,
                    {COMM_TRANSACTION_359_GET_DATABASE_AVAILABILITY_RESULT,
                     ScriptedBody().U8(database_available).U8(0)});
    CreateFrameFor("127.0.0.1:" + std::to_string(server.GetPort()),
                   [](CLoginDialog& dialog) { FillAndLogIn(dialog, "ada", "secret"); });
}

void ClientFrameTest::CreateFrameFor(const std::string& address,
                                     const std::function<void(CLoginDialog&)>& at_log_in) {
    frame_ = std::make_unique<TestClientFrame>();
    if (!address.empty()) {
        frame_->GetClientOptions()->SetServerName(CBrixString(address.c_str()));
    }
    bool answered = false;
    WhileOpen<CLoginDialog>(
        [&] {
            ASSERT_TRUE(frame_->Create());
            // The posted Log In opens the dialog once the loop runs.
            EXPECT_TRUE(WaitUntil([&] { return answered && !frame_->IsLogInBusy(); }, 60000));
        },
        [&](CLoginDialog& dialog) {
            answered = true;
            if (at_log_in) {
                at_log_in(dialog);
            } else {
                dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
            }
        });
    EXPECT_TRUE(WaitForActive(frame_.get()));
}

void ClientFrameTest::CreateFrame(const std::function<void(CLoginDialog&)>& at_log_in) {
    CreateFrameFor(ServerAddress(), at_log_in);
}

void ClientFrameTest::CreateFrameLoggedIn(const std::string& user, const std::string& password) {
    CreateFrame([&](CLoginDialog& dialog) { FillAndLogIn(dialog, user, password); });
    EXPECT_TRUE(frame_->IsLoggedIn()) << "log-in as " << user;
    // The logged-in view's default panel comes from a posted message.
    ProcessEvents();
}

void ClientFrameTest::FillAndLogIn(CLoginDialog& dialog, const std::string& user,
                                   const std::string& password, bool remember) {
    dialog.SetDlgItemText(kLogInUserName, CBrixString(user.c_str()));
    dialog.SetDlgItemText(kLogInPassword, CBrixString(password.c_str()));
    ui::Window* box = dialog.GetDlgItem(kLogInRemember);
    if (box != nullptr && box->IsWindowEnabled()) {
        dialog.CheckDlgButton(kLogInRemember, remember ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    }
    dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
    if (dialog.IsWindow() && dialog.GetResult() == -1) {
        dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    }
}

void ClientFrameTest::LogInThroughDialog(const std::string& user, const std::string& password,
                                         bool remember) {
    WhileOpen<CLoginDialog>([&] { frame_->OnLogIn(); },
                            [&](CLoginDialog& dialog) {
                                FillAndLogIn(dialog, user, password, remember);
                            });
}

std::unique_ptr<PatientClient> ClientFrameTest::ConnectClient(const std::string& user,
                                                              const std::string& password) {
    auto client = std::make_unique<PatientClient>();
    client->SetServerHost(CBrixString("127.0.0.1"));
    client->SetServerPort(ClientPort());
    const int32_t result =
        client->ConnectToServer(CBrixString(user.c_str()), CBrixString(password.c_str()));
    if (result != 0) {
        ADD_FAILURE() << "a second client could not log in as " << user << ": " << result;
        return nullptr;
    }
    return client;
}

std::unique_ptr<CClientOptions> ClientFrameTest::ReadStoredOptions(const std::string& section) {
    auto options = std::make_unique<CClientOptions>();
    options->Load();
    if (section == CClientOptions::kClientSection) {
        options->GetClientSection();
    } else {
        options->SelectUser(CBrixString(section.c_str()));
    }
    return options;
}

int32_t ClientFrameTest::MarkedTaskCommand() const {
    const CTaskPanelItem* item = frame_->GetMainDisplay().GetMainTaskPanel().GetSelectedItem();
    return item != nullptr ? item->command : 0;
}

bool ClientFrameTest::IsCommandEnabled(int32_t command) const {
    frame_->UpdateCommands();
    return frame_->GetRibbonBar() != nullptr && frame_->GetRibbonBar()->IsCommandEnabled(command);
}
