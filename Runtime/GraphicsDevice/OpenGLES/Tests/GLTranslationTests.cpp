#include <algorithm>

#include <gtest/gtest.h>

#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"

namespace
{
GraphicsCaps MakeCaps(bool storage, bool srgb, int swizzleMode)
{
    GraphicsCaps caps;
    caps.hasTextureStorage = storage;
    caps.hasSRGBTextures = srgb;
    caps.textureSwizzleMode = swizzleMode;
    caps.hasReadDrawFramebuffer = true;
    caps.has3DTexture = true;
    return caps;
}
} // namespace

TEST(GLTranslationTable, TextureFormatRowsFollowLevelAndCaps)
{
    struct Case
    {
        const char* what;
        GLContextLevel level;
        bool storage, srgb;
        int swizzleMode;
        int textureFormat;
        bool srgbRead;
        int row;
        uint32_t internalFormat, externalFormat, type, flags;
    };
    const Case cases[] = {
        {"RGBA32 at ES 2 is unsized", kGLLevelES2, false, false, 0, 4, false, 3, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 0},
        {"RGBA32 at ES 3 with storage", kGLLevelES30, true, false, 0, 4, false, 3, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4},
        {"sRGB RGBA32 at ES 3", kGLLevelES30, true, true, 0, 4, true, 4, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4},
        {"sRGB RGBA32 at ES 2", kGLLevelES2, false, true, 0, 4, true, 4, GL_SRGB_ALPHA_EXT, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, 0},
        {"sRGB asked without sRGB textures", kGLLevelES30, false, false, 0, 3, true, 2, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 0},
        {"RGB565", kGLLevelES30, true, false, 0, 7, false, 15, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 4},
        {"Alpha8 with full swizzle reads red", kGLLevelES30, true, false, 2, 1, false, 13, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 4},
        {"Alpha8 without swizzle", kGLLevelES30, true, false, 0, 1, false, 13, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0},
        {"Alpha8 at ES 2 never uses storage", kGLLevelES2, true, false, 2, 1, false, 13, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 0},
        {"half RGBA at ES 2", kGLLevelES2, false, false, 0, 17, false, 21, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT_OES, 0x40},
        {"half RGBA at ES 3", kGLLevelES30, true, false, 0, 17, false, 21, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 0x44},
        {"float RGBA", kGLLevelES30, false, false, 0, 20, false, 25, GL_RGBA32F, GL_RGBA, GL_FLOAT, 0x20},
        {"BGRA in BGRA mode", kGLLevelES30, true, false, 1, 14, false, 7, GL_BGRA8_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 4},
        {"BGRA in BGRA mode at desktop", kGLLevelCore41, true, false, 1, 14, false, 7, GL_RGBA8, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 4},
        {"BGRA with full swizzle is RGBA data", kGLLevelES30, true, false, 2, 14, false, 7, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4},
        {"DXT5 is compressed", kGLLevelES30, true, false, 0, 12, false, 37, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 5},
        {"ETC1 at ES 2", kGLLevelES2, false, false, 0, 34, true, 50, GL_ETC1_RGB8_OES, 0, 0, 3},
        {"ETC1 at ES 3 reads as ETC2", kGLLevelES30, true, false, 0, 34, true, 50, GL_COMPRESSED_SRGB8_ETC2, 0, 0, 7},
        {"sRGB ASTC 6x6", kGLLevelES31, true, false, 0, 56, true, 66, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 0, 0, 5},
        {"unmapped code", kGLLevelES30, true, false, 0, 21, false, 0, 0, 0, 0, 0},
        {"code outside the table", kGLLevelES30, true, false, 0, 99, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GLTranslationGLES table;
        table.Fill(MakeCaps(c.storage, c.srgb, c.swizzleMode), c.level);
        const int row = table.GetTextureFormatRow(c.textureFormat, c.srgbRead);
        EXPECT_EQ(row, c.row);
        const GLFormatDesc& desc = table.GetFormatDesc(row);
        EXPECT_EQ(desc.internalFormat, c.internalFormat);
        EXPECT_EQ(desc.externalFormat, c.externalFormat);
        EXPECT_EQ(desc.type, c.type);
        EXPECT_EQ(desc.flags, c.flags);
    }
}

TEST(GLTranslationTable, CompressedRowsOnVivanteAndWithSRGBForms)
{
    GraphicsCaps caps = MakeCaps(true, true, 0);
    caps.isVivante = true;
    caps.hasSRGBS3TC = true;
    GLTranslationGLES table;
    table.Fill(caps, kGLLevelES30);
    EXPECT_EQ(table.GetFormatDesc(33).flags, 1u) << "S3TC never uses storage on Vivante";
    EXPECT_EQ(table.GetFormatDesc(39).flags, 5u) << "PVRTC keeps it";
    EXPECT_EQ(table.GetFormatDesc(34).internalFormat, uint32_t(GL_COMPRESSED_SRGB_S3TC_DXT1_EXT));
    EXPECT_EQ(table.GetFormatDesc(40).internalFormat, uint32_t(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG))
        << "no sRGB PVRTC: the sRGB row keeps the linear form";
    EXPECT_EQ(table.GetFormatDesc(72).internalFormat, uint32_t(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR));
    EXPECT_EQ(table.GetFormatDesc(57).swizzle, 1u);
    EXPECT_EQ(table.GetFormatDesc(60).bytes, 16u);
    EXPECT_EQ(table.GetFormatDesc(-1).internalFormat, 0u);
    EXPECT_EQ(table.GetFormatDesc(kGLFormatRowCount).internalFormat, 0u);
}

TEST(GLTranslationTable, RenderDepthAndReverseMaps)
{
    GraphicsCaps caps = MakeCaps(true, true, 2);
    caps.hasPackedDepthStencil = true;
    caps.hasStencil = true;
    GLTranslationGLES table;
    table.Fill(caps, kGLLevelES30);

    const int rtRows[kRenderTextureFormatCount] = {3, 0, 21, 0, 15, 17, 16, 0, 11, 0, 0,
                                                   25, 23, 20, 22, 19, 12, 28, 27, 26, 7, -1};
    for (int rt = 0; rt < kRenderTextureFormatCount; ++rt)
        EXPECT_EQ(table.GetRenderTextureFormatRow(rt, false), rtRows[rt]) << "render format " << rt;
    EXPECT_EQ(table.GetRenderTextureFormatRow(0, true), 4);
    EXPECT_EQ(table.GetRenderTextureFormatRow(21, true), -1);
    EXPECT_EQ(table.GetFormatDesc(-1).internalFormat, 0u) << "render format 21 has no GL form";

    EXPECT_EQ(table.GetDepthFormatRow(0), 0);
    EXPECT_EQ(table.GetDepthFormatRow(1), 29);
    EXPECT_EQ(table.GetDepthFormatRow(2), 30);
    EXPECT_EQ(table.GetDepthFormatRow(3), 0);
    const GLFormatDesc& packed = table.GetFormatDesc(30);
    EXPECT_EQ(packed.internalFormat, uint32_t(GL_DEPTH24_STENCIL8));
    EXPECT_EQ(packed.type, uint32_t(GL_UNSIGNED_INT_24_8));
    EXPECT_EQ(packed.flags, 0x1Cu);

    caps.hasPackedDepthStencil = false;
    caps.hasStencil = false;
    caps.hasDepth24 = false;
    caps.hasNonLinearDepth = true;
    table.Fill(caps, kGLLevelES2);
    EXPECT_EQ(table.GetFormatDesc(30).internalFormat, uint32_t(GL_DEPTH_COMPONENT16_NONLINEAR_NV))
        << "without 24-bit depth the depth row falls back to row 29's format";
    EXPECT_EQ(table.GetFormatDesc(30).type, uint32_t(GL_UNSIGNED_SHORT));
    EXPECT_EQ(table.GetFormatDesc(30).flags, 0x0Cu);

    const struct
    {
        uint32_t glFormat;
        int row;
    } reverse[] = {
        {GL_RGB8, 1}, {GL_SRGB8, 2}, {GL_RGBA8, 3}, {0x8052 /* RGB10 */, 3}, {GL_SRGB8_ALPHA8, 4},
        {GL_BGRA8_EXT, 7}, {GL_RGB10_A2, 11}, {GL_ALPHA, 13}, {0x803E /* ALPHA16 */, 14}, {GL_R16F, 19},
        {GL_DEPTH_COMPONENT24, 30}, {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 38},
        {GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, 46}, {GL_ETC1_RGB8_OES, 49}, {GL_COMPRESSED_SIGNED_RG11_EAC, 60},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 72},
        {GL_COMPRESSED_SRGB8_ETC2, 3}, // sRGB ETC2 surfaces are read as RGBA
        {0x1234, 3},
    };
    for (const auto& entry : reverse)
        EXPECT_EQ(table.GetRowForInternalFormat(entry.glFormat), entry.row) << std::hex << entry.glFormat;
}

TEST(GLTranslationTable, SRGBRowPairs)
{
    const int pairStarts[] = {1, 3, 5, 7, 9, 33, 35, 37, 39, 41, 43, 45, 49, 51, 53, 55, 61, 63, 65, 67, 69, 71};
    int paired = 0;
    for (int row = 0; row < kGLFormatRowCount; ++row)
    {
        const bool isStart = std::find(std::begin(pairStarts), std::end(pairStarts), row) != std::end(pairStarts);
        EXPECT_EQ(GLTranslationGLES::GetSRGBRow(row), isStart ? row + 1 : row) << "row " << row;
        paired += isStart;
    }
    EXPECT_EQ(paired, 22);
    EXPECT_EQ(GLTranslationGLES::GetSRGBRow(57), 57) << "EAC has no sRGB form";
    EXPECT_EQ(GLTranslationGLES::GetSRGBRow(11), 11);
}

TEST(GLTranslationTable, TargetsAndComponentTypes)
{
    GraphicsCaps caps = MakeCaps(true, false, 0);
    GLTranslationGLES table;
    table.Fill(caps, kGLLevelES2);
    EXPECT_EQ(table.GetVertexComponentType(1), uint32_t(GL_HALF_FLOAT_OES));
    EXPECT_EQ(table.GetBufferTarget(10), uint32_t(GL_UNIFORM_BUFFER));
    EXPECT_EQ(table.GetBufferTarget(14), 0u);
    EXPECT_EQ(table.GetTextureTarget(3), uint32_t(GL_TEXTURE_3D));
    EXPECT_EQ(table.GetTextureTarget(5), 0u);

    caps.hasReadDrawFramebuffer = false;
    caps.has3DTexture = false;
    table.Fill(caps, kGLLevelES30);
    EXPECT_EQ(table.GetVertexComponentType(1), uint32_t(GL_HALF_FLOAT));
    EXPECT_EQ(table.GetDrawFramebufferTarget(), uint32_t(GL_FRAMEBUFFER));
    EXPECT_EQ(table.GetReadFramebufferTarget(), uint32_t(GL_FRAMEBUFFER));
    EXPECT_EQ(table.GetTextureTarget(3), 0u) << "no 3D textures: no target";
}

TEST(GLTranslationTable, MipChainsDropLevelsBelowTheSmallestBlock)
{
    struct Case
    {
        const char* what;
        int row, dimension, mips, depth, expected;
    };
    const Case cases[] = {
        {"128 PVRTC 2 bits, 8 levels", 39, 2, 8, 1, 4},
        {"128 PVRTC 4 bits, 8 levels", 41, 2, 8, 1, 5},
        {"128 ETC2, 8 levels", 51, 2, 8, 1, 6},
        {"uncompressed keeps every level", 3, 2, 8, 1, 8},
        {"PVRTC 4 bits as a cube uses the 16 minimum", 45, 4, 8, 1, 4},
        {"one level stays one", 39, 2, 1, 1, 1},
        {"fewer levels than the minimum chain", 39, 2, 3, 1, 1},
        {"3D depth 8 counts its own chain", 3, 3, 8, 8, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimMipCountForRow(c.row, c.dimension, c.mips, c.depth), c.expected) << c.what;
}
