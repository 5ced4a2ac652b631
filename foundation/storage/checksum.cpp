/*
 * Computes 32-bit and 64-bit CRCs one byte at a time from tables built at compile time. Both
 * widths share the same templates and differ only in type and polynomial. Null data leaves the
 * register as passed in, still complemented unless raw is set.
 */
#include "foundation/storage/checksum.h"

#include <array>

namespace {

template <typename T>
constexpr std::array<T, 256> MakeReflectedTable(T normal_polynomial) {
    // Mirrors the polynomial's bits, since the register shifts right: 0x04C11DB7 becomes
    // 0xEDB88320. That is also entry 128, whose single set bit reaches the bottom just for the
    // eighth step.
    T reflected = 0;
    for (unsigned bit = 0; bit < sizeof(T) * 8; ++bit) {
        if (normal_polynomial & (T(1) << bit)) {
            reflected |= T(1) << (sizeof(T) * 8 - 1 - bit);
        }
    }
    std::array<T, 256> table{};
    for (unsigned n = 0; n < 256; ++n) {
        T crc = n;
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) ? (crc >> 1) ^ reflected : crc >> 1;
        }
        table[n] = crc;
    }
    return table;
}

constexpr auto kCrc64Table = MakeReflectedTable<uint64_t>(0xAD93D23594C935A9ull);
constexpr auto kCrc32Table = MakeReflectedTable<uint32_t>(0x04C11DB7u);

template <typename T>
T ComputeCrc(const std::array<T, 256>& table, const void* data, size_t length, T crc, bool raw) {
    if (data != nullptr) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < length; ++i) {
            crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
        }
    }
    return raw ? crc : ~crc;
}

}  // namespace

uint64_t Crc64(const void* data, size_t length, uint64_t initial, bool raw) {
    return ComputeCrc(kCrc64Table, data, length, initial, raw);
}

uint32_t Crc32(const void* data, size_t length, uint32_t initial, bool raw) {
    return ComputeCrc(kCrc32Table, data, length, initial, raw);
}
