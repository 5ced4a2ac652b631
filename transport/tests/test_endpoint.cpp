/*
 * Plays a connection by storing copies of what it is told to send and answering from preset flags,
 * and supplies a clock that tests move by hand. One mutex guards the recorded lists, so
 * transactions may be sent on one thread and read on another.
 */
#include "transport/tests/test_endpoint.h"

#include "foundation/time/file_time.h"
#include "transport/transaction_header.h"

namespace {

// Shared by all FakeClock objects because the time source is a plain function, so only one should
// live at a time.
std::atomic<int64_t> fake_now{0};

int64_t FakeNow() {
    return fake_now;
}

}  // namespace

TestEndpoint::TestEndpoint(CCommTransactionContextManager* manager, bool client)
    : manager_(manager), client_(client) {
    if (manager_ != nullptr) {
        manager_->RegisterSocket(this);
    }
}

TestEndpoint::~TestEndpoint() {
    if (manager_ != nullptr) {
        manager_->UnregisterSocket(socket_id_);
    }
}

bool TestEndpoint::SendTransaction(uint8_t* transaction, CCommTransactionContext** context,
                                   bool wait, CCommTransactionContext* partner) {
    (void)context;
    (void)wait;
    (void)partner;
    if (transaction == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> hold(mutex_);
    // Copies as many bytes as the header declares; the caller keeps its buffer.
    sent_.emplace_back(transaction, transaction + GetTransactionLength(transaction));
    return true;
}

bool TestEndpoint::SendContextReply(CCommTransactionContext* context) {
    if (context == nullptr || context->GetReply() == nullptr) {
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(mutex_);
        uint8_t* reply = context->GetReply();
        sent_.emplace_back(reply, reply + context->GetReplyLength());
    }
    // Set after the reply is recorded and the mutex released, so whoever sees the finished state
    // also finds the reply in Sent.
    context->SetState(COMM_CONTEXT_FINISHED);
    return true;
}

bool TestEndpoint::SendMissingTransactionQuery(int32_t sequence_number) {
    std::lock_guard<std::mutex> hold(mutex_);
    queries_.push_back(sequence_number);
    return true;
}

bool TestEndpoint::ContinueWaiting(CCommTransactionContext*, int64_t) {
    ++continue_asked_;
    return continue_waiting_;
}

void TestEndpoint::OnWaitFinished(CCommTransactionContext*, bool) {
    ++wait_finished_;
}

std::vector<std::vector<uint8_t>> TestEndpoint::Sent() {
    std::lock_guard<std::mutex> hold(mutex_);
    return sent_;
}

std::vector<int32_t> TestEndpoint::Queries() {
    std::lock_guard<std::mutex> hold(mutex_);
    return queries_;
}

FakeClock::FakeClock() {
    // The time is set before the source is installed, so no reader gets a stale value.
    fake_now = TimeTToFileTime(1'800'000'000);
    SetFileTimeSource(&FakeNow);
}

FakeClock::~FakeClock() {
    SetFileTimeSource(nullptr);
}

void FakeClock::Advance(int64_t milliseconds) {
    fake_now += milliseconds * kFileTimeMillisecond;
}
