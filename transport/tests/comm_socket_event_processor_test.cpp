#include "transport/comm_socket_event_processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "foundation/sync/lock_hold.h"
#include "platform/tcp_socket.h"

namespace {

// The sending end of a connection, whose every send queues what the network
// does not take at once, as a server's accepted connection does.
class QueueingSender : public CCommSocketEventProcessor {
public:
    // Neither the bound nor, unless given, the stall limit ends the
    // connection here.
    explicit QueueingSender(int fd, int32_t stall_ms = 0) {
        AttachSocket(fd);
        SetActive(true);
        QueueSends(0, 0, stall_ms);
    }
    bool Watch() { return StartWatching(1000); }
    void* AllocateBuffer(int32_t length) override { return std::malloc(length); }
    bool FreeBuffer(void* buffer) override {
        std::free(buffer);
        return true;
    }
};

// A connected pair of loopback descriptors; -1 each when none was made.
struct LoopbackPair {
    LoopbackPair() {
        const int listener = PlatformTcpCreate();
        uint32_t address = 0;
        uint16_t port = 0;
        int32_t error = 0;
        if (listener >= 0 && PlatformTcpBindListen(listener, "127.0.0.1", 0) &&
            PlatformTcpLocalAddress(listener, &address, &port)) {
            near = PlatformTcpCreate();
            if (PlatformTcpConnect(near, 0x7F000001u, port, 2000, &error)) {
                for (int i = 0; i < 200 && far < 0; ++i) {
                    far = PlatformTcpAccept(listener, &address, &port);
                    if (far < 0) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                }
            }
        }
        PlatformTcpClose(listener);
    }
    int near = -1;
    int far = -1;
};

// True once the sender's queue is empty, within a few seconds.
bool WaitUntilDrained(QueueingSender& sender) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sender.HasQueuedSends() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !sender.HasQueuedSends();
}

// A sending thread's transactions meet a reader that takes a little at a
// time through a small send buffer, so that many sends go out in part and
// the I/O thread drains the rest while the next send queues behind it:
// every byte arrives, in order, and the flow never stops with bytes queued.
TEST(QueuedSendTest, BytesQueuedWhileTheIoThreadDrainsKeepTheirWritableInterest) {
    LoopbackPair pair;
    ASSERT_GE(pair.far, 0);
    ASSERT_TRUE(PlatformTcpSetSendBuffer(pair.far, 4096));
    QueueingSender sender(pair.far);
    ASSERT_TRUE(sender.Watch());

    constexpr int kSends = 3000;
    std::atomic<int64_t> total_sent{0};
    std::atomic<bool> finished{false};
    std::atomic<int> stalled_at{-1};
    std::thread sending([&] {
        std::mt19937 random(7);
        std::vector<uint8_t> bytes(16 * 1024);
        uint8_t next = 0;
        for (int i = 0; i < kSends; ++i) {
            const size_t size = 1 + random() % bytes.size();
            for (size_t b = 0; b < size; ++b) {
                bytes[b] = next++;
            }
            {
                CLockHold hold(sender.GetSendLock());
                if (!sender.SendOverlapped(bytes.data(), static_cast<int64_t>(size))) {
                    break;
                }
            }
            total_sent += static_cast<int64_t>(size);
            // The next send comes as the I/O thread drains the queue.
            const auto begin = std::chrono::steady_clock::now();
            while (sender.HasQueuedSends()) {
                if (std::chrono::steady_clock::now() - begin > std::chrono::seconds(5)) {
                    stalled_at = i;
                    break;
                }
                std::this_thread::yield();
            }
            if (stalled_at >= 0) {
                break;
            }
        }
        finished = true;
    });

    // Paced: a few kilobytes, then a pause.
    int64_t received = 0;
    uint8_t expected = 0;
    bool in_order = true;
    auto last_progress = std::chrono::steady_clock::now();
    while (!finished || received < total_sent) {
        uint8_t chunk[3000];
        int32_t error = 0;
        const int64_t got = PlatformTcpReceive(pair.near, chunk, sizeof chunk, &error);
        if (got > 0) {
            for (int64_t i = 0; i < got; ++i) {
                in_order = in_order && chunk[i] == expected++;
            }
            received += got;
            last_progress = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            continue;
        }
        if (got == 0 || error != kSocketErrorWouldBlock ||
            std::chrono::steady_clock::now() - last_progress > std::chrono::seconds(5)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    sending.join();
    EXPECT_EQ(stalled_at.load(), -1) << "bytes stayed queued after send " << stalled_at;
    EXPECT_EQ(received, total_sent.load());
    EXPECT_TRUE(in_order);
    EXPECT_FALSE(sender.HasQueuedSends());
    sender.Close();
    PlatformTcpClose(pair.near);
}

// Bytes that wait until the peer may have them (it has acknowledged what
// it read): none reaches it while sends are held, all of them, in order,
// once they are released; held too long, they end the connection as a
// peer that reads nothing would.
TEST(QueuedSendTest, HeldSendsWaitQueuedAndGoOutInOrderOnceReleased) {
    LoopbackPair pair;
    ASSERT_GE(pair.far, 0);
    QueueingSender sender(pair.far);
    ASSERT_TRUE(sender.Watch());
    std::vector<uint8_t> bytes(100000);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i % 251);
    }
    sender.HoldSends(true);
    {
        CLockHold hold(sender.GetSendLock());
        ASSERT_TRUE(sender.SendOverlapped(bytes.data(), 60000));
        ASSERT_TRUE(sender.SendOverlapped(bytes.data() + 60000, 40000));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    uint8_t chunk[4096];
    int32_t error = 0;
    EXPECT_LT(PlatformTcpReceive(pair.near, chunk, sizeof chunk, &error), 0);
    EXPECT_EQ(error, kSocketErrorWouldBlock);
    EXPECT_TRUE(sender.HasQueuedSends());

    sender.HoldSends(false);
    std::vector<uint8_t> received;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (received.size() < bytes.size() && std::chrono::steady_clock::now() < end) {
        const int64_t got = PlatformTcpReceive(pair.near, chunk, sizeof chunk, &error);
        if (got > 0) {
            received.insert(received.end(), chunk, chunk + got);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_TRUE(received == bytes);
    EXPECT_TRUE(WaitUntilDrained(sender));
    sender.Close();
    PlatformTcpClose(pair.near);

    LoopbackPair stalled;
    ASSERT_GE(stalled.far, 0);
    QueueingSender holder(stalled.far, /*stall_ms=*/200);
    ASSERT_TRUE(holder.Watch());
    holder.HoldSends(true);
    {
        CLockHold hold(holder.GetSendLock());
        ASSERT_TRUE(holder.SendOverlapped(bytes.data(), 100));
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (holder.GetCloseReason() == 0 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(holder.GetCloseReason(), CCommSocketEventProcessor::kReasonSendStalled);
    holder.Close();
    PlatformTcpClose(stalled.near);
}

// What asks the peer for the acknowledgement a hold waits on goes out
// through the hold, at once when nothing waits before it; behind bytes
// that wait, it keeps its place, as the peer must read them in order.
TEST(QueuedSendTest, WhatIsSentPastAHoldGoesOutWhileTheRestWaits) {
    LoopbackPair pair;
    ASSERT_GE(pair.far, 0);
    QueueingSender sender(pair.far);
    ASSERT_TRUE(sender.Watch());
    const std::vector<uint8_t> ask = {1, 2, 3};
    const std::vector<uint8_t> held = {4, 5};
    const std::vector<uint8_t> later_ask = {6};
    // What arrives until `wanted` bytes did or the time is up: a generous
    // time for bytes that must come, so that a loaded machine's scheduling
    // does not fail the test; a short one for a look that none more came,
    // which a slow machine cannot fail.
    auto receive = [&](size_t wanted, int milliseconds = 10000) {
        std::vector<uint8_t> received;
        uint8_t chunk[16];
        int32_t error = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (received.size() < wanted && std::chrono::steady_clock::now() < end) {
            const int64_t got = PlatformTcpReceive(pair.near, chunk, sizeof chunk, &error);
            if (got > 0) {
                received.insert(received.end(), chunk, chunk + got);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return received;
    };
    sender.HoldSends(true);
    {
        CLockHold hold(sender.GetSendLock());
        ASSERT_TRUE(sender.SendPastHold(ask.data(), 3));
        ASSERT_TRUE(sender.SendOverlapped(held.data(), 2));
        ASSERT_TRUE(sender.SendPastHold(later_ask.data(), 1));
    }
    EXPECT_EQ(receive(3), ask);
    EXPECT_TRUE(receive(1, 300).empty()) << "what waits behind the hold went out";
    sender.HoldSends(false);
    EXPECT_EQ(receive(3), (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_TRUE(WaitUntilDrained(sender));
    sender.Close();
    PlatformTcpClose(pair.near);
}

}  // namespace
