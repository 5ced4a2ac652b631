/*
 * Builds and reads small transport transactions whose bodies are a few fields at fixed offsets
 * behind the 66-byte header. A builder takes a buffer with its header already initialised from the
 * manager, then sets the type and writes the body; checksums are left to later steps. A reader
 * first checks type, length and output pointers, and writes its outputs only when all of them
 * pass, so a false result leaves the caller's variables unchanged.
 */
#include "transport/transport_transactions.h"

#include <cstring>

#include "foundation/storage/coding.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace {

// The size is a minimum, so a longer body is accepted and its extra bytes are ignored. The length
// comes from the header's body_length, so the whole transaction must already be in the buffer.
bool IsOfType(const void* transaction, int32_t type, int32_t size) {
    return transaction != nullptr && TransactionHeader(transaction)->type == type &&
           GetTransactionLength(transaction) >= size;
}

}  // namespace

uint8_t* BuildKeepAlive(CCommTransactionContextManager* manager) {
    // A null manager and a failed allocation both end in a null result. The size of 66 leaves no
    // body, so the type alone carries the message.
    uint8_t* t =
        manager != nullptr ? manager->AllocateTransaction(COMM_TRANSACTION_3_SIZE) : nullptr;
    if (t != nullptr) {
        TransactionHeader(t)->type = COMM_TRANSACTION_3_KEEP_ALIVE;
    }
    return t;
}

uint8_t* BuildMissingTransactionQuery(CCommTransactionContextManager* manager,
                                      int32_t sequence_number) {
    uint8_t* t =
        manager != nullptr ? manager->AllocateTransaction(COMM_TRANSACTION_4_SIZE) : nullptr;
    if (t != nullptr) {
        TransactionHeader(t)->type = COMM_TRANSACTION_4_MISSING_TRANSACTION_QUERY;
        // The number fills bytes 66 to 69, the whole body of this 70-byte transaction.
        EncodeInt32(t + 66, sequence_number);
    }
    return t;
}

bool ReadMissingTransactionQuery(const void* transaction, int32_t* sequence_number) {
    if (!IsOfType(transaction, COMM_TRANSACTION_4_MISSING_TRANSACTION_QUERY,
                  COMM_TRANSACTION_4_SIZE) ||
        sequence_number == nullptr) {
        return false;
    }
    *sequence_number = DecodeInt32(static_cast<const uint8_t*>(transaction) + 66);
    return true;
}

uint8_t* BuildMissingTransactionResult(CCommTransactionContextManager* manager, const void* query,
                                       int32_t sequence_number, bool held) {
    // Allocating it as a reply takes the identities and the transaction id from the query, so the
    // answer can be matched to the context that asked.
    uint8_t* t =
        manager != nullptr ? manager->AllocateReply(COMM_TRANSACTION_5_SIZE, query) : nullptr;
    if (t != nullptr) {
        TransactionHeader(t)->type = COMM_TRANSACTION_5_MISSING_TRANSACTION_RESULT;
        EncodeInt32(t + 66, sequence_number);
        // The body is the number in bytes 66 to 69, this flag in byte 70 and a zero in byte 71, 72
        // bytes in all with the header.
        t[70] = held ? 1 : 0;
        t[71] = 0;
    }
    return t;
}

// Any nonzero flag byte counts as held, not just the 1 that the builder writes.
bool ReadMissingTransactionResult(const void* transaction, int32_t* sequence_number, bool* held) {
    if (!IsOfType(transaction, COMM_TRANSACTION_5_MISSING_TRANSACTION_RESULT,
                  COMM_TRANSACTION_5_SIZE) ||
        sequence_number == nullptr || held == nullptr) {
        return false;
    }
    *sequence_number = DecodeInt32(static_cast<const uint8_t*>(transaction) + 66);
    *held = static_cast<const uint8_t*>(transaction)[70] != 0;
    return true;
}

// Hands back the raw byte, not reduced to 0 or 1. The minimum size of 68 covers two body bytes,
// but only the first is read.
bool ReadBoolResult(const void* transaction, uint8_t* value) {
    if (!IsOfType(transaction, COMM_TRANSACTION_7_BOOL_RESULT, COMM_TRANSACTION_7_SIZE) ||
        value == nullptr) {
        return false;
    }
    *value = static_cast<const uint8_t*>(transaction)[66];
    return true;
}

// The integers lie at bytes 66 to 69 and 70 to 73. Both pointers are checked before either is
// written, so a caller never gets half a pair.
bool ReadIntPairResult(const void* transaction, int32_t* first, int32_t* second) {
    if (!IsOfType(transaction, COMM_TRANSACTION_8_INT_PAIR_RESULT, COMM_TRANSACTION_8_SIZE) ||
        first == nullptr || second == nullptr) {
        return false;
    }
    *first = DecodeInt32(static_cast<const uint8_t*>(transaction) + 66);
    *second = DecodeInt32(static_cast<const uint8_t*>(transaction) + 70);
    return true;
}
