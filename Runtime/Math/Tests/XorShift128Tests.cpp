#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "Runtime/Math/XorShift128.h"

namespace
{
// The published xorshift128 step, on a state given here word by word.
struct ReferenceXorShift
{
    uint32_t x, y, z, w;

    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = (w ^ (w >> 19)) ^ (t ^ (t >> 8));
        return w;
    }
};

ReferenceXorShift ReferenceFromSeed(uint32_t s)
{
    const uint32_t y = 1812433253u * s + 1u;
    const uint32_t z = 1812433253u * y + 1u;
    return {s, y, z, 1812433253u * z + 1u};
}
} // namespace

TEST(XorShift128, FollowsThePublishedStepFromItsSeeds)
{
    // Seed 0's state, as the seeding rule gives it.
    const ReferenceXorShift zero = ReferenceFromSeed(0);
    EXPECT_EQ(zero.y, 1u);
    EXPECT_EQ(zero.z, 0x6C078966u);
    EXPECT_EQ(zero.w, 0x714ACB3Fu);

    for (const uint32_t seed : {0u, 0x12345678u})
    {
        ReferenceXorShift reference = ReferenceFromSeed(seed);
        XorShift128 generator(seed);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(generator.NextUInt(), reference.Next()) << "seed " << seed << " output " << i;

        // Reseeding starts the same sequence again.
        generator.Seed(seed);
        reference = ReferenceFromSeed(seed);
        EXPECT_EQ(generator.NextUInt(), reference.Next());
    }
}

TEST(XorShift128, FloatsAndBytesComeFromOneOutput)
{
    const float scale = std::bit_cast<float>(0x34000001u);
    ReferenceXorShift reference = ReferenceFromSeed(99);
    XorShift128 floats(99), bytes(99);
    for (int i = 0; i < 1000; ++i)
    {
        const uint32_t u = reference.Next();
        const float f = floats.NextFloat();
        EXPECT_EQ(f, float(u & 0x7FFFFFu) * scale);
        EXPECT_TRUE(f >= 0.0f && f <= 1.0f) << f;
        EXPECT_EQ(bytes.NextByte(), (u >> 15) & 0xFFu);
    }

    // The largest 23-bit value reaches 1 exactly: both ends of [0, 1] are possible.
    EXPECT_EQ(float(0x7FFFFFu) * scale, 1.0f);
}
