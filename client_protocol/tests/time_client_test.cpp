/*
 * Tests the time client over loopback UDP, along with the SNTP timestamp arithmetic, the server
 * list and the clock synchroniser. A Responder thread answers requests as its Behaviour says,
 * while the fixture pins the file time source to g_now, so the time a query should give is exactly
 * now plus the configured lead. PointAt ties a client to one responder, and the responder's
 * request count shows how often the client asked. The synchroniser test swaps the clock setter and
 * the log for recorders that keep what they receive in globals, so the machine's own clock is left
 * alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "client_protocol/clock_synchroniser.h"
#include "client_protocol/nist_time.h"
#include "client_protocol/sntp_packet.h"
#include "foundation/time/file_time.h"
#include "platform/host_names.h"
#include "platform/udp_socket.h"

namespace time_client_test {

constexpr int64_t kSecond = kFileTimeSecond;
// 2026-12-13 12:00:00 UTC, and instants around the NTP era's end
// (2036-02-07 06:28:16 UTC, 2^32 s after 1900).
constexpr int64_t kNow = (1'797'163'200 + kSecondsFrom1601To1970) * kSecond;
// 2^32 - 2,208,988,800 = 2,085,978,496 s after 1970, the moment a 32-bit count of seconds from
// 1900 returns to 0.
constexpr int64_t kEraEnd = (2'085'978'496 + kSecondsFrom1601To1970) * kSecond;
// 2040-01-01 00:00:00 UTC. The 70 years after 1970 have as many days, 25,567, as the 70 before it,
// so the number equals the offset between 1900 and 1970.
constexpr int64_t kIn2040 = (2'208'988'800 + kSecondsFrom1601To1970) * kSecond;

// Atomic because the test thread sets it while the responder's thread reads it through TestNow.
std::atomic<int64_t> g_now{kNow};
int64_t TestNow() {
    return g_now.load();
}

// What the responder does with each request.
struct Behaviour {
    uint8_t mode = 4;
    uint8_t stratum = 2;
    // When false, one bit of the returned client timestamp is flipped.
    bool echo = true;
    // Bytes of the reply to send; it must not exceed the kSntpPacketSize + 16 bytes of the buffer
    // in Serve.
    int32_t length = kSntpPacketSize;
    bool zero_transmit = false;
    int64_t clock_ahead = 100 * kSecond;
    int ignore_first = 0;  // requests left unanswered before answering
    bool silent = false;
};

// Writes from the last byte back to the first, so 0x0102030405060708 puts 0x01 in at[0] and 0x08
// in at[7].
void PutBigEndian64(uint8_t* at, uint64_t value) {
    for (int i = 7; i >= 0; --i) {
        at[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

// A small SNTP server on 127.0.0.1 (an ephemeral port) whose clock runs
// ahead of the test's "now" by a set amount.
class Responder {
public:
    explicit Responder(Behaviour behaviour) : behaviour_(behaviour) {
        // Port 0 lets the system pick a free port, which Port() then reports. The socket is bound
        // before the thread starts, as Serve receives on it straight away.
        EXPECT_TRUE(socket_.Bind("127.0.0.1", 0));
        // Started in the body and not in the initialiser list: stop_ and requests_ are declared
        // after thread_, so Serve could otherwise read them before they are initialised.
        thread_ = std::thread([this] { Serve(); });
    }
    // Serve looks at stop_ again when its receive returns. The join keeps socket_ alive until the
    // thread has left, and a thread destroyed while still joinable would end the program.
    ~Responder() {
        stop_ = true;
        thread_.join();
    }

    uint16_t Port() const { return socket_.GetLocalPort(); }
    // The requests received once the client is done: the last datagram may
    // still wait in the socket, so wait for the expected number, then a
    // little longer for any beyond it.
    int Requests(int expected) const {
        // The limit turns a missing request into a failed comparison in the test instead of an
        // endless wait. With 0 expected the loop is skipped and only the final pause remains.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (requests_.load() < expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return requests_.load();
    }

private:
    void Serve() {
        while (!stop_) {
            uint8_t request[256];
            PlatformIPv4Endpoint from;
            const int got = socket_.ReceiveFrom(request, sizeof(request), 20, &from);
            // A receive that brings less than a whole packet is not counted as a request; the loop
            // then checks stop_ again.
            if (got < kSntpPacketSize) {
                continue;
            }
            // Counted before the decision to answer, so that ignored requests show up in
            // Requests() too. With ignore_first = 1, request 1 is dropped and request 2 is
            // answered.
            const int count = ++requests_;
            if (behaviour_.silent || count <= behaviour_.ignore_first) {
                continue;
            }
            uint8_t reply[kSntpPacketSize + 16] = {};
            // Keeps the version bits of the request, leaves the leap bits 0 and puts the mode in
            // the low three bits. A request byte of 0x0B with mode 4 gives 0x08 | 0x04 = 0x0C.
            reply[0] = static_cast<uint8_t>((request[0] & 0x38) | behaviour_.mode);
            reply[1] = behaviour_.stratum;
            // The request's transmit timestamp (bytes 40 to 47) returns as the reply's originate
            // timestamp (bytes 24 to 31), by which a client can match a reply to its question.
            std::memcpy(reply + 24, request + 40, 8);
            if (!behaviour_.echo) {
                reply[31] ^= 1;
            }
            const uint64_t server_time = FileTimeToNtpTimestamp(TestNow() + behaviour_.clock_ahead);
            // Receive and transmit times are the same instant, so the reply claims no processing
            // time on the server.
            PutBigEndian64(reply + 32, server_time);
            PutBigEndian64(reply + 40, behaviour_.zero_transmit ? 0 : server_time);
            socket_.SendTo(reply, behaviour_.length, from);
        }
    }

    Behaviour behaviour_;
    PlatformUdpSocket socket_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
};

class TimeClient : public ::testing::Test {
protected:
    void SetUp() override {
        // Set afresh for each test, because the era test leaves g_now in 2040.
        g_now = kNow;
        SetFileTimeSource(TestNow);
    }
    // The time source is shared by the whole program, so TestNow is taken out again after each
    // test.
    void TearDown() override { SetFileTimeSource(nullptr); }

    // A time client that asks only the responder, `copies` times over.
    void PointAt(CNISTTime& client, const Responder& responder, int copies = 1) {
        // Drops the built-in public servers, so that the tests ask only the loopback address.
        client.GetServerManager()->Clear();
        for (int i = 0; i < copies; ++i) {
            client.GetServerManager()->AddServer("127.0.0.1");
        }
        client.GetSocket().Port = responder.Port();
        client.GetSocket().ShortWaitMilliseconds = 2000;  // answered cases return at once
    }
};

TEST_F(TimeClient, ReadsTheServersTime) {
    Responder responder(Behaviour{});
    CNISTTime client;
    PointAt(client, responder);
    int64_t time = 0;
    ASSERT_TRUE(client.GetTime(&time, false));
    EXPECT_EQ(time, kNow + 100 * kSecond);
    EXPECT_EQ(responder.Requests(1), 1);
}

TEST_F(TimeClient, ReadsTheTimeAcrossTheEraEnd) {
    // In the first round the client's clock is 30 s before the era end and the server's is 70 s
    // after it, so the timestamps of one exchange lie in different eras. In the second both lie in
    // the later era.
    for (int64_t now : {kEraEnd - 30 * kSecond, kIn2040}) {
        g_now = now;
        Responder responder(Behaviour{});
        CNISTTime client;
        PointAt(client, responder);
        int64_t time = 0;
        ASSERT_TRUE(client.GetTime(&time, false));
        EXPECT_EQ(time, now + 100 * kSecond);
    }
}

TEST_F(TimeClient, RefusesRepliesThatFailTheChecks) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer. Each one spoils a
        // single field of an otherwise valid Behaviour, so a refusal can be put down to that
        // field.
        void (*change)(Behaviour&);
    } cases[] = {
        {"client mode", [](Behaviour& b) { b.mode = 3; }},
        {"broadcast mode", [](Behaviour& b) { b.mode = 5; }},
        {"stratum 0", [](Behaviour& b) { b.stratum = 0; }},
        {"stratum 16", [](Behaviour& b) { b.stratum = 16; }},
        {"not echoed", [](Behaviour& b) { b.echo = false; }},
        {"short", [](Behaviour& b) { b.length = kSntpPacketSize - 1; }},
        {"no transmit time", [](Behaviour& b) { b.zero_transmit = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Behaviour behaviour;
        c.change(behaviour);
        Responder responder(behaviour);
        CNISTTime client;
        PointAt(client, responder);
        // Much shorter than the wait set by PointAt, since no case here gets an acceptable reply.
        client.GetSocket().ShortWaitMilliseconds = 80;
        // A value no reply would give, to show that a refused reply leaves the caller's time
        // untouched.
        int64_t time = -5;
        bool reachable = false;
        EXPECT_FALSE(client.QueryServer("127.0.0.1", &time, &reachable));
        // A server that sends unusable replies still counts as reachable; only the time is
        // refused.
        EXPECT_TRUE(reachable);
        EXPECT_EQ(time, -5);
        EXPECT_EQ(responder.Requests(2), 2);  // asked once more, then given up
        EXPECT_FALSE(client.GetSocket().HasAnswer());
    }
}

TEST_F(TimeClient, AsksASecondTimeWhenTheFirstGoesUnanswered) {
    Behaviour behaviour;
    behaviour.ignore_first = 1;
    Responder responder(behaviour);
    CNISTTime client;
    PointAt(client, responder);
    client.GetSocket().ShortWaitMilliseconds = 200;
    int64_t time = 0;
    ASSERT_TRUE(client.GetTime(&time, false));
    EXPECT_EQ(time, kNow + 100 * kSecond);
    EXPECT_EQ(responder.Requests(2), 2);
}

TEST_F(TimeClient, StopsAfterTheFirstReachableServerWhenAsked) {
    Behaviour behaviour;
    behaviour.silent = true;
    // A silent server is asked twice before it is given up. Stopping after the first reachable one
    // therefore makes 2 requests, and going on to the second entry makes 2 x 2 = 4.
    for (bool stop : {true, false}) {
        Responder responder(behaviour);
        CNISTTime client;
        PointAt(client, responder, 2);
        client.GetSocket().ShortWaitMilliseconds = 50;
        client.StopAfterFirstReachable = stop;
        int64_t time = 0;
        EXPECT_FALSE(client.GetTime(&time, false));
        EXPECT_EQ(time, 0);
        EXPECT_EQ(responder.Requests(stop ? 2 : 4), stop ? 2 : 4);
    }
}

TEST_F(TimeClient, ACancelEndsTheQuestionUnderWayAndAsksNoOtherServer) {
    Behaviour behaviour;
    behaviour.silent = true;
    Responder responder(behaviour);
    CNISTTime client;
    PointAt(client, responder, 3);
    // Unanswered, each question would wait a minute.
    client.GetSocket().ShortWaitMilliseconds = 60000;
    std::atomic<bool> cancel{false};
    client.Cancel = &cancel;
    std::thread canceller([&] {
        // Returns once the first request has arrived, so the cancel falls while the client is
        // waiting for an answer and not before it has asked.
        responder.Requests(1);
        cancel = true;
    });
    int64_t time = 0;
    EXPECT_FALSE(client.GetTime(&time, false));
    canceller.join();
    EXPECT_EQ(time, 0);
    // Without the cancel, three silent entries asked twice each would make 6 requests.
    EXPECT_EQ(responder.Requests(1), 1) << "no second attempt, no other server";
}

// The server's lead is the mean of t2 - t1 and t3 - t4, in which equal delays cancel out. With a
// delay of 2 s and a lead of 100 s these are 102 s and 98 s, so the mean is 100 s and the answer
// is t4 + 100 s.
TEST(SntpPacket, OffsetCancelsASymmetricDelay) {
    const int64_t local = kNow;
    for (int64_t delay : {int64_t{0}, 3 * kSecond / 10, 2 * kSecond}) {
        for (int64_t ahead : {100 * kSecond, -100 * kSecond, 0 * kSecond}) {
            const int64_t t1 = local;
            const int64_t t2 = local + delay + ahead;
            const int64_t t3 = t2 + kSecond / 2;
            const int64_t t4 = local + 2 * delay + kSecond / 2;
            const int64_t answered =
                SntpAnsweredFileTime(FileTimeToNtpTimestamp(t1), FileTimeToNtpTimestamp(t2),
                                     FileTimeToNtpTimestamp(t3), t4);
            EXPECT_NEAR(static_cast<double>(answered), static_cast<double>(t4 + ahead), 2.0)
                << delay << " " << ahead;
        }
    }
}

TEST(SntpPacket, TimestampsWrapAtTheEraEnd) {
    // The high 32 bits hold seconds and the low 32 bits a binary fraction. The last second of the
    // era is therefore all ones above, the next wraps to 0, and half a second is 0x80000000 below.
    EXPECT_EQ(FileTimeToNtpTimestamp(kEraEnd - kSecond), 0xFFFF'FFFFull << 32);
    EXPECT_EQ(FileTimeToNtpTimestamp(kEraEnd), 0u);
    EXPECT_EQ(FileTimeToNtpTimestamp(kEraEnd + kSecond / 2), 0x8000'0000ull);
    // 1970 is 2,208,988,800 s after 1900.
    EXPECT_EQ(FileTimeToNtpTimestamp(kSecondsFrom1601To1970 * kSecond) >> 32, 2'208'988'800u);

    uint8_t request[kSntpPacketSize];
    BuildSntpRequest(request, 0x0102030405060708);
    // 0x0B is binary 00 001 011: no leap warning, version 1, mode 3 (client).
    EXPECT_EQ(request[0], 0x0B);
    EXPECT_EQ(request[40], 0x01);
    EXPECT_EQ(request[47], 0x08);
}

TEST(TimeServerList, HoldsTheBuiltInServersAndTheShortList) {
    CTimeServerManager servers;
    EXPECT_EQ(servers.GetCount(), 17);
    EXPECT_FALSE(servers.AddServer(""));
    ASSERT_TRUE(servers.UseShortList());
    std::vector<std::string> listed;
    // An empty text marks the end of the walk, which is why AddServer must refuse an empty name.
    for (CBrixString s = servers.GetFirstServer(); !s.IsEmpty(); s = servers.GetNextServer()) {
        listed.push_back(s.GetAnsi());
    }
    const char* const* all = CTimeServerManager::kDefaultServers;
    EXPECT_EQ(listed, (std::vector<std::string>{all[0], all[1], all[7], all[8], all[3]}));
    // Asking again after the end keeps giving the empty text and does not start over.
    EXPECT_TRUE(servers.GetNextServer().IsEmpty());
    servers.Clear();
    EXPECT_TRUE(servers.GetFirstServer().IsEmpty());
    servers.ResetToDefault();
    EXPECT_EQ(servers.GetCount(), 17);
}

// The clock setter and log of the synchroniser tests.
int g_set_calls = 0;
int64_t g_set_seconds = 0;
// What RecordingSetter returns: 0 for success, or an errno value for a refusal.
int g_set_result = 0;
std::vector<std::string> g_log;

int RecordingSetter(int64_t seconds, int32_t) {
    ++g_set_calls;
    g_set_seconds = seconds;
    return g_set_result;
}

void RecordingLog(const char* message) {
    g_log.emplace_back(message);
}

TEST_F(TimeClient, SetsTheClockOnlyWhenAllowedAndLogsARefusalOnce) {
    Responder responder(Behaviour{});
    CNISTTime source;
    PointAt(source, responder);
    CClockSynchroniser synchroniser;
    synchroniser.SetClock = RecordingSetter;
    synchroniser.Log = RecordingLog;
    // The recorders write to globals, so they are cleared before anything is counted.
    g_set_calls = 0;
    g_log.clear();

    // Without SetClockAllowed the call fails before any server is asked, as the request count of 0
    // shows.
    EXPECT_FALSE(synchroniser.Sync(source, true, false));
    EXPECT_EQ(g_set_calls, 0);
    EXPECT_EQ(responder.Requests(0), 0);

    synchroniser.SetClockAllowed = true;
    g_set_result = EPERM;
    EXPECT_FALSE(synchroniser.Sync(source, true, false));
    // The second refusal reaches the setter again but adds no second line to the log.
    EXPECT_FALSE(synchroniser.Sync(source, true, false));
    EXPECT_EQ(g_set_calls, 2);
    EXPECT_EQ(g_log.size(), 1u);

    g_set_result = 0;
    EXPECT_TRUE(synchroniser.Sync(source, true, false));
    // The setter receives whole seconds since 1970: 1,797,163,200 + 100 = 1,797,163,300.
    EXPECT_EQ(g_set_seconds, (kNow + 100 * kSecond) / kSecond - kSecondsFrom1601To1970);
    EXPECT_FALSE(SyncClockWithTimeServer(true, false));  // the option is off: nothing asked
}

}  // namespace time_client_test
