#include "transport/io_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/wake_event.h"

namespace {

template <typename Condition>
bool WaitFor(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// An event descriptor that counts the calls it gets and the threads they
// come from; a call may be held until the test lets it go.
class CountingHandler : public CCommIoHandler {
public:
    void OnIoReady(bool readable, bool, bool) override {
        if (readable) {
            event.Clear();
        }
        Note(&ready);
        std::unique_lock<std::mutex> hold(mutex);
        in_call = true;
        changed.notify_all();
        changed.wait(hold, [this] { return !hold_calls; });
        in_call = false;
    }
    void OnIoTick() override { Note(&ticks); }
    void OnIoWake() override { Note(&wakes); }

    void Note(std::atomic<int>* count) {
        std::lock_guard<std::mutex> hold(mutex);
        threads.insert(std::this_thread::get_id());
        ++*count;
    }
    // Makes the descriptor ready and waits until the call it brings is
    // under way.
    bool SignalAndWaitForCall() {
        event.Signal();
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, std::chrono::seconds(10), [this] { return in_call; });
    }
    void Release() {
        {
            std::lock_guard<std::mutex> hold(mutex);
            hold_calls = false;
        }
        changed.notify_all();
    }

    PlatformWakeEvent event;
    std::atomic<int> ready{0};
    std::atomic<int> ticks{0};
    std::atomic<int> wakes{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::thread::id> threads;
    bool hold_calls = false;
    bool in_call = false;
};

TEST(IoThreadsTest, ManyDescriptorsShareAFewThreadsAndEachKeepsItsOwn) {
    CCommIoThreads set(3);
    std::vector<std::unique_ptr<CountingHandler>> handlers;
    std::vector<CCommIoHandle> handles;
    for (int i = 0; i < 60; ++i) {
        handlers.push_back(std::make_unique<CountingHandler>());
        handles.push_back(set.Watch(handlers.back()->event.GetDescriptor(),
                                    PlatformPoller::kReadable, handlers.back().get(), 0));
        ASSERT_FALSE(handles.back().IsEmpty());
    }
    EXPECT_EQ(set.GetThreadCount(), 3);
    EXPECT_EQ(set.GetWatchedCount(), 60);
    for (int round = 0; round < 3; ++round) {
        for (auto& handler : handlers) {
            handler->event.Signal();
        }
        for (auto& handler : handlers) {
            ASSERT_TRUE(WaitFor([&] { return handler->ready > round; }));
        }
    }
    std::set<std::thread::id> all;
    for (auto& handler : handlers) {
        std::lock_guard<std::mutex> hold(handler->mutex);
        EXPECT_EQ(handler->threads.size(), 1u) << "a descriptor moved between threads";
        all.insert(handler->threads.begin(), handler->threads.end());
        EXPECT_FALSE(handler->threads.count(std::this_thread::get_id()));
    }
    EXPECT_EQ(all.size(), 3u);
    for (auto& handle : handles) {
        handle.Stop();
    }
    EXPECT_EQ(set.GetWatchedCount(), 0);
}

TEST(IoThreadsTest, TicksAndWakesComeOnTheDescriptorsThread) {
    CCommIoThreads set(2);
    CountingHandler handler;
    const CCommIoHandle handle =
        set.Watch(handler.event.GetDescriptor(), PlatformPoller::kReadable, &handler, 10);
    ASSERT_TRUE(WaitFor([&] { return handler.ticks >= 3; }));
    handle.Wake();
    ASSERT_TRUE(WaitFor([&] { return handler.wakes == 1; }));
    // Without interest in reading, a signalled descriptor is not reported.
    ASSERT_TRUE(handle.SetInterest(PlatformPoller::kNone));
    handler.event.Signal();
    handle.Wake();
    ASSERT_TRUE(WaitFor([&] { return handler.wakes == 2; }));
    EXPECT_EQ(handler.ready, 0);
    ASSERT_TRUE(handle.SetInterest(PlatformPoller::kReadable));
    ASSERT_TRUE(WaitFor([&] { return handler.ready == 1; }));
    handle.Stop();
    std::lock_guard<std::mutex> hold(handler.mutex);
    EXPECT_EQ(handler.threads.size(), 1u);
}

TEST(IoThreadsTest, StopWaitsForTheCallUnderWayAndNoCallFollows) {
    CCommIoThreads set(1);
    CountingHandler stopped;
    CountingHandler witness;
    stopped.hold_calls = true;
    const CCommIoHandle handle =
        set.Watch(stopped.event.GetDescriptor(), PlatformPoller::kReadable, &stopped, 0);
    const CCommIoHandle other =
        set.Watch(witness.event.GetDescriptor(), PlatformPoller::kReadable, &witness, 0);
    ASSERT_TRUE(stopped.SignalAndWaitForCall());
    std::atomic<bool> returned{false};
    std::thread stopper([&] {
        handle.Stop();
        returned = true;
    });
    // Stop cannot return while the call runs: the call itself says so.
    {
        std::lock_guard<std::mutex> hold(stopped.mutex);
        EXPECT_TRUE(stopped.in_call);
        EXPECT_FALSE(returned);
    }
    stopped.Release();
    stopper.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(stopped.in_call);
    // Signalled again, the stopped descriptor is not reported; the one
    // thread goes on serving the other.
    stopped.event.Signal();
    handle.Wake();
    witness.event.Signal();
    ASSERT_TRUE(WaitFor([&] { return witness.ready == 1; }));
    EXPECT_EQ(stopped.ready, 1);
    EXPECT_EQ(stopped.wakes, 0);
    other.Stop();
}

// Notes the order of its calls: 'r' ready, 't' tick.
class OrderHandler : public CCommIoHandler {
public:
    void OnIoReady(bool readable, bool, bool) override {
        if (readable) {
            event.Clear();
        }
        Note('r');
    }
    void OnIoTick() override { Note('t'); }
    std::string Calls() {
        std::lock_guard<std::mutex> hold(mutex);
        return calls;
    }

    PlatformWakeEvent event;

private:
    void Note(char call) {
        std::lock_guard<std::mutex> hold(mutex);
        calls += call;
    }
    std::mutex mutex;
    std::string calls;
};

// A tick judges its descriptor by what the thread has heard of it. While
// the thread was away (a long call of another handler, a stopped process)
// the descriptor became ready and its tick fell due: what is ready is heard
// first, as waiting bytes are no silence.
TEST(IoThreadsTest, WhatBecameReadyWhileTheThreadWasAwayIsHeardBeforeTheDueTick) {
    CCommIoThreads set(1);
    CountingHandler busy;
    OrderHandler late;
    busy.hold_calls = true;
    const CCommIoHandle busy_handle =
        set.Watch(busy.event.GetDescriptor(), PlatformPoller::kReadable, &busy, 0);
    const CCommIoHandle late_handle =
        set.Watch(late.event.GetDescriptor(), PlatformPoller::kReadable, &late, 10);
    ASSERT_TRUE(busy.SignalAndWaitForCall());
    // The one thread is held: nothing of late is heard meanwhile.
    const size_t before = late.Calls().size();
    late.event.Signal();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(late.Calls().size(), before);
    busy.Release();
    ASSERT_TRUE(WaitFor([&] { return late.Calls().size() >= before + 2; }));
    const std::string after = late.Calls().substr(before);
    EXPECT_EQ(after.substr(0, 2), "rt") << after;
    busy_handle.Stop();
    late_handle.Stop();
}

}  // namespace
