#include "transport/comm_transaction_router.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace {

// Notes the connection of each request it handles; the first waits until the
// test opens the gate, so that the others queue up behind it.
class GatedRouter : public CCommTransactionRouter {
public:
    ~GatedRouter() override { Shutdown(); }

    bool HandleRequest(CCommTransactionContext* context) override {
        std::unique_lock<std::mutex> hold(mutex_);
        handled_.push_back(context->GetSocketId());
        changed_.notify_all();
        changed_.wait(hold, [this] { return open_; });
        return GetTransactionContextManager()->ReleaseContext(context);
    }
    void Open() {
        std::lock_guard<std::mutex> hold(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits until count requests were handled; their connections in order.
    std::vector<int32_t> WaitForHandled(size_t count) {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [&] { return handled_.size() >= count; });
        return handled_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    std::vector<int32_t> handled_;
};

void QueueRequest(CCommTransactionContextManager* manager, CCommTransactionRouter* router,
                  int32_t connection) {
    uint8_t* request = manager->AllocateRequest(COMM_TRANSACTION_HEADER_SIZE, 1, -1);
    CCommTransactionContext* context = manager->CreateContext(request, false);
    ASSERT_NE(context, nullptr);
    context->SetSocketId(connection);
    context->SetState(COMM_CONTEXT_REQUEST_RECEIVED);
    ASSERT_TRUE(router->QueueContext(context));
}

// One connection's backlog delays another's request by one request, not by
// the backlog; each connection's requests keep their order.
TEST(TransactionRouterTest, ConnectionsAreServedInTurn) {
    CCommTransactionContextManager manager;
    GatedRouter router;
    router.SetTransactionContextManager(&manager);
    constexpr int32_t kFlood = 1;
    QueueRequest(&manager, &router, kFlood);
    ASSERT_EQ(router.WaitForHandled(1).size(), 1u);
    for (int i = 0; i < 20; ++i) {
        QueueRequest(&manager, &router, kFlood);
    }
    QueueRequest(&manager, &router, 2);
    QueueRequest(&manager, &router, 3);
    QueueRequest(&manager, &router, 2);
    EXPECT_EQ(router.GetQueuedCount(), 23);
    router.Open();
    const std::vector<int32_t> order = router.WaitForHandled(24);
    const std::vector<int32_t> start(order.begin(), order.begin() + 6);
    EXPECT_EQ(start, (std::vector<int32_t>{kFlood, kFlood, 2, 3, kFlood, 2}));
    EXPECT_EQ(std::count(order.begin(), order.end(), kFlood), 21);
    EXPECT_TRUE([&] {
        for (int i = 0; i < 100 && router.GetQueuedCount() != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return router.GetQueuedCount() == 0;
    }());
}

// Notes which thread handled each request, by connection; requests of the
// gated connection wait until the test opens the gate.
class ThreadNotingRouter : public CCommTransactionRouter {
public:
    static constexpr int32_t kGated = 99;
    struct Handled {
        int32_t connection;
        std::thread::id thread;
    };

    ~ThreadNotingRouter() override { Shutdown(); }

    // Whether its requests may be handled on their receiving thread.
    std::atomic<bool> inline_allowed{true};
    bool MayRunInline(CCommTransactionContext*) override { return inline_allowed; }

    bool HandleRequest(CCommTransactionContext* context) override {
        std::unique_lock<std::mutex> hold(mutex_);
        handled_.push_back({context->GetSocketId(), std::this_thread::get_id()});
        changed_.notify_all();
        if (context->GetSocketId() == kGated) {
            changed_.wait(hold, [this] { return open_; });
            gated_done_ = true;
        }
        return GetTransactionContextManager()->ReleaseContext(context);
    }
    void SetOpen(bool open) {
        std::lock_guard<std::mutex> hold(mutex_);
        open_ = open;
        changed_.notify_all();
    }
    std::vector<Handled> WaitForHandled(size_t count) {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [&] { return handled_.size() >= count; });
        return handled_;
    }
    bool GatedDone() {
        std::lock_guard<std::mutex> hold(mutex_);
        return gated_done_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool gated_done_ = false;
    std::vector<Handled> handled_;
};

CCommTransactionContext* ReceivedRequest(CCommTransactionContextManager* manager,
                                         int32_t connection, int32_t body_bytes) {
    uint8_t* request =
        manager->AllocateRequest(COMM_TRANSACTION_HEADER_SIZE + body_bytes, 1, -1);
    CCommTransactionContext* context = manager->CreateContext(request, false);
    if (context != nullptr) {
        context->SetSocketId(connection);
        context->SetState(COMM_CONTEXT_REQUEST_RECEIVED);
    }
    return context;
}

// A request handed over by its receiving thread is handled there only when
// the router allows it, for a request of its kind too, the request is small
// and nothing is ahead of it; otherwise on the router's thread.
TEST(TransactionRouterInlineTest, OnlyASmallRequestWithNothingAheadRunsOnItsReceiver) {
    struct Case {
        const char* name;
        int32_t limit;
        int32_t body_bytes;
        bool gated_one_ahead;
        bool kind_may_run_inline;
        bool on_receiver;
    };
    const Case cases[] = {
        {"no inline limit", 0, 16, false, true, false},
        {"small, nothing ahead", 1024, 16, false, true, true},
        {"at the limit", COMM_TRANSACTION_HEADER_SIZE + 16, 16, false, true, true},
        {"over the limit", 1024, 2048, false, true, false},
        {"one being handled ahead", 1024, 16, true, true, false},
        {"a kind its router keeps on its thread", 1024, 16, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCommTransactionContextManager manager;
        ThreadNotingRouter router;
        router.SetTransactionContextManager(&manager);
        router.SetInlineLimit(c.limit);
        router.inline_allowed = c.kind_may_run_inline;
        size_t expected = 1;
        if (c.gated_one_ahead) {
            CCommTransactionContext* ahead =
                ReceivedRequest(&manager, ThreadNotingRouter::kGated, 16);
            ASSERT_TRUE(router.QueueContext(ahead));
            ASSERT_EQ(router.WaitForHandled(1).size(), 1u);
            expected = 2;
        }
        CCommTransactionContext* context = ReceivedRequest(&manager, 1, c.body_bytes);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(router.QueueOrRun(context));
        router.SetOpen(true);
        const std::vector<ThreadNotingRouter::Handled> handled = router.WaitForHandled(expected);
        ASSERT_EQ(handled.size(), expected);
        EXPECT_EQ(handled.back().connection, 1);
        EXPECT_EQ(handled.back().thread == std::this_thread::get_id(), c.on_receiver);
    }
}

// While one request is handled inline, others queue behind it and are then
// served on the router's thread, each connection in order and the
// connections in turn; Shutdown returns only after the inline one ended.
TEST(TransactionRouterInlineTest, RequestsArrivingMeanwhileKeepTheirTurnAndShutdownWaits) {
    CCommTransactionContextManager manager;
    auto router = std::make_unique<ThreadNotingRouter>();
    router->SetTransactionContextManager(&manager);
    router->SetInlineLimit(1024);
    std::thread receiver([&] {
        ASSERT_TRUE(router->QueueOrRun(ReceivedRequest(&manager, ThreadNotingRouter::kGated, 8)));
    });
    ASSERT_EQ(router->WaitForHandled(1).size(), 1u);
    for (int32_t connection : {1, 1, 2, 1, 3}) {
        ASSERT_TRUE(router->QueueOrRun(ReceivedRequest(&manager, connection, 8)));
    }
    EXPECT_EQ(router->GetQueuedCount(), 5);
    router->SetOpen(true);
    const std::vector<ThreadNotingRouter::Handled> handled = router->WaitForHandled(6);
    receiver.join();
    std::vector<int32_t> order;
    for (const auto& entry : handled) {
        order.push_back(entry.connection);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{ThreadNotingRouter::kGated, 1, 2, 3, 1, 1}));
    for (size_t i = 1; i < handled.size(); ++i) {
        EXPECT_NE(handled[i].thread, std::this_thread::get_id());
        EXPECT_NE(handled[i].thread, handled[0].thread);
    }

    // A shutdown meets an inline handling under way and waits for its end.
    router->SetOpen(false);
    std::thread late([&] {
        ASSERT_TRUE(router->QueueOrRun(ReceivedRequest(&manager, ThreadNotingRouter::kGated, 8)));
    });
    ASSERT_EQ(router->WaitForHandled(7).size(), 7u);
    // Opened only once the shutdown has begun.
    std::thread opener([&] {
        while (router->IsRunning()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        router->SetOpen(true);
    });
    router->Shutdown();
    EXPECT_TRUE(router->GatedDone());
    opener.join();
    late.join();
}

}  // namespace
