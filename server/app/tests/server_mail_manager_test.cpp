#include "server/app/server_mail_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/program_launch.h"
#include "platform/tcp_socket.h"
#include "server/app/tests/jobs_test_server.h"
#include "server/mail/mail_text.h"
#include "server/mail/notification_mail.h"
#include "server/mail/send_mail_queue_file.h"
#include "server/mail/smtp_mail_message.h"
#include "testing/temp_data_folders.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The mail tests' SMTP server on 127.0.0.1, writing what it accepts into a
// folder of its own.
class LoopbackSmtpServer {
public:
    explicit LoopbackSmtpServer(const fs::path& folder) : folder_(folder) {}
    ~LoopbackSmtpServer() { Stop(); }

    bool Start(const std::vector<std::string>& extra) {
        fs::create_directories(folder_ / "out");
        platform::ProgramLaunch launch;
        launch.path = "/usr/bin/python3";
        launch.arguments = {KORVANE_SMTP_TEST_SERVER, "--port-file", (folder_ / "port").string(),
                            "--out", (folder_ / "out").string()};
        launch.arguments.insert(launch.arguments.end(), extra.begin(), extra.end());
        launch.output_path = (folder_ / "server.log").string();
        pid_ = platform::LaunchProgram(launch);
        if (pid_ < 0 || !WaitUntil([&] { return fs::exists(folder_ / "port"); })) {
            return false;
        }
        port_ = std::stoi(ReadText(folder_ / "port"));
        return port_ > 0;
    }

    void Stop() {
        if (pid_ > 0) {
            bool killed = false;
            int code = 0;
            if (!platform::SendStopSignal(pid_) ||
                !platform::WaitForProcessWithin(pid_, 3000, &killed, &code)) {
                platform::KillProcess(pid_);
                platform::WaitForProcess(pid_, nullptr, nullptr);
            }
            pid_ = -1;
        }
    }

    int Port() const { return port_; }
    int MessageCount() const {
        int count = 0;
        while (fs::exists(folder_ / "out" / ("message_" + std::to_string(count) + ".eml"))) {
            ++count;
        }
        return count;
    }
    std::string Message(int index) const {
        return ReadText(folder_ / "out" / ("message_" + std::to_string(index) + ".eml"));
    }
    std::string Envelope(int index) const {
        return ReadText(folder_ / "out" / ("message_" + std::to_string(index) + ".json"));
    }

private:
    fs::path folder_;
    int pid_ = -1;
    int port_ = 0;
};

// A mail host on 127.0.0.1 that takes a connection and never says a word,
// so an attempt waits for the greeting as long as its reply time-out lets it.
class SilentMailHost {
public:
    SilentMailHost() {
        listener_ = PlatformTcpCreate();
        uint32_t address = 0;
        listening_ = listener_ >= 0 && PlatformTcpBindListen(listener_, "127.0.0.1", 0) &&
                     PlatformTcpLocalAddress(listener_, &address, &port_);
    }
    ~SilentMailHost() {
        if (accepted_ >= 0) {
            PlatformTcpClose(accepted_);
        }
        if (listener_ >= 0) {
            PlatformTcpClose(listener_);
        }
    }

    bool Listening() const { return listening_; }
    int Port() const { return port_; }
    // True when a connection came within the limit.
    bool AcceptWithin(int limit_ms) {
        PlatformSocketReadiness ready;
        if (PlatformTcpWait(listener_, -1, limit_ms, &ready) <= 0) {
            return false;
        }
        uint32_t address = 0;
        uint16_t port = 0;
        accepted_ = PlatformTcpAccept(listener_, &address, &port);
        return accepted_ >= 0;
    }

private:
    int listener_ = -1;
    int accepted_ = -1;
    uint16_t port_ = 0;
    bool listening_ = false;
};

CCommSMTPMailMessage* Notification(const char* recipient) {
    return CreateNotificationMailMessage(
        "korvane@example.org", "mail.example.org", recipient,
        GetItemNotificationMailSubject(ItemNotificationKind::kUpdated),
        FormatItemNotificationText(ItemNotificationKind::kUpdated, 7, "Tools"));
}

class ServerMailTest : public TempDataFolders {
protected:
    void SetUp() override {
        TempDataFolders::SetUp();
        // No clock setting in these tests.
        server_.SetTimeSynchronizationEnabled(false);
    }

    // Periods short enough for a test.
    static CCommSMTPSendMailTimings ShortTimings() {
        CCommSMTPSendMailTimings timings;
        timings.processor_period = 20;
        timings.worker_poll = 5;
        return timings;
    }
    void ShortenQueue(int port, const CCommSMTPSendMailTimings& timings = ShortTimings()) {
        ShortenQueue(&server_, port, timings);
    }
    static void ShortenQueue(JobsTestServer* server, int port,
                             const CCommSMTPSendMailTimings& timings) {
        CCommSMTPSendMailManager& queue = server->GetMailManager().GetSendMailManager();
        queue.SetTimings(timings);
        queue.SetServerPort(port);
    }
    static void ConfigureMail(JobsTestServer* server) {
        CKorvaneServerOptions& options = server->GetServerOptions();
        options.SetSmtpServer("127.0.0.1");
        options.SetSmtpDomain("mail.example.org");
        options.SetSmtpSendUser("korvane@example.org");
        server->SetTimeSynchronizationEnabled(false);
        server->WireMembers();
    }

    JobsTestServer server_;
};

TEST_F(ServerMailTest, QueuedMailGoesThroughTheConfiguredServerAndShutdownWaitsForIt) {
    LoopbackSmtpServer smtp(root_ / "smtp");
    ASSERT_TRUE(smtp.Start({"--user", "ann", "--password", "s3cret"}));
    CKorvaneServerOptions& options = server_.GetServerOptions();
    options.SetSmtpServer("127.0.0.1");
    options.SetSmtpUserName("ann");
    options.SetSmtpPassword("s3cret");
    options.SetSmtpDomain("mail.example.org");
    options.SetSmtpSendUser("korvane@example.org");
    server_.WireMembers();
    ShortenQueue(smtp.Port());

    ASSERT_TRUE(server_.ReadMailSettings());
    CCommSMTPSendMailManager& queue = server_.GetMailManager().GetSendMailManager();
    EXPECT_TRUE(queue.IsStarted());
    EXPECT_FALSE(queue.GetDirectDelivery());
    EXPECT_FALSE(queue.GetLogManager()->IsEnabled());
    EXPECT_EQ(queue.GetServerHost(), CBrixString("127.0.0.1"));
    EXPECT_EQ(queue.GetHelloDomain(), CBrixString("mail.example.org"));

    // One recipient domain: with direct delivery on, this would go to the
    // domain's own mail host instead of the loopback server.
    ASSERT_TRUE(server_.GetMailManager().QueueMessage(Notification("bob@example.org")));
    server_.Shutdown();

    // Shutdown let the new message have its attempt before stopping.
    EXPECT_EQ(queue.GetStatistics().sent, 1);
    EXPECT_FALSE(queue.IsStarted());
    EXPECT_FALSE(server_.GetMailManager().HasStarted());
    ASSERT_EQ(smtp.MessageCount(), 1);
    EXPECT_NE(smtp.Message(0).find("Subject: Korvane Item Update Notification\r\n"),
              std::string::npos);
    EXPECT_NE(smtp.Envelope(0).find("\"user\": \"ann\""), std::string::npos);
    EXPECT_NE(smtp.Envelope(0).find("bob@example.org"), std::string::npos);
    // The server keeps no send log.
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "common")) {
        EXPECT_EQ(entry.path().filename().string().rfind("SMTPLog_", 0), std::string::npos)
            << entry.path();
    }
    // After the stop, mail is refused and stays the caller's.
    CCommSMTPMailMessage* late = Notification("bob@example.org");
    EXPECT_FALSE(server_.GetMailManager().QueueMessage(late));
    delete late;
}

TEST_F(ServerMailTest, StopCutsAStalledExchangeAndTheNextStartSendsTheMail) {
    SilentMailHost silent;
    ASSERT_TRUE(silent.Listening());
    ConfigureMail(&server_);
    CCommSMTPSendMailTimings timings = ShortTimings();
    // Without the cut the stop would wait for the greeting this long.
    timings.reply_timeout = 600000;
    timings.idle_wait_limit = 300;
    ShortenQueue(silent.Port(), timings);
    ASSERT_TRUE(server_.ReadMailSettings());
    ASSERT_TRUE(server_.GetMailManager().QueueMessage(Notification("bob@example.org")));
    // The attempt is under way, waiting for a greeting that never comes.
    ASSERT_TRUE(silent.AcceptWithin(20000));

    const auto before = std::chrono::steady_clock::now();
    server_.Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
    CCommSMTPSendMailManager& queue = server_.GetMailManager().GetSendMailManager();
    EXPECT_FALSE(queue.IsStarted());
    EXPECT_EQ(queue.GetStatistics().sent, 0);
    const fs::path saved(MailTextToUtf8(queue.GetQueueFile()));
    EXPECT_TRUE(fs::exists(saved));

    // The next start sends it at once: the cut attempt did not count, so no
    // retry interval holds it back.
    LoopbackSmtpServer smtp(root_ / "smtp");
    ASSERT_TRUE(smtp.Start({}));
    JobsTestServer next;
    ConfigureMail(&next);
    ShortenQueue(&next, smtp.Port(), ShortTimings());
    ASSERT_TRUE(next.ReadMailSettings());
    EXPECT_TRUE(WaitUntil([&] { return smtp.MessageCount() == 1; }));
    next.Shutdown();
    ASSERT_EQ(smtp.MessageCount(), 1);
    EXPECT_NE(smtp.Message(0).find("Subject: Korvane Item Update Notification\r\n"),
              std::string::npos);
    EXPECT_NE(smtp.Envelope(0).find("bob@example.org"), std::string::npos);
    // Sent mail is gone from the saved queue: a third start sends nothing.
    std::vector<std::unique_ptr<CCommSMTPMailMessage>> left;
    EXPECT_EQ(LoadSendMailQueue(saved.c_str(), &left), SendMailQueueLoad::kLoaded);
    EXPECT_TRUE(left.empty());
}

TEST_F(ServerMailTest, WithoutAnSmtpServerMailIsNeverStartedAndQueueingIsRefused) {
    server_.WireMembers();
    EXPECT_FALSE(server_.ReadMailSettings());
    CKorvaneServerMailManager& mail = server_.GetMailManager();
    EXPECT_FALSE(mail.GetSendMailManager().IsStarted());
    EXPECT_FALSE(mail.QueueMessage(nullptr));
    CCommSMTPMailMessage* message = Notification("bob@example.org");
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(mail.QueueMessage(message));
    delete message;
    // Nothing to wait for at the stop.
    EXPECT_FALSE(mail.WaitForQueue());
    server_.Shutdown();
    EXPECT_FALSE(mail.HasStarted());
}

TEST(ServerMailManagerTest, IdleThreadRunsFromConstructionUntilStop) {
    CKorvaneServerMailManager mail;
    EXPECT_TRUE(mail.HasStarted());
    // Without a server there are no settings to start with.
    EXPECT_FALSE(mail.Start());
    EXPECT_FALSE(mail.GetSendMailManager().IsStarted());
    EXPECT_TRUE(mail.Stop());
    EXPECT_FALSE(mail.HasStarted());
    // A second stop (the destructor's) finds nothing to end.
    EXPECT_TRUE(mail.Stop());
}

}  // namespace
