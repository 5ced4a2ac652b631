/*
 * Builds the small control transactions from a manager's pool, reads them back and checks that
 * readers refuse a wrong type or a body that is too short. The query is built first because the
 * result takes its transaction id from it.
 */
#include "transport/transport_transactions.h"

#include <gtest/gtest.h>

#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace {

TEST(TransportTransactions, BuiltBodiesReadBackAndShortOnesAreRefused) {
    CCommTransactionContextManager manager;
    uint8_t* keep_alive = BuildKeepAlive(&manager);
    EXPECT_EQ(GetTransactionLength(keep_alive), 66);
    EXPECT_EQ(+TransactionHeader(keep_alive)->type, 3);

    uint8_t* query = BuildMissingTransactionQuery(&manager, 41);
    EXPECT_EQ(GetTransactionLength(query), 70);
    // Set by hand so that the result can be seen to carry the id of its query.
    TransactionHeader(query)->transaction_id = 5;
    int32_t number = 0;
    ASSERT_TRUE(ReadMissingTransactionQuery(query, &number));
    EXPECT_EQ(number, 41);

    uint8_t* result = BuildMissingTransactionResult(&manager, query, 41, true);
    // The 66-byte header, the 4-byte number and 2 bytes for the held flag.
    EXPECT_EQ(GetTransactionLength(result), 72);
    EXPECT_EQ(result[45], 1);  // a reply
    EXPECT_EQ(+TransactionHeader(result)->transaction_id, 5);
    EXPECT_EQ(result[70], 1);
    EXPECT_EQ(result[71], 0);
    bool held = false;
    ASSERT_TRUE(ReadMissingTransactionResult(result, &number, &held));
    EXPECT_TRUE(held);

    // Wrong types and bodies shorter than their layout are not read.
    EXPECT_FALSE(ReadMissingTransactionQuery(result, &number));
    EXPECT_FALSE(ReadMissingTransactionResult(query, &number, &held));
    // One less than the 6 bytes of the layout. The buffer still holds them all, so the refusal
    // shows that the reader goes by the stated length.
    TransactionHeader(result)->body_length = 5;
    EXPECT_FALSE(ReadMissingTransactionResult(result, &number, &held));
    uint8_t value = 0;
    EXPECT_FALSE(ReadBoolResult(keep_alive, &value));
    int32_t first = 0, second = 0;
    EXPECT_FALSE(ReadIntPairResult(keep_alive, &first, &second));
    // The builders hand their buffers to the caller, so each must go back to the pool.
    for (uint8_t* t : {keep_alive, query, result}) {
        manager.FreeBuffer(t);
    }
}

}  // namespace
