/*
 * Converts transactions between their plain form and the form that travels. Encoding compresses,
 * pads and enciphers the body, then seals the header; decoding checks the header and lengths first
 * and undoes those steps in reverse. Both directions take the cipher's key number from send_time,
 * which travels unenciphered in the header, and compare the body by a checksum over its plain
 * bytes. The encoder leaves its input alone, while the decoder consumes the buffer it is given.
 */
#include "transport/transaction_codec.h"

#include <cstring>

#include "foundation/options/encrypt.h"
#include "foundation/storage/cache_memory_manager.h"
#include "foundation/storage/checksum.h"
#include "foundation/storage/compression_manager.h"
#include "transport/transaction_header.h"

namespace {

constexpr int32_t kBinaryMode = 2;
constexpr int32_t kCipherBlock = 16;

// Both directions compute the checksum here, so the seed and options have to stay the same for the
// two ends to agree.
uint32_t BodyCrc(const void* transaction, int32_t length) {
    return Crc32(TransactionBody(transaction), static_cast<size_t>(length), 0xFFFFFFFFu, false);
}

// Frees the one buffer still owned at the point of refusal. Callers pass received until it has
// been replaced, and the expanded result after that; passing the wrong one would free a buffer
// twice.
bool Refuse(CCacheMemoryManager* pool, uint8_t* buffer, uint8_t** decoded) {
    pool->Free(buffer);
    *decoded = nullptr;
    return false;
}

}  // namespace

uint8_t* EncodeTransaction(CCacheMemoryManager* pool, CCompressionManager* compressor,
                           CEncrypt* cipher, const void* transaction, uint32_t send_time) {
    if (pool == nullptr || compressor == nullptr || cipher == nullptr || transaction == nullptr) {
        return nullptr;
    }
    const CCommTransactionHeader* source = TransactionHeader(transaction);
    if (source->body_length < 0) {
        return nullptr;
    }
    // The plain length never reaches past the bytes the buffer holds.
    int32_t plain = source->plain_body_length > source->body_length ? source->plain_body_length
                                                                    : source->body_length;
    if (plain > source->body_length) {
        plain = source->body_length;
    }

    uint8_t compress_flag = source->compress_flag;
    uint8_t* compressed = nullptr;
    int32_t n = plain;
    if (compress_flag != 0 && plain > COMM_COMPRESSION_THRESHOLD) {
        // The output gets no more room than the input, since a result that is not smaller is
        // thrown away anyway.
        compressed = static_cast<uint8_t*>(pool->Allocate(plain));
        int32_t packed = plain;
        if (compressed != nullptr &&
            compressor->Compress(TransactionBody(transaction), plain, compressed, &packed,
                                 kBinaryMode) &&
            packed < plain) {
            n = packed;
        } else {
            pool->Free(compressed);
            compressed = nullptr;
            // Cleared so that the receiver does not try to expand a body that was sent as it is.
            compress_flag = 0;
        }
    } else {
        compress_flag = 0;
    }

    // An empty body skips the cipher and stays empty, which leaves just the header to send.
    const int64_t padded = n > 0 ? cipher->GetEncryptedSize(n) : 0;
    // The first test catches a size below the input, such as a negative one; the second keeps the
    // sum with the header within int32_t. A 20-byte body padded to 32 gives a total of 98.
    if (padded < n || padded > INT32_MAX - COMM_TRANSACTION_HEADER_SIZE) {
        pool->Free(compressed);
        return nullptr;
    }
    const int32_t total = COMM_TRANSACTION_HEADER_SIZE + static_cast<int32_t>(padded);
    auto* out = static_cast<uint8_t*>(pool->Allocate(total));
    if (out == nullptr) {
        pool->Free(compressed);
        return nullptr;
    }
    // Gives the padding after the n body bytes a fixed value of zero, so old contents of a pool
    // buffer do not travel with it.
    std::memset(out, 0, static_cast<size_t>(total));
    std::memcpy(out, transaction, COMM_TRANSACTION_HEADER_SIZE);
    CCommTransactionHeader* header = TransactionHeader(out);
    header->compress_flag = compress_flag;
    header->body_length = static_cast<int32_t>(padded);
    header->send_time = send_time;
    // Taken from the caller's plain body, before compression and enciphering, so the decoder can
    // check its final result end to end.
    header->body_checksum = BodyCrc(transaction, plain);
    header->plain_body_length = plain;
    const uint8_t* body = compressed != nullptr ? compressed : TransactionBody(transaction);
    if (n > 0) {
        std::memcpy(TransactionBody(out), body, static_cast<size_t>(n));
    }
    pool->Free(compressed);
    // Enciphers in place over the padded length. The key number must be the send_time written to
    // the header above, or the peer could not decipher the body.
    if (n > 0 && !cipher->Encrypt(TransactionBody(out), padded, static_cast<int32_t>(send_time))) {
        pool->Free(out);
        return nullptr;
    }
    header->encoded_flag = 1;
    // Comes last because the checksum covers the header fields set above; changing one afterwards
    // would make the header invalid.
    StoreHeaderCrc(out);
    return out;
}

bool DecodeTransaction(CCacheMemoryManager* pool, CCompressionManager* expander, CEncrypt* cipher,
                       uint8_t* received, int32_t length, int32_t max_body_size,
                       uint8_t** decoded) {
    if (decoded == nullptr) {
        return false;
    }
    *decoded = nullptr;
    if (pool == nullptr || received == nullptr) {
        return false;
    }
    // The length test stands before the header check, which reads all 66 bytes.
    if (expander == nullptr || cipher == nullptr || length < COMM_TRANSACTION_HEADER_SIZE ||
        !IsAcceptableHeader(received, max_body_size)) {
        return Refuse(pool, received, decoded);
    }
    CCommTransactionHeader* header = TransactionHeader(received);
    const int32_t body_length = header->body_length;
    const int32_t plain = header->plain_body_length;
    // The stated body must be exactly what arrived: 98 received bytes require a body_length of 32.
    if (body_length != length - COMM_TRANSACTION_HEADER_SIZE) {
        return Refuse(pool, received, decoded);
    }
    if (header->encode_flag == 0) {
        *decoded = received;
        return true;
    }
    // An enciphered body is whole cipher blocks, and an uncompressed one holds
    // its plain bytes.
    if (body_length % kCipherBlock != 0 || (header->compress_flag == 0 && plain > body_length)) {
        return Refuse(pool, received, decoded);
    }
    if (body_length > 0 && !cipher->Decrypt(TransactionBody(received), body_length,
                                            static_cast<int32_t>(header->send_time))) {
        return Refuse(pool, received, decoded);
    }
    header->encoded_flag = 0;

    uint8_t* result = received;
    if (header->compress_flag != 0) {
        // Expansion needs input and a stated size of at least one byte, so an empty compressed
        // body is refused before anything is allocated.
        if (plain < 1 || body_length < 1) {
            return Refuse(pool, received, decoded);
        }
        result = static_cast<uint8_t*>(pool->Allocate(COMM_TRANSACTION_HEADER_SIZE + plain));
        if (result == nullptr) {
            return Refuse(pool, received, decoded);
        }
        std::memcpy(result, received, COMM_TRANSACTION_HEADER_SIZE);
        // Goes in as the room available and comes back as the size produced, which must equal the
        // stated length exactly.
        int32_t expanded = plain;
        const bool ok = expander->Decompress(TransactionBody(received), body_length,
                                             TransactionBody(result), &expanded);
        // Freed before the outcome is examined, because the body has been read either way. From
        // here on only result is owned.
        pool->Free(received);
        if (!ok || expanded != plain) {
            return Refuse(pool, result, decoded);
        }
        // The copied header still held the compressed, padded length; it now states what the new
        // buffer holds.
        TransactionHeader(result)->body_length = plain;
    }
    // Covers the plain bytes only, so padding is left out. An uncompressed body of 20 bytes padded
    // to 32 is checked over 20, and its body_length stays 32.
    if (BodyCrc(result, plain) != TransactionHeader(result)->body_checksum) {
        return Refuse(pool, result, decoded);
    }
    *decoded = result;
    return true;
}
