/*
 * Follows transaction contexts through one manager: a pooled request becomes a context, is tied to
 * a socket, may wait for a reply, and ends in release, ageing or the closing of its connection.
 * The fixture's manager hands out and takes back the buffers, while its two endpoints stand for
 * separate connections. Several tests end by checking that no context is left and that the pool
 * has nothing handed out, which shows that ownership of each buffer was settled. The threaded
 * tests set a reply, a closing connection or a resend against a waiter or a release.
 */
#include "transport/transaction_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "transport/tests/test_endpoint.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace {

using std::chrono::milliseconds;

class TransactionContextTest : public ::testing::Test {
protected:
    // The 70 bytes are the 66-byte header and a 4-byte body. The 5 is the logged-in user that the
    // generic replies below must echo. The buffer becomes the context's once passed to
    // CreateContext, so tests do not free it.
    uint8_t* Request(int32_t type = 20) {
        uint8_t* t = manager.AllocateRequest(70, 5, -1);
        TransactionHeader(t)->type = type;
        return t;
    }
    // A request sent on socket, as the send path records it.
    CCommTransactionContext* Sent(TestEndpoint& socket, bool wait) {
        // With true the request is numbered with the context's id, which replies are matched by;
        // with false its transaction_id stays as it was.
        CCommTransactionContext* context = manager.CreateContext(Request(), true);
        context->SetSocketId(socket.GetSocketId());
        if (wait) {
            // Marked here, before any reply can be matched, so that MatchReply reports a woken
            // waiter. A context sent without waiting gets woken as false.
            context->BeginWait();
        }
        return context;
    }
    // The reply belongs to the caller until MatchReply accepts it or SetReply stores it; a refused
    // one has to go back through FreeBuffer.
    uint8_t* ReplyTo(CCommTransactionContext* context) {
        uint8_t* reply = manager.AllocateReply(70, context->GetRequest());
        TransactionHeader(reply)->type = 21;
        return reply;
    }

    // Declared before the endpoints, which hold its address: members are destroyed in reverse
    // order, so the manager outlives both.
    CCommTransactionContextManager manager;
    TestEndpoint socket{&manager};
    TestEndpoint other{&manager};
};

TEST_F(TransactionContextTest, ContextsAreNumberedFromZeroAndIdsNeverReturn) {
    CCommTransactionContext* a = manager.CreateContext(Request(), true);
    CCommTransactionContext* b = manager.CreateContext(Request(), false);
    EXPECT_EQ(a->GetId(), 0);
    // The unary plus passes a copy. EXPECT_EQ takes its arguments by reference, and this 8-byte
    // field sits at offset 20 of the header, where a direct reference could be misaligned.
    EXPECT_EQ(+TransactionHeader(a->GetRequest())->transaction_id, 0);
    EXPECT_EQ(b->GetId(), 1);
    EXPECT_EQ(+TransactionHeader(b->GetRequest())->transaction_id, -1);
    EXPECT_EQ(a->GetRequestLength(), 70);
    EXPECT_EQ(manager.FindContext(1), b);
    // Both contexts are still live, so the answer is false; the same call at the end of the test
    // gives true.
    EXPECT_FALSE(manager.WaitForNoContexts(0));

    EXPECT_TRUE(manager.ReleaseContext(a));
    EXPECT_FALSE(manager.ReleaseContext(a));  // a second release is refused
    EXPECT_EQ(manager.FindContext(0), nullptr);
    CCommTransactionContext* c = manager.CreateContext(Request(), true);
    EXPECT_EQ(c, a);  // recycled, with a new id
    // Ids 0 and 1 are spent, so the recycled object gets 2. An id kept from before a release
    // therefore cannot find the object's next use.
    EXPECT_EQ(c->GetId(), 2);
    EXPECT_TRUE(manager.ReleaseContextByID(1));
    EXPECT_TRUE(manager.ReleaseContextByID(2));
    EXPECT_TRUE(manager.WaitForNoContexts(0));
    EXPECT_EQ(manager.GetPool()->GetHandedOut(), 0);
}

TEST_F(TransactionContextTest, AFullCacheDestroysFurtherReleasedContexts) {
    manager.SetCacheSize(2);
    CCommTransactionContext* contexts[3];
    for (auto& context : contexts) {
        context = manager.CreateContext(Request(), true);
    }
    // Released in a second loop so that all three are live together. Releasing each one straight
    // after its creation would recycle a single object and never fill the cache of two.
    for (auto& context : contexts) {
        EXPECT_TRUE(manager.ReleaseContext(context));
    }
    EXPECT_EQ(manager.GetCachedCount(), 2);
}

TEST_F(TransactionContextTest, RepliesMatchOnlyLiveContextsOfTheSendingConnection) {
    CCommTransactionContext* context = Sent(socket, false);
    uint8_t* reply = ReplyTo(context);
    // A snapshot taken before the match, to be compared byte by byte afterwards.
    const std::vector<uint8_t> sent(context->GetRequest(),
                                    context->GetRequest() + context->GetRequestLength());

    // The id is right but the connection is not, so the match is refused. The reply stays with the
    // test, which offers the same buffer again below.
    EXPECT_EQ(manager.MatchReply(reply, other.GetSocketId(), nullptr), nullptr);
    // Starts as true so that the check below proves MatchReply wrote false, rather than left the
    // variable alone.
    bool woken = true;
    EXPECT_EQ(manager.MatchReply(reply, socket.GetSocketId(), &woken), context);
    EXPECT_FALSE(woken);
    EXPECT_EQ(context->GetState(), COMM_CONTEXT_REPLY_RECEIVED);
    EXPECT_EQ(context->GetReplyType(), 21);
    // Its sender may still be in send() on the request: the match writes
    // nothing into it.
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), context->GetRequest()));

    uint8_t* again = ReplyTo(context);  // a second answer does not replace the first
    TransactionHeader(again)->transaction_id = context->GetId();
    EXPECT_EQ(manager.MatchReply(again, socket.GetSocketId(), nullptr), nullptr);

    // Read before the release, because the object may be recycled afterwards and its id would then
    // change.
    const int64_t id = context->GetId();
    manager.ReleaseContext(context);
    TransactionHeader(again)->transaction_id = id;
    EXPECT_EQ(manager.MatchReply(again, socket.GetSocketId(), nullptr), nullptr);
    // Both attempts with this buffer were refused, so it is still the test's to free. The first
    // reply was accepted and goes back with its context, which brings the pool count to zero.
    manager.FreeBuffer(again);
    EXPECT_EQ(manager.GetPool()->GetHandedOut(), 0);
}

TEST_F(TransactionContextTest, AWaitingThreadIsWokenByItsReply) {
    // A short quiet time makes the waiter ask its socket soon whether to go on. The other thread
    // holds the reply back until that question has been counted.
    manager.SetReplyWaitTimes(5, 20);
    CCommTransactionContext* context = Sent(socket, true);
    uint8_t* reply = ReplyTo(context);
    std::thread incoming([&] {
        // The reply comes once the wait has outlasted the quiet time.
        while (socket.continue_asked_ == 0) {
            std::this_thread::sleep_for(milliseconds(1));
        }
        bool woken = false;
        manager.MatchReply(reply, socket.GetSocketId(), &woken);
        EXPECT_TRUE(woken);
    });
    EXPECT_TRUE(context->WaitForReply());
    incoming.join();
    // True means that a reply is there and the context is still the caller's to release. False
    // means that FinishWait has released it already.
    EXPECT_TRUE(manager.FinishWait(context));
    EXPECT_EQ(context->GetReplyType(), 21);
    EXPECT_GT(socket.continue_asked_, 0);  // asked after the quiet time
    EXPECT_EQ(socket.wait_finished_, 1);
    manager.ReleaseContext(context);
}

TEST_F(TransactionContextTest, WaitingStopsWhenTheSocketGivesUpGoesAwayOrIsInactive) {
    manager.SetReplyWaitTimes(5, 20);
    CCommTransactionContext* context = Sent(socket, true);
    // The socket now answers no when asked whether to continue, so the wait ends without a reply.
    socket.continue_waiting_ = false;
    EXPECT_FALSE(context->WaitForReply());
    EXPECT_EQ(socket.wait_finished_, 1);
    EXPECT_FALSE(manager.FinishWait(context));  // no reply: released
    EXPECT_EQ(manager.GetContextCount(), 0);

    context = Sent(socket, true);
    socket.active_ = false;
    EXPECT_FALSE(context->WaitForReply());
    manager.FinishWait(context);

    // The connection closing ends a long wait at once.
    manager.SetReplyWaitTimes(60000, 60000);
    // Uses the other endpoint, whose flags this test has not touched. With quiet times of 60000,
    // only the release of its contexts can end the wait early.
    context = Sent(other, true);
    std::thread closer([&] {
        std::this_thread::sleep_for(milliseconds(20));
        manager.ReleaseSocketContexts(other.GetSocketId());
    });
    EXPECT_FALSE(context->WaitForReply());
    closer.join();
    // The context was released by the closer but can still be read here: a waited-on context stays
    // in place until its waiter calls FinishWait.
    EXPECT_FALSE(context->IsAlive());
    manager.FinishWait(context);
    EXPECT_EQ(manager.GetContextCount(), 0);
}

TEST_F(TransactionContextTest, GenericRepliesTravelWithTheirLayouts) {
    struct Case {
        int32_t type;
        int32_t size;
        uint8_t flags;  // compress and encode
    } cases[] = {{6, 70, 0}, {7, 68, 1}, {8, 74, 1}};
    for (const Case& c : cases) {
        CCommTransactionContext* context = manager.CreateContext(Request(), false);
        // Set by hand because CreateContext with false does not number the request. The reply must
        // carry the same 77.
        TransactionHeader(context->GetRequest())->transaction_id = 77;
        context->SetSocketId(socket.GetSocketId());
        bool sent = c.type == 6   ? context->ReplyUnsupported()
                    : c.type == 7 ? context->ReplyBool(1)
                                  : context->ReplyIntPair(-3, 9);
        ASSERT_TRUE(sent);
        const std::vector<uint8_t> bytes = socket.Sent().back();
        ASSERT_EQ(bytes.size(), static_cast<size_t>(c.size));
        const auto* header = TransactionHeader(bytes.data());
        EXPECT_EQ(+header->type, c.type);
        EXPECT_EQ(+header->reply_flag, 1);
        EXPECT_EQ(+header->transaction_id, 77);
        EXPECT_EQ(+header->logged_in_user_id, 5);
        EXPECT_EQ(+header->compress_flag, c.flags);
        EXPECT_EQ(+header->encode_flag, c.flags);
        int32_t first, second;
        if (c.type == 6) {
            // Copied out with memcpy because the body starts at offset 66, which is not a multiple
            // of 4.
            std::memcpy(&first, bytes.data() + 66, 4);
            EXPECT_EQ(first, 0);
        } else if (c.type == 7) {
            EXPECT_EQ(bytes[66], 1);
            EXPECT_EQ(bytes[67], 0);
        } else {
            std::memcpy(&first, bytes.data() + 66, 4);
            std::memcpy(&second, bytes.data() + 70, 4);
            EXPECT_EQ(first, -3);
            EXPECT_EQ(second, 9);
        }
        EXPECT_EQ(context->GetState(), COMM_CONTEXT_FINISHED);
        manager.ReleaseContext(context);
    }
    // Without a registered socket nothing can carry the reply.
    CCommTransactionContext* orphan = manager.CreateContext(Request(), false);
    // No endpoint in this test has this id, so the reply finds no socket and ReplyBool returns
    // false.
    orphan->SetSocketId(999);
    EXPECT_FALSE(orphan->ReplyBool(0));
    manager.ReleaseContext(orphan);
}

TEST_F(TransactionContextTest, ResendSendsTheRequestOnAClientAndTheReplyOnAnAcceptedSide) {
    // The false makes this the accepted side of a connection; the fixture's endpoints are client
    // sides. ResendOn picks request or reply by that.
    TestEndpoint accepted(&manager, false);
    CCommTransactionContext* context = Sent(socket, false);
    ASSERT_TRUE(context->ResendOn(&socket));
    // Byte 56 is 0 in a fresh header and 1 in a resent one. The type beside it tells whether the
    // request (20) or the reply (21) travelled.
    EXPECT_EQ(socket.Sent().back()[56], 1);
    EXPECT_EQ(+TransactionHeader(socket.Sent().back().data())->type, 20);

    EXPECT_FALSE(context->ResendOn(&accepted));  // no reply to resend yet
    // Hands the reply to the context, so the release at the end covers it too.
    context->SetReply(ReplyTo(context));
    ASSERT_TRUE(context->ResendOn(&accepted));
    EXPECT_EQ(+TransactionHeader(accepted.Sent().back().data())->type, 21);
    EXPECT_EQ(accepted.Sent().back()[56], 1);
    manager.ReleaseContext(context);
}

TEST_F(TransactionContextTest, AgingReleasesOnlyIdleFinishedChains) {
    // The manager's own timer ages contexts every few seconds; a tick after the
    // clock moves would release what this test counts its own calls releasing.
    manager.GetAgingTimer()->Disable();
    manager.GetAgingTimer()->WaitForTick();
    FakeClock clock;
    manager.SetIdleLimit(300000);
    CCommTransactionContext* idle = manager.CreateContext(Request(), true);
    CCommTransactionContext* busy = manager.CreateContext(Request(), true);
    CCommTransactionContext* partner = manager.CreateContext(Request(), true);
    CCommTransactionContext* fresh = manager.CreateContext(Request(), true);
    idle->SetState(COMM_CONTEXT_FINISHED);
    busy->SetState(COMM_CONTEXT_FINISHED);
    partner->SetState(COMM_CONTEXT_FINISHED);
    partner->BeginWait();  // its chain partner still waits
    partner->ChainAfter(busy);
    // One past the limit of 300000, so each context not used again afterwards counts as idle for
    // too long.
    FakeClock::Advance(300001);
    fresh->SetState(COMM_CONTEXT_FINISHED);
    // Touched after the clock moved, so its idle time starts again from zero and it survives both
    // ageing calls although it is finished.
    fresh->Touch();
    // Only the lone idle context goes. The partner is still waiting, and busy is kept because it
    // is chained to it, which leaves three.
    EXPECT_EQ(manager.AgeContexts(), 1);
    EXPECT_EQ(manager.FindContext(idle->GetId() + 0), nullptr);
    EXPECT_EQ(manager.GetContextCount(), 3);
    // With nobody waiting, the whole chain may go, so the second call releases busy and partner
    // together.
    partner->SetWaiting(false);
    EXPECT_EQ(manager.AgeContexts(), 2);
    EXPECT_EQ(manager.FindContext(fresh->GetId()), fresh);
}

// A reply racing a waiter that gives up: the reply is either handed to the
// waiter or refused and given back by the caller, never stored in a released
// context (the sanitizers would see it) and never lost.
TEST_F(TransactionContextTest, AReplyRacingAGivingUpWaiterIsNeverUsedAfterRelease) {
    // The waiter asks after the shortest quiet time and is told to stop, so it gives up at about
    // the moment the reply is delivered.
    manager.SetReplyWaitTimes(1, 0);
    socket.continue_waiting_ = false;
    int delivered = 0;
    for (int round = 0; round < 300; ++round) {
        CCommTransactionContext* context = Sent(socket, true);
        uint8_t* reply = ReplyTo(context);
        // A plain bool is enough: the waiter writes it and the test reads it only after join.
        bool got = false;
        std::thread waiter([&] {
            context->WaitForReply();
            if (manager.FinishWait(context)) {
                got = true;
                manager.ReleaseContext(context);
            }
        });
        // Every third round delivers at once. The others sleep from 0 to 980 microseconds to sweep
        // across the moment of giving up: round 7 waits 7 * 20 = 140.
        if (round % 3 != 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(round % 50 * 20));
        }
        // Null means the context was gone or no longer took replies, and the buffer is still the
        // caller's. Otherwise the context owns it and its release frees it, so freeing it here as
        // well would be a double free.
        if (manager.MatchReply(reply, socket.GetSocketId(), nullptr) == nullptr) {
            manager.FreeBuffer(reply);
        }
        waiter.join();
        delivered += got ? 1 : 0;
    }
    EXPECT_EQ(manager.GetContextCount(), 0);
    EXPECT_EQ(manager.GetPool()->GetHandedOut(), 0);
    // Recorded but not checked, since how many replies win the race depends on thread scheduling.
    RecordProperty("delivered", delivered);
}

TEST_F(TransactionContextTest, AResendCopyRacingAReleaseIsWholeOrNothing) {
    // Released contexts are destroyed, so touching one after release is seen.
    manager.SetCacheSize(0);
    constexpr int kRounds = 3000;
    // The two atomics form a handshake: published is the id offered for copying, attempted the id
    // the resender has taken up, and -1 means none yet.
    std::atomic<int64_t> published{-1};
    std::atomic<int64_t> attempted{-1};
    std::atomic<bool> done{false};
    int copied = 0;
    int torn = 0;
    std::thread resender([&] {
        // The flag flips on idle passes too, since continue still runs the loop's step. Whether a
        // round copies the request or the reply therefore varies with timing.
        for (bool want_request = true; !done; want_request = !want_request) {
            const int64_t id = published;
            if (id == -1 || attempted == id) {
                std::this_thread::yield();
                continue;
            }
            // Stored before the copy starts, because the main thread releases the context as soon
            // as it sees this value. Storing it afterwards would remove the overlap.
            attempted = id;
            uint8_t* copy = manager.CopyForResend(id, want_request);
            // A permitted outcome: the release came first, so there is nothing to copy.
            if (copy == nullptr) {
                continue;
            }
            ++copied;
            // Every byte of a body carries its round; a block reused by a later
            // round would show a mix.
            const uint8_t* body = TransactionBody(copy);
            // Request bodies hold the low byte of the id and reply bodies that of id + 1. For id
            // 255 the request is filled with 255 and the reply with 0.
            const auto mark = static_cast<uint8_t>(id + (want_request ? 0 : 1));
            for (int32_t i = 0; i < TransactionHeader(copy)->body_length; ++i) {
                torn += body[i] != mark ? 1 : 0;
            }
            torn += TransactionHeader(copy)->resend_flag != 1 ? 1 : 0;
            manager.FreeBuffer(copy);
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        CCommTransactionContext* context = manager.CreateContext(Request(), true);
        const int64_t id = context->GetId();
        uint8_t* reply = ReplyTo(context);
        std::memset(TransactionBody(context->GetRequest()), static_cast<uint8_t>(id), 4);
        std::memset(TransactionBody(reply), static_cast<uint8_t>(id + 1), 4);
        context->SetReply(reply);
        // Published only after both bodies are filled and the reply is stored, so the resender
        // cannot find a context that is half prepared.
        published = id;
        while (attempted != id) {
            std::this_thread::yield();
        }
        // Released while the resender is copying it.
        EXPECT_TRUE(manager.ReleaseContext(context));
    }
    // Must come before join, as the resender loops until it sees this.
    done = true;
    resender.join();
    EXPECT_EQ(torn, 0);
    // Guards against an empty success: torn would also be 0 if no copy had ever been made.
    EXPECT_GT(copied, 0);
    // Ids start at 0 and each round uses one, so 2999 is the last id, and it is released by now.
    EXPECT_EQ(manager.CopyForResend(kRounds - 1, true), nullptr);
    EXPECT_EQ(manager.GetContextCount(), 0);
    EXPECT_EQ(manager.GetPool()->GetHandedOut(), 0);
}

}  // namespace
