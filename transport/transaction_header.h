#pragma once

#include <cstddef>
#include <cstdint>

// The fixed head of every transaction on the wire: 66 bytes, packed,
// little-endian, followed by the body. The layout is shared with every peer
// and must not change.
#pragma pack(push, 1)
struct CCommTransactionHeader {
    int32_t type;               // 1 to 366 on the wire
    int32_t format;             // always 1
    int32_t plain_body_length;  // body length before compression and padding
    int32_t body_length;        // body bytes behind the header, as carried
    uint32_t send_time;         // seconds since 1970 (low 32 bits); keys the cipher
    int64_t transaction_id;     // the waiting context's id; -1: no answer wanted
    int64_t second_identity;
    int64_t logged_in_user_id;
    uint8_t compress_flag;
    uint8_t reply_flag;
    uint8_t encode_flag;
    uint8_t encoded_flag;
    int32_t sequence_number;
    int32_t acknowledgement;
    uint8_t resend_flag;
    uint8_t reserved;
    uint32_t body_checksum;    // CRC-32 of the plain body
    uint32_t header_checksum;  // CRC-32 of bytes 0 to 61 as sent
};
#pragma pack(pop)

constexpr int32_t COMM_TRANSACTION_HEADER_SIZE = 66;
static_assert(sizeof(CCommTransactionHeader) == COMM_TRANSACTION_HEADER_SIZE);
static_assert(offsetof(CCommTransactionHeader, send_time) == 16);
static_assert(offsetof(CCommTransactionHeader, transaction_id) == 20);
static_assert(offsetof(CCommTransactionHeader, compress_flag) == 44);
static_assert(offsetof(CCommTransactionHeader, sequence_number) == 48);
static_assert(offsetof(CCommTransactionHeader, resend_flag) == 56);
static_assert(offsetof(CCommTransactionHeader, body_checksum) == 58);
static_assert(offsetof(CCommTransactionHeader, header_checksum) == 62);

constexpr int32_t COMM_TRANSACTION_FORMAT = 1;
constexpr int32_t COMM_TRANSACTION_TYPE_MIN = 1;
// The last type is the server's notice that it ends a session.
constexpr int32_t COMM_TRANSACTION_TYPE_MAX = 367;
// Bodies of this many bytes or fewer are never compressed.
constexpr int32_t COMM_COMPRESSION_THRESHOLD = 32;

// Transport transactions and their whole sizes.
constexpr int32_t COMM_TRANSACTION_1_AUTHENTICATION_REQUEST = 1;
constexpr int32_t COMM_TRANSACTION_2_AUTHENTICATION_RESULT = 2;
constexpr int32_t COMM_TRANSACTION_3_KEEP_ALIVE = 3;
constexpr int32_t COMM_TRANSACTION_4_MISSING_TRANSACTION_QUERY = 4;
constexpr int32_t COMM_TRANSACTION_5_MISSING_TRANSACTION_RESULT = 5;
constexpr int32_t COMM_TRANSACTION_6_UNSUPPORTED_RESULT = 6;
constexpr int32_t COMM_TRANSACTION_7_BOOL_RESULT = 7;
constexpr int32_t COMM_TRANSACTION_8_INT_PAIR_RESULT = 8;

constexpr int32_t COMM_TRANSACTION_1_SIZE = 128;
constexpr int32_t COMM_TRANSACTION_2_SIZE = 70;
constexpr int32_t COMM_TRANSACTION_3_SIZE = 66;
constexpr int32_t COMM_TRANSACTION_4_SIZE = 70;
constexpr int32_t COMM_TRANSACTION_5_SIZE = 72;
constexpr int32_t COMM_TRANSACTION_6_SIZE = 70;
constexpr int32_t COMM_TRANSACTION_7_SIZE = 68;
constexpr int32_t COMM_TRANSACTION_8_SIZE = 74;

// The largest body a peer may announce, before or after expansion, unless the
// owner configures another bound.
constexpr int32_t COMM_DEFAULT_MAX_BODY_SIZE = 256 * 1024 * 1024;

inline CCommTransactionHeader* TransactionHeader(void* transaction) {
    return static_cast<CCommTransactionHeader*>(transaction);
}
inline const CCommTransactionHeader* TransactionHeader(const void* transaction) {
    return static_cast<const CCommTransactionHeader*>(transaction);
}
inline uint8_t* TransactionBody(void* transaction) {
    return static_cast<uint8_t*>(transaction) + COMM_TRANSACTION_HEADER_SIZE;
}
inline const uint8_t* TransactionBody(const void* transaction) {
    return static_cast<const uint8_t*>(transaction) + COMM_TRANSACTION_HEADER_SIZE;
}
// 66 + body length; 0 for a null transaction.
int32_t GetTransactionLength(const void* transaction);

// Zeroes the buffer and writes the defaults of a new transaction: type 0,
// format 1, body length = total - 66, identities and sequence fields -1,
// compress and encode flags 1. False for a null buffer or total < 66.
bool InitTransactionHeader(void* buffer, int32_t total_length);
bool InitRequestHeader(void* buffer, int32_t total_length, int64_t logged_in_user_id,
                       int64_t second_identity);
// A reply to request: its identities and transaction id, reply flag 1.
bool InitReplyHeader(void* reply, int32_t total_length, const void* request);
// Copies the source's header and body into target, keeping the target's
// transaction id. The target must hold 66 + the source's body length bytes.
bool CopyTransactionHeader(const void* source, void* target);

// CRC-32 of header bytes 0 to 61.
uint32_t ComputeHeaderCrc(const void* transaction);
void StoreHeaderCrc(void* transaction);

// Type 1 to 366 and a matching header checksum.
bool IsValidHeader(const void* header);
// What the framing of a connection needs before it waits for a body: a valid
// header whose lengths are neither negative nor beyond max_body_size.
bool IsAcceptableHeader(const void* header, int32_t max_body_size);
