#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GraphicsDevice/TextureDataCopy.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Image/Image.h"

namespace
{
// An 8x8 RGBA32 chain of three levels (256, 64 and 16 bytes) per face, filled with 0xEE.
struct ChainFixture
{
    explicit ChainFixture(int faces = 1) : bytes(size_t(336 * faces), 0xEE)
    {
        view.data = bytes.data();
        view.dataSize = int64_t(bytes.size());
        view.format = kTexFormatRGBA32;
        view.width = view.height = 8;
        view.mipCount = 3;
        view.faceCount = faces;
    }
    // Whether bytes [from, to) hold the colour (alpha 255) and every other byte is untouched.
    bool OnlyFilled(size_t from, size_t to, uint8_t r, uint8_t g, uint8_t b) const
    {
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            const bool inside = i >= from && i < to;
            const uint8_t expected = !inside ? 0xEE : (i % 4 == 0 ? r : i % 4 == 1 ? g : i % 4 == 2 ? b : 255);
            if (bytes[i] != expected) return false;
        }
        return true;
    }
    std::vector<uint8_t> bytes;
    TextureDataView view;
};

// An RGB24 image of one colour.
void FillUniform(Image& image, uint8_t r, uint8_t g, uint8_t b)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            uint8_t* p = image.GetRowPtr(y) + x * 3;
            p[0] = r, p[1] = g, p[2] = b;
        }
}
} // namespace

TEST(TextureDataCopy, ImagesLandInTheLevelOfTheirSize)
{
    struct Case
    {
        int imageSize;
        size_t from, to;
    };
    for (const Case& test : {Case{4, 256, 320}, Case{1, 320, 336}, Case{16, 0, 256}, Case{3, 320, 336}})
    {
        SCOPED_TRACE(test.imageSize);
        ChainFixture chain;
        Image image(test.imageSize, test.imageSize, kTexFormatRGB24);
        FillUniform(image, 10, 20, 30);
        ASSERT_TRUE(CopyImageIntoMipLevel(chain.view, image));
        EXPECT_TRUE(chain.OnlyFilled(test.from, test.to, 10, 20, 30));
    }
}

TEST(TextureDataCopy, FacesLevelsAndRefusals)
{
    ChainFixture cube(2);
    Image image(2, 2, kTexFormatRGB24);
    FillUniform(image, 1, 2, 3);
    ASSERT_TRUE(CopyImageIntoTextureData(cube.view, image, false, 1, 1));
    // Unscaled, a 2x2 image fills only the top-left of the 4x4 level of the second face.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(cube.bytes[size_t(336 + 256 + (y * 4 + x) * 4)], x < 2 && y < 2 ? 1 : 0xEE) << x << "," << y;

    ChainFixture chain;
    EXPECT_FALSE(CopyImageIntoTextureData(chain.view, image, true, 3, 0)) << "no fourth level";
    EXPECT_FALSE(CopyImageIntoTextureData(chain.view, image, true, 0, 1)) << "no second face";
    chain.view.dataSize = 300;
    EXPECT_FALSE(CopyImageIntoTextureData(chain.view, image, true, 1, 0)) << "level 1 ends past the data";
    EXPECT_TRUE(chain.OnlyFilled(0, 0, 0, 0, 0));

    LogCapture log;
    ChainFixture compressed;
    compressed.view.format = kTexFormatDXT1;
    EXPECT_FALSE(CopyImageIntoMipLevel(compressed.view, image));
    EXPECT_EQ(log.Size(), 1u);
    EXPECT_TRUE(compressed.OnlyFilled(0, 0, 0, 0, 0));
}
