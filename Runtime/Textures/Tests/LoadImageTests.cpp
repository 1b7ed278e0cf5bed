#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageEncoders.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

namespace
{
struct PngFixture
{
    int width = 4, height = 3, bitDepth = 8, colorType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false, paletteAlpha = false, gamma = false;
};

void AppendBytes(png_structp png, png_bytep bytes, size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + count);
}

// Pixel (x, y) of the file (top row first) has grey level 40 * y + 10 * x in every written sample.
std::vector<uint8_t> WritePng(const PngFixture& fixture)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colorType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (fixture.colorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_color palette[2] = {{255, 0, 0}, {0, 0, 255}};
        png_set_PLTE(png, info, palette, 2);
        if (fixture.paletteAlpha)
        {
            png_byte alpha[2] = {100, 255};
            png_set_tRNS(png, info, alpha, 2, nullptr);
        }
    }
    if (fixture.gamma)
        png_set_gAMA(png, info, 1.0);
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const int sampleBytes = fixture.bitDepth == 16 ? 2 : 1;
    std::vector<uint8_t> row(size_t(fixture.width) * channels * sampleBytes + 8);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < fixture.height; ++y)
        {
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < fixture.width; ++x)
            {
                const int value = 40 * y + 10 * x;
                if (fixture.bitDepth < 8)
                {
                    // Palette index or 1-bit grey: odd columns set.
                    if (x & 1)
                        row[size_t(x * fixture.bitDepth / 8)] |= uint8_t(1 << (7 - (x * fixture.bitDepth) % 8));
                    continue;
                }
                for (int c = 0; c < channels * sampleBytes; ++c)
                    row[size_t(x * channels * sampleBytes + c)] = uint8_t(value);
            }
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> WriteJpeg(int width, int height, const std::vector<uint8_t>& rgb)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y)
    {
        JSAMPROW row = const_cast<uint8_t*>(&rgb[size_t(y) * width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    jpeg_destroy_compress(&info);
    return out;
}

const uint8_t* Pixel(Texture2D* texture, int x, int y)
{
    ImageReference level;
    EXPECT_TRUE(texture->GetWriteImageReference(0, 0, level));
    return level.GetRowPtr(y) + x * GetBytesFromTextureFormat(level.GetFormat());
}

// Decodes one DXT5 block into 16 RGBA texels, row by row.
void DecodeDXT5Block(const uint8_t* block, uint8_t texels[16][4])
{
    int alphas[8] = {block[0], block[1]};
    for (int i = 2; i < 8; ++i)
        alphas[i] = alphas[0] > alphas[1] ? ((8 - i) * alphas[0] + (i - 1) * alphas[1]) / 7
                    : i < 6                ? ((6 - i) * alphas[0] + (i - 1) * alphas[1]) / 5
                                           : (i == 6 ? 0 : 255);
    uint64_t alphaBits = 0;
    for (int i = 0; i < 6; ++i) alphaBits |= uint64_t(block[2 + i]) << (8 * i);
    const int c0 = block[8] | block[9] << 8, c1 = block[10] | block[11] << 8;
    int colors[4][3];
    for (int k = 0; k < 2; ++k)
    {
        const int c = k == 0 ? c0 : c1;
        colors[k][0] = ((c >> 11) & 31) * 255 / 31;
        colors[k][1] = ((c >> 5) & 63) * 255 / 63;
        colors[k][2] = (c & 31) * 255 / 31;
    }
    for (int ch = 0; ch < 3; ++ch)
    {
        colors[2][ch] = (2 * colors[0][ch] + colors[1][ch]) / 3;
        colors[3][ch] = (colors[0][ch] + 2 * colors[1][ch]) / 3;
    }
    const uint32_t colorBits = block[12] | block[13] << 8 | block[14] << 16 | uint32_t(block[15]) << 24;
    for (int i = 0; i < 16; ++i)
    {
        const int* color = colors[(colorBits >> (2 * i)) & 3];
        texels[i][0] = uint8_t(color[0]);
        texels[i][1] = uint8_t(color[1]);
        texels[i][2] = uint8_t(color[2]);
        texels[i][3] = uint8_t(alphas[(alphaBits >> (3 * i)) & 7]);
    }
}

// Texel (x, y) of a DXT5 level of the given size.
const uint8_t* DXT5Texel(const uint8_t* level, int width, int x, int y, uint8_t texels[16][4])
{
    DecodeDXT5Block(level + ((y / 4) * ((width + 3) / 4) + x / 4) * 16, texels);
    return texels[(y % 4) * 4 + x % 4];
}

void ExpectErrorImage(Texture2D* texture)
{
    ASSERT_EQ(texture->GetDataWidth(), 8);
    ASSERT_EQ(texture->GetDataHeight(), 8);
    ASSERT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(Pixel(texture, 0, 0)[1], 255);  // white corner
    EXPECT_EQ(Pixel(texture, 3, 0)[1], 0);    // dot of the question mark, bottom row
    EXPECT_EQ(Pixel(texture, 2, 7)[0], 255);  // top arc is red
    EXPECT_EQ(Pixel(texture, 2, 7)[1], 0);
}
} // namespace

class LoadImageTest : public TextureFixture
{
};

TEST_F(LoadImageTest, PngVariantsLoadAsArgb32WithFileTopRowLast)
{
    struct Case
    {
        const char* name;
        PngFixture fixture;
        uint8_t argbAt10Top[4]; // pixel x = 1 of the file's top row
    };
    PngFixture rgb16;
    rgb16.bitDepth = 16;
    PngFixture palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.bitDepth = 1;
    palette.paletteAlpha = true;
    PngFixture grey1;
    grey1.colorType = PNG_COLOR_TYPE_GRAY;
    grey1.bitDepth = 1;
    PngFixture rgba;
    rgba.colorType = PNG_COLOR_TYPE_RGBA;
    PngFixture gammaOne;
    gammaOne.gamma = true;
    const Case cases[] = {
        {"16-bit RGB", rgb16, {255, 10, 10, 10}},
        {"palette with tRNS", palette, {255, 0, 0, 255}},
        {"1-bit grey", grey1, {255, 255, 255, 255}},
        {"RGBA", rgba, {10, 10, 10, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D* texture = NewTexture();
        const std::vector<uint8_t> bytes = WritePng(c.fixture);
        ASSERT_TRUE(texture->LoadImage(bytes.data(), bytes.size(), 0, false));
        ASSERT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
        ASSERT_EQ(texture->GetDataWidth(), 4);
        const uint8_t* top = Pixel(texture, 1, 2);
        EXPECT_EQ(std::vector<uint8_t>(top, top + 4), std::vector<uint8_t>(c.argbAt10Top, c.argbAt10Top + 4));
    }
    // Palette entry 0 keeps its partial alpha.
    Texture2D* texture = NewTexture();
    const std::vector<uint8_t> bytes = WritePng(palette);
    ASSERT_TRUE(texture->LoadImage(bytes.data(), bytes.size(), 0, false));
    EXPECT_EQ(Pixel(texture, 0, 0)[0], 100);
    EXPECT_EQ(Pixel(texture, 0, 0)[1], 255);

    // A file gamma of 1.0 against screen gamma 2.0 raises values to the power 1/2.
    Texture2D* gammaTexture = NewTexture();
    const std::vector<uint8_t> gammaBytes = WritePng(gammaOne);
    ASSERT_TRUE(gammaTexture->LoadImage(gammaBytes.data(), gammaBytes.size(), 0, false));
    EXPECT_NEAR(Pixel(gammaTexture, 3, 0)[1], 167, 2); // file value 110
}

TEST_F(LoadImageTest, InterlacedPngMatchesItsTwin)
{
    PngFixture plain;
    plain.width = 9;
    plain.height = 6;
    PngFixture interlaced = plain;
    interlaced.interlaced = true;
    Texture2D* a = NewTexture();
    Texture2D* b = NewTexture();
    const std::vector<uint8_t> plainBytes = WritePng(plain), interlacedBytes = WritePng(interlaced);
    ASSERT_TRUE(a->LoadImage(plainBytes.data(), plainBytes.size(), 0, false));
    ASSERT_TRUE(b->LoadImage(interlacedBytes.data(), interlacedBytes.size(), 0, false));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(memcmp(Pixel(a, x, y), Pixel(b, x, y), 4), 0) << x << "," << y;
}

TEST_F(LoadImageTest, UndecodableDataGivesTheQuestionMark)
{
    const std::vector<uint8_t> png = WritePng(PngFixture());
    std::vector<uint8_t> half(png.begin(), png.begin() + png.size() / 2);
    std::vector<uint8_t> crcDamaged = png;
    crcDamaged[30] ^= 0xFF; // inside the IHDR chunk, whose CRC then fails
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    const std::vector<uint8_t> empty;
    PngFixture tooWide;
    tooWide.width = 16385; // one past the largest texture side
    tooWide.height = 1;
    const std::vector<uint8_t> wide = WritePng(tooWide);
    const std::vector<uint8_t>* inputs[] = {&empty, &gif, &half, &crcDamaged, &wide};
    // The question mark is shown, but the load reports that it failed; also with compression asked.
    GetGraphicsCaps().hasS3TCCompression = true;
    for (const std::vector<uint8_t>* input : inputs)
        for (int compress : {0, 2})
        {
            Texture2D* texture = NewTexture();
            EXPECT_FALSE(texture->LoadImage(input->data(), input->size(), compress, false));
            ExpectErrorImage(texture);
        }
    Texture2D* texture = NewTexture();
    EXPECT_FALSE(texture->LoadImage(nullptr, 0, 0, false));
    ExpectErrorImage(texture);
}

TEST_F(LoadImageTest, SameSizeLoadReusesTheTexture)
{
    Texture2D* texture = NewTexture();
    const std::vector<uint8_t> bytes = WritePng(PngFixture());
    ASSERT_TRUE(texture->LoadImage(bytes.data(), bytes.size(), 0, false));
    const SharedTextureData* data = texture->GetTextureData();
    ASSERT_TRUE(texture->LoadImage(bytes.data(), bytes.size(), 0, false));
    EXPECT_EQ(texture->GetTextureData(), data);
    ASSERT_TRUE(texture->LoadImage(bytes.data(), bytes.size(), 0, true));
    EXPECT_FALSE(texture->IsReadable());
    EXPECT_TRUE(texture->IsReloadProhibited());
}

TEST_F(LoadImageTest, JpegLoadsAsRgb24)
{
    std::vector<uint8_t> rgb(16 * 8 * 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[size_t((y * 16 + x) * 3 + c)] = y < 4 ? 20 : 220; // file top half dark
    const std::vector<uint8_t> jpeg = WriteJpeg(16, 8, rgb);
    Texture2D* texture = NewTexture();
    ASSERT_TRUE(texture->LoadImage(jpeg.data(), jpeg.size(), 2, false));
    ASSERT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    ASSERT_EQ(texture->GetDataWidth(), 16);
    EXPECT_NEAR(Pixel(texture, 3, 7)[0], 20, 6);
    EXPECT_NEAR(Pixel(texture, 3, 0)[0], 220, 6);
}

TEST_F(LoadImageTest, EncodersKeepRowOrderThroughALoad)
{
    // Bottom half (memory rows 0 to 7) red, the rest green; halves keep JPEG blocks apart.
    uint8_t pixels[3 * 16 * 16];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            uint8_t* p = pixels + (y * 16 + x) * 3;
            p[0] = y < 8 ? 255 : 0;
            p[1] = y < 8 ? 0 : 255;
            p[2] = 0;
        }
    const ImageReference image(16, 16, 48, kTexFormatRGB24, pixels);
    std::vector<uint8_t> png, jpg;
    ASSERT_TRUE(EncodeImageToPNG(image, png));
    ASSERT_TRUE(EncodeImageToJPG(image, jpg, 95));
    for (const std::vector<uint8_t>* bytes : {&png, &jpg})
    {
        Texture2D* texture = NewTexture();
        ASSERT_TRUE(texture->LoadImage(bytes->data(), bytes->size(), 0, false));
        ASSERT_EQ(texture->GetDataWidth(), 16);
        const int red = texture->GetTextureFormat() == kTexFormatARGB32 ? 1 : 0;
        EXPECT_GT(Pixel(texture, 1, 0)[red], 200);
        EXPECT_LT(Pixel(texture, 1, 15)[red], 60);
    }

    // Alpha8 encodes as RGBA with white colour and the alpha values.
    uint8_t alpha[4] = {0, 50, 100, 150};
    std::vector<uint8_t> alphaPng;
    ASSERT_TRUE(EncodeImageToPNG(ImageReference(2, 2, 2, kTexFormatAlpha8, alpha), alphaPng));
    Texture2D* texture = NewTexture();
    ASSERT_TRUE(texture->LoadImage(alphaPng.data(), alphaPng.size(), 0, false));
    EXPECT_EQ(Pixel(texture, 1, 1)[0], 150);
    EXPECT_EQ(Pixel(texture, 1, 1)[1], 255);
}

// With compression asked for on a device that samples DXT, the decoded pixels become DXT5 blocks of
// the decoded size (partial blocks at the edges) and every mip level is compressed from the decoded
// chain; the blocks decode back to the image within what DXT keeps.
TEST_F(LoadImageTest, CompressedLoadMakesDXT5OfTheDecodedSize)
{
    PngFixture rgba;
    rgba.colorType = PNG_COLOR_TYPE_RGBA;
    rgba.width = 6;
    rgba.height = 5;
    const std::vector<uint8_t> bytes = WritePng(rgba);
    struct Case
    {
        const char* name;
        bool deviceHasDXT;
        int compress;
        int format;
    };
    const Case cases[] = {
        {"asked, device samples DXT", true, 2, kTexFormatDXT5},
        {"not asked", true, 0, kTexFormatARGB32},
        {"device without DXT", false, 2, kTexFormatARGB32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetGraphicsCaps().hasS3TCCompression = c.deviceHasDXT;
        Texture2D* texture = NewTexture();
        ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatDXT5, kTextureCreateMipChain, 1, -1, nullptr));
        ASSERT_TRUE(texture->LoadImage(bytes.data(), bytes.size(), c.compress, false));
        ASSERT_EQ(texture->GetTextureFormat(), c.format);
        ASSERT_EQ(texture->GetDataWidth(), 6);
        ASSERT_EQ(texture->GetDataHeight(), 5);
        if (c.format != kTexFormatDXT5) continue;
        ASSERT_TRUE(texture->HasMipMap());
        const uint8_t* level0 = texture->GetTextureData()->GetImageData(0);
        uint8_t texels[16][4];
        // A block spans up to 150 grey levels here: four colours keep within a sixth of that (plus
        // the 5- and 6-bit end points), eight alphas within a fourteenth.
        int worstColor = 0, worstAlpha = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
            {
                // The file's row 4 - y holds grey 40 * (4 - y) + 10 * x in every sample.
                const int expected = 40 * (4 - y) + 10 * x;
                const uint8_t* texel = DXT5Texel(level0, 6, x, y, texels);
                for (int ch = 0; ch < 3; ++ch) worstColor = std::max(worstColor, std::abs(texel[ch] - expected));
                worstAlpha = std::max(worstAlpha, std::abs(texel[3] - expected));
            }
        EXPECT_LE(worstColor, 30);
        EXPECT_LE(worstAlpha, 12);
        // The 1x1 level is the mean of the 2x2 level before it, itself of the decoded image.
        const uint8_t* last = level0 + ComputeMipChainSize(6, 5, kTexFormatDXT5, 2);
        EXPECT_NEAR(DXT5Texel(last, 1, 0, 0, texels)[3], 105, 16);
    }
}
