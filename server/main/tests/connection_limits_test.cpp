// Clients that would hold the server for themselves, against one real server
// on loopback started with small limits: a reader that stops reading, a
// reader that floods, idle connections by the thousand, and guessed
// passwords. Each may lose its own connections; everyone else is served.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "admin_protocol/admin_records.h"
#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_session_layouts.h"
#include "client_protocol/client_transactions.h"
#include "foundation/text/owned_records.h"
#include "platform/tcp_socket.h"
#include "server/main/tests/catalogue_setup.h"
#include "server/main/tests/session_clients.h"
#include "server/main/tests/shared_server_suites.h"
#include "transport/comm_socket.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace {

constexpr char kPassword[] = "limits-secret";
// Per listener: 100 connections from one address, 600 in all; a connection
// not logged on within 10 s (checked every 2 s) is closed; a peer may leave
// 4 MiB of replies unread.
constexpr int kPerAddress = 100;
constexpr int kTotal = 600;
const std::vector<std::string> kLimits = {
    "--max-connections",    "600",  "--max-connections-per-address", "100",
    "--log-on-deadline-ms", "10000", "--reply-queue-bytes",           "4194304",
};
// The description of the big item: each reading of it is a reply of about
// 1 MB, which compression shrinks little.
constexpr size_t kBigText = 1024 * 1024;

std::string RandomLetters(size_t size) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::mt19937 random(20261214u);
    std::string text(size, ' ');
    for (char& c : text) {
        c = kLetters[random() % (sizeof kLetters - 1)];
    }
    return text;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// A user's connection made of the transport alone, so that the test decides
// when it reads: while stalled, its socket thread takes nothing from the
// network, as a client that stopped reading would.
class StallingConnection : public CCommSocketClient {
public:
    ~StallingConnection() override {
        Resume();
        Teardown();
    }

    void Stall() {
        std::lock_guard<std::mutex> hold(mutex_);
        stalled_ = true;
    }
    void Resume() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            stalled_ = false;
        }
        resumed_.notify_all();
    }
    bool Receive() override {
        {
            std::unique_lock<std::mutex> hold(mutex_);
            resumed_.wait(hold, [this] { return !stalled_; });
        }
        return CCommSocketClient::Receive();
    }

    // Connects and logs the user on; false when either failed.
    bool LogOn(int port, const char* name, const char* password) {
        SetTransactionContextManager(&manager_);
        if (!Connect(CBrixString("127.0.0.1"), port)) {
            return false;
        }
        CBrixString user(name);
        CBrixString secret(password);
        uint8_t* request = BuildAdminRequest(&manager_, COMM_TRANSACTION_27_CLIENT_LOGIN, 0,
                                             kLoginRequest, user, secret);
        CCommTransactionContext* context = nullptr;
        if (request == nullptr || !SendAndWait(request, &context, nullptr)) {
            return false;
        }
        const uint8_t* reply = context->GetReply();
        const uint8_t* body = TransactionBody(reply);
        int32_t status = -1;
        CBrixString full_name;
        const bool read = ReadBody(body, body + TransactionHeader(reply)->body_length, kLoginReply,
                                   status, user_id_, full_name) >= 0;
        manager_.ReleaseContext(context);
        return read && status == 0;
    }

    // Sends a request for the item and does not wait for its reply.
    bool RequestItem(int64_t item_id) {
        uint8_t* request = manager_.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE + 8, user_id_, -1);
        if (request == nullptr) {
            return false;
        }
        TransactionHeader(request)->type = COMM_TRANSACTION_179_GET_ITEM;
        std::memcpy(TransactionBody(request), &item_id, 8);
        CCommTransactionContext* context = nullptr;
        return SendTransaction(request, &context, false, nullptr);
    }

private:
    std::mutex mutex_;
    std::condition_variable resumed_;
    bool stalled_ = false;
    CCommTransactionContextManager manager_;
    int64_t user_id_ = -1;
};

// Plain TCP connections from one loopback address that send nothing.
class IdleConnections {
public:
    ~IdleConnections() {
        for (int fd : fds_) {
            PlatformTcpClose(fd);
        }
    }

    // Opens count connections from address (host order) to port; false when
    // one could not be made at all (a connection the server closes at once
    // still counts as made).
    bool Open(uint32_t address, int port, int count) {
        for (int i = 0; i < count; ++i) {
            const int fd = PlatformTcpCreate();
            int32_t error = 0;
            if (fd < 0 || !PlatformTcpBindLocal(fd, address) ||
                !PlatformTcpConnect(fd, 0x7F000001u, static_cast<uint16_t>(port), 5000, &error)) {
                PlatformTcpClose(fd);
                return false;
            }
            fds_.push_back(fd);
        }
        return true;
    }

    // The connections the server has not closed.
    int CountOpen() {
        int open = 0;
        for (int& fd : fds_) {
            if (fd < 0) {
                continue;
            }
            PlatformSocketReadiness ready;
            if (PlatformTcpWait(fd, -1, 0, &ready) == 0) {
                ++open;
                continue;
            }
            uint8_t byte = 0;
            int32_t error = 0;
            if (PlatformTcpReceive(fd, &byte, 1, &error) > 0) {
                ++open;  // the server said something: it still serves it
                continue;
            }
            PlatformTcpClose(fd);
            fd = -1;
        }
        return open;
    }

private:
    std::vector<int> fds_;
};

class ConnectionLimitsTest : public StartedServerSuite<ConnectionLimitsTest> {
protected:
    static void SetUpTestSuite() {
        if (!StartServer(kLimits)) {
            return;
        }
        CTestCatalogue catalogue;
        if (!SetUpTestCatalogue(fixture_->Admin(), "Limits", 1, &catalogue)) {
            setup_failure_ = "the catalogue could not be set up";
            return;
        }
        const int64_t product = AddProductWithSchema(fixture_->Admin(), "Limits", catalogue);
        const int64_t group = fixture_->AddGroup("limits-group", {{product, 0}});
        for (const char* name : {"hoarder", "bystander"}) {
            if (fixture_->AddUser(name, kPassword, group) == -1) {
                setup_failure_ = std::string("no user ") + name;
                return;
            }
        }
        auto writer = fixture_->LogOn("bystander", kPassword);
        if (!writer) {
            setup_failure_ = "the bystander could not log on";
            return;
        }
        CClientDataItem big;
        big.Summary = CBrixString("Big");
        big.Description = CBrixString(RandomLetters(kBigText).c_str());
        big.ProductID = product;
        big.ItemTypeID = catalogue.item_type_ids[0];
        CClientDataItem small;
        small.Summary = CBrixString("Small");
        small.ProductID = product;
        small.ItemTypeID = catalogue.item_type_ids[0];
        if (writer->AddItem(big) != 0 || writer->AddItem(small) != 0) {
            setup_failure_ = "the items could not be added";
            return;
        }
        big_item_ = big.ID;
        small_item_ = small.ID;
    }

    // A user logs on and reads an item; the time that took in ms, or a
    // failure.
    static double TimeBystander() {
        const auto start = std::chrono::steady_clock::now();
        auto client = fixture_->LogOn("bystander", kPassword);
        EXPECT_NE(client, nullptr) << "the bystander could not log on";
        if (client == nullptr) {
            return 1e12;
        }
        CClientDataItem item;
        EXPECT_EQ(client->GetItem(small_item_, item), 0);
        EXPECT_TRUE(item.Summary == "Small");
        return MillisecondsSince(start);
    }

    static inline int64_t big_item_ = -1;
    static inline int64_t small_item_ = -1;
};

// A client asks for a thousand replies of 1 MB and reads none: the server
// keeps at most its bound of them, closes the connection, and meanwhile
// serves others as before.
TEST_F(ConnectionLimitsTest, AReaderThatStopsReadingIsClosedWhileOthersAreServed) {
    StallingConnection hoarder;
    ASSERT_TRUE(hoarder.LogOn(fixture_->Server().ClientPort(), "hoarder", kPassword));
    hoarder.Stall();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(hoarder.RequestItem(big_item_)) << "request " << i;
    }
    const double served_ms = TimeBystander();
    EXPECT_LT(served_ms, 10000) << "the others wait for the reader that does not read";
    // Closed without reading a byte more: a probe it sends meets a connection
    // the server has let go.
    EXPECT_TRUE(Eventually([&] { return !hoarder.SendKeepAlive(); }))
        << "the connection that reads nothing stays open";
    hoarder.Resume();
    EXPECT_TRUE(Eventually([&] { return !hoarder.IsActive(); }));
}

// A client that reads, but asks for a thousand big replies at once, delays
// another's request by about one of its own, not by its whole backlog.
TEST_F(ConnectionLimitsTest, AFloodingReaderDoesNotStarveOthers) {
    StallingConnection flooder;
    ASSERT_TRUE(flooder.LogOn(fixture_->Server().ClientPort(), "hoarder", kPassword));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(flooder.RequestItem(big_item_)) << "request " << i;
    }
    const double served_ms = TimeBystander();
    EXPECT_LT(served_ms, 10000) << "the others wait behind the flood";
    EXPECT_TRUE(flooder.IsActive());
    std::printf("bystander served in %.0f ms, %.0f ms after the flood began\n", served_ms,
                MillisecondsSince(start));
}

// Two thousand idle connections from two addresses: each address keeps its
// cap, the rest are closed at once, and a user from another address logs on
// promptly. Those that never log on are closed at the log-on deadline.
TEST_F(ConnectionLimitsTest, IdleConnectionsAreCappedPerAddressAndLogOnStaysPrompt) {
    IdleConnections flood;
    ASSERT_TRUE(flood.Open(0x7F000002u, fixture_->Server().ClientPort(), 1000));
    ASSERT_TRUE(flood.Open(0x7F000003u, fixture_->Server().ClientPort(), 1000));
    EXPECT_TRUE(Eventually([&] { return flood.CountOpen() <= 2 * kPerAddress; }))
        << flood.CountOpen() << " connections left open";
    const double served_ms = TimeBystander();
    EXPECT_LT(served_ms, 10000);
    EXPECT_TRUE(Eventually([&] { return flood.CountOpen() == 0; }))
        << flood.CountOpen() << " idle connections outlive the log-on deadline";
}

// Connections from many addresses fill the listener's total cap: one more is
// closed at once until the idle ones reach the log-on deadline, and then a
// user logs on.
TEST_F(ConnectionLimitsTest, TheTotalCapHoldsUntilIdleConnectionsReachTheDeadline) {
    std::vector<std::unique_ptr<IdleConnections>> flood;
    for (uint32_t address = 0x7F000010u; address < 0x7F000018u; ++address) {
        flood.push_back(std::make_unique<IdleConnections>());
        ASSERT_TRUE(flood.back()->Open(address, fixture_->Server().ClientPort(), kPerAddress));
    }
    auto open = [&] {
        int count = 0;
        for (auto& connections : flood) {
            count += connections->CountOpen();
        }
        return count;
    };
    EXPECT_TRUE(Eventually([&] { return open() <= kTotal; })) << open() << " left open";
    IdleConnections late;
    ASSERT_TRUE(late.Open(0x7F000020u, fixture_->Server().ClientPort(), 1));
    if (open() == kTotal) {
        EXPECT_TRUE(Eventually([&] { return late.CountOpen() == 0; }))
            << "a connection over the total cap is kept";
    }
    EXPECT_TRUE(Eventually([&] { return open() == 0; }));
    EXPECT_LT(TimeBystander(), 10000);
}

// Failed log-ons of one account from one address make that account's next
// attempts from there wait increasingly long; other accounts from the same
// address are not held up by them.
class LogOnThrottleTest : public StartedServerSuite<LogOnThrottleTest> {
protected:
    static void SetUpTestSuite() {
        if (StartServer({"--log-on-delay-ms", "3000", "--log-on-delay-max-ms", "6000"})) {
            fixture_->AddUser("guessed", kPassword, -1);
            fixture_->AddUser("neighbour", kPassword, -1);
        }
    }
    static double AttemptMs(const char* name, const char* password, int32_t* result) {
        const auto start = std::chrono::steady_clock::now();
        auto client = LogOnUser(fixture_->Server(), name, password, result);
        return MillisecondsSince(start);
    }
};

TEST_F(LogOnThrottleTest, FailuresDelayOnlyTheirAccountFromTheirAddress) {
    int32_t result = -1;
    AttemptMs("guessed", "wrong-1", &result);
    EXPECT_NE(result, 0);
    // Bounds of half a wait: a check may be slow, never sooner than its turn,
    // and another account's never waits a whole turn.
    const double neighbour = AttemptMs("neighbour", kPassword, &result);
    EXPECT_EQ(result, 0);
    EXPECT_LT(neighbour, 1500) << "a log-on waited for another account's failure";
    const double second = AttemptMs("guessed", "wrong-2", &result);
    EXPECT_NE(result, 0);
    EXPECT_GE(second, 3000 * 0.5) << "an attempt after a failure came before its turn";
    const double right = AttemptMs("guessed", kPassword, &result);
    EXPECT_EQ(result, 0) << "the right password is refused after the waits";
    EXPECT_GE(right, 6000 * 0.5);
}

// Log-ons save their counts after the answer, several in one save; a clean
// stop saves what is still waiting.
TEST_F(LogOnThrottleTest, LogOnCountsOutliveARestart) {
    int32_t result = -1;
    for (int i = 0; i < 2; ++i) {
        LogOnUser(fixture_->Server(), "neighbour", kPassword, &result);
        ASSERT_EQ(result, 0);
    }
    ASSERT_TRUE(fixture_->Restart()) << fixture_->Failure();
    CBrixList users;
    ASSERT_TRUE(fixture_->Admin().GetUsers(users, true));
    int32_t count = -1;
    for (CBrixListElement* e = users.GetHead(); e != nullptr; e = e->next) {
        auto* user = static_cast<CAdminDataUser*>(e->value);
        if (user->UserName == "neighbour") {
            count = user->LoginCount;
        }
    }
    DeleteOwnedRecords<CAdminDataUser>(users);
    // Two here, one in the test before.
    EXPECT_GE(count, 2);
}

// Guessing many accounts once each from one address meets the looser limit
// of failures per address and minute: past it, every log-on from there is
// refused, whatever its account and password.
class LogOnAddressLimitTest : public StartedServerSuite<LogOnAddressLimitTest> {
protected:
    static void SetUpTestSuite() {
        if (StartServer({"--log-on-address-failures", "4"})) {
            fixture_->AddUser("sprayed", kPassword, -1);
        }
    }
};

TEST_F(LogOnAddressLimitTest, FailuresOfManyAccountsRefuseTheAddressForAMinute) {
    int32_t result = -1;
    LogOnUser(fixture_->Server(), "sprayed", kPassword, &result);
    ASSERT_EQ(result, 0) << "a right password before any failure";
    for (const char* name : {"nobody-1", "nobody-2", "nobody-3", "sprayed"}) {
        LogOnUser(fixture_->Server(), name, "guess", &result);
        EXPECT_NE(result, 0) << name;
    }
    LogOnUser(fixture_->Server(), "sprayed", kPassword, &result);
    EXPECT_NE(result, 0) << "a fifth attempt within the minute was checked";
}

}  // namespace
