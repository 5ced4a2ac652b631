#pragma once

#include <cstdint>

// RANROT-B: a lagged-Fibonacci generator with bit rotation over 17 words.
class CRanrotGenerator {
public:
    explicit CRanrotGenerator(uint32_t seed);
    virtual ~CRanrotGenerator() = default;

    void RandomInit(uint32_t seed);
    // The next value in [0, 1).
    double Random();
    // The next raw 32-bit value.
    uint32_t BRandom();

private:
    static constexpr int kWords = 17;
    static constexpr int kLag = 10;

    int32_t p1_ = 0;
    int32_t p2_ = kLag;
    uint32_t buffer_[kWords] = {};
    // The initial buffer twice over, so that the buffer read from p1 on can be
    // compared with it in one piece.
    uint32_t initial_[2 * kWords] = {};
};

// Draws integers evenly from [minimum, maximum] (1 and 1,000,000,000 unless
// set). Not guarded: one owner uses it.
class CRandomNumberGenerator {
public:
    CRandomNumberGenerator();  // seeded from the clock
    virtual ~CRandomNumberGenerator();
    CRandomNumberGenerator(const CRandomNumberGenerator&) = delete;
    CRandomNumberGenerator& operator=(const CRandomNumberGenerator&) = delete;

    // A new engine from the low 32 bits of the current file time, so two
    // generators seeded within one clock tick draw the same sequence.
    void Seed();
    void Seed(uint32_t seed);

    void SetRange(int32_t minimum, int32_t maximum) {
        minimum_ = minimum;
        maximum_ = maximum;
    }
    int32_t GetMinimum() const { return minimum_; }
    int32_t GetMaximum() const { return maximum_; }

    // 0 without an engine; INT32_MIN when maximum - minimum, taken unsigned,
    // exceeds 0x7FFFFFFE (which also covers a maximum below the minimum).
    int32_t Next();

private:
    CRanrotGenerator* engine_ = nullptr;
    int32_t minimum_ = 1;
    int32_t maximum_ = 1000000000;
};
