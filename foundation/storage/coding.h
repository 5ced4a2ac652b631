#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Fixed-width little-endian integers at any alignment: every file format and
// wire body of the system stores its integers this way. The pointers may be of
// any byte type; nothing is checked, so the caller makes sure the bytes exist.

inline void EncodeFixed16(void* dst, uint16_t value) {
    auto* p = static_cast<uint8_t*>(dst);
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

inline void EncodeFixed32(void* dst, uint32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dst, &value, sizeof(value));
    } else {
        auto* p = static_cast<uint8_t*>(dst);
        for (int i = 0; i < 4; ++i) {
            p[i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
}

inline void EncodeFixed64(void* dst, uint64_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dst, &value, sizeof(value));
    } else {
        auto* p = static_cast<uint8_t*>(dst);
        for (int i = 0; i < 8; ++i) {
            p[i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
}

inline uint16_t DecodeFixed16(const void* src) {
    const auto* p = static_cast<const uint8_t*>(src);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t DecodeFixed32(const void* src) {
    uint32_t value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, src, sizeof(value));
    } else {
        const auto* p = static_cast<const uint8_t*>(src);
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | p[i];
        }
    }
    return value;
}

inline uint64_t DecodeFixed64(const void* src) {
    uint64_t value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, src, sizeof(value));
    } else {
        const auto* p = static_cast<const uint8_t*>(src);
        for (int i = 7; i >= 0; --i) {
            value = (value << 8) | p[i];
        }
    }
    return value;
}

// Signed values travel as their two's-complement bits.
inline void EncodeInt32(void* dst, int32_t value) {
    EncodeFixed32(dst, static_cast<uint32_t>(value));
}
inline void EncodeInt64(void* dst, int64_t value) {
    EncodeFixed64(dst, static_cast<uint64_t>(value));
}
inline int32_t DecodeInt32(const void* src) {
    return static_cast<int32_t>(DecodeFixed32(src));
}
inline int64_t DecodeInt64(const void* src) {
    return static_cast<int64_t>(DecodeFixed64(src));
}
