/*
 * Brings up the log-in state that the administrator window tests start from, against either a real
 * server process or a scripted one. Both fixtures first run the base set-up, then redirect the
 * common data folder, start their server, create the frame and log in through the dialog.
 * Tear-down runs the base part before the folder override is dropped. The remaining helpers open a
 * second administrator connection, inspect recorded requests and build reply bodies.
 */
#include "admin/server/tests/server_windows_fixture.h"

#include "admin_protocol/admin_transactions.h"
#include "foundation/options/site_secrets.h"
#include "foundation/text/regional_format.h"

#include <cstdlib>
#include <filesystem>

void UsePrivateCommonFolder(const std::string& folder) {
    std::filesystem::create_directories(folder);
    // The variable must be set before the reload, which would otherwise work from the previous
    // folder. The 1 replaces a value already present.
    setenv("KORVANE_COMMON_DATA_DIR", folder.c_str(), 1);
    ReloadSiteSecrets();
}

void ForgetPrivateCommonFolder() {
    unsetenv("KORVANE_COMMON_DATA_DIR");
    ReloadSiteSecrets();
}

void ServerWindowsTest::SetUp() {
    AdminFrameTest::SetUp();
    UsePrivateCommonFolder(user_folder_ + "common/");
    // A backup asked for from a window starts within a second, not at the
    // server's next look a minute later.
    KorvaneServerProcessOptions options;
    options.arguments = {"--backup-check-ms", "1000"};
    // Its database folder configured, as a server placed into service has it:
    // a server whose command line names the folder refuses a restore.
    options.database_folder_configured = true;
    // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
    ASSERT_TRUE(StartServer(options));
    CreateFrame();
    LogIn();
}

void ServerWindowsTest::TearDown() {
    // The dialogs set the process's date format.
    SetRegionalFormat(0);
    AdminFrameTest::TearDown();
    ForgetPrivateCommonFolder();
}

void ServerWindowsTest::LogIn() {
    LogInThroughDialog("admin", kAdminPassword);
    ASSERT_TRUE(frame_->IsLoggedIn());
}

// Uses EXPECT because ASSERT cannot return from a function with a result; the connection is handed
// back even if the log-in failed. The new account may not edit administrators.
std::unique_ptr<CAdminInterface> ServerWindowsTest::ConnectSecondAdministrator() {
    static constexpr char kReader[] = "reader";
    static constexpr char kReaderPassword[] = "Reader-Pass-1";
    EXPECT_TRUE(frame_->GetAdminInterface().AddAdministrator(kReader, kReaderPassword, false));
    // Patient: password hashing on a loaded machine may take seconds.
    class PatientAdministrator : public CAdminInterface {
    public:
        // Called here, while the object is still of this class, so waits during the teardown still
        // reach the override below.
        ~PatientAdministrator() override { Teardown(); }
        bool OnWaitingForReply(CCommTransactionContext*, int64_t waited_ms) override {
            return waited_ms < 60000;
        }
    };
    auto reader = std::make_unique<PatientAdministrator>();
    reader->SetServerHost(CBrixString("127.0.0.1"));
    reader->SetServerPort(server_.AdministratorPort());
    EXPECT_EQ(reader->ConnectAndLogin(kReader, kReaderPassword), kAdminLoginSucceeded);
    return reader;
}

void ScriptedWindowsTest::SetUp() {
    AdminFrameTest::SetUp();
    UsePrivateCommonFolder(user_folder_ + "common/");
    ASSERT_TRUE(scripted_.Start());
    scripted_.SetReply(COMM_TRANSACTION_23_ADMIN_LOGIN,
                       {COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT, ScriptedBody().U8(1).Zero(1).I32(0)});
    ScriptedBody account;
    account.U8(1).U8(1).I64(1);
    account.Texts({"admin", ""}).Zero(16);
    ScriptedBody list;
    // One entry, preceded by its count. GetAdministrators reports failure for an empty list, so
    // the account has to be there.
    list.I32(1).Bytes(account);
    scripted_.SetReply(COMM_TRANSACTION_39_GET_ADMINISTRATORS,
                       {COMM_TRANSACTION_40_GET_ADMINISTRATORS_RESULT, list});
    scripted_.SetReply(COMM_TRANSACTION_358_GET_DATABASE_AVAILABILITY, {359, ScriptedBody().U8(1)});
    CreateFrameFor("127.0.0.1:" + std::to_string(scripted_.GetPort()));
    LogInThroughDialog("admin", "secret");
    ASSERT_TRUE(frame_->IsLoggedIn());
    // Drops what the log-in itself produced, so a test sees just its own messages and requests.
    frame_->messages.clear();
    scripted_.ClearRequests();
}

void ScriptedWindowsTest::TearDown() {
    SetRegionalFormat(0);
    AdminFrameTest::TearDown();
    // Stopped only after the base tear-down, so the server is still there while that runs.
    scripted_.Stop();
    ForgetPrivateCommonFolder();
}

// An empty result can also mean that a request came with an empty body; CountRequests tells the
// two apart.
std::vector<uint8_t> ScriptedWindowsTest::LastBody(int32_t type) {
    ScriptedRequest request;
    return scripted_.LastRequest(type, &request) ? request.body : std::vector<uint8_t>();
}

size_t ScriptedWindowsTest::CountRequests(int32_t type) {
    size_t count = 0;
    for (const ScriptedRequest& request : scripted_.Requests()) {
        count += request.type == type ? 1 : 0;
    }
    return count;
}

ScriptedReply AckReply(uint8_t value) { return {7, ScriptedBody().U8(value).Zero(1)}; }

// Returns the same body for chaining. Two texts get 16 zero bytes, as in the account that SetUp
// builds.
ScriptedBody& AdminTextsOf(ScriptedBody& body, std::initializer_list<CBrixString> texts) {
    return body.Texts(texts).Zero(8 * texts.size());
}
