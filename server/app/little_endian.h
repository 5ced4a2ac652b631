/*
 * Stores and loads signed integers byte by byte with shifts, so the host's byte order does not
 * matter.
 */
#pragma once

#include <cstdint>

// Little-endian fields of the account files, at any alignment.

inline void PutLittleInt32(unsigned char* at, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

inline void PutLittleInt64(unsigned char* at, int64_t value) {
    uint64_t v = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        at[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

inline int32_t GetLittleInt32(const unsigned char* at) {
    uint32_t v = 0;
    // Starts at the highest byte, as each shift moves the earlier ones up.
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | at[i];
    }
    return static_cast<int32_t>(v);
}

inline int64_t GetLittleInt64(const unsigned char* at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) {
        v = (v << 8) | at[i];
    }
    return static_cast<int64_t>(v);
}
