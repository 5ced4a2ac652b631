/*
 * Drives the numbering of one connection from both sides, without a network. Receive plays the
 * peer: it hands in a transaction with a sequence number and an acknowledgement and returns the
 * verdict, which may leave gaps to ask for or release contexts of ours. Send plays our side:
 * PrepareSend numbers a request, and RememberSent then holds its context until the peer
 * acknowledges it. The tests read the results from the sequencing counters, the context manager
 * and the queries recorded by the endpoint.
 */
#include "transport/socket_transaction_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "transport/tests/test_endpoint.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace {

class SequencingTest : public ::testing::Test {
protected:
    SequencingTest() : sequencing(&socket) { sequencing.StartSequencing(); }
    ~SequencingTest() override { sequencing.StopSequencing(); }

    // A peer's transaction numbered n that acknowledges ack of ours.
    CommSequenceResult Receive(int32_t n, int32_t ack = -1) {
        // A bare header without a body; it lives only for the duration of OnReceived.
        uint8_t t[66];
        InitTransactionHeader(t, 66);
        TransactionHeader(t)->type = 20;
        TransactionHeader(t)->sequence_number = n;
        TransactionHeader(t)->acknowledgement = ack;
        return sequencing.OnReceived(t);
    }
    // Sends one request of ours through the sequencing; returns its context.
    CCommTransactionContext* Send(bool succeed = true) {
        uint8_t* request = manager.AllocateRequest(66, -1, -1);
        TransactionHeader(request)->type = 20;
        CCommTransactionContext* context = manager.CreateContext(request, true);
        context->SetSocketId(socket.GetSocketId());
        const bool numbered = sequencing.PrepareSend(request);
        // PrepareSend does not use the number up; RememberSent does. Leaving it out plays a failed
        // send, and the next request then gets the same number.
        if (succeed && numbered) {
            sequencing.RememberSent(context->GetId(), TransactionHeader(request)->sequence_number);
        }
        return context;
    }

    // The order of these members matters: the endpoint registers with the manager when built and
    // unregisters when destroyed, and the sequencing points to the endpoint. Destruction runs
    // backwards, so each one goes before what it uses.
    CCommTransactionContextManager manager;
    TestEndpoint socket{&manager};
    CCommSocketTransactionManager sequencing;
};

constexpr auto kDispatch = CommSequenceResult::kDispatch;
constexpr auto kDuplicate = CommSequenceResult::kDuplicate;
constexpr auto kViolation = CommSequenceResult::kViolation;

TEST_F(SequencingTest, InOrderTransactionsAreAcknowledgedWithoutGaps) {
    // The acknowledgement is the highest number up to which nothing is missing, so without gaps it
    // follows the number just received.
    for (int32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(Receive(n), kDispatch);
        EXPECT_EQ(sequencing.GetAcknowledgement(), n);
    }
    EXPECT_EQ(sequencing.GetMissingCount(), 0);
    EXPECT_EQ(sequencing.GetHighestReceived(), 2);
}

TEST_F(SequencingTest, AGapIsAskedForAfterTheDelayAndFilledByTheResentTransactions) {
    // Made before anything is received, so that the gap is noted in fake time as well; otherwise
    // its age would mix two clocks.
    FakeClock clock;
    EXPECT_EQ(Receive(0), kDispatch);
    // 3 is dispatched at once; the gap before it only holds back the acknowledgement.
    EXPECT_EQ(Receive(3), kDispatch);
    EXPECT_TRUE(sequencing.IsMissing(1));
    EXPECT_TRUE(sequencing.IsMissing(2));
    EXPECT_EQ(sequencing.GetAcknowledgement(), 0);

    sequencing.OnTimer();
    EXPECT_TRUE(socket.Queries().empty());  // not overdue yet
    FakeClock::Advance(4001);
    sequencing.OnTimer();
    EXPECT_EQ(socket.Queries(), (std::vector<int32_t>{1, 2}));
    // Queries are counted for each missing number separately.
    EXPECT_EQ(sequencing.GetQueryCount(1), 1);
    sequencing.OnTimer();  // asked again only after another delay
    EXPECT_EQ(socket.Queries().size(), 2u);

    EXPECT_EQ(Receive(1), kDispatch);
    EXPECT_EQ(sequencing.GetAcknowledgement(), 1);
    EXPECT_EQ(Receive(2), kDispatch);
    EXPECT_EQ(sequencing.GetAcknowledgement(), 3);  // nothing is missing up to 3
    EXPECT_EQ(sequencing.GetMissingCount(), 0);
    // Far beyond the delay, yet no query may follow, because the filled gaps are no longer
    // tracked.
    FakeClock::Advance(10000);
    sequencing.OnTimer();
    EXPECT_EQ(socket.Queries().size(), 2u);
}

TEST_F(SequencingTest, DuplicatesAreDispatchedOnceBeforeAndAfterTheAcknowledgement) {
    EXPECT_EQ(Receive(0), kDispatch);
    EXPECT_EQ(Receive(3), kDispatch);
    EXPECT_EQ(Receive(2), kDispatch);   // out of order: held as arrived
    EXPECT_EQ(Receive(2), kDuplicate);  // resent twice while 1 is missing
    EXPECT_EQ(sequencing.GetAcknowledgement(), 0);
    // Closing the last gap moves the acknowledgement over all that arrived early, from 0 straight
    // to 3.
    EXPECT_EQ(Receive(1), kDispatch);
    EXPECT_EQ(sequencing.GetAcknowledgement(), 3);
    // At or below the acknowledgement: dropped, and the acknowledgement stays.
    for (int32_t n : {0, 1, 2, 3}) {
        EXPECT_EQ(Receive(n), kDuplicate) << n;
    }
    EXPECT_EQ(sequencing.GetAcknowledgement(), 3);
    EXPECT_EQ(Receive(4), kDispatch);
    EXPECT_EQ(sequencing.GetAcknowledgement(), 4);
}

TEST_F(SequencingTest, NumbersAPeerCannotHaveSentCloseTheConnection) {
    sequencing.SetMaxMissing(100);
    EXPECT_EQ(Receive(0), kDispatch);
    // The gap is counted from the highest number received: 102 - 0 - 1 = 101 missing numbers, one
    // above the limit. A violation changes no state, which is why 101 can still be received below.
    EXPECT_EQ(Receive(102), kViolation);  // a gap of 101
    EXPECT_EQ(Receive(INT32_MAX), kViolation);
    EXPECT_EQ(sequencing.GetMissingCount(), 0);  // nothing was allocated
    EXPECT_EQ(Receive(101), kDispatch);          // a gap of exactly 100 is allowed
    EXPECT_EQ(sequencing.GetMissingCount(), 100);
    // The limit covers all gaps together. 1 to 100 are already missing, so the 48 numbers from 102
    // to 149 find no room.
    EXPECT_EQ(Receive(150), kViolation);  // more gaps beyond what is still free
    EXPECT_EQ(Receive(-1), kViolation);
    EXPECT_EQ(Receive(INT32_MIN), kViolation);

    // Acknowledgements may only name what was sent, or is being sent.
    EXPECT_EQ(Receive(102, 1), kViolation);
    // Nothing has been sent yet, but 0 is the next number and may be on its way, so it can be
    // acknowledged. The number 102 is free to be used again because the refused attempt did not
    // count as received.
    EXPECT_EQ(Receive(102, 0), kDispatch);
    Send();
    // Once 0 has been sent, the number that may be on its way is 1, so 1 passes and 2 does not.
    EXPECT_EQ(Receive(103, 1), kDispatch);
    EXPECT_EQ(Receive(104, 2), kViolation);
    EXPECT_EQ(Receive(104, INT32_MAX), kViolation);
    // -1 stands for no acknowledgement; other negative values are violations.
    EXPECT_EQ(Receive(104, -7), kViolation);
}

// The largest number has no successor: as the first number of a connection
// it would make the next one overflow.
TEST_F(SequencingTest, TheLargestNumberClosesTheConnectionEvenAsTheFirst) {
    EXPECT_EQ(Receive(INT32_MAX), kViolation);
    // The refused number leaves no trace, so the connection still starts at 0.
    EXPECT_EQ(sequencing.GetHighestReceived(), -1);
    EXPECT_EQ(Receive(0), kDispatch);
    EXPECT_EQ(Receive(INT32_MAX - 1), kViolation);  // a gap beyond the missing entries
}

TEST_F(SequencingTest, SendingNumbersInOrderAndAFailedSendLeavesTheNumber) {
    Receive(0);
    CCommTransactionContext* first = Send();
    // The unary plus passes a copy of the value, because EXPECT_EQ takes its arguments by
    // reference and would otherwise bind to the header field itself.
    EXPECT_EQ(+TransactionHeader(first->GetRequest())->sequence_number, 0);
    EXPECT_EQ(+TransactionHeader(first->GetRequest())->acknowledgement, 0);
    CCommTransactionContext* failed = Send(false);
    EXPECT_EQ(+TransactionHeader(failed->GetRequest())->sequence_number, 1);
    CCommTransactionContext* next = Send();
    // The failed request carried 1 as well; a skipped number would look like a gap to the peer.
    EXPECT_EQ(+TransactionHeader(next->GetRequest())->sequence_number, 1);
    EXPECT_EQ(sequencing.GetNextSequenceNumber(), 2);
    EXPECT_EQ(sequencing.FindSent(1), next->GetId());
    EXPECT_EQ(sequencing.FindSent(5), -1);

    // A retransmission keeps its number and gets the current acknowledgement.
    Receive(1);
    // The resend flag is what makes PrepareSend return false and leave the number alone.
    TransactionHeader(first->GetRequest())->resend_flag = 1;
    EXPECT_FALSE(sequencing.PrepareSend(first->GetRequest()));
    EXPECT_EQ(+TransactionHeader(first->GetRequest())->sequence_number, 0);
    EXPECT_EQ(+TransactionHeader(first->GetRequest())->acknowledgement, 1);
    // Its send was never remembered, so no acknowledgement can release this context and the test
    // has to.
    manager.ReleaseContext(failed);
}

TEST_F(SequencingTest, AcknowledgementsReleaseFinishedContextsAndKeepOthersPending) {
    CCommTransactionContext* done = Send();
    CCommTransactionContext* waiting = Send();
    CCommTransactionContext* later = Send();
    // Kept by value, because the last lookup comes after the context has been released.
    const int64_t waiting_id = waiting->GetId();
    done->SetState(COMM_CONTEXT_FINISHED);
    waiting->BeginWait();

    // Acknowledging 1 covers 0 and 1. The finished context is released at once; the one still
    // waited for leaves the held list and stays pending, so that its waiting thread keeps a valid
    // context. Number 2 remains held.
    EXPECT_EQ(Receive(0, 1), kDispatch);
    EXPECT_EQ(manager.FindContext(done->GetId()), nullptr);
    EXPECT_EQ(manager.FindContext(waiting_id), waiting);
    EXPECT_EQ(sequencing.GetPendingReleaseCount(), 1);
    EXPECT_EQ(sequencing.GetHeldCount(), 1);

    // A lower acknowledgement releases nothing and is remembered.
    EXPECT_EQ(Receive(1, 0), kDispatch);
    EXPECT_EQ(sequencing.GetLastAcknowledgementSeen(), 0);
    EXPECT_EQ(sequencing.GetHeldCount(), 1);

    waiting->SetWaiting(false);
    waiting->SetState(COMM_CONTEXT_FINISHED);
    later->SetState(COMM_CONTEXT_FINISHED);
    // Each acknowledgement also tries the pending releases again: the wait is over by now, so the
    // earlier context goes together with number 2.
    EXPECT_EQ(Receive(2, 2), kDispatch);
    EXPECT_EQ(manager.FindContext(waiting_id), nullptr);
    EXPECT_EQ(sequencing.GetPendingReleaseCount(), 0);
    EXPECT_EQ(sequencing.GetHeldCount(), 0);
    EXPECT_EQ(manager.GetContextCount(), 0);
}

// The peer can answer, and acknowledge, a transaction before its send has
// returned; what it acknowledged is not held for it afterwards.
TEST_F(SequencingTest, AnAcknowledgementThatOvertakesItsSendLeavesNothingHeld) {
    uint8_t* request = manager.AllocateRequest(66, -1, -1);
    TransactionHeader(request)->type = 20;
    CCommTransactionContext* context = manager.CreateContext(request, true);
    context->SetSocketId(socket.GetSocketId());
    ASSERT_TRUE(sequencing.PrepareSend(request));
    // Copied out of the request, as it is compared again after the context is gone.
    const int32_t number = TransactionHeader(request)->sequence_number;
    context->SetState(COMM_CONTEXT_FINISHED);

    EXPECT_EQ(Receive(0, number), kDispatch);
    // This call comes after the acknowledgement, so it must succeed without holding anything. The
    // third argument, 20 << 20 or 20,971,520, must not show up in the held bytes either.
    EXPECT_TRUE(sequencing.RememberSent(context->GetId(), number, 20 << 20));
    EXPECT_EQ(sequencing.GetHeldCount(), 0);
    EXPECT_EQ(sequencing.GetHeldBytes(), 0);
    EXPECT_EQ(manager.GetContextCount(), 0);

    // The numbering goes on, and the next transaction is held as usual.
    CCommTransactionContext* next = Send();
    EXPECT_EQ(+TransactionHeader(next->GetRequest())->sequence_number, number + 1);
    EXPECT_EQ(sequencing.GetHeldCount(), 1);
    manager.ReleaseContext(next);
}

TEST_F(SequencingTest, AGapGivenUpReleasesOurTransactionOfTheSameNumber) {
    CCommTransactionContext* zero = Send();
    CCommTransactionContext* one = Send();
    one->SetState(COMM_CONTEXT_FINISHED);
    Receive(0);
    // Leaves 1 missing on the receiving side, while our own transaction 1 is still held on the
    // sending side.
    Receive(2);
    EXPECT_TRUE(sequencing.DropMissingEntry(1));
    EXPECT_FALSE(sequencing.IsMissing(1));
    EXPECT_EQ(sequencing.FindSent(1), -1);
    EXPECT_EQ(manager.FindContext(one->GetId()), nullptr);
    // The entry is already gone, so a second attempt reports false.
    EXPECT_FALSE(sequencing.DropMissingEntry(1));
    EXPECT_EQ(Receive(3), kDispatch);
    // A number given up no longer blocks the acknowledgement, which passes over 1.
    EXPECT_EQ(sequencing.GetAcknowledgement(), 3);
    manager.ReleaseContext(zero);
}

TEST_F(SequencingTest, StoppingReleasesHeldContextsAndRestartsTheNumbering) {
    CCommTransactionContext* waiting = Send();
    waiting->BeginWait();
    Send()->SetState(COMM_CONTEXT_FINISHED);
    Receive(0);
    sequencing.StopSequencing();
    // A context with a waiting thread is marked as no longer alive instead of being released,
    // since that thread still uses it. It is the one context left in the manager, and the test
    // releases it in the waiter's place.
    EXPECT_FALSE(waiting->IsAlive());  // its waiting thread stops
    EXPECT_EQ(manager.GetContextCount(), 1);
    EXPECT_EQ(sequencing.GetNextSequenceNumber(), 0);
    EXPECT_EQ(sequencing.GetAcknowledgement(), -1);
    EXPECT_EQ(sequencing.GetHeldCount(), 0);
    manager.ReleaseContext(waiting);
}

}  // namespace
