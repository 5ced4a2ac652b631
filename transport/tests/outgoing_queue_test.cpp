/*
 * Checks the two bounds of the outgoing queue and the order in which its bytes come out. The first
 * test only appends and looks at which transactions are taken. The second plays the sender, which
 * reads the front transaction and consumes what it managed to send until the queue is empty.
 */
#include "transport/outgoing_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(OutgoingQueueTest, KeepsTheBoundInBytesAndTransactions) {
    // Each length below is a prefix of this buffer, so none may exceed 1024.
    const std::vector<uint8_t> kilobyte(1024, 7);
    struct Case {
        const char* what;
        int64_t max_bytes;
        int32_t max_count;
        std::vector<int64_t> lengths;
        std::vector<bool> taken;
    };
    const Case cases[] = {
        {"within both bounds", 4096, 8, {1024, 1024, 1024}, {true, true, true}},
        {"bytes over the bound", 2048, 8, {1024, 1024, 1024}, {true, true, false}},
        {"transactions over the bound", 1 << 20, 2, {100, 100, 100}, {true, true, false}},
        // One big reply always goes out while nothing else waits.
        // One big reply always goes out; behind it the bound holds as if it
        // were not there.
        {"behind a transaction above the bound", 512, 8, {1024, 10, 500, 10},
         {true, true, true, false}},
        {"two transactions above the bound", 512, 8, {1024, 1024}, {true, false}},
    };
    for (const Case& c : cases) {
        CCommOutgoingQueue queue;
        queue.SetLimits(c.max_bytes, c.max_count);
        // With a bound of 512, the 1024 bytes enter an empty queue and are not counted; 10 and 500
        // make 510, and another 10 would make 520, so it is refused.
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            EXPECT_EQ(queue.Append(kilobyte.data(), c.lengths[i]), c.taken[i])
                << c.what << ", transaction " << i;
        }
    }
}

TEST(OutgoingQueueTest, GivesBytesBackInOrderAcrossPartialSends) {
    CCommOutgoingQueue queue;
    const uint8_t first[] = {1, 2, 3, 4, 5};
    const uint8_t second[] = {6, 7};
    ASSERT_TRUE(queue.Append(first, 5));
    ASSERT_TRUE(queue.Append(second, 2));
    EXPECT_EQ(queue.GetQueuedBytes(), 7);
    std::vector<uint8_t> sent;
    for (int64_t take : {2, 2, 4, 3}) {
        // FrontData covers one transaction only, so a send stops at its end: the takes 2, 2, 4, 3
        // become 2, 2, 1, 2.
        const int64_t n = take < queue.FrontLength() ? take : queue.FrontLength();
        sent.insert(sent.end(), queue.FrontData(), queue.FrontData() + n);
        queue.Consume(n);
    }
    EXPECT_EQ(sent, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.GetQueuedBytes(), 0);
    // Emptied, it takes a transaction of any size again.
    queue.SetLimits(1, 1);
    EXPECT_TRUE(queue.Append(first, 5));
}

}  // namespace
