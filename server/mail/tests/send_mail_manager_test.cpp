/*
 * Runs the send manager against a real SMTP server process on the local machine and checks three
 * views of the outcome: what the server took or refused, the manager's counters, and its log file.
 * A typical test starts the server, configures the manager with its port, starts the manager,
 * queues a message and waits for a condition instead of a fixed time. Configuration comes before
 * Start, and the log is read after Stop. Sending happens in the background, so counters are
 * compared only once the queue or the failure count has settled.
 */
#include "server/mail/send_mail_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/time/file_time.h"
#include "server/mail/base64_encoder.h"
#include "server/mail/mail_text.h"
#include "server/mail/notification_mail.h"
#include "server/mail/tests/mail_test_util.h"
#include "transport/rbl_manager.h"

namespace {

namespace fs = std::filesystem;

// Periods short enough for a test; the retry rules keep their shape.
CCommSMTPSendMailTimings ShortTimings() {
    // The give-up limit is far above both retry intervals, so a test with a few refusals does not
    // run into it. Tests about the limit or about shutdown change single fields of this set.
    CCommSMTPSendMailTimings timings;
    timings.processor_period = 20;
    timings.retry_interval = 150;
    timings.long_retry_interval = 300;
    timings.give_up_limit = 60000;
    timings.worker_poll = 5;
    timings.reply_timeout = 3000;
    return timings;
}

// The caller receives a bare pointer. Tests hand it to AddMessage and do not free it after a
// success; where AddMessage refuses, the test still has to delete it.
CCommSMTPMailMessage* Notification(const char* recipient = "ann@example.org") {
    return CreateNotificationMailMessage(
        "korvane@example.org", "mail.example.org", recipient,
        GetItemNotificationMailSubject(ItemNotificationKind::kUpdated),
        FormatItemNotificationText(ItemNotificationKind::kUpdated, 7, "Tools"));
}

class SendMailManagerTest : public ::testing::Test {
protected:
    // Must run before Start. The timings are a parameter so that a test can alter some of them
    // without repeating the rest.
    void Configure(int port, const CCommSMTPSendMailTimings& timings = ShortTimings()) {
        manager_.SetTimings(timings);
        manager_.SetServerHost("127.0.0.1");
        manager_.SetServerPort(port);
        manager_.SetHelloDomain("mail.example.org");
        // The server's way: every message goes through the configured host.
        manager_.SetDirectDelivery(false);
        manager_.GetLogManager()->SetLogFolder(folder_.Folder().c_str());
    }

    // Asks the log manager for the path, because the file's number depends on which names were
    // free at Start.
    std::string Log() {
        return ReadTextFile(MailTextToUtf8(manager_.GetLogManager()->GetLogFilePath()));
    }

    // Declared before the manager, and so destroyed after it: the log folder still exists while
    // the manager is torn down.
    MailTempFolder folder_;
    CCommSMTPSendMailManager manager_;
};

TEST_F(SendMailManagerTest, QueuedNotificationIsSentAndLogged) {
    SmtpTestServer server;
    ASSERT_TRUE(server.Start());
    Configure(server.Port());
    ASSERT_TRUE(manager_.Start());
    ASSERT_TRUE(manager_.AddMessage(Notification(), true));
    // Shutdown's wait: every new message has had its attempt.
    manager_.WaitUntilIdle(true);
    // The wait above covers only the first attempt of new messages. The queue count shows that
    // this one has also left the queue, after which the server's list and the counters are
    // compared.
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return manager_.GetQueueCount() == 0; }));
    ASSERT_EQ(server.Messages().size(), 1u);
    EXPECT_NE(server.Messages()[0].find("Subject: Korvane Item Update Notification\r\n"),
              std::string::npos);
    EXPECT_EQ(manager_.GetStatistics().sent, 1);
    EXPECT_EQ(manager_.GetStatistics().queued, 1);
    EXPECT_TRUE(manager_.Stop());
    const std::string log = Log();
    EXPECT_NE(log.find("SMTP Send Mail Manager Log "), std::string::npos);
    // Log entries are numbered from 1, and the lines below the first are indented to stand under
    // its text.
    EXPECT_NE(log.find("    1. "), std::string::npos);
    EXPECT_NE(log.find("    Send Succeeded\r\n       Recipient: ann@example.org\r\n       Subject: "
                       "Korvane Item Update Notification\r\n       Message Data Location: << Not "
                       "Saved >>\r\n"),
              std::string::npos)
        << log;
}

TEST_F(SendMailManagerTest, PassingRefusalsAreRetried) {
    // The server gives these answers in turn and then accepts, so three attempts are expected: two
    // refused and one taken. That makes two retries, as the first attempt is not one.
    SmtpTestServer server({"--answers", "451,421"});
    ASSERT_TRUE(server.Start());
    Configure(server.Port());
    ASSERT_TRUE(manager_.Start());
    ASSERT_TRUE(manager_.AddMessage(Notification(), true));
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return server.Messages().size() == 1; }));
    // The server can have stored the message before the manager has dealt with the reply, so the
    // counters are read only after the queue is empty too.
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return manager_.GetQueueCount() == 0; }));
    EXPECT_EQ(server.Attempts(),
              (std::vector<std::string>{"refused 451", "refused 421", "accepted"}));
    EXPECT_EQ(manager_.GetStatistics().retries, 2);
    EXPECT_EQ(manager_.GetStatistics().sent, 1);
    EXPECT_EQ(manager_.GetStatistics().failed, 0);
}

// A dropped connection leaves the message queued; the next attempt delivers
// it whole, once.
TEST_F(SendMailManagerTest, ConnectionDroppedDuringDataLosesNothing) {
    // The server drops one connection and then behaves normally.
    SmtpTestServer server({"--drop-data", "1"});
    ASSERT_TRUE(server.Start());
    Configure(server.Port());
    ASSERT_TRUE(manager_.Start());
    ASSERT_TRUE(manager_.AddMessage(Notification(), true));
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return manager_.GetQueueCount() == 0; }));
    EXPECT_EQ(server.Attempts(), (std::vector<std::string>{"dropped", "accepted"}));
    // Exactly one message: the broken transfer must leave no partial copy, and the retry no
    // duplicate.
    ASSERT_EQ(server.Messages().size(), 1u);
    EXPECT_NE(server.Messages()[0].find("Item 7 for Tools has been updated."), std::string::npos);
    EXPECT_EQ(manager_.GetStatistics().sent, 1);
}

TEST_F(SendMailManagerTest, PermanentRefusalIsNotRetried) {
    SmtpTestServer server({"--always", "550"});
    ASSERT_TRUE(server.Start());
    Configure(server.Port());
    // With this address set, a failed message causes a second one to the administrator, which is
    // why the counts below are 2 and not 1.
    manager_.SetFailureNoticeAddress("admin@example.org");
    ASSERT_TRUE(manager_.Start());
    ASSERT_TRUE(manager_.AddMessage(Notification(), true));
    // The message and then its failure notice are each refused once.
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return manager_.GetStatistics().failed == 2; }));
    // The queue is checked after the failure count: on its own, an empty queue would not show that
    // the notice had its turn.
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return manager_.GetQueueCount() == 0; }));
    EXPECT_EQ(server.Attempts(), (std::vector<std::string>{"refused 550", "refused 550"}));
    EXPECT_EQ(manager_.GetStatistics().retries, 0);
    EXPECT_EQ(manager_.GetStatistics().queued, 2);
    EXPECT_TRUE(manager_.Stop());
    const std::string log = Log();
    // The entry names the command that was refused. "SMTP End" shows that the 550 answered the end
    // of the data, not the recipient.
    EXPECT_NE(
        log.find("    Send Failed (permanent failure)\r\n       Recipient: ann@example.org\r\n"
                 "       Subject: Korvane Item Update Notification\r\n"
                 "       Message Data Location: << Not Saved >>\r\n"
                 "       SMTP Error: COMM_SMTP_COMMAND_RESULT_550_MAILBOX_NOT_FOUND "
                 "(Command = SMTP End)\r\n"),
        std::string::npos)
        << log;
    // The notice's subject carries the recipient and subject of the failed mail, so the log tells
    // which message it was about.
    EXPECT_NE(log.find("Recipient: admin@example.org\r\n       Subject: Send Failed Recipient: "
                       "ann@example.org Subject: Korvane Item Update Notification\r\n"),
              std::string::npos)
        << log;
}

// Passing refusals until the give-up limit: the message fails with "max
// retries" at the end of an attempt, its notice likewise, and a notice
// never produces another notice.
TEST_F(SendMailManagerTest, GivesUpAtTheLimitAndNoticesOnce) {
    SmtpTestServer server({"--always", "452"});
    ASSERT_TRUE(server.Start());
    CCommSMTPSendMailTimings timings = ShortTimings();
    // Intervals of 60 and, after two retries, 120 fit into the limit of 1500 many times, so both
    // messages are retried before they are given up.
    timings.retry_interval = 60;
    timings.long_retry_interval = 120;
    timings.retries_before_long = 2;
    timings.give_up_limit = 1500;
    Configure(server.Port(), timings);
    manager_.SetFailureNoticeAddress("admin@example.org");
    ASSERT_TRUE(manager_.Start());
    ASSERT_TRUE(manager_.AddMessage(Notification(), true));
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return manager_.GetStatistics().failed == 2; }));
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return manager_.GetQueueCount() == 0; }));
    // One message and one notice. A notice about the failed notice would make this 3, and with a
    // server that always refuses the chain would not end.
    EXPECT_EQ(manager_.GetStatistics().queued, 2);
    // Only a lower bound, because the number of attempts that fit before the limit depends on how
    // fast the machine is.
    EXPECT_GE(manager_.GetStatistics().retries, 2);  // each retried before giving up
    EXPECT_TRUE(server.Messages().empty());
    EXPECT_TRUE(manager_.Stop());
    const std::string log = Log();
    EXPECT_NE(log.find("    Send Failed (max retries)\r\n       Recipient: ann@example.org\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("    Send Failed (max retries)\r\n       Recipient: admin@example.org\r\n"),
              std::string::npos)
        << log;
}

// Says every address is listed.
class ListingEverything : public CCommRBLManager {
public:
    // Answers without any lookup, so the result does not depend on a real block list or on the
    // network.
    bool IsAddressAllowed(const CBrixString&) override { return false; }
};

TEST_F(SendMailManagerTest, BlockListedRecipientFailsAtOnce) {
    SmtpTestServer server;
    ASSERT_TRUE(server.Start());
    Configure(server.Port());
    ListingEverything block_list;
    block_list.AddZone("zone.example.org");
    // The manager is given a pointer to a local object that is destroyed before the fixture's
    // manager, so the test stops the manager before it ends.
    manager_.SetBlockListManager(&block_list);
    ASSERT_TRUE(manager_.Start());
    ASSERT_TRUE(manager_.AddMessage(Notification("ann@localhost"), true));
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return manager_.GetStatistics().failed == 1; }));
    EXPECT_EQ(manager_.GetStatistics().retries, 0);
    EXPECT_TRUE(manager_.Stop());
    // The refusal comes from the manager itself: the mail server never saw a transaction, although
    // it was running and would have accepted the message.
    EXPECT_TRUE(server.Attempts().empty());
    EXPECT_NE(Log().find("    Send Failed (security failure)\r\n    Recipient: ann@localhost\r\n"),
              std::string::npos);
}

TEST_F(SendMailManagerTest, RetryIsDueAfterTheIntervalThenTheLongerOne) {
    CCommSMTPSendMailTimings timings;  // the real periods
    manager_.SetTimings(timings);
    CCommSMTPMailMessage message;
    // A new message is no retry, so the question is answered by its state before any time is
    // compared.
    EXPECT_FALSE(manager_.IsRetryDue(&message));  // new, not waiting
    message.SetState(CCommSMTPMailMessage::kStateWaiting);
    const int64_t now = GetCurrentFileTime();
    // With the default periods a retry is due after 600 seconds, and after 1200 once five attempts
    // were made: at 601 seconds a message with 4 attempts is due, one with 5 is not. The rows stay
    // a second away from each limit, because the clock moves on between taking now and the check.
    struct Case {
        int32_t attempts;
        int64_t seconds_ago;
        bool due;
    } cases[] = {{0, 0, false},   {0, 599, false},  {0, 601, true},  {4, 601, true},
                 {5, 601, false}, {5, 1199, false}, {5, 1201, true}, {9, 1201, true}};
    for (const Case& c : cases) {
        CCommSMTPMailMessage waiting;
        waiting.SetState(CCommSMTPMailMessage::kStateWaiting);
        for (int32_t i = 0; i < c.attempts; ++i) {
            waiting.IncrementAttempts();
        }
        // Back-dating the last attempt replaces waiting: 601 seconds ago is now minus 601 *
        // kFileTimeSecond.
        waiting.SetLastAttemptTime(now - c.seconds_ago * kFileTimeSecond);
        EXPECT_EQ(manager_.IsRetryDue(&waiting), c.due) << c.attempts << " " << c.seconds_ago;
    }
}

// No mail server configured: the manager never starts, so nothing is
// queued and shutdown has nothing to wait for.
TEST_F(SendMailManagerTest, WithoutMailServerNothingIsQueued) {
    // Held by a unique_ptr because AddMessage is expected to refuse it, which leaves the message
    // with the caller.
    std::unique_ptr<CCommSMTPMailMessage> message(Notification());
    EXPECT_FALSE(manager_.AddMessage(message.get(), true));
    EXPECT_EQ(manager_.GetQueueCount(), 0);
    EXPECT_FALSE(manager_.WaitUntilIdle(true));
    EXPECT_FALSE(manager_.Stop());
    EXPECT_FALSE(manager_.AddMessage(nullptr, true));
}

TEST_F(SendMailManagerTest, StopMarksWhatIsStillQueued) {
    SmtpTestServer server;
    ASSERT_TRUE(server.Start());
    // The server runs just long enough to get a port that was free. After it stops, connections to
    // that port fail, which counts as a passing reason, so both messages stay queued for a retry.
    const int port = server.Port();
    server.Stop();  // nobody answers: every attempt fails for a passing reason
    CCommSMTPSendMailTimings timings = ShortTimings();
    // Bounds the wait for idle, so the test goes on even if the attempts take long.
    timings.idle_wait_limit = 2000;
    Configure(port, timings);
    ASSERT_TRUE(manager_.Start());
    ASSERT_TRUE(manager_.AddMessage(Notification(), true));
    ASSERT_TRUE(manager_.AddMessage(Notification("bob@example.org"), true));
    manager_.WaitUntilIdle(true);
    EXPECT_TRUE(manager_.Stop());
    // Stop logs the waiting messages but does not remove them from the queue.
    EXPECT_EQ(manager_.GetQueueCount(), 2);
    const std::string log = Log();
    EXPECT_NE(
        log.find("    Send Not Processed (shut down)\r\n       Recipient: ann@example.org\r\n"),
        std::string::npos)
        << log;
    EXPECT_NE(
        log.find("    Send Not Processed (shut down)\r\n       Recipient: bob@example.org\r\n"),
        std::string::npos);
}

TEST_F(SendMailManagerTest, EachStartWritesTheNextFreeLogFile) {
    fs::create_directories(folder_.Path("logs"));
    // The temporary stream closes at the end of the statement, so both files exist before the
    // manager looks for a free name.
    std::ofstream(folder_.Path("logs/SMTPLog_0.txt")) << "old";
    std::ofstream(folder_.Path("logs/SMTPLog_1.txt")) << "old";
    manager_.GetLogManager()->SetLogFolder((folder_.Folder() + "logs").c_str());
    // A host is needed for Start to succeed. Nothing is queued, so no server has to listen there.
    manager_.SetServerHost("127.0.0.1");
    ASSERT_TRUE(manager_.Start());
    EXPECT_EQ(MailTextToUtf8(manager_.GetLogManager()->GetLogFilePath()),
              folder_.Path("logs/SMTPLog_2.txt"));
    manager_.Stop();
}

// The account goes to the mail host and nowhere else.
TEST_F(SendMailManagerTest, PasswordNeverReachesTheLog) {
    SmtpTestServer server({"--user", "ann", "--password", "Secret-Pw-1"});
    ASSERT_TRUE(server.Start());
    Configure(server.Port());
    manager_.SetUserName("ann");
    // Differs from the server's password, so the login is refused. This counts as permanent, and
    // the queue empties without a retry.
    manager_.SetPassword("Wrong-Pw-2");
    ASSERT_TRUE(manager_.Start());
    ASSERT_TRUE(manager_.AddMessage(Notification(), true));
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return manager_.GetQueueCount() == 0; }));
    EXPECT_TRUE(manager_.Stop());
    const std::string log = Log();
    // Checked first, so that the two searches below cannot pass merely because the log is empty.
    EXPECT_NE(log.find("Send Failed (permanent failure)"), std::string::npos) << log;
    EXPECT_EQ(log.find("Wrong-Pw-2"), std::string::npos);
    // SMTP logins send the password in Base64, so a log of the raw dialogue would show this form
    // instead of the plain one.
    EXPECT_EQ(log.find(CCommBase64Encoder::EncodeBytes("Wrong-Pw-2")), std::string::npos);
}

}  // namespace
