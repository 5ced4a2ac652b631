#pragma once

#include <cstdint>

class CCacheMemoryManager;
class CCompressionManager;
class CEncrypt;

// Turning a transaction into the bytes that travel and back. Each direction of
// a connection has its own compression manager and cipher; buffers come from
// and go back to the connection's transaction pool.

// Encodes a transaction whose body is plain: compressed when its compress
// flag is set, the body is longer than 32 bytes and implosion shrinks it (the
// flag is cleared otherwise), zero-padded to whole cipher blocks, enciphered
// with send_time as key number, and checksummed. The result is a new pool
// buffer with the encoded flag set and the header checksum stored; the input
// stays with the caller. Null when the cipher or memory fails.
uint8_t* EncodeTransaction(CCacheMemoryManager* pool, CCompressionManager* compressor,
                           CEncrypt* cipher, const void* transaction, uint32_t send_time);

// Checks and decodes length received bytes; takes ownership of received. A
// valid transaction comes back in *decoded (the received buffer itself, or an
// expanded copy, in which case received was given back to the pool). On
// refusal every buffer is given back and *decoded is null; the caller must
// then close the connection, since its peer broke the protocol. Refused: fewer
// than 66 bytes, an invalid header, a length that is negative, beyond
// max_body_size or not what arrived, a padded length the cipher cannot hold, a
// body that does not decipher, expand to its stated length or match its
// checksum. Nothing is allocated from a length before it was checked.
bool DecodeTransaction(CCacheMemoryManager* pool, CCompressionManager* expander, CEncrypt* cipher,
                       uint8_t* received, int32_t length, int32_t max_body_size, uint8_t** decoded);
