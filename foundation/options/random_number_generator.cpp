/*
 * Draws integers from a range using a lagged generator that keeps 17 words of state. Next scales
 * the fraction from Random, which packs one BRandom word into a double. Seeding replaces the whole
 * engine, so the sequence restarts while the range stays as set.
 */
#include "foundation/options/random_number_generator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/time/file_time.h"

namespace {

// r must be 1 to 31, since a shift by 32 is undefined; the callers pass 13 and 9.
uint32_t RotateLeft(uint32_t x, int r) {
    return (x << r) | (x >> (32 - r));
}

}  // namespace

CRanrotGenerator::CRanrotGenerator(uint32_t seed) {
    RandomInit(seed);
}

void CRanrotGenerator::RandomInit(uint32_t seed) {
    uint32_t s = seed;
    for (int i = 0; i < kWords; ++i) {
        s = 1u - s * 1403630843u;
        buffer_[i] = s;
    }
    // Taken before the warm-up below, because BRandom already compares against this copy.
    std::memcpy(initial_, buffer_, sizeof buffer_);
    std::memcpy(initial_ + kWords, buffer_, sizeof buffer_);
    p1_ = 0;
    p2_ = kLag;
    for (int i = 0; i < 9; ++i) {
        BRandom();
    }
}

uint32_t CRanrotGenerator::BRandom() {
    uint32_t y = RotateLeft(buffer_[p2_], 13) + RotateLeft(buffer_[p1_], 9);
    buffer_[p1_] = y;
    // Both indices step down and wrap together, so they stay kLag apart: 0 and 10 become 16 and 9,
    // and (9 - 16 + 17) % 17 is 10.
    if (--p1_ < 0) {
        p1_ = kWords - 1;
    }
    if (--p2_ < 0) {
        p2_ = kWords - 1;
    }
    // Back at the initial state the sequence would repeat from the start.
    if (buffer_[p1_] == initial_[0] &&
        std::memcmp(buffer_, initial_ + kWords - p1_, sizeof buffer_) == 0) {
        if ((p2_ - p1_ + kWords) % kWords == kLag) {
            std::printf("Random number generator returned to initial state");
        } else {
            std::printf("Random number generator not initialized");
        }
        std::exit(1);
    }
    return y;
}

double CRanrotGenerator::Random() {
    uint32_t y = BRandom();
    // 1.0's sign and exponent with y as the top of the fraction: [1, 2).
    uint64_t bits = 0x3FF0000000000000ull | (static_cast<uint64_t>(y) << 20);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value - 1.0;
}

CRandomNumberGenerator::CRandomNumberGenerator() {
    Seed();
}

CRandomNumberGenerator::~CRandomNumberGenerator() {
    delete engine_;
}

void CRandomNumberGenerator::Seed() {
    Seed(static_cast<uint32_t>(static_cast<uint64_t>(GetCurrentFileTime())));
}

void CRandomNumberGenerator::Seed(uint32_t seed) {
    delete engine_;
    engine_ = new CRanrotGenerator(seed);
}

int32_t CRandomNumberGenerator::Next() {
    if (engine_ == nullptr) {
        return 0;
    }
    uint32_t span = static_cast<uint32_t>(maximum_) - static_cast<uint32_t>(minimum_);
    if (span > 0x7FFFFFFEu) {
        return INT32_MIN;
    }
    // Adding 1 makes the maximum reachable: for 1 to 6 the span is 5, and a fraction of 0.99 gives
    // r = 5, hence 6.
    uint32_t r = static_cast<uint32_t>(engine_->Random() * (static_cast<double>(span) + 1.0));
    if (r > span) {
        r = span;
    }
    return static_cast<int32_t>(static_cast<int64_t>(minimum_) + r);
}
