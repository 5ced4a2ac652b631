#include "transport/comm_transaction_router.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
