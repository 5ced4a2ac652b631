/*
 * Compares the random engine with sequences worked out beforehand, then checks that the generator
 * turns its draws into whole numbers within an inclusive range. Every draw comes from a fixed
 * seed, so a failure repeats on the next run.
 */
#include "foundation/options/random_number_generator.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/time/file_time.h"

namespace {

int64_t FixedNow() {
    return 0x0123456700003039LL;
}  // low 32 bits: 12345

TEST(Ranrot, KnownSequences) {
    // Computed separately from the definition of the method.
    struct Case {
        uint32_t seed;
        double first[3];
    } cases[] = {
        {0, {0.5112233674153686, 0.9470989261753857, 0.163974889786914}},
        {12345, {0.0878685531206429, 0.16040945705026388, 0.614386206259951}},
        {0xDEADBEEF, {0.016890740022063255, 0.1345641405787319, 0.2698125680908561}},
    };
    for (const Case& c : cases) {
        CRanrotGenerator engine(c.seed);
        for (double expected : c.first) {
            EXPECT_DOUBLE_EQ(engine.Random(), expected) << c.seed;
        }
    }
}

TEST(RandomNumberGenerator, DrawsWithinTheRange) {
    CRandomNumberGenerator generator;
    EXPECT_EQ(generator.GetMinimum(), 1);
    EXPECT_EQ(generator.GetMaximum(), 1000000000);
    generator.Seed(12345);
    generator.SetRange(1, 6);
    const int32_t expected[] = {1, 1, 4, 6, 1, 6, 5, 5, 1, 6};
    for (int32_t value : expected) {
        EXPECT_EQ(generator.Next(), value);
    }
    // Seven slots let a value from 1 to 6 serve as its own index; slot 0 stays unused.
    bool seen[7] = {};
    for (int i = 0; i < 600; ++i) {
        int32_t value = generator.Next();
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 6);
        seen[value] = true;
    }
    for (int v = 1; v <= 6; ++v) {
        EXPECT_TRUE(seen[v]) << v;
    }

    generator.SetRange(-5, -5);
    EXPECT_EQ(generator.Next(), -5);
    generator.SetRange(INT32_MIN, INT32_MIN + 0x7FFFFFFE);  // the widest span allowed
    int32_t wide = generator.Next();
    EXPECT_GE(wide, INT32_MIN);
    EXPECT_LE(wide, INT32_MIN + 0x7FFFFFFE);
    // The full int32 span is one step too wide, so Next answers INT32_MIN, as it does below for a
    // maximum under the minimum.
    generator.SetRange(INT32_MIN, INT32_MAX);
    EXPECT_EQ(generator.Next(), INT32_MIN);
    generator.SetRange(10, 9);
    EXPECT_EQ(generator.Next(), INT32_MIN);
}

// a and b seed themselves from the fixed clock while they are constructed. c is made after that
// clock is removed and is seeded by hand with 12345, so its match shows that the default seed is
// the low 32 bits of the time.
TEST(RandomNumberGenerator, SameClockTickSameSequence) {
    SetFileTimeSource(&FixedNow);
    CRandomNumberGenerator a;
    CRandomNumberGenerator b;
    SetFileTimeSource(nullptr);
    CRandomNumberGenerator c;
    c.Seed(12345);
    for (int i = 0; i < 20; ++i) {
        int32_t value = a.Next();
        EXPECT_EQ(value, b.Next());
        EXPECT_EQ(value, c.Next());
    }
}

}  // namespace
