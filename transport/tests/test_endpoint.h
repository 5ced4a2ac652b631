/*
 * Provides the connection and the clock that transport tests use in place of real ones.
 * TestEndpoint takes the calls made on a connection and keeps copies of the data for the test to
 * read back, while its public flags steer its answers. FakeClock stands still until Advance moves
 * it.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "transport/comm_transaction_endpoint.h"
#include "transport/transaction_context_manager.h"

// A connection without a network: it records what would be sent.
class TestEndpoint : public CCommTransactionEndpoint {
public:
    // The manager is not owned and may be null; otherwise it must outlive the endpoint, which
    // unregisters in its destructor.
    explicit TestEndpoint(CCommTransactionContextManager* manager, bool client = true);
    ~TestEndpoint() override;

    int32_t GetSocketId() const override { return socket_id_; }
    void SetSocketId(int32_t id) override { socket_id_ = id; }
    CCommTransactionContextManager* GetTransactionContextManager() override { return manager_; }
    bool IsActive() override { return active_; }
    bool IsClientConnection() override { return client_; }
    bool SendTransaction(uint8_t* transaction, CCommTransactionContext** context, bool wait,
                         CCommTransactionContext* partner) override;
    bool SendContextReply(CCommTransactionContext* context) override;
    bool SendMissingTransactionQuery(int32_t sequence_number) override;
    bool ContinueWaiting(CCommTransactionContext* context, int64_t waited_ms) override;
    void OnWaitFinished(CCommTransactionContext* context, bool result) override;

    // Returns a copy, so it stays valid while more is sent.
    std::vector<std::vector<uint8_t>> Sent();
    std::vector<int32_t> Queries();

    // Atomic because they are read and counted without the mutex.
    std::atomic<bool> active_{true};
    std::atomic<bool> continue_waiting_{true};
    std::atomic<int> continue_asked_{0};
    std::atomic<int> wait_finished_{0};

private:
    CCommTransactionContextManager* manager_;
    bool client_;
    int32_t socket_id_ = -1;
    std::mutex mutex_;
    std::vector<std::vector<uint8_t>> sent_;
    std::vector<int32_t> queries_;
};

// Replaces the clock of GetCurrentFileTime for the life of the object.
class FakeClock {
public:
    FakeClock();
    ~FakeClock();
    static void Advance(int64_t milliseconds);
};
