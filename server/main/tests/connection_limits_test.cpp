// Clients that would hold the server for themselves, against real servers on
// loopback started with small limits: readers that stop reading or never
// acknowledge, a client that pushes requests and reads nothing, a reader
// that floods, idle connections by the thousand, and guessed passwords.
// Each may lose its own connections; everyone else is served.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "admin_protocol/admin_records.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_transactions.h"
#include "foundation/text/owned_records.h"
#include "platform/process.h"
#include "server/main/tests/catalogue_setup.h"
#include "server/main/tests/session_clients.h"
#include "server/main/tests/shared_server_suites.h"
#include "testing/hoarding_clients.h"
#include "testing/idle_connections.h"
#include "testing/server_process.h"
#include "transport/comm_socket.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace connection_limits_test {

constexpr char kPassword[] = "limits-secret";
// Per listener: at most 150 connections not logged on, 100 of them from one
// address; a connection not logged on within 10 s (checked every 2 s) is
// closed; the server reads no further while 32 requests of a connection wait
// for their answer; 5 s without progress on replies or requests closes the
// connection. Replies keep their bound of 16 MiB or 1024.
constexpr int kTotal = 150;
const std::vector<std::string> kLimits = {
    "--max-connections-before-log-on", "150", "--max-connections-per-address", "100",
    "--log-on-deadline-ms", "10000",          "--request-queue-count", "32",
    "--reply-stall-ms", "5000",
};
// The description of the big item: each reading of it is a reply of about
// 1 MB, which compression shrinks little.
constexpr size_t kBigText = 1024 * 1024;
// A reply of the big item at its largest: its letters, one byte each, and
// its other fields.
constexpr int64_t kBigReply = kBigText + (64 << 10);
// What one connection may hold under those limits: the replies it read and
// has not acknowledged, up to their bound of 16 MiB, and those queued for
// it, up to the queue's bound of 16 MiB, each of these counted twice (kept
// for a resend and queued), with the reply that passes each bound; and its
// 32 requests waiting, of a few bytes each. Without the bounds a client that
// pushes would make the server hold gigabytes.
constexpr int64_t kConnectionShare = 3 * ((16 << 20) + kBigReply) + (1 << 20);

std::string RandomLetters(size_t size) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::mt19937 random(20261214u);
    std::string text(size, ' ');
    for (char& c : text) {
        c = kLetters[random() % (sizeof kLetters - 1)];
    }
    return text;
}

// Random ideographs: text that compresses little, so that its bytes on the
// wire are about its two bytes a letter.
CBrixString RandomIdeographs(size_t count) {
    std::mt19937 random(20261215u);
    std::u16string text(count, u' ');
    for (char16_t& c : text) {
        c = static_cast<char16_t>(0x4E00 + random() % 0x5000);
    }
    return CBrixString(text.c_str());
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The most the server's connections held at once for their peers, as its
// clean stop logs it; -1 when the log does not tell.
int64_t MostHeldLogged(const std::string& output) {
    const std::string said = "held at most this many bytes for their peers at once: ";
    const size_t at = output.find(said);
    return at == std::string::npos ? -1 : std::atoll(output.c_str() + at + said.size());
}

// A server started with arguments (and, with a launcher, under it), and
// what its tests share: two hoarders and a bystander with full control of
// one product, which holds a big item and a small one.
template <class Suite>
class LimitsSuite : public StartedServerSuite<Suite> {
protected:
    using Base = StartedServerSuite<Suite>;

    static void SetUpLimitsSuite(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& launcher = {}) {
        if (!Base::StartServer(arguments, launcher)) {
            return;
        }
        ServerSessionFixture& fixture = *Base::fixture_;
        std::string& failure = Base::setup_failure_;
        CTestCatalogue catalogue;
        if (!SetUpTestCatalogue(fixture.Admin(), "Limits", 1, &catalogue)) {
            failure = "the catalogue could not be set up";
            return;
        }
        const int64_t product = AddProductWithSchema(fixture.Admin(), "Limits", catalogue);
        const int64_t group = fixture.AddGroup("limits-group", {{product, 0}});
        group_ = group;
        for (const char* name : {"hoarder", "hoarder2", "bystander"}) {
            if (fixture.AddUser(name, kPassword, group) == -1) {
                failure = std::string("no user ") + name;
                return;
            }
        }
        auto writer = fixture.LogOn("bystander", kPassword);
        if (!writer) {
            failure = "the bystander could not log on";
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
            failure = "the items could not be added";
            return;
        }
        big_item_ = big.ID;
        small_item_ = small.ID;
    }

    // A user logs on and reads an item; the time that took in ms, or a
    // failure.
    static double TimeBystander() {
        const auto start = std::chrono::steady_clock::now();
        auto client = Base::fixture_->LogOn("bystander", kPassword);
        EXPECT_NE(client, nullptr) << "the bystander could not log on";
        if (client == nullptr) {
            return 1e12;
        }
        CClientDataItem item;
        EXPECT_EQ(client->GetItem(small_item_, item), 0);
        EXPECT_TRUE(item.Summary == "Small");
        const double served_ms = MillisecondsSince(start);
        std::printf("bystander served in %.0f ms\n", served_ms);
        return served_ms;
    }

    // Stops the server cleanly and starts it again on its folders: the most
    // its connections held at once since it started (the suite's earlier
    // tests included), as the stop logged it; -1 when it did not.
    static int64_t MostHeldUntilRestart() {
        int64_t most = -1;
        ServerSessionFixture& fixture = *Base::fixture_;
        EXPECT_TRUE(fixture.RestartAfter([&] {
            most = MostHeldLogged(fixture.Server().Output());
            return true;
        })) << fixture.Failure();
        EXPECT_NE(most, -1) << "the stop did not tell what the connections held";
        return most;
    }

    static int Pid() { return Base::fixture_->Server().Pid(); }
    static int ClientPort() { return Base::fixture_->Server().ClientPort(); }

    static inline int64_t big_item_ = -1;
    static inline int64_t small_item_ = -1;
    // The group whose users have full control of the product.
    static inline int64_t group_ = -1;
};

class ConnectionLimitsTest : public LimitsSuite<ConnectionLimitsTest> {
protected:
    static void SetUpTestSuite() { SetUpLimitsSuite(kLimits); }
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

// A client sends its requests for replies of 1 MB at once, reads every
// reply, and never sends anything again, so it acknowledges none: the
// server keeps replies for it only up to its bound, then closes the
// connection; what it held stays within the connection's share, and others
// are served.
TEST_F(ConnectionLimitsTest, AReaderThatAcknowledgesNothingIsClosedAtItsBound) {
    {
        SilentReader hoarder;
        ASSERT_TRUE(hoarder.LogOn(fixture_->Server().ClientPort(), "hoarder", kPassword));
        RequestPusher pusher(&hoarder, big_item_, 3000);
        EXPECT_TRUE(Eventually([&] { return !hoarder.IsActive(); }))
            << "the connection that acknowledges nothing stays open";
        EXPECT_LT(TimeBystander(), 10000);
    }
    const int64_t most = MostHeldUntilRestart();
    EXPECT_LE(most, kConnectionShare) << "the server held " << (most >> 10) << " KiB";
    std::printf("the connections held %lld KiB at most, of a share of %lld KiB\n",
                static_cast<long long>(most >> 10), static_cast<long long>(kConnectionShare >> 10));
}

// A client pushes small requests as fast as it can and reads nothing: the
// server takes no more of them than its bounds, so TCP holds the client
// back, and it closes the connection (at the bound its unread replies meet
// first, or when its requests stay over theirs); what it held stays within
// the connection's share, and others are served meanwhile.
TEST_F(ConnectionLimitsTest, AClientThatReadsNothingIsHeldBackAndClosed) {
    {
        StallingConnection pusher_connection;
        ASSERT_TRUE(pusher_connection.LogOn(fixture_->Server().ClientPort(), "hoarder", kPassword));
        pusher_connection.Stall();
        RequestPusher pusher(&pusher_connection, small_item_, 5000000);
        // The pusher ends when a send fails, just after the connection closed.
        EXPECT_TRUE(Eventually([&] { return pusher.done.load(); }))
            << "the server took " << pusher.sent << " requests and goes on";
        EXPECT_LT(pusher.sent, 5000000);
        EXPECT_LT(TimeBystander(), 10000);
    }
    const int64_t most = MostHeldUntilRestart();
    EXPECT_LE(most, kConnectionShare) << "the server held " << (most >> 10) << " KiB";
    std::printf("the connections held %lld KiB at most, of a share of %lld KiB\n",
                static_cast<long long>(most >> 10), static_cast<long long>(kConnectionShare >> 10));
}

// A client that reads, but asks for hundreds of replies at once, delays
// another's request by about one of its own, not by its whole backlog, and
// keeps its connection.
TEST_F(ConnectionLimitsTest, AFloodingReaderDoesNotStarveOthers) {
    StallingConnection flooder;
    ASSERT_TRUE(flooder.LogOn(fixture_->Server().ClientPort(), "hoarder", kPassword));
    const auto start = std::chrono::steady_clock::now();
    RequestPusher pusher(&flooder, small_item_, 500);
    const double served_ms = TimeBystander();
    EXPECT_LT(served_ms, 10000) << "the others wait behind the flood";
    EXPECT_TRUE(Eventually([&] { return pusher.done.load(); }));
    EXPECT_EQ(pusher.sent, 500);
    EXPECT_TRUE(flooder.IsActive());
    std::printf("the flood began %.0f ms before\n", MillisecondsSince(start));
}

// Two thousand idle connections from two addresses cost the server no
// thread each: each address keeps its cap, the total its own, the rest are
// closed at once, and a user from another address logs on promptly. Those
// that never authenticate are closed at the deadline of authentication.
TEST_F(ConnectionLimitsTest, IdleConnectionsCostNoThreadsAndLogOnStaysPrompt) {
    const int64_t threads_before = platform::ThreadCount(Pid());
    IdleConnections flood;
    ASSERT_TRUE(flood.Open(0x7F000002u, fixture_->Server().ClientPort(), 1000));
    ASSERT_TRUE(flood.Open(0x7F000003u, fixture_->Server().ClientPort(), 1000));
    EXPECT_TRUE(Eventually([&] { return flood.CountOpen() <= kTotal; }))
        << flood.CountOpen() << " connections left open";
    // The I/O threads start one by one up to one a core, whatever the
    // connections.
    const int64_t threads_after = platform::ThreadCount(Pid());
    EXPECT_LE(threads_after - threads_before,
              static_cast<int64_t>(std::thread::hardware_concurrency()) + 2)
        << threads_before << " threads before, " << threads_after << " after";
    const double served_ms = TimeBystander();
    EXPECT_LT(served_ms, 10000);
    EXPECT_TRUE(Eventually([&] { return flood.CountOpen() == 0; }))
        << flood.CountOpen() << " idle connections outlive the deadline";
}

// Connections not logged on (authenticated at the transport, so that only
// the log-on deadline ends them) fill the total cap from many addresses; a
// user who connects then still logs on, as the oldest of the busiest address
// makes room, and those not logged on are closed at the log-on deadline.
TEST_F(ConnectionLimitsTest, AFullCapOfConnectionsNotLoggedOnStillLetsANewcomerIn) {
    std::vector<std::unique_ptr<IdleConnections>> flood;
    for (uint32_t address = 0x7F000010u; address < 0x7F000013u; ++address) {
        flood.push_back(std::make_unique<IdleConnections>());
        ASSERT_TRUE(flood.back()->Open(address, fixture_->Server().ClientPort(), kTotal / 3, true));
    }
    auto open = [&] {
        int count = 0;
        for (auto& connections : flood) {
            count += connections->CountOpen();
        }
        return count;
    };
    EXPECT_EQ(open(), kTotal);
    EXPECT_LT(TimeBystander(), 10000);
    EXPECT_LE(open(), kTotal - 1) << "nobody made room for the newcomer";
    EXPECT_TRUE(Eventually([&] { return open() == 0; }));
}

// Two logged-on users ask for replies of 1 MB and read none, each well
// within its own bounds but together past the server's ceiling of 8 MiB:
// the one holding the most is held back, then closed as the other's replies
// come on; the other keeps its connection, and everyone else is served.
class ServerCeilingTest : public LimitsSuite<ServerCeilingTest> {
protected:
    static void SetUpTestSuite() {
        SetUpLimitsSuite({"--total-held-bytes", std::to_string(kCeiling)});
    }
    static constexpr int64_t kCeiling = 8 << 20;
    // Past the ceiling one more reply holds the connection that holds the
    // most back, and the next has it closed: the ceiling lets those two
    // through, each kept for a resend and queued for the network.
    static constexpr int64_t kMostHeld = kCeiling + 2 * 2 * kBigReply;
};

TEST_F(ServerCeilingTest, PastTheCeilingTheUserHoldingTheMostGoesAndOthersAreServed) {
    {
        StallingConnection first;
        StallingConnection second;
        ASSERT_TRUE(first.LogOn(ClientPort(), "hoarder", kPassword));
        ASSERT_TRUE(second.LogOn(ClientPort(), "hoarder2", kPassword));
        first.Stall();
        second.Stall();
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(first.RequestItem(big_item_));
            ASSERT_TRUE(second.RequestItem(big_item_));
        }
        // About 10 MB between them: one of them goes, and with it what it held.
        EXPECT_TRUE(Eventually([&] { return !first.SendKeepAlive() || !second.SendKeepAlive(); }))
            << "both stay open past the ceiling";
        const bool first_went = !first.SendKeepAlive();
        StallingConnection& stayed = first_went ? second : first;
        EXPECT_TRUE(stayed.SendKeepAlive()) << "both were closed";
        EXPECT_LT(TimeBystander(), 10000);
        // The one left reads its replies and goes on.
        stayed.Resume();
        EXPECT_TRUE(stayed.RequestItem(small_item_));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(stayed.IsActive());
    }
    const int64_t most = MostHeldUntilRestart();
    EXPECT_LE(most, kMostHeld) << "the server held " << (most >> 10) << " KiB";
    std::printf("the connections held %lld KiB at most, under a ceiling of %lld KiB\n",
                static_cast<long long>(most >> 10), static_cast<long long>(kCeiling >> 10));
}

// A user asks for the 1 MB item many times over and reads nothing, its
// system taking little of it: the server holds its replies up to its
// ceiling, every copy of a reply counted, and others are served meanwhile.
TEST_F(ServerCeilingTest, AUserWhoReadsNoneOfHisRepliesLeavesOthersServed) {
    {
        StallingConnection reader;
        ASSERT_NE(fixture_->AddUser("reader", kPassword, group_), -1);
        ASSERT_TRUE(reader.LogOn(ClientPort(), "reader", kPassword));
        ASSERT_TRUE(reader.ShrinkReceiveBuffer());
        reader.Stall();
        for (int i = 0; i < 24; ++i) {
            ASSERT_TRUE(reader.RequestItem(big_item_));
        }
        // Until it has answered what it could and idles.
        int64_t used = platform::ProcessorMilliseconds(Pid());
        EXPECT_TRUE(Eventually([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const int64_t now = platform::ProcessorMilliseconds(Pid());
            const bool idle = now - used < 50;
            used = now;
            return idle;
        }));
        EXPECT_LT(TimeBystander(), 10000);
    }
    const int64_t most = MostHeldUntilRestart();
    EXPECT_LE(most, kMostHeld) << "the server held " << (most >> 10) << " KiB";
    std::printf("the connections held %lld KiB at most, under a ceiling of %lld KiB\n",
                static_cast<long long>(most >> 10), static_cast<long long>(kCeiling >> 10));
}

// A user sends requests of 1 MiB whose replies are small and reads nothing,
// so that the server keeps every reply for them, under a ceiling of 64 MiB
// on what all connections hold: an answered request's bytes go with its
// answer, so that requests far past the ceiling go through while what the
// server holds stays under it, the connection is closed at its bounds, and
// others are served meanwhile. The server keeps at most 640 replies for a
// connection, so that requests well past the ceiling, but no more, go
// through before the close.
class AnsweredRequestsTest : public LimitsSuite<AnsweredRequestsTest> {
protected:
    static void SetUpTestSuite() {
        SetUpLimitsSuite({"--total-held-bytes", std::to_string(kCeiling), "--reply-queue-count",
                          "640", "--reply-stall-ms", "5000"});
    }
    static constexpr int64_t kCeiling = 64 << 20;
};

TEST_F(AnsweredRequestsTest, AnsweredRequestsOfAUserWhoReadsNothingKeepNoMemory) {
    // Requests of 1 MiB in all, which the race build allocates quickest.
    constexpr int32_t kRequest = 1 << 20;
    constexpr int32_t kRequestPadding = kRequest - COMM_TRANSACTION_HEADER_SIZE - 8;
    int64_t sent = 0;
    {
        StallingConnection hoarder;
        ASSERT_TRUE(hoarder.LogOn(ClientPort(), "hoarder", kPassword));
        hoarder.Stall();
        RequestPusher pusher(&hoarder, small_item_, 5000, kRequestPadding);
        EXPECT_LT(TimeBystander(), 10000);
        // Several hundred megabytes go through before the close; the race
        // build takes its time over them.
        EXPECT_TRUE(Eventually([&] { return pusher.done.load(); }, 300))
            << "the server took " << pusher.sent << " requests and goes on";
        EXPECT_LT(TimeBystander(), 10000);
        sent = pusher.sent;
    }
    // What the system's buffers take between the two ends is a few
    // megabytes; the rest the server took, answered and let go.
    EXPECT_GT(sent * kRequest, 4 * kCeiling) << "the requests were held back at " << sent;
    const int64_t most = MostHeldUntilRestart();
    // Past the ceiling the connection is read no further: the request being
    // read then is the most it lets through.
    EXPECT_LE(most, kCeiling + kRequest) << "the server held " << (most >> 10) << " KiB";
    std::printf("the server took %lld requests of 1 MiB and held %lld KiB at most\n",
                static_cast<long long>(sent), static_cast<long long>(most >> 10));
}

// A stop that waited for a question's answer would end no sooner than the
// server's idle wait of 10 s; one that ends before 9 s did not wait. A stop
// takes well under a second, and seconds on a loaded machine with the
// sanitizer, so that a tighter bound would fail there for nothing.
constexpr int kBeforeTheIdleWaitMs = 9000;

// A connection closed at its bound leaves the stop nothing to wait for: the
// server's question for the acknowledgement its peer never gave goes with
// the connection, and the clean stop that follows ends as promptly as any.
class PromptStopTest : public LimitsSuite<PromptStopTest> {
protected:
    static void SetUpTestSuite() { SetUpLimitsSuite(kLimits); }
};

TEST_F(PromptStopTest, AStopAfterAConnectionWasClosedAtItsBoundIsPrompt) {
    {
        SilentReader silent;
        ASSERT_TRUE(silent.LogOn(ClientPort(), "hoarder", kPassword));
        RequestPusher pusher(&silent, big_item_, 3000);
        EXPECT_TRUE(Eventually([&] { return !silent.IsActive(); }))
            << "the connection that acknowledges nothing stays open";
    }
    KorvaneServerProcess& server = fixture_->Server();
    const auto stopping = std::chrono::steady_clock::now();
    ASSERT_TRUE(server.Stop());
    int code = -1;
    bool killed = true;
    const bool ended = server.WaitForExit(kBeforeTheIdleWaitMs, &code, &killed);
    std::printf("the stop took %.0f ms\n", MillisecondsSince(stopping));
    EXPECT_TRUE(ended) << "the stop waits for what the closed connections left";
    EXPECT_FALSE(killed);
    EXPECT_EQ(code, 0) << server.Output();
}

// A peer that reads its replies but answers nothing leaves the server's
// question for its acknowledgement unanswered on a connection that stays:
// the stop sends the replies it owes and waits for no answer of the peer,
// which never comes.
class SilentPeerStopTest : public LimitsSuite<SilentPeerStopTest> {
protected:
    static void SetUpTestSuite() { SetUpLimitsSuite(kLimits); }
};

// Counts the server's questions for its acknowledgement, answering none.
class QuestionedSilentReader : public SilentReader {
public:
    // Closed before its own part goes, as the socket's thread may still
    // call into it.
    ~QuestionedSilentReader() override { Teardown(); }
    bool HandleMissingTransactionQuery(CCommTransactionContext* context) override {
        const bool silenced = SilentReader::HandleMissingTransactionQuery(context);
        questions += silenced ? 1 : 0;
        return silenced;
    }
    std::atomic<int32_t> questions{0};
};

TEST_F(SilentPeerStopTest, AStopWhileAPeerLeavesTheServersQuestionUnansweredIsPrompt) {
    QuestionedSilentReader silent;
    ASSERT_TRUE(silent.LogOn(ClientPort(), "hoarder", kPassword));
    // Past half the bound of 1024 unacknowledged replies the server asks;
    // short of the bound it holds nothing back and keeps the connection.
    for (int i = 0; i < 700; ++i) {
        ASSERT_TRUE(silent.RequestItem(small_item_)) << "request " << i;
    }
    ASSERT_TRUE(Eventually([&] { return silent.questions.load() > 0; }))
        << "the server never asked for the acknowledgement";
    ASSERT_TRUE(silent.IsActive());
    KorvaneServerProcess& server = fixture_->Server();
    const auto stopping = std::chrono::steady_clock::now();
    ASSERT_TRUE(server.Stop());
    int code = -1;
    bool killed = true;
    const bool ended = server.WaitForExit(kBeforeTheIdleWaitMs, &code, &killed);
    std::printf("the stop took %.0f ms\n", MillisecondsSince(stopping));
    EXPECT_TRUE(ended) << "the stop waits for the silent peer's answer";
    EXPECT_FALSE(killed);
    EXPECT_EQ(code, 0) << server.Output();
}

// One connection of the client library shared by threads that read an item
// with a description of 6 MiB and threads that write descriptions of 6 MiB,
// all at once, so that three replies read unacknowledged pass the bound of
// 16 MiB: the replies read while the client sends can be acknowledged only
// after that send, and the server waits for it. Every exchange is answered,
// and the connection stays open.
class LargeTransfersTest : public LimitsSuite<LargeTransfersTest> {
protected:
    static void SetUpTestSuite() { SetUpLimitsSuite({}); }
};

TEST_F(LargeTransfersTest, LargeReadsAndWritesAtOnceOnOneConnectionAreAllAnswered) {
    // Letters of two bytes each.
    constexpr size_t kLarge = 3 << 20;
    constexpr int kReaders = 3;
    constexpr int kWriters = 3;
    constexpr int kRounds = 4;
    auto client = fixture_->LogOn("hoarder2", kPassword);
    ASSERT_NE(client, nullptr);
    CClientDataItem read;
    ASSERT_EQ(client->GetItem(big_item_, read), 0);
    read.Summary = CBrixString("Large");
    read.Description = RandomIdeographs(kLarge);
    ASSERT_EQ(client->AddItem(read), 0);
    std::vector<CClientDataItem> written(kWriters);
    for (int w = 0; w < kWriters; ++w) {
        CClientDataItem& item = written[static_cast<size_t>(w)];
        ASSERT_EQ(client->GetItem(small_item_, item), 0);
        item.Summary = CBrixString(("Written " + std::to_string(w)).c_str());
        ASSERT_EQ(client->AddItem(item), 0);
        item.Description = read.Description;
    }
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                CClientDataItem item;
                if (client->GetItem(read.ID, item) != 0) {
                    return;
                }
                answered += item.Description.GetLength() == read.Description.GetLength();
            }
        });
    }
    for (CClientDataItem& item : written) {
        threads.emplace_back([&client, &answered, target = &item] {
            for (int i = 0; i < kRounds && client->UpdateItem(*target, false) == 0; ++i) {
                ++answered;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(answered.load(), (kReaders + kWriters) * kRounds);
    EXPECT_TRUE(client->IsConnected());
}

// The descriptors the server below may hold open, soft and hard limit
// alike, so that it cannot raise its own.
constexpr int kDescriptors = 1000;

// A server whose descriptors run short: a thousand connections that
// authenticate but never log on, from one address, with the caps on such
// connections off. The server keeps a reserve of descriptors for its
// database, does not spin on a listener it cannot accept from, and a user
// who connects then still logs on, as the oldest connection not logged on
// makes room.
class DescriptorLimitTest : public LimitsSuite<DescriptorLimitTest> {
protected:
    static void SetUpTestSuite() {
        const std::string limit = std::to_string(kDescriptors);
        SetUpLimitsSuite(
            {"--max-connections-before-log-on", "0", "--max-connections-per-address", "0"},
            {"/usr/bin/prlimit", "--nofile=" + limit + ":" + limit, "--"});
    }
};

TEST_F(DescriptorLimitTest, ConnectionsLeaveTheServerDescriptorsAndANewcomerGetsIn) {
    // Opened until one is refused: the server holds at most a few dozen
    // beyond what its descriptors allow while those pushed out go.
    IdleConnections flood;
    flood.Open(0x7F000002u, ClientPort(), kDescriptors, true);
    EXPECT_GT(flood.CountOpen(), kDescriptors / 4);
    // Those pushed out free their descriptors at their listener's clean-up;
    // then a reserve is left for the database's files.
    EXPECT_TRUE(Eventually([&] {
        return platform::OpenDescriptorCount(Pid()) < kDescriptors - 100;
    })) << "the connections took the database's descriptors";
    // With one more connection waiting to be taken, the server idles: it
    // has a descriptor for it, or it does not watch a listener it cannot
    // accept from.
    IdleConnections waiting;
    ASSERT_TRUE(waiting.Open(0x7F000003u, ClientPort(), 1));
    const int64_t before = platform::ProcessorMilliseconds(Pid());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const int64_t used = platform::ProcessorMilliseconds(Pid()) - before;
    EXPECT_LT(used, 1000) << "the server used " << used << " ms of processor time in 3 s";
    std::printf("the server used %lld ms of processor time in 3 s\n", static_cast<long long>(used));
    EXPECT_LT(TimeBystander(), 10000);
}

// The server raises its soft limit of descriptors to the hard one.
TEST(OpenFileLimitTest, TheServerTakesEveryDescriptorItsHardLimitAllows) {
    KorvaneServerProcess server;
    KorvaneServerProcessOptions options;
    options.launcher = {"/usr/bin/prlimit", "--nofile=900:3000", "--"};
    ASSERT_TRUE(server.Start(options)) << server.Output();
    int64_t soft = 0;
    int64_t hard = 0;
    ASSERT_TRUE(platform::OpenFileLimits(server.Pid(), &soft, &hard));
    EXPECT_EQ(soft, 3000);
    EXPECT_EQ(hard, 3000);
    EXPECT_TRUE(server.Stop());
}

// The connections an open-file limit leaves room for: what the database's
// files and the server's own need is kept, the rest is the cap, which the
// log tells. A limit that leaves too few for a useful number (16) ends the
// start and says what to raise it to; a new database holds some 200
// descriptors, so a few hundred used to leave one connection for everyone.
// The hard limit is the one that counts: the server raises its soft one.
TEST(OpenFileLimitTest, ALimitLeavesRoomForConnectionsOrTheStartEndsSayingWhy) {
    const struct {
        const char* limit;
        bool serves;
    } cases[] = {{"300", false}, {"450", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("limit ") + c.limit);
        KorvaneServerProcess server;
        KorvaneServerProcessOptions options;
        options.launcher = {"/usr/bin/prlimit", std::string("--nofile=") + c.limit + ":" + c.limit,
                            "--"};
        if (!c.serves) {
            ASSERT_TRUE(server.Launch(options));
            int code = -1;
            bool killed = true;
            ASSERT_TRUE(server.WaitForExit(KorvaneServerProcess::kDefaultWaitMs, &code, &killed))
                << server.Output();
            EXPECT_FALSE(killed);
            EXPECT_EQ(code, 1) << server.Output();
            EXPECT_FALSE(server.LogHasEvent("0x40020100")) << server.Output();
            EXPECT_TRUE(server.LogHasEvent("0xC0020116")) << server.Output();
            for (const char* said :
                 {"its open-file limit of 300 leaves room for", "LimitNOFILE="}) {
                EXPECT_NE(server.Output().find(said), std::string::npos) << said;
            }
            continue;
        }
        ASSERT_TRUE(server.Start(options)) << server.Output();
        const std::string output = server.Output();
        const std::string cap_said = "has room for this many connections: ";
        const size_t cap_at = output.find(cap_said);
        ASSERT_NE(cap_at, std::string::npos) << output;
        const int cap = std::atoi(output.c_str() + cap_at + cap_said.size());
        EXPECT_GE(cap, 16) << output;
        EXPECT_LT(cap, 450) << output;
        IdleConnections users;
        ASSERT_TRUE(users.Open(0x7F000001u, server.ClientPort(), 16, true));
        EXPECT_EQ(users.CountOpen(), 16);
        EXPECT_TRUE(server.Stop());
    }
}

// The connection cap an open-file limit leaves room for, filled by users
// who logged on or by connections that never log on (the caps on those off):
// the administrator listener keeps a few places of it, so that an
// administrator still logs on and can see why the others are refused. Users
// refused at the cap are logged once a minute at most, naming the cap and
// the limit.
TEST(AdministratorPlacesTest, AnAdministratorLogsOnWithTheConnectionCapFull) {
    const std::string limit = "440";
    const struct {
        const char* what;
        bool users_log_on;
    } cases[] = {{"logged-on users", true}, {"connections that never log on", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServerSessionFixture fixture;
        ASSERT_TRUE(fixture.Start(
            {"--max-connections-before-log-on", "0", "--max-connections-per-address", "0"},
            {"/usr/bin/prlimit", "--nofile=" + limit + ":" + limit, "--"}))
            << fixture.Failure();
        const std::string cap_said = "has room for this many connections: ";
        const std::string started = fixture.Server().Output();
        const size_t cap_at = started.find(cap_said);
        ASSERT_NE(cap_at, std::string::npos) << started;
        const int cap = std::atoi(started.c_str() + cap_at + cap_said.size());
        ASSERT_GE(cap, 16) << started;
        // Every place, and a few more.
        const int wanted = cap + 3;
        if (c.users_log_on) {
            for (int i = 0; i < wanted; ++i) {
                const std::string name = "user" + std::to_string(i);
                ASSERT_NE(fixture.AddUser(name, kPassword, -1), -1) << name;
            }
        }
        // The administrator comes back once the cap is full.
        fixture.Admin().Disconnect();
        std::vector<std::unique_ptr<CClientInterface>> users;
        IdleConnections idle;
        if (c.users_log_on) {
            for (int i = 0; i < wanted; ++i) {
                auto user = fixture.LogOn("user" + std::to_string(i), kPassword);
                if (user != nullptr) {
                    users.push_back(std::move(user));
                }
            }
            EXPECT_LT(static_cast<int>(users.size()), cap) << "users took the kept places";
        } else {
            ASSERT_TRUE(idle.Open(0x7F000002u, fixture.Server().ClientPort(), wanted, true));
        }
        EXPECT_NE(fixture.LogOnAdministrator(), nullptr)
            << "the administrator was refused with the cap full";
        for (auto& user : users) {
            CGlobalOptions options;
            EXPECT_TRUE(user->GetGlobalOptions(&options));
        }
        if (c.users_log_on) {
            const std::string output = fixture.Server().Output();
            const std::string said = "all " + std::to_string(cap) +
                                     " connections (4 of them kept for administrators) that its "
                                     "open-file limit of " +
                                     limit + " leaves room for are taken";
            const size_t first = output.find(said);
            EXPECT_NE(first, std::string::npos) << output;
            EXPECT_EQ(output.find(said, first + 1), std::string::npos)
                << "refusals logged more than once in a minute: " << output;
        }
    }
}

// Logged-on users count against no cap: with room for three connections not
// logged on, five users log on and stay served, and a sixth still gets in
// while three connections that never log on hold the cap.
class LoggedOnUsersTest : public StartedServerSuite<LoggedOnUsersTest> {
protected:
    static void SetUpTestSuite() {
        if (!StartServer(
                {"--max-connections-before-log-on", "3", "--max-connections-per-address", "2"})) {
            return;
        }
        for (int i = 0; i < 6; ++i) {
            if (fixture_->AddUser("user" + std::to_string(i), kPassword, -1) == -1) {
                setup_failure_ = "no user " + std::to_string(i);
                return;
            }
        }
    }
};

TEST_F(LoggedOnUsersTest, UsersWhoLoggedOnCountAgainstNoCap) {
    std::vector<std::unique_ptr<CClientInterface>> users;
    for (int i = 0; i < 5; ++i) {
        users.push_back(fixture_->LogOn("user" + std::to_string(i), kPassword));
        ASSERT_NE(users.back(), nullptr) << "user" << i << " was refused";
    }
    IdleConnections two;
    IdleConnections one;
    ASSERT_TRUE(two.Open(0x7F000002u, fixture_->Server().ClientPort(), 2, true));
    ASSERT_TRUE(one.Open(0x7F000003u, fixture_->Server().ClientPort(), 1, true));
    // The address that holds its cap gets no third.
    IdleConnections third;
    third.Open(0x7F000002u, fixture_->Server().ClientPort(), 1, true);
    EXPECT_TRUE(Eventually([&] { return third.CountOpen() == 0; }));
    EXPECT_EQ(two.CountOpen() + one.CountOpen(), 3);
    users.push_back(fixture_->LogOn("user5", kPassword));
    ASSERT_NE(users.back(), nullptr) << "the newcomer was refused";
    // The oldest of the busiest address made room.
    EXPECT_TRUE(Eventually([&] { return two.CountOpen() == 1; }));
    EXPECT_EQ(one.CountOpen(), 1);
    for (auto& user : users) {
        CGlobalOptions options;
        EXPECT_TRUE(user->GetGlobalOptions(&options));
    }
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
    std::printf("log-ons took %.0f ms (another account), %.0f and %.0f ms (after failures)\n",
                neighbour, second, right);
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
// refused, whatever its account and password; as a refused connection, so
// that a right password is never told it is wrong, and the address is
// logged.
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
    for (int attempt = 0; attempt < 2; ++attempt) {
        LogOnUser(fixture_->Server(), "sprayed", kPassword, &result);
        EXPECT_NE(result, 0) << "a fifth attempt within the minute was checked";
        // 2 is the log-on reply's "wrong name or password".
        EXPECT_NE(result, 2) << "a right password was answered as a wrong one";
    }
    const std::string output = fixture_->Server().Output();
    const std::string logged = "came from their address: 127.0.0.1";
    const size_t first = output.find(logged);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(logged, first + 1), std::string::npos) << "logged more than once";
    EXPECT_TRUE(fixture_->Server().LogHasEvent("0x80020113")) << output;
}

}  // namespace connection_limits_test
