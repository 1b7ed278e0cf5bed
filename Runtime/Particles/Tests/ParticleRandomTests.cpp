#include <gtest/gtest.h>

#include <cstdlib>

#include "Runtime/Particles/ParticleRandom.h"

TEST(NextAutoRandomSeed, StartsAfter0x1337AndCountsUp)
{
    // A fresh process, so that no earlier test has drawn from the counter.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(NextAutoRandomSeed() == 0x1338u ? 7 : 1), testing::ExitedWithCode(7), "");

    const uint32_t first = NextAutoRandomSeed();
    EXPECT_EQ(NextAutoRandomSeed(), first + 1u);
    EXPECT_EQ(NextAutoRandomSeed(), first + 2u);
}
