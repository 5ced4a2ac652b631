#pragma once

// The fixed prefix codes of the implode stream format, shared by the encoder
// and the decoder. Every code is canonical (shorter codes first, symbols in
// order within one length) and travels complemented, most significant bit
// first; the tables below hold each code already in stream order, so it is
// put into or taken from the LSB-first bit stream as an ordinary bit field.

#include <array>
#include <cstddef>
#include <cstdint>

namespace dcl {

// How far back a match may reach: the largest dictionary.
inline constexpr size_t kHistory = 4096;
inline constexpr unsigned kMaxCodeBits = 13;
inline constexpr unsigned kMinMatch = 2;
inline constexpr unsigned kMaxMatch = 518;
inline constexpr unsigned kEndLength = 519;  // the length that closes a stream
inline constexpr unsigned kLengthSymbols = 16;
inline constexpr unsigned kDistanceSymbols = 64;

// Length symbol s covers lengths kLengthBase[s] .. + 2^kLengthExtra[s] - 1.
// Symbol 0 is the most frequent length, 3, hence the odd order.
inline constexpr std::array<uint16_t, kLengthSymbols> kLengthBase = {
    3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
inline constexpr std::array<uint8_t, kLengthSymbols> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0,
                                                                     1, 2, 3, 4, 5, 6, 7, 8};
inline constexpr std::array<uint8_t, kLengthSymbols> kLengthCodeBits = {2, 3, 3, 3, 4, 4, 4, 5,
                                                                        5, 5, 5, 6, 6, 6, 7, 7};

// High six bits of distance - 1; the low bits follow uncoded (two of them
// after a length of 2, otherwise as many as the header says).
inline constexpr std::array<uint8_t, kDistanceSymbols> kDistanceCodeBits = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

// Literal code lengths of the text mode, by byte value.
inline constexpr std::array<uint8_t, 256> kLiteralCodeBits = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,  //
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,   //
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11,  //
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,   //
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,   //
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,   //
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,  //
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13};

struct Code {
    uint16_t bits;   // in stream order: the first bit sent is bit 0
    uint8_t length;  // bits in the code
};

// Assigns canonical codes to the lengths and converts each to stream order.
template <size_t N>
constexpr std::array<Code, N> MakeCodes(const std::array<uint8_t, N>& lengths) {
    std::array<Code, N> codes{};
    unsigned next = 0;
    for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
        for (size_t symbol = 0; symbol < N; ++symbol) {
            if (lengths[symbol] != length) {
                continue;
            }
            const unsigned code = next++;
            unsigned stream = 0;
            for (unsigned bit = 0; bit < length; ++bit) {
                // Sent most significant bit first and complemented.
                const unsigned value = ((code >> (length - 1 - bit)) & 1u) ^ 1u;
                stream |= value << bit;
            }
            codes[symbol] = Code{static_cast<uint16_t>(stream), static_cast<uint8_t>(length)};
        }
        next <<= 1;
    }
    return codes;
}

// True when the lengths use every bit pattern exactly once, so that a decoder
// table built from them has no holes.
template <size_t N>
constexpr bool IsComplete(const std::array<uint8_t, N>& lengths) {
    uint32_t sum = 0;
    for (uint8_t length : lengths) {
        sum += 1u << (kMaxCodeBits - length);
    }
    return sum == (1u << kMaxCodeBits);
}

static_assert(IsComplete(kLengthCodeBits));
static_assert(IsComplete(kDistanceCodeBits));
static_assert(IsComplete(kLiteralCodeBits));

inline constexpr auto kLengthCodes = MakeCodes(kLengthCodeBits);
inline constexpr auto kDistanceCodes = MakeCodes(kDistanceCodeBits);
inline constexpr auto kLiteralCodes = MakeCodes(kLiteralCodeBits);

}  // namespace dcl
