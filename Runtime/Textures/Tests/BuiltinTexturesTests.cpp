#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"
#include "Runtime/Textures/Texture3D.h"

namespace
{
// Expected values below come from the formulas evaluated in double precision outside the engine.
struct ColumnValue
{
    int x, y;
    int value8;
    int value16;
};
} // namespace

class BuiltinTexturesTest : public TextureFixture
{
protected:
    void Start(bool volumes, bool sixteenBits)
    {
        GetGraphicsCaps().has3DTexture = volumes;
        GetGraphicsCaps().supportsTextureFormat[9] = sixteenBits;
        InitializeBuiltinTextures();
    }
    void TearDown() override
    {
        CleanupBuiltinTextures();
        TextureFixture::TearDown();
    }
    static Texture* Named(const char* name)
    {
        dynamic_array<Object*> textures;
        Object::CollectObjectsOfClass(Texture::kClassID, textures, 0);
        for (Object* object : textures)
            if (std::string(object->GetName()) == name && object->GetHideFlags() == 61)
                return static_cast<Texture*>(object);
        return nullptr;
    }
    static const uint8_t* Pixels(const char* name)
    {
        Texture2D* texture = dynamic_cast<Texture2D*>(Named(name));
        return texture != nullptr && texture->GetTextureData() != nullptr
                   ? texture->GetTextureData()->GetData()
                   : nullptr;
    }
    static int Value16(const uint8_t* data, int index)
    {
        uint16_t value;
        memcpy(&value, data + index * 2, 2);
        return value;
    }
};

TEST_F(BuiltinTexturesTest, ColourTexturesHoldTheirBytesAndSettings)
{
    Start(true, true);
    struct Case
    {
        const char* name;
        int width, height, format, colorSpace, mipCount;
        uint32_t firstPixel; // bytes in memory order, first byte highest
    };
    const Case cases[] = {
        {"TovraNormalMap", 4, 4, kTexFormatRGBA32, 0, 1, 0x7F7FFF7F},
        {"TovraWhite", 4, 4, kTexFormatRGBA32, 1, 1, 0xFFFFFFFF},
        {"TovraBlack", 4, 4, kTexFormatRGBA32, 1, 1, 0x00000000},
        {"TovraRed", 4, 4, kTexFormatRGBA32, 1, 3, 0xFF000000},
        {"TovraGrey", 4, 4, kTexFormatRGBA32, 1, 1, 0x7F7F7F7F},
        {"TovraDefault2D", 16, 16, kTexFormatRGBA32, 1, 1, 0x80808080},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D* texture = dynamic_cast<Texture2D*>(Named(c.name));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), c.width);
        EXPECT_EQ(texture->GetTextureFormat(), c.format);
        EXPECT_EQ(texture->GetStoredColorSpace(), c.colorSpace);
        EXPECT_EQ(texture->CountMipmaps(), c.mipCount);
        EXPECT_EQ(texture->GetSettings().m_Aniso, 0);
        EXPECT_TRUE(texture->IsReadable());
        EXPECT_TRUE(texture->IsUploaded());
        const SharedTextureData& block = *texture->GetTextureData();
        // Every pixel of every level carries the colour (the red chain is rebuilt from level 0).
        const size_t pixels = block.GetTotalImageBytes() / 4;
        for (size_t i = 0; i < pixels; ++i)
        {
            const uint8_t* p = block.GetData() + i * 4;
            ASSERT_EQ(uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3], c.firstPixel) << i;
        }
    }
    EXPECT_EQ(GetWhiteTexture(), Named("TovraWhite"));
    EXPECT_EQ(GetBlackTexture(), Named("TovraBlack"));
    EXPECT_EQ(GetBlackTextureID(), GetBlackTexture()->GetTextureID());
    EXPECT_EQ(GetHaloTexture(), Named("TovraHalo"));
    EXPECT_EQ(GetAttenuationTexture(), Named("TovraAttenuation"));
}

TEST_F(BuiltinTexturesTest, ComputedTexturesMatchTheirFormulas)
{
    Start(true, false);
    const uint8_t* halo = Pixels("TovraHalo");
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo[0 * 64 + 31], 8);
    for (int y : {31, 32})
        for (int x : {31, 32})
            EXPECT_EQ(halo[y * 64 + x], 255) << x << "," << y;
    EXPECT_EQ(halo[0], 0);
    EXPECT_EQ(Named("TovraHalo")->GetSettings().m_WrapMode, 1);

    const uint8_t* rotation = Pixels("TovraRandomRotation");
    ASSERT_NE(rotation, nullptr);
    // The first draw of the generator seeded with 0 is 1900725526.
    EXPECT_EQ(std::vector<int>(rotation, rotation + 4), (std::vector<int>{17, 192, 63, 17}));

    const uint8_t* ramp = Pixels("TovraGrayscaleRamp");
    ASSERT_NE(ramp, nullptr);
    for (int x : {0, 1, 128, 255})
        for (int y : {0, 1})
            EXPECT_EQ(std::vector<int>(ramp + (y * 256 + x) * 4, ramp + (y * 256 + x) * 4 + 4),
                      std::vector<int>(4, x));

    const uint8_t* attenuation = Pixels("TovraAttenuation");
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(Named("TovraAttenuation")->GetDataWidth(), 1024);
    const ColumnValue fade[] = {{0, 0, 255, 65535}, {1, 0, 249, 63973}, {100, 0, 74, 19043},
                                {655, 0, 15, 3857}, {700, 0, 12, 3184}, {1000, 0, 1, 168},
                                {1023, 0, 0, 7}};
    for (const ColumnValue& v : fade)
        EXPECT_NEAR(attenuation[v.x], v.value8, 1) << v.x;

    const uint8_t* roughness = Pixels("TovraNHxRoughness");
    ASSERT_NE(roughness, nullptr);
    const ColumnValue column[] = {{255, 0, 0, 0},      {255, 7, 154, 39656}, {255, 14, 77, 19706},
                                  {255, 28, 32, 8205}, {255, 63, 4, 942},    {128, 63, 3, 0}};
    for (const ColumnValue& v : column)
        EXPECT_NEAR(roughness[v.y * 256 + v.x], v.value8, 1) << v.x << "," << v.y;

    // Dither layers: layer 0 dark, layer 8 with 9 lit cells, layer 15 all lit.
    const uint8_t* mask = Pixels("TovraDitherMask2D");
    ASSERT_NE(mask, nullptr);
    auto lit = [&](int layer)
    {
        int count = 0;
        for (int j = 0; j < 16; ++j)
            count += mask[layer * 16 + j] == 255;
        return count;
    };
    const int expectedLit[16] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};
    for (int layer = 0; layer < 16; ++layer)
        EXPECT_EQ(lit(layer), expectedLit[layer]) << layer;
    EXPECT_EQ(Named("TovraDitherMask2D")->GetSettings().m_FilterMode, 0);
    Texture3D* mask3D = dynamic_cast<Texture3D*>(Named("TovraDitherMask3D"));
    ASSERT_NE(mask3D, nullptr);
    EXPECT_EQ(mask3D->GetDepth(), 16);
    EXPECT_EQ(memcmp(mask3D->GetData(), mask, 256), 0);
}

TEST_F(BuiltinTexturesTest, SixteenBitFormatWhereTheDeviceHasIt)
{
    Start(false, true);
    const uint8_t* attenuation = Pixels("TovraAttenuation");
    const uint8_t* roughness = Pixels("TovraNHxRoughness");
    ASSERT_NE(attenuation, nullptr);
    ASSERT_NE(roughness, nullptr);
    EXPECT_EQ(static_cast<Texture2D*>(Named("TovraAttenuation"))->GetTextureFormat(), 9);
    EXPECT_EQ(Value16(attenuation, 0), 65535);
    EXPECT_NEAR(Value16(attenuation, 100), 19043, 2);
    EXPECT_NEAR(Value16(attenuation, 1000), 168, 2);
    EXPECT_EQ(Value16(roughness, 255), 0);
    EXPECT_NEAR(Value16(roughness, 7 * 256 + 255), 39656, 40);
    EXPECT_NEAR(Value16(roughness, 63 * 256 + 255), 942, 4);
}

TEST_F(BuiltinTexturesTest, CubesDefaultsAndPropertyBindings)
{
    for (bool volumes : {true, false})
    {
        SCOPED_TRACE(volumes ? "with volume textures" : "without volume textures");
        Start(volumes, false);
        Cubemap* black = GetBlackCubeTexture();
        ASSERT_NE(black, nullptr);
        EXPECT_EQ(black->GetTextureData()->GetImageCount(), 6);
        EXPECT_EQ(black->GetSettings().m_WrapMode, 1);
        EXPECT_EQ(GetBlackCubeTextureID(), black->GetTextureID());
        Cubemap* grey = dynamic_cast<Cubemap*>(Named("TovraDefaultCube"));
        ASSERT_NE(grey, nullptr);
        EXPECT_EQ(grey->GetTextureData()->GetImageData(5)[3], 0x80);

        const int32_t id2D = Named("TovraDefault2D")->GetTextureID();
        Texture* default3D = Named("TovraDefault3D");
        EXPECT_EQ(default3D != nullptr, volumes);
        EXPECT_EQ(Named("TovraDitherMask3D") != nullptr, volumes);
        const int32_t expectedIDs[6] = {
            0, 0, id2D, volumes ? default3D->GetTextureID() : 0, grey->GetTextureID(), id2D};
        for (int d = 0; d < 6; ++d)
        {
            EXPECT_EQ(GetDefaultTextureID(d), expectedIDs[d]) << d;
            const BuiltinTextureSlot& entry = GetDefaultTextureEntry(d);
            EXPECT_EQ(entry.textureID, d == 5 ? 0 : expectedIDs[d]) << "entry 5 is filled before ID 5 is set";
            EXPECT_EQ(entry.value0, d);
            EXPECT_EQ(entry.dim, kTexDimAny);
        }

        const char* bound[20] = {
            "TovraWhite",        "TovraBlack",          "TovraRed",           "TovraGrey",
            "TovraGrey",         "TovraGrayscaleRamp",  "TovraGrayscaleRamp", "TovraNormalMap",
            "TovraBlackCube",    "TovraBlack",          "TovraBlack",         "TovraBlack",
            "TovraBlack",        "TovraBlack",          "TovraBlack",         "TovraDitherMask3D",
            "TovraDitherMask2D", "TovraRandomRotation", "TovraNHxRoughness",  "TovraBlackCube"};
        const BuiltinShaderParamValues& values = m_Device.GetBuiltinParamValues();
        for (int k = 0; k < 20; ++k)
        {
            Texture* texture = Named(bound[k]);
            EXPECT_EQ(values.textures[k].textureID, texture != nullptr ? texture->GetTextureID() : 0) << k;
            EXPECT_EQ(values.textures[k].value0, texture != nullptr ? texture->GetDimension() : 0) << k;
        }
        EXPECT_EQ(values.textures[8].value0, kTexDimCUBE);
        EXPECT_EQ(values.textures[15].value0, volumes ? kTexDim3D : 0);
        for (int k = 20; k < kBuiltinTextureCount; ++k)
            EXPECT_EQ(values.textures[k].textureID, 0) << k;
        CleanupBuiltinTextures();
        m_Device.GetBuiltinParamValues().Init();
    }
}

TEST_F(BuiltinTexturesTest, MadeOnceAndOnlyWithADevice)
{
    SetGfxDevice(nullptr);
    InitializeBuiltinTextures();
    EXPECT_EQ(GetWhiteTexture(), nullptr) << "waits for graphics start-up";
    SetGfxDevice(&m_Device);
    Start(true, true);
    ASSERT_NE(GetWhiteTexture(), nullptr);
    EXPECT_EQ(GetWhiteTexture()->GetHideFlags(), 61);
    dynamic_array<Object*> before;
    Object::CollectObjectsOfClass(Texture::kClassID, before, 0);
    EXPECT_EQ(before.size(), 16u);
    const size_t calls = m_Device.GetCalls().size();
    InitializeBuiltinTextures();
    dynamic_array<Object*> after;
    Object::CollectObjectsOfClass(Texture::kClassID, after, 0);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(m_Device.GetCalls().size(), calls);
}
