#include "transport/rbl_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "transport/tests/dns_test_responder.h"

namespace {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

class BlockListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dns.Start());
        dns.Answer("4.3.2.10.bl.test", Ip(127, 0, 0, 2));  // listed
        dns.Answer("5.3.2.10.bl.test", Ip(127, 0, 0, 8));  // listed
        dns.Answer("6.3.2.10.bl.test", Ip(127, 0, 0, 9));  // an answer that does not list
        dns.Answer("7.3.2.10.bl.test", Ip(127, 0, 0, 1));
        dns.StaySilent("8.3.2.10.bl.test");  // never answers
        dns.Answer("9.3.2.10.second.test", Ip(127, 0, 0, 4));
        rbl.SetNameServers(dns.GetServer().c_str());
        rbl.SetQueryTimeout(kAnswerWaitMs);
        rbl.AddZone("bl.test");
    }

    // Long enough for the responder, a thread of this test, to answer on a
    // loaded machine; a question it leaves unanswered on purpose is given a
    // short time-out, which only makes its verdict come sooner.
    static constexpr int32_t kAnswerWaitMs = 5000;
    static constexpr int32_t kSilentWaitMs = 200;

    DnsTestResponder dns;
    CCommRBLManager rbl;
};

TEST_F(BlockListTest, ListedNotListedAndTimeOut) {
    struct Case {
        const char* address;
        bool listed;
    } cases[] = {
        {"10.2.3.4", true},  {"10.2.3.5", true},   {"10.2.3.6", false},
        {"10.2.3.7", false}, {"10.2.3.99", false},  // no such name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rbl.IsAddressListed(c.address), c.listed) << c.address;
        EXPECT_EQ(rbl.IsAddressAllowed(c.address), !c.listed) << c.address;
    }
    // A question that times out lists nobody.
    rbl.SetQueryTimeout(kSilentWaitMs);
    EXPECT_FALSE(rbl.IsAddressListed("10.2.3.8"));
    EXPECT_TRUE(rbl.IsAddressAllowed("10.2.3.8"));
    EXPECT_GE(dns.GetQueryCount(), 6);
}

TEST_F(BlockListTest, ZonesAreAskedInOrderAndScreeningIsOffWithoutZoneOrFlag) {
    EXPECT_FALSE(rbl.IsAddressListed("10.2.3.9"));
    rbl.AddZone("second.test");
    EXPECT_TRUE(rbl.IsAddressListed("10.2.3.9"));
    EXPECT_FALSE(rbl.AddZone(""));

    rbl.SetEnabled(false);
    EXPECT_TRUE(rbl.IsAddressAllowed("10.2.3.4"));
    rbl.SetEnabled(true);
    rbl.RemoveAllZones();
    const int asked = dns.GetQueryCount();
    EXPECT_TRUE(rbl.IsAddressAllowed("10.2.3.4"));
    EXPECT_EQ(dns.GetQueryCount(), asked);  // nothing was looked up
}

TEST_F(BlockListTest, PeersThatAreNeverScreened) {
    dns.Answer("1.1.168.192.bl.test", Ip(127, 0, 0, 2));
    dns.Answer("0.0.0.0.bl.test", Ip(127, 0, 0, 2));
    EXPECT_FALSE(rbl.IsAddressListed("192.168.1.1"));
    EXPECT_FALSE(rbl.IsAddressListed("0.0.0.0"));
    EXPECT_FALSE(rbl.IsAddressListed(""));

    CBrixString text("1.2.3.4");
    EXPECT_TRUE(CCommRBLManager::ReverseAddress(&text));
    EXPECT_EQ(text, "4.3.2.1");
    text = "not an address at all.invalid";
    EXPECT_FALSE(CCommRBLManager::ReverseAddress(&text));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(BlockListAnswers, OnlyTheListedRangeLists) {
    EXPECT_FALSE(CCommRBLManager::IsListedAnswer(Ip(127, 0, 0, 1)));
    EXPECT_TRUE(CCommRBLManager::IsListedAnswer(Ip(127, 0, 0, 2)));
    EXPECT_TRUE(CCommRBLManager::IsListedAnswer(Ip(127, 0, 0, 8)));
    EXPECT_FALSE(CCommRBLManager::IsListedAnswer(Ip(127, 0, 0, 9)));
    EXPECT_FALSE(CCommRBLManager::IsListedAnswer(Ip(128, 0, 0, 2)));
}

TEST_F(BlockListTest, TheScreenerGivesItsVerdictOffTheAcceptingThread) {
    // The silent server's question times out long after the queuing, even
    // on a loaded machine, so that a queuing that waited for it shows by
    // the order of events rather than by a clock.
    CCommRBLScreener screener(&rbl);
    const std::thread::id accepting = std::this_thread::get_id();
    std::atomic<int> verdicts{0};
    std::atomic<bool> listed_allowed{true};
    std::atomic<bool> clean_allowed{false};
    std::atomic<bool> on_other_thread{true};
    std::atomic<bool> queued{false};
    std::atomic<bool> queued_before_slow_verdict{false};
    ASSERT_TRUE(screener.Screen("10.2.3.8", [&](bool allowed) {  // the slow one
        on_other_thread = on_other_thread && std::this_thread::get_id() != accepting;
        queued_before_slow_verdict = queued.load();
        EXPECT_TRUE(allowed);
        ++verdicts;
    }));
    ASSERT_TRUE(screener.Screen("10.2.3.4", [&](bool allowed) {
        listed_allowed = allowed;
        ++verdicts;
    }));
    ASSERT_TRUE(screener.Screen("10.2.3.99", [&](bool allowed) {
        clean_allowed = allowed;
        ++verdicts;
    }));
    queued = true;
    for (int i = 0; i < 2000 && verdicts < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(verdicts, 3);
    // Queuing did not wait for the silent server.
    EXPECT_TRUE(queued_before_slow_verdict);
    EXPECT_TRUE(on_other_thread);
    EXPECT_FALSE(listed_allowed);
    EXPECT_TRUE(clean_allowed);

    // Off: allowed at once without a look-up.
    rbl.SetEnabled(false);
    bool allowed = false;
    EXPECT_TRUE(screener.Screen("10.2.3.4", [&](bool verdict) { allowed = verdict; }));
    EXPECT_TRUE(allowed);
}

TEST_F(BlockListTest, ScreeningsLeftAtShutdownAreRefused) {
    rbl.SetQueryTimeout(kSilentWaitMs);
    std::atomic<int> refused{0};
    {
        CCommRBLScreener screener(&rbl);
        for (int i = 0; i < 3; ++i) {
            screener.Screen("10.2.3.8", [&](bool allowed) {
                if (!allowed) {
                    ++refused;
                }
            });
        }
    }
    // The one under way finishes (not listed); the others never ran.
    EXPECT_GE(refused, 1);
}

}  // namespace
