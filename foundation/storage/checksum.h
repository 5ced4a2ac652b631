#pragma once

#include <cstddef>
#include <cstdint>

// Reflected, table-driven CRCs. With raw false the register is complemented
// on return; to checksum data in pieces pass the previous raw result as the
// initial value and set raw on every piece but the last.

// CRC-64 with the Jones polynomial (0xAD93D23594C935A9). Text hashing uses
// initial value all ones and raw false.
uint64_t Crc64(const void* data, size_t length, uint64_t initial, bool raw);

// The CRC-32 of IEEE 802.3, zlib and PNG; the standard value comes from
// initial value all ones and raw false.
uint32_t Crc32(const void* data, size_t length, uint32_t initial, bool raw);
