/*
 * Checks Crc32 and Crc64 against fixed results, for whole input, input in pieces and empty input.
 */
#include "foundation/storage/checksum.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const char kCheck[] = "123456789";

TEST(Checksum, KnownAnswers) {
    EXPECT_EQ(Crc32(kCheck, 9, 0xFFFFFFFFu, false), 0xCBF43926u);
    EXPECT_EQ(Crc64(kCheck, 9, ~0ull, false), 0x3558E8E979F60D7Eull);
}

TEST(Checksum, PiecesGiveTheWholeValue) {
    // Passing true skips the final inversion, so the result can seed the next piece. The last
    // piece passes false.
    uint64_t first64 = Crc64(kCheck, 4, ~0ull, true);
    EXPECT_EQ(Crc64(kCheck + 4, 5, first64, false), 0x3558E8E979F60D7Eull);
    uint32_t first32 = Crc32(kCheck, 4, 0xFFFFFFFFu, true);
    EXPECT_EQ(Crc32(kCheck + 4, 5, first32, false), 0xCBF43926u);
}

TEST(Checksum, EmptyInputReturnsTheInitialValueTreatedAlike) {
    EXPECT_EQ(Crc32(nullptr, 9, 0x12345678u, true), 0x12345678u);
    // With no bytes to process, only the final inversion remains.
    EXPECT_EQ(Crc32(kCheck, 0, 0x12345678u, false), ~0x12345678u);
    EXPECT_EQ(Crc64(nullptr, 0, ~0ull, false), 0ull);
}

}  // namespace
