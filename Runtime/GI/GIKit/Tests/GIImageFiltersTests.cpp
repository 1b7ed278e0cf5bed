// The albedo and emission images' dilation, halving and byte order on small fixtures; expected
// texels are worked out here from the weights the filters are described by.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Runtime/GI/GIKit/GIEcmImage.h"
#include "Runtime/GI/GIKit/GIImageFilters.h"

namespace
{
using RGBA = std::array<uint8_t, 4>;

uint32_t Pack(const RGBA& c)
{
    uint32_t texel;
    std::memcpy(&texel, c.data(), 4);
    return texel;
}

RGBA Unpack(uint32_t texel)
{
    RGBA c;
    std::memcpy(c.data(), &texel, 4);
    return c;
}

// The dilated texel of the neighbours given: alpha-weighted colour mean, mean weight as alpha.
RGBA Expected(const std::vector<RGBA>& neighbours)
{
    double weights = 0, sums[3] = {0, 0, 0};
    for (const RGBA& n : neighbours)
    {
        const double w = n[3] / 255.0;
        for (int c = 0; c < 3; ++c)
            sums[c] += w * (n[c] / 255.0);
        weights += w;
    }
    RGBA out;
    for (int c = 0; c < 3; ++c)
        out[c] = uint8_t(sums[c] / weights * 255.0);
    out[3] = uint8_t(weights / double(neighbours.size()) * 255.0);
    return out;
}
} // namespace

// A 4 x 4 image whose only filled texels are (1, 1) and (2, 1) (and (3, 3) for the edge case).
TEST(GIDilation, CornersEdgesAndInteriorTakeTheirFilledNeighbours)
{
    const RGBA p = {200, 100, 0, 255}, q = {0, 50, 250, 51}, r = {90, 90, 90, 102}, blank = {0, 0, 0, 0};
    std::vector<uint32_t> image(16, Pack(blank));
    image[1 * 4 + 1] = Pack(p);
    image[1 * 4 + 2] = Pack(q);
    image[3 * 4 + 3] = Pack(r);
    const uint32_t unwritten = Pack({7, 7, 7, 7});
    std::vector<uint32_t> destination(16, unwritten);
    uint32_t* source = image.data();
    uint32_t* target = destination.data();
    DilateImage(source, target, 4, 4, 4, nullptr);
    EXPECT_EQ(source, destination.data()) << "swapped";
    struct Case
    {
        int x, y;
        std::vector<RGBA> neighbours;
    };
    const Case cases[] = {
        {0, 0, {p}},       // corner: its 2 x 2 block
        {3, 0, {q}},       // corner
        {1, 0, {p, q}},    // top edge: 3 x 2
        {0, 2, {p}},       // left edge: 2 x 3
        {2, 2, {p, q, r}}, // interior 3 x 3
        {3, 2, {q, r}},    // right edge
        {1, 1, {p}},       // filled: copied
    };
    for (const Case& c : cases)
        EXPECT_EQ(Unpack(source[c.y * 4 + c.x]), c.x == 1 && c.y == 1 ? p : Expected(c.neighbours))
            << c.x << ", " << c.y;
    EXPECT_EQ(source[3 * 4 + 0], unwritten) << "no filled neighbour: left as it was";
}

TEST(GIDilation, AMaskKeepsNeighboursOfAnotherValueOut)
{
    const RGBA p = {200, 100, 0, 255}, q = {0, 50, 250, 153};
    std::vector<uint32_t> image(16, 0), destination(16, 0);
    image[1 * 4 + 1] = Pack(p);
    image[1 * 4 + 2] = Pack(q);
    // Columns 0 to 1 value 1, columns 2 to 3 value 2.
    std::vector<uint32_t> values(16);
    for (int t = 0; t < 16; ++t)
        values[size_t(t)] = t % 4 < 2 ? 1u : 2u;
    GIEcmImage mask;
    mask.width = mask.height = 4;
    mask.values = values.data();
    uint32_t* source = image.data();
    uint32_t* target = destination.data();
    DilateImage(source, target, 4, 4, 4, &mask);
    EXPECT_EQ(Unpack(source[0 * 4 + 1]), Expected({p})) << "q is of the other value";
    EXPECT_EQ(Unpack(source[0 * 4 + 2]), Expected({q}));
    EXPECT_EQ(Unpack(source[2 * 4 + 2]), Expected({q}));

    // A mask of half the image's size covers each 2 x 2 block of it; it is never read past its end.
    const uint32_t halfValues[4] = {1, 2, 1, 2};
    GIEcmImage half;
    half.width = half.height = 2;
    half.values = const_cast<uint32_t*>(halfValues);
    std::vector<uint32_t> again(image), other(16, 0);
    source = again.data();
    target = other.data();
    DilateImage(source, target, 4, 4, 4, &half);
    EXPECT_EQ(Unpack(source[0 * 4 + 1]), Expected({p}));
    EXPECT_EQ(Unpack(source[0 * 4 + 2]), Expected({q}));
}

TEST(GIDownsample, BlocksAverageAndOddSizesLoseTheirLastRowAndColumn)
{
    // 5 x 3: blocks at (0, 0) and (2, 0); column 4 and row 2 are dropped.
    std::vector<uint32_t> pixels(15);
    for (int t = 0; t < 15; ++t)
        pixels[size_t(t)] = Pack({uint8_t(10 * t), uint8_t(255 - t), uint8_t(t), uint8_t(3 * t + 1)});
    const std::vector<uint32_t> original = pixels;
    DownsampleImage2x(pixels.data(), 5, 3, 5);
    for (int x = 0; x < 2; ++x)
    {
        const int corners[4] = {2 * x, 2 * x + 1, 5 + 2 * x, 5 + 2 * x + 1};
        RGBA expected;
        for (int c = 0; c < 4; ++c)
        {
            int sum = 0;
            for (int k : corners)
                sum += Unpack(original[size_t(k)])[size_t(c)];
            expected[size_t(c)] = uint8_t(sum / 4);
        }
        EXPECT_EQ(Unpack(pixels[size_t(x)]), expected) << x;
    }
}

TEST(GIDownsample, DilateAndDownsampleGivesTheHalvedDilatedImage)
{
    const RGBA p = {40, 80, 120, 255};
    std::vector<uint32_t> image(16, 0);
    image[1 * 4 + 1] = Pack(p);
    std::vector<uint8_t> output(4 * 4, 0xEE);
    DilateAndDownsample(image.data(), 4, 4, 1, 1, output.data(), nullptr);
    // After one pass texels (0..2, 0..2) hold p's value; the rest stays 0 (never written, zeroed
    // scratch). Blocks, row after row: (0..1, 0..1), (2..3, 0..1), (0..1, 2..3), (2..3, 2..3).
    const RGBA full = Expected({p}), none = {0, 0, 0, 0};
    const auto mean = [](const std::vector<RGBA>& block) {
        RGBA out;
        for (int c = 0; c < 4; ++c)
        {
            int sum = 0;
            for (const RGBA& b : block)
                sum += b[size_t(c)];
            out[size_t(c)] = uint8_t(sum / 4);
        }
        return out;
    };
    const RGBA expected[4] = {mean({p, full, full, full}), mean({full, none, full, none}),
                              mean({full, full, none, none}), mean({full, none, none, none})};
    for (int t = 0; t < 4; ++t)
    {
        RGBA got;
        std::memcpy(got.data(), output.data() + 4 * t, 4);
        EXPECT_EQ(got, expected[t]) << t;
    }
}

TEST(GIReadBackOrder, ARGBBecomesRGBA)
{
    uint8_t texels[8] = {1, 2, 3, 4, 10, 20, 30, 40};
    ReorderARGBToRGBA(texels, 2);
    const uint8_t expected[8] = {2, 3, 4, 1, 20, 30, 40, 10};
    EXPECT_EQ(std::memcmp(texels, expected, 8), 0);
}
