// The transaction decoder under hostile bytes. The first byte picks how the
// rest arrives:
//   even: as received bytes, header and body exactly as they came;
//   odd:  as a header and a plain body that this target enciphers (padded to
//         whole blocks) and checksums the way a peer would, so that the
//         fuzzer reaches the expander and the body checks behind the cipher.
// A transaction that decodes must encode and decode again to the same body.
#include <cstring>

#include "foundation/options/encrypt.h"
#include "foundation/storage/cache_memory_manager.h"
#include "foundation/storage/compression_manager.h"
#include "fuzz/fuzz_support.h"
#include "transport/transaction_codec.h"
#include "transport/transaction_header.h"

namespace {

constexpr int32_t kMaxBody = 1 << 20;

struct Codec {
    CCacheMemoryManager pool;
    CCompressionManager compressor;
    CCompressionManager expander;
    CEncrypt cipher;
};

uint8_t* Received(Codec& codec, const uint8_t* bytes, size_t size) {
    auto* received = static_cast<uint8_t*>(codec.pool.Allocate(static_cast<int32_t>(size)));
    FuzzCheck(received != nullptr, "pool allocation");
    std::memcpy(received, bytes, size);
    return received;
}

// Header and plain body as a peer would send them, enciphered.
uint8_t* Enciphered(Codec& codec, const uint8_t* bytes, size_t size) {
    const int32_t plain = static_cast<int32_t>(size) - COMM_TRANSACTION_HEADER_SIZE;
    const int32_t padded = (plain + 15) / 16 * 16;
    const int32_t total = COMM_TRANSACTION_HEADER_SIZE + padded;
    auto* t = static_cast<uint8_t*>(codec.pool.Allocate(total));
    FuzzCheck(t != nullptr, "pool allocation");
    std::memset(t, 0, static_cast<size_t>(total));
    std::memcpy(t, bytes, size);
    CCommTransactionHeader* header = TransactionHeader(t);
    header->body_length = padded;
    header->encode_flag = 1;
    if (padded > 0) {
        FuzzCheck(codec.cipher.Encrypt(TransactionBody(t), padded,
                                       static_cast<int32_t>(header->send_time)),
                  "encipher");
    }
    StoreHeaderCrc(t);
    return t;
}

void CheckRoundTrip(Codec& codec, const uint8_t* decoded) {
    const CCommTransactionHeader* header = TransactionHeader(decoded);
    FuzzCheck(header->body_length >= 0 && header->body_length <= kMaxBody,
              "decoded body length within bounds");
    if (header->encode_flag == 0) {
        return;  // passed through as it came
    }
    const int32_t plain = header->plain_body_length;
    FuzzCheck(plain >= 0 && plain <= header->body_length, "plain length within the body");
    uint8_t* encoded = EncodeTransaction(&codec.pool, &codec.compressor, &codec.cipher, decoded,
                                         header->send_time);
    FuzzCheck(encoded != nullptr, "a decoded transaction encodes");
    uint8_t* again = nullptr;
    FuzzCheck(DecodeTransaction(&codec.pool, &codec.expander, &codec.cipher, encoded,
                                GetTransactionLength(encoded), kMaxBody, &again),
              "an encoded transaction decodes");
    // The encoder takes the whole body as plain (a decoded body that was not
    // compressed keeps its padding), so the plain bytes lead what comes back.
    FuzzCheck(TransactionHeader(again)->plain_body_length >= plain &&
                  std::memcmp(TransactionBody(again), TransactionBody(decoded),
                              static_cast<size_t>(plain)) == 0,
              "the body survives encode and decode");
    codec.pool.Free(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFuzzInput input(data, size);
    const bool enciphered = (input.Byte() & 1) != 0;
    if (input.size() > static_cast<size_t>(kMaxBody) + COMM_TRANSACTION_HEADER_SIZE) {
        return 0;
    }
    // One codec for the run, as a connection keeps its own for its life (a
    // new pool sets up a large cache).
    static Codec& codec = *new Codec;
    uint8_t* received = nullptr;
    if (!enciphered) {
        if (input.size() == 0) {
            return 0;
        }
        received = Received(codec, input.data(), input.size());
    } else {
        if (input.size() < static_cast<size_t>(COMM_TRANSACTION_HEADER_SIZE)) {
            return 0;
        }
        received = Enciphered(codec, input.data(), input.size());
    }
    const int32_t length =
        enciphered ? GetTransactionLength(received) : static_cast<int32_t>(input.size());
    // Header checks the framing does before it waits for a body.
    if (length >= COMM_TRANSACTION_HEADER_SIZE) {
        IsValidHeader(received);
        IsAcceptableHeader(received, kMaxBody);
    }
    uint8_t* decoded = nullptr;
    if (DecodeTransaction(&codec.pool, &codec.expander, &codec.cipher, received, length, kMaxBody,
                          &decoded)) {
        FuzzCheck(decoded != nullptr, "a decoded transaction");
        CheckRoundTrip(codec, decoded);
        codec.pool.Free(decoded);
    } else {
        FuzzCheck(decoded == nullptr, "a refused transaction leaves nothing");
    }
    return 0;
}
