#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Metal/TextureEntryPool.h"
#include "Runtime/GraphicsDevice/Metal/TexturesMetal.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalDrawTestSupport.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/CompressedTextureFallback.h"

namespace
{
std::vector<uint8_t> Pattern(size_t size, int seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 37 + size_t(seed) * 11 + 5);
    return bytes;
}

// A level of a texture as getBytes gives it, rows packed (whole levels with pitch 0 for PVRTC).
std::vector<uint8_t> ReadLevel(const mtl::MTLTexture& texture, int level = 0, int slice = 0)
{
    const uint32_t w = texture.levelWidth(level), h = texture.levelHeight(level);
    const bool pvrtc = texture.pixelFormat() >= 160 && texture.pixelFormat() <= 167;
    const size_t row = pvrtc ? 0 : mtl::MTLRowBytes(texture.pixelFormat(), w);
    std::vector<uint8_t> bytes(mtl::MTLImageBytes(texture.pixelFormat(), w, h));
    texture.getBytes(bytes.data(), row, pvrtc ? 0 : bytes.size(), mtl::MTLRegionMake2D(0, 0, w, h), level, slice);
    return bytes;
}

class GfxDeviceMetalTextureTest : public MetalDrawFixture
{
protected:
    mtl::MTLTexture* TextureOf(int32_t id) { return static_cast<mtl::MTLTexture*>(m_Device->GetNativeTexturePointer(id)); }
    // A new ID with a 2D texture uploaded from the bytes.
    int32_t Upload(const std::vector<uint8_t>& bytes, int width, int height, int format, int mips = 1, int colorSpace = 0)
    {
        const int32_t id = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(id, 2, bytes.data(), bytes.size(), width, height, format, mips, 0, 0, colorSpace);
        return id;
    }
};

// Each uncompressed format as a 2x2 image, read back from the kit: the bytes converted to the upload
// format the table gives (the conversions spelled out here), in its Metal pixel format.
TEST_F(GfxDeviceMetalTextureTest, EachUncompressedFormatIsReadBackAsItsUploadFormat)
{
    auto same = [](const std::vector<uint8_t>& s) { return s; };
    auto rgbToRgba = [](const std::vector<uint8_t>& s) {
        std::vector<uint8_t> d;
        for (size_t p = 0; p < 4; ++p) d.insert(d.end(), {s[p * 3], s[p * 3 + 1], s[p * 3 + 2], 255});
        return d;
    };
    auto bgrToRgba = [](const std::vector<uint8_t>& s) {
        std::vector<uint8_t> d;
        for (size_t p = 0; p < 4; ++p) d.insert(d.end(), {s[p * 3 + 2], s[p * 3 + 1], s[p * 3], 255});
        return d;
    };
    auto argbToRgba = [](const std::vector<uint8_t>& s) {
        std::vector<uint8_t> d;
        for (size_t p = 0; p < 4; ++p) d.insert(d.end(), {s[p * 4 + 1], s[p * 4 + 2], s[p * 4 + 3], s[p * 4]});
        return d;
    };
    // A 16-bit word A R G B (high nibble first) becomes R G B A.
    auto argb4444ToRgba4444 = [](const std::vector<uint8_t>& s) {
        std::vector<uint8_t> d(s.size());
        for (size_t p = 0; p < 4; ++p)
        {
            const uint16_t w = uint16_t(s[p * 2] | s[p * 2 + 1] << 8);
            const uint16_t r = uint16_t((w << 4) | (w >> 12));
            d[p * 2] = uint8_t(r & 0xFF);
            d[p * 2 + 1] = uint8_t(r >> 8);
        }
        return d;
    };
    struct Case
    {
        int format;
        size_t bytesPerPixel;
        int colorSpace;
        uint32_t pixelFormat;
        std::vector<uint8_t> (*expected)(const std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {1, 1, 0, 1, same},          {2, 2, 0, 42, argb4444ToRgba4444}, {3, 3, 0, 70, rgbToRgba},
        {3, 3, 1, 71, rgbToRgba},    {4, 4, 0, 70, same},               {4, 4, 1, 71, same},
        {5, 4, 0, 70, argbToRgba},   {6, 16, 0, 125, same},             {7, 2, 0, 40, same},
        {8, 3, 0, 70, bgrToRgba},    {9, 2, 0, 20, same},               {13, 2, 0, 42, same},
        {14, 4, 0, 80, same},        {14, 4, 1, 81, same},              {15, 2, 0, 25, same},
        {16, 4, 0, 65, same},        {17, 8, 0, 115, same},             {18, 4, 0, 55, same},
        {19, 8, 0, 105, same},       {20, 16, 0, 125, same},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("format " + std::to_string(c.format) + " colour space " + std::to_string(c.colorSpace));
        const std::vector<uint8_t> source = Pattern(4 * c.bytesPerPixel, c.format);
        const int32_t id = Upload(source, 2, 2, c.format, 1, c.colorSpace);
        mtl::MTLTexture* texture = TextureOf(id);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->pixelFormat(), c.pixelFormat);
        EXPECT_EQ(texture->textureType(), mtl::MTLTextureType2D);
        EXPECT_EQ(ReadLevel(*texture), c.expected(source));
        m_Device->DeleteTexture(id);
        EXPECT_EQ(m_Device->GetNativeTexturePointer(id), nullptr);
    }
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
}

// One block (a whole smallest level for PVRTC) of each compressed format the device can sample is
// uploaded as it is.
TEST_F(GfxDeviceMetalTextureTest, EachSupportedCompressedFormatKeepsItsBlocks)
{
    struct Case
    {
        int format;
        int size;
        size_t bytes;
        int colorSpace;
        uint32_t pixelFormat;
    };
    const Case cases[] = {
        {30, 16, 64, 0, 160},   {30, 16, 64, 1, 161}, {31, 16, 64, 0, 164},  {32, 8, 32, 0, 162},
        {33, 8, 32, 1, 167},    {41, 4, 8, 0, 170},   {42, 4, 8, 0, 172},    {43, 4, 16, 0, 174},
        {44, 4, 16, 0, 176},    {45, 4, 8, 0, 180},   {45, 4, 8, 1, 181},    {46, 4, 8, 0, 182},
        {47, 4, 16, 1, 179},    {48, 4, 16, 0, 204},  {49, 5, 16, 1, 188},   {50, 6, 16, 0, 208},
        {51, 8, 16, 0, 212},    {52, 10, 16, 0, 216}, {53, 12, 16, 1, 200},  {54, 4, 16, 0, 204},
        {59, 12, 16, 0, 218},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("format " + std::to_string(c.format));
        GetGraphicsCaps().supportsTextureFormat[c.format] = true;
        const std::vector<uint8_t> source = Pattern(c.bytes, c.format);
        const int32_t id = Upload(source, c.size, c.size, c.format, 1, c.colorSpace);
        mtl::MTLTexture* texture = TextureOf(id);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->pixelFormat(), c.pixelFormat);
        EXPECT_EQ(ReadLevel(*texture), source);
        m_Device->DeleteTexture(id);
    }
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
}

TEST_F(GfxDeviceMetalTextureTest, CompressedDataTheCapsRefuseIsDecodedOrNotUploaded)
{
    // An ETC2 block the device cannot sample: the warning, then RGBA8 pixels as the decoder gives them
    // (linear even when sRGB is asked).
    // An 8x8 level of four blocks and its 4x4 level of one, each decoded on its own.
    GetGraphicsCaps().supportsTextureFormat[kTexFormatETC2_RGB] = false;
    const std::vector<uint8_t> blocks = Pattern(40, 3);
    std::vector<uint8_t> decoded0(8 * 8 * 4), decoded1(4 * 4 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 8, 8, blocks.data(), 32, 8, 8, decoded0.data()));
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 4, 4, blocks.data() + 32, 8, 4, 4, decoded1.data()));
    {
        ConsoleCapture console;
        const int32_t id = Upload(blocks, 8, 8, kTexFormatETC2_RGB, 2, 1);
        EXPECT_NE(console.Get().find("WARNING: ETC2 texture format is not supported, decompressing texture"),
                  std::string::npos);
        mtl::MTLTexture* texture = TextureOf(id);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->pixelFormat(), 70u);
        ASSERT_EQ(texture->mipmapLevelCount(), 2);
        EXPECT_EQ(ReadLevel(*texture, 0), decoded0);
        EXPECT_EQ(ReadLevel(*texture, 1), decoded1);
    }
    // EAC data no decoder reads: nothing is made, the failure logged.
    GetGraphicsCaps().supportsTextureFormat[kTexFormatEAC_R] = false;
    LogCapture log;
    const int32_t eac = Upload(Pattern(8, 1), 4, 4, kTexFormatEAC_R);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(eac), nullptr);
    EXPECT_EQ(log.CountContaining("no decoder reads texture format 41"), 1);
}

TEST_F(GfxDeviceMetalTextureTest, BadUploadsMakeNothingAndAreLogged)
{
    const size_t madeBefore = m_Shell.device->texturesMade();
    struct Case
    {
        const char* what;
        int format;
        int width, height, mips;
        size_t bytes;
        const char* logged;
    };
    // 4x4 RGBA32 with two levels needs 64 + 16 bytes.
    const Case cases[] = {
        {"a format outside the tables", 23, 4, 4, 1, 256, "has no Metal pixel format"},
        {"a DXT format, which no decoder reads", kTexFormatDXT1, 4, 4, 1, 8, "no decoder reads texture format 10"},
        {"data shorter than the levels", kTexFormatRGBA32, 4, 4, 2, 79, "its 2 levels need 80"},
        {"no width", kTexFormatRGBA32, -1, 4, 1, 64, "without data, size"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const int32_t id = Upload(Pattern(c.bytes, 0), c.width, c.height, c.format, c.mips);
        EXPECT_EQ(m_Device->GetNativeTexturePointer(id), nullptr);
        EXPECT_EQ(log.CountContaining(c.logged), 1);
    }
    EXPECT_EQ(m_Shell.device->texturesMade(), madeBefore);
    // A short re-upload leaves the texture as it was.
    const std::vector<uint8_t> first = Pattern(64, 1);
    const int32_t id = Upload(first, 4, 4, kTexFormatRGBA32);
    LogCapture log;
    m_Device->UploadTexture2D(id, 2, first.data(), 63, 4, 4, kTexFormatRGBA32, 1, 0, 0, 0);
    ASSERT_NE(TextureOf(id), nullptr);
    EXPECT_EQ(ReadLevel(*TextureOf(id)), first);
    EXPECT_EQ(log.CountContaining("nothing is uploaded"), 1);
    // An upload 0 wide is no upload.
    m_Device->UploadTexture2D(id, 2, first.data(), first.size(), 0, 4, kTexFormatRGBA32, 1, 0, 0, 0);
    EXPECT_EQ(ReadLevel(*TextureOf(id)), first);
}

TEST_F(GfxDeviceMetalTextureTest, LevelsMipChainsCubeFacesAndVolumes)
{
    // PVRTC 4 bpp: 128 wide with 8 levels stops at 8x8 (5 levels); as a cube at 16x16 (4 levels).
    GetGraphicsCaps().supportsTextureFormat[kTexFormatPVRTC_RGB4] = true;
    std::vector<uint8_t> chain;
    for (int size = 128; size >= 1; size >>= 1) chain.resize(chain.size() + size_t(std::max(size, 8) * std::max(size, 8) / 2));
    const int32_t pvrtc = Upload(Pattern(chain.size(), 2), 128, 128, kTexFormatPVRTC_RGB4, 8);
    ASSERT_NE(TextureOf(pvrtc), nullptr);
    EXPECT_EQ(TextureOf(pvrtc)->mipmapLevelCount(), 5);
    const int32_t pvrtcCube = m_Device->CreateTextureID();
    const std::vector<uint8_t> cubeChain = Pattern(chain.size() * 6, 4);
    m_Device->UploadTextureCube(pvrtcCube, cubeChain.data(), cubeChain.size(), 128, kTexFormatPVRTC_RGB4, 8, 0, 0);
    ASSERT_NE(TextureOf(pvrtcCube), nullptr);
    EXPECT_EQ(TextureOf(pvrtcCube)->textureType(), mtl::MTLTextureTypeCube);
    EXPECT_EQ(TextureOf(pvrtcCube)->mipmapLevelCount(), 4);

    // An RGB24 chain of 4x4, 2x2, 1x1: each level converted on its own.
    const std::vector<uint8_t> rgb = Pattern(48 + 12 + 3, 7);
    const int32_t mipped = Upload(rgb, 4, 4, kTexFormatRGB24, 3);
    ASSERT_NE(TextureOf(mipped), nullptr);
    ASSERT_EQ(TextureOf(mipped)->mipmapLevelCount(), 3);
    const std::vector<uint8_t> level2 = ReadLevel(*TextureOf(mipped), 2);
    EXPECT_EQ(level2, (std::vector<uint8_t>{rgb[60], rgb[61], rgb[62], 255}));
    const std::vector<uint8_t> level1 = ReadLevel(*TextureOf(mipped), 1);
    EXPECT_EQ(std::vector<uint8_t>(level1.begin(), level1.begin() + 4), (std::vector<uint8_t>{rgb[48], rgb[49], rgb[50], 255}));

    // A cube of 2x2 BGRA faces, one level each: face i is the i-th 16 bytes.
    const std::vector<uint8_t> faces = Pattern(6 * 16, 9);
    const int32_t cube = m_Device->CreateTextureID();
    m_Device->UploadTextureCube(cube, faces.data(), faces.size(), 2, kTexFormatBGRA32, 1, 0, 0);
    ASSERT_NE(TextureOf(cube), nullptr);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(ReadLevel(*TextureOf(cube), 0, face),
                  std::vector<uint8_t>(faces.begin() + face * 16, faces.begin() + face * 16 + 16))
            << "face " << face;

    // A 2x2x2 volume of Alpha8 with its 1x1x1 level: two planes, then one.
    const std::vector<uint8_t> volume = Pattern(9, 5);
    const int32_t volumeID = m_Device->CreateTextureID();
    m_Device->UploadTexture3D(volumeID, volume.data(), volume.size(), 2, 2, 2, kTexFormatAlpha8, 2, 0);
    mtl::MTLTexture* texture3D = TextureOf(volumeID);
    ASSERT_NE(texture3D, nullptr);
    EXPECT_EQ(texture3D->textureType(), mtl::MTLTextureType3D);
    EXPECT_EQ(*texture3D->image(0, 0), std::vector<uint8_t>(volume.begin(), volume.begin() + 8));
    EXPECT_EQ(*texture3D->image(1, 0), std::vector<uint8_t>(volume.begin() + 8, volume.end()));
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
}

TEST_F(GfxDeviceMetalTextureTest, SubUploadsWriteTheirLevelAndRefuseWhatDoesNotFit)
{
    // 4x4 RGBA32 with its 2x2 and 1x1 levels, all zero.
    const int32_t id = Upload(std::vector<uint8_t>(84, 0), 4, 4, kTexFormatRGBA32, 3);
    mtl::MTLTexture* texture = TextureOf(id);
    ASSERT_NE(texture, nullptr);
    const std::vector<uint8_t> pixel = {1, 2, 3, 4};
    m_Device->UploadTextureSubData2D(id, pixel.data(), pixel.size(), 1, 1, 0, 1, 1, kTexFormatRGBA32, 0);
    std::vector<uint8_t> level1(16, 0);
    std::copy(pixel.begin(), pixel.end(), level1.begin() + 4);
    EXPECT_EQ(ReadLevel(*texture, 1), level1) << "level 1 at (1, 0)";
    EXPECT_EQ(ReadLevel(*texture, 0), std::vector<uint8_t>(64, 0));
    // RGB24 data is converted as uploads are.
    const std::vector<uint8_t> rgb = {9, 8, 7, 6, 5, 4};
    m_Device->UploadTextureSubData2D(id, rgb.data(), rgb.size(), 0, 2, 3, 2, 1, kTexFormatRGB24, 0);
    EXPECT_EQ(ReadLevel(*texture, 0)[size_t(3 * 16 + 8)], 9);
    EXPECT_EQ(ReadLevel(*texture, 0)[size_t(3 * 16 + 15)], 255);

    struct Case
    {
        const char* what;
        int level, x, y, width, height;
        size_t bytes;
        int format;
        const char* logged;
    };
    const Case refused[] = {
        {"a level the texture lacks", 3, 0, 0, 1, 1, 4, kTexFormatRGBA32, "lies outside the texture"},
        {"a region past level 1", 1, 1, 1, 2, 1, 8, kTexFormatRGBA32, "lies outside the texture"},
        {"a negative origin", 0, -1, 0, 1, 1, 4, kTexFormatRGBA32, "lies outside the texture"},
        {"data shorter than the region", 0, 0, 0, 2, 2, 15, kTexFormatRGBA32, "needs 16 bytes"},
        {"another pixel format", 0, 0, 0, 1, 1, 4, kTexFormatBGRA32, "not the texture's pixel format"},
    };
    const std::vector<uint8_t> before0 = ReadLevel(*texture, 0), before1 = ReadLevel(*texture, 1);
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const std::vector<uint8_t> data(c.bytes, 0xEE);
        m_Device->UploadTextureSubData2D(id, data.data(), data.size(), c.level, c.x, c.y, c.width, c.height, c.format, 0);
        EXPECT_EQ(log.CountContaining(c.logged), 1);
    }
    EXPECT_EQ(ReadLevel(*texture, 0), before0);
    EXPECT_EQ(ReadLevel(*texture, 1), before1);
    // An ID without a texture: nothing, quietly.
    LogCapture log;
    m_Device->UploadTextureSubData2D(id + 100, pixel.data(), pixel.size(), 0, 0, 0, 1, 1, kTexFormatRGBA32, 0);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
}

TEST_F(GfxDeviceMetalTextureTest, SamplerStatesFollowTheTextureParams)
{
    struct Case
    {
        int filter, wrap, aniso;
        mtl::MTLSamplerMinMagFilter minMag;
        mtl::MTLSamplerMipFilter mip;
        mtl::MTLSamplerAddressMode address;
        uint32_t maxAnisotropy;
        const char* label;
    };
    const Case cases[] = {
        {0, 0, 0, mtl::MTLSamplerMinMagFilterNearest, mtl::MTLSamplerMipFilterNearest, mtl::MTLSamplerAddressModeRepeat, 1,
         "Sampler_flt0_wrap0"},
        {1, 0, 0, mtl::MTLSamplerMinMagFilterLinear, mtl::MTLSamplerMipFilterNearest, mtl::MTLSamplerAddressModeRepeat, 1,
         "Sampler_flt1_wrap0"},
        {2, 1, 4, mtl::MTLSamplerMinMagFilterLinear, mtl::MTLSamplerMipFilterLinear,
         mtl::MTLSamplerAddressModeClampToEdge, 4, "Sampler_flt2_wrap1"},
        {1, 2, 32, mtl::MTLSamplerMinMagFilterLinear, mtl::MTLSamplerMipFilterNearest,
         mtl::MTLSamplerAddressModeClampToEdge, 16, "Sampler_flt1_wrap2"},
    };
    m_Shell.StartFrame();
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const std::vector<uint8_t> pixels(16, 0x80);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const int32_t id = Upload(pixels, 2, 2, kTexFormatRGBA32);
        m_Device->SetTextureParams(id, 2, c.filter, c.wrap, c.aniso, 0.0f, false, 0, 0);
        const size_t samplersBefore = m_Device->GetSamplerStateCount();
        ASSERT_TRUE(m_Device->BindTextureMetal(2, 3, 1, id));
        EXPECT_EQ(m_Device->GetSamplerStateCount(), samplersBefore + 1);
        const auto bound = GetMetalDeviceState().renderEncoder->commands().back();
        ASSERT_EQ(bound.selector, "setFragmentSamplerState:atIndex:");
        const auto* sampler = dynamic_cast<const mtl::MTLSamplerState*>(bound.objects.at(0).get());
        ASSERT_NE(sampler, nullptr);
        const mtl::MTLSamplerDescriptor& d = sampler->descriptor();
        EXPECT_EQ(d.minFilter, c.minMag);
        EXPECT_EQ(d.magFilter, c.minMag);
        EXPECT_EQ(d.mipFilter, c.mip);
        EXPECT_EQ(d.sAddressMode, c.address);
        EXPECT_EQ(d.tAddressMode, c.address);
        EXPECT_EQ(d.rAddressMode, c.address);
        EXPECT_EQ(d.maxAnisotropy, c.maxAnisotropy);
        EXPECT_EQ(sampler->label(), c.label);
        EXPECT_EQ(bound.values.at(0), 1.0) << "at the sampler index";
        // A second texture of the same settings shares the state.
        const int32_t twin = Upload(pixels, 2, 2, kTexFormatRGBA32);
        m_Device->SetTextureParams(twin, 2, c.filter, c.wrap, c.aniso, 0.0f, false, 0, 0);
        ASSERT_TRUE(m_Device->BindTextureMetal(2, 4, 2, twin));
        EXPECT_EQ(m_Device->GetSamplerStateCount(), samplersBefore + 1);
    }
    // Unknown IDs: no entry, no sampler, false.
    LogCapture log;
    m_Device->SetTextureParams(12345, 2, 1, 1, 1, 0.0f, true, 0, 0);
    m_Device->SetTextureName(12345, "nobody");
    EXPECT_FALSE(m_Device->BindTextureMetal(2, 0, 0, 12345));
    EXPECT_EQ(log.Size(), 0u);
}

TEST_F(GfxDeviceMetalTextureTest, SetTexturesBindsEachUnitOnceAndAgainAfterInvalidateState)
{
    const int32_t a = Upload(std::vector<uint8_t>(16, 1), 2, 2, kTexFormatRGBA32);
    const int32_t b = Upload(std::vector<uint8_t>(16, 2), 2, 2, kTexFormatRGBA32);
    m_Device->SetTextureName(a, "Texture A");
    EXPECT_EQ(TextureOf(a)->label, "Texture A");
    m_Shell.StartFrame();
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    auto sent = [] {
        std::vector<std::string> selectors;
        for (const auto& c : GetMetalDeviceState().renderEncoder->commands())
            if (c.selector.find("Texture") != std::string::npos || c.selector.find("Sampler") != std::string::npos)
                selectors.push_back(c.selector + " " + std::to_string(int(c.values.at(0))));
        return selectors;
    };
    const GfxTextureBinding fragment[2] = {{a, 0, 0}, {b, 1, 1}};
    m_Device->SetTextures(kShaderStageFragment, 2, fragment);
    const std::vector<std::string> first = {"setFragmentTexture:atIndex: 0", "setFragmentSamplerState:atIndex: 0",
                                            "setFragmentTexture:atIndex: 1", "setFragmentSamplerState:atIndex: 1"};
    EXPECT_EQ(sent(), first);
    m_Device->SetTextures(kShaderStageFragment, 2, fragment);
    EXPECT_EQ(sent(), first) << "bound already: nothing sent";
    EXPECT_EQ(m_Device->GetBoundTexture(2, 1), b);
    const GfxTextureBinding vertex = {a, 2, 5};
    m_Device->SetTextures(kShaderStageVertex, 1, &vertex);
    EXPECT_EQ(sent().back(), "setVertexSamplerState:atIndex: 5");
    EXPECT_EQ(m_Device->GetBoundTexture(1, 2), a);
    // An ID without a texture keeps the unit's old binding.
    const GfxTextureBinding unknown = {999, 1, 1};
    m_Device->SetTextures(kShaderStageFragment, 1, &unknown);
    EXPECT_EQ(m_Device->GetBoundTexture(2, 1), b);
    // InvalidateState: the next draw binds every unit again.
    m_Device->InvalidateState();
    EXPECT_TRUE(m_Device->AreTexturesDirty());
    Bind();
    SetStates();
    const size_t before = sent().size();
    DrawQuad();
    EXPECT_FALSE(m_Device->AreTexturesDirty());
    EXPECT_EQ(sent().size(), before + 6);
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
}

// A texture the program reads without a sampler of its own (sampler index -1) is bound alone: the
// sampler state at index 0 stays the one of the texture bound there.
TEST_F(GfxDeviceMetalTextureTest, ATextureWithoutItsOwnSamplerLeavesTheOtherSamplers)
{
    const int32_t a = Upload(std::vector<uint8_t>(16, 1), 2, 2, kTexFormatRGBA32);
    const int32_t b = Upload(std::vector<uint8_t>(16, 2), 2, 2, kTexFormatRGBA32);
    m_Device->SetTextureParams(a, 2, 0, 1, 0, 0.0f, false, 0, 2);
    m_Device->SetTextureParams(b, 2, 1, 0, 0, 0.0f, false, 0, 2);
    m_Shell.StartFrame();
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const GfxTextureBinding bindings[2] = {{a, 0, 0}, {b, 1, -1}};
    for (ShaderStage stage : {kShaderStageVertex, kShaderStageFragment})
    {
        SCOPED_TRACE(stage);
        m_Device->SetTextures(stage, 2, bindings);
        std::vector<std::string> sent;
        const mtl::NSObject* samplerAtZero = nullptr;
        for (const auto& c : GetMetalDeviceState().renderEncoder->commands())
            if (c.selector.find(stage == kShaderStageVertex ? "Vertex" : "Fragment") != std::string::npos)
            {
                sent.push_back(c.selector + " " + std::to_string(int(c.values.at(0))));
                if (c.selector.find("Sampler") != std::string::npos && c.values.at(0) == 0)
                    samplerAtZero = c.objects.at(0).get();
            }
        const std::string prefix = stage == kShaderStageVertex ? "setVertex" : "setFragment";
        EXPECT_EQ(sent, (std::vector<std::string>{prefix + "Texture:atIndex: 0", prefix + "SamplerState:atIndex: 0",
                                                  prefix + "Texture:atIndex: 1"}));
        const auto* sampler = dynamic_cast<const mtl::MTLSamplerState*>(samplerAtZero);
        ASSERT_NE(sampler, nullptr);
        EXPECT_EQ(sampler->descriptor().magFilter, mtl::MTLSamplerMinMagFilterNearest) << "texture a's point filter";
        EXPECT_EQ(m_Device->GetBoundTexture(stage + 1, 1), b);
    }
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
}

TEST_F(GfxDeviceMetalTextureTest, NativeTexturesAreRegisteredUnderFurtherIDsAndForgotten)
{
    const int32_t id = Upload(std::vector<uint8_t>(16, 3), 2, 2, kTexFormatRGBA32);
    void* native = m_Device->GetNativeTexturePointer(id);
    ASSERT_NE(native, nullptr);
    const int32_t alias = m_Device->CreateTextureID();
    m_Device->RegisterNativeTexture(alias, native);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(alias), native);
    // A pointer the device never made cannot be taken for a texture.
    LogCapture log;
    int notATexture = 0;
    const int32_t other = m_Device->CreateTextureID();
    m_Device->RegisterNativeTexture(other, &notATexture);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(other), nullptr);
    EXPECT_EQ(log.CountContaining("is given no texture of this device"), 1);
    m_Device->UnregisterNativeTexture(alias);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(alias), nullptr);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(id), native) << "the first ID keeps it";
    m_Device->DeleteTexture(id);
    m_Device->DeleteTexture(id);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(id), nullptr);
}

TEST(TextureEntryPool, BlocksOf255EntriesReuseFreedEntries)
{
    TextureEntryPool pool;
    std::vector<TextureEntryMetal*> entries;
    for (int i = 0; i < 2 * 255; ++i) entries.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    // Freed in the first block while the second (used last) is full: the first gives it back.
    TextureEntryMetal* freed = entries[7];
    freed->texture.reset();
    freed->sampler.filter = 2;
    pool.Free(freed);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    TextureEntryMetal* again = pool.Allocate();
    EXPECT_EQ(again, freed);
    EXPECT_EQ(again->sampler.filter, 0) << "a new entry's key is zero";
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    // A third block once both are full; an entry of another pool is left alone.
    entries.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetBlockCount(), 3u);
    EXPECT_EQ(pool.GetFreeCount(), 254u);
    TextureEntryPool other;
    TextureEntryMetal* foreign = other.Allocate();
    pool.Free(foreign);
    EXPECT_EQ(pool.GetFreeCount(), 254u);
    other.Free(foreign);
    for (size_t i = 0; i < entries.size(); ++i)
        if (i != 7) pool.Free(entries[i]);
    pool.Free(again);
    EXPECT_EQ(pool.GetFreeCount(), 3u * 255u);
}
} // namespace
