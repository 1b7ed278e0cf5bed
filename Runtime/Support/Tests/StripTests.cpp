#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Support/TriangleStrips.h"

namespace
{
struct StripCase
{
    std::vector<uint16_t> strip;
    std::vector<uint32_t> triangles;
};

const StripCase kStripCases[] = {
    {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
    // Positions 0 and 1 are degenerate; position 2 is even, so (1, 2, 3) keeps its order.
    {{0, 1, 1, 2, 3}, {1, 2, 3}},
    // A degenerate position 0 still counts for the parity: position 1 is swapped.
    {{5, 5, 6, 7, 8}, {6, 5, 7, 6, 7, 8}},
    {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}},
    {{0, 1, 0, 2}, {0, 1, 2}},
    {{3, 3, 3, 3}, {}},
    {{4, 9}, {}},
    {{7}, {}},
    {{}, {}},
};
} // namespace

TEST(TriangleStrips, TableOfStrips)
{
    for (const StripCase& c : kStripCases)
    {
        const int count = int(c.strip.size());
        const int triangles = CountTrianglesInStrip(c.strip.data(), count);
        ASSERT_EQ(size_t(triangles) * 3, c.triangles.size()) << "strip of " << count;

        // One guard element after the expected output catches writes past the sized buffer.
        const uint16_t kGuard = 0xBEEF;
        std::vector<uint16_t> out16(c.triangles.size() + 1, kGuard);
        StripToTriangleList(c.strip.data(), count, out16.data());
        std::vector<uint32_t> out32(c.triangles.size() + 1, kGuard);
        StripToTriangleListUInt32(c.strip.data(), count, out32.data());
        for (size_t i = 0; i < c.triangles.size(); ++i)
        {
            EXPECT_EQ(out16[i], c.triangles[i]) << "strip of " << count << " index " << i;
            EXPECT_EQ(out32[i], c.triangles[i]) << "strip of " << count << " index " << i;
        }
        EXPECT_EQ(out16.back(), kGuard);
        EXPECT_EQ(out32.back(), kGuard);
    }
}

TEST(TriangleStrips, AppendKeepsWhatTheVectorHolds)
{
    dynamic_array<uint32_t> triangles{10, 11, 12, 13, 14, 15};
    const uint16_t strip[] = {0, 1, 2, 3};
    AppendStripAsTriangles(strip, 4, triangles);
    const std::vector<uint32_t> expected = {10, 11, 12, 13, 14, 15, 0, 1, 2, 2, 1, 3};
    EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.end()), expected);

    AppendStripAsTriangles(strip, 2, triangles);
    EXPECT_EQ(triangles.size(), expected.size());
}
