/*
 * Prepares, copies and checks the header at the front of a transaction, working in place on the
 * caller's buffer. The initialisers build on one another: a reply starts as a request, and a
 * request starts as a zeroed buffer with defaults. They leave the type and the checksum at 0, so a
 * sender sets the type and its other fields first and calls StoreHeaderCrc last. On receipt,
 * IsAcceptableHeader checks type, checksum and lengths before the lengths are relied on.
 */
#include "transport/transaction_header.h"

#include <bit>
#include <cstring>

#include "foundation/storage/checksum.h"

static_assert(std::endian::native == std::endian::little,
              "the header is read in place and is little-endian on the wire");

namespace {

// The checksum covers the 62 bytes in front of its own field, so storing it does not change its
// input.
constexpr size_t kHeaderCrcBytes = offsetof(CCommTransactionHeader, header_checksum);

}  // namespace

int32_t GetTransactionLength(const void* transaction) {
    if (transaction == nullptr) {
        return 0;
    }
    // Uses the length as carried, not plain_body_length; a body_length of 4 gives 70.
    return COMM_TRANSACTION_HEADER_SIZE + TransactionHeader(transaction)->body_length;
}

bool InitTransactionHeader(void* buffer, int32_t total_length) {
    // A buffer shorter than the header cannot hold one.
    if (buffer == nullptr || total_length < COMM_TRANSACTION_HEADER_SIZE) {
        return false;
    }
    // This clears the body area too, so the body must be written after the header is initialised.
    std::memset(buffer, 0, static_cast<size_t>(total_length));
    CCommTransactionHeader* header = TransactionHeader(buffer);
    header->type = 0;
    header->format = COMM_TRANSACTION_FORMAT;
    header->body_length = total_length - COMM_TRANSACTION_HEADER_SIZE;
    header->transaction_id = -1;
    header->second_identity = -1;
    header->logged_in_user_id = -1;
    header->sequence_number = -1;
    header->acknowledgement = -1;
    header->compress_flag = 1;
    header->encode_flag = 1;
    header->encoded_flag = 0;
    header->resend_flag = 0;
    return true;
}

bool InitRequestHeader(void* buffer, int32_t total_length, int64_t logged_in_user_id,
                       int64_t second_identity) {
    if (!InitTransactionHeader(buffer, total_length)) {
        return false;
    }
    TransactionHeader(buffer)->logged_in_user_id = logged_in_user_id;
    TransactionHeader(buffer)->second_identity = second_identity;
    return true;
}

bool InitReplyHeader(void* reply, int32_t total_length, const void* request) {
    if (reply == nullptr || request == nullptr) {
        return false;
    }
    const CCommTransactionHeader* source = TransactionHeader(request);
    if (!InitRequestHeader(reply, total_length, source->logged_in_user_id,
                           source->second_identity)) {
        return false;
    }
    TransactionHeader(reply)->reply_flag = 1;
    // The answer carries the request's id back, which is how the asker's waiting context is found;
    // a request with -1 gives a reply with -1.
    TransactionHeader(reply)->transaction_id = source->transaction_id;
    return true;
}

bool CopyTransactionHeader(const void* source, void* target) {
    // A negative length must stop here: a body_length of -67 would give a total of -1, which
    // becomes a huge size_t in the memcpy.
    if (source == nullptr || target == nullptr || TransactionHeader(source)->body_length < 0) {
        return false;
    }
    // The id is saved before the copy overwrites it, so the target needs a set id beforehand. The
    // copied checksum still covers the source's id; if the two differ, StoreHeaderCrc must run
    // again before the header can pass IsValidHeader.
    int64_t kept_id = TransactionHeader(target)->transaction_id;
    std::memcpy(target, source, static_cast<size_t>(GetTransactionLength(source)));
    TransactionHeader(target)->transaction_id = kept_id;
    return true;
}

uint32_t ComputeHeaderCrc(const void* transaction) {
    if (transaction == nullptr) {
        return 0xFFFFFFFFu;
    }
    return Crc32(transaction, kHeaderCrcBytes, 0xFFFFFFFFu, false);
}

void StoreHeaderCrc(void* transaction) {
    if (transaction != nullptr) {
        TransactionHeader(transaction)->header_checksum = ComputeHeaderCrc(transaction);
    }
}

bool IsValidHeader(const void* header) {
    if (header == nullptr) {
        return false;
    }
    const CCommTransactionHeader* h = TransactionHeader(header);
    // A freshly initialised header has type 0 and fails here until its type is set.
    return h->type >= COMM_TRANSACTION_TYPE_MIN && h->type <= COMM_TRANSACTION_TYPE_MAX &&
           h->header_checksum == ComputeHeaderCrc(header);
}

bool IsAcceptableHeader(const void* header, int32_t max_body_size) {
    if (!IsValidHeader(header)) {
        return false;
    }
    // A matching checksum says nothing about the range of the lengths, so both are bounded
    // separately. A length equal to max_body_size still passes.
    const CCommTransactionHeader* h = TransactionHeader(header);
    return h->body_length >= 0 && h->body_length <= max_body_size && h->plain_body_length >= 0 &&
           h->plain_body_length <= max_body_size;
}
