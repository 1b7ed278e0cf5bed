#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GraphicsDevice/OpenGLES/BlitQuadGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/SparseTexturesGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLExtras.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLTable.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureParamsGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

namespace
{
struct SamplingApi
{
    GraphicsCaps caps;
    GLApiGLES api{caps};
    explicit SamplingApi(GLContextLevel level = kGLLevelES30, int swizzleMode = 2)
    {
        GLRecorder::Get().Reset();
        RecordedGLExtras::Get().Reset();
        FillRecordingGLTable(api);
        FillRecordingGLExtras(api);
        caps.apiLevel = level;
        caps.hasTextureStorage = level != kGLLevelES2;
        caps.textureSwizzleMode = swizzleMode;
        caps.maxTextureUnits = 8;
        caps.maxAnisoLevel = 16;
        caps.supportsTextureFormat[kTexFormatBGRA32] = true;
        caps.hasCopyBuffer = true;
        caps.bufferUploadTarget = 2;
        api.translation->Fill(caps, level);
        api.cacheValid = true;
        api.cache.activeTextureUnit = 0;
    }
    void Refill() { api.translation->Fill(caps, caps.apiLevel); }
};

std::vector<int64_t> Param(GLenum target, GLenum name, GLint value)
{
    return {target, name, value};
}
} // namespace

TEST(GLTextureParams, FilterWrapAnisotropyComparisonAndDecode)
{
    struct Case
    {
        const char* name;
        int filter, wrap;
        bool mips;
        GLint mag, min, wrapMode;
    };
    const Case cases[] = {
        {"point", 0, 0, false, GL_NEAREST, GL_NEAREST, GL_REPEAT},
        {"bilinear", 1, 1, false, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {"point with mips", 0, 1, true, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_CLAMP_TO_EDGE},
        {"bilinear with mips", 1, 0, true, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
        {"trilinear", 2, 0, true, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT},
    };
    for (const Case& c : cases)
    {
        SamplingApi t;
        t.caps.has3DTexture = true;
        SetTextureParams(t.api, 7, 2, c.filter, c.wrap, 0, 0.0f, c.mips, 2, 2);
        EXPECT_EQ(Rec().Count("glBindTexture", {GL_TEXTURE_2D, 7}), 1) << c.name;
        for (GLenum wrapName : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            EXPECT_EQ(Rec().Count("glTexParameteri", Param(GL_TEXTURE_2D, wrapName, c.wrapMode)), 1)
                << c.name;
        EXPECT_EQ(Rec().Count("glTexParameteri", Param(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, c.mag)), 1)
            << c.name;
        EXPECT_EQ(Rec().Count("glTexParameteri", Param(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, c.min)), 1)
            << c.name;
        EXPECT_EQ(Rec().Count("glTexParameteri"), 5) << c.name << ": nothing the caps do not offer";
        EXPECT_EQ(Rec().Count("glTexParameterf"), 0) << c.name;
    }

    // Anisotropy is clamped to the device's maximum and needs the capability; the bias needs its own.
    SamplingApi t;
    t.caps.hasAnisoFilter = true;
    t.caps.hasMipLevelBias = true;
    t.caps.hasNativeShadowMap = true;
    t.caps.hasSRGBDecode = true;
    SetTextureParams(t.api, 7, 4, 1, 1, 64, -0.5f, true, 0, 1);
    EXPECT_EQ(Rec().Count("glTexParameteri", Param(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE)),
              0)
        << "no R wrap without 3D textures";
    EXPECT_EQ(Rec().Count("glTexParameterf", {GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1600}), 1);
    EXPECT_EQ(Rec().Count("glTexParameterf", {GL_TEXTURE_CUBE_MAP, 0x8501, -50}), 1);
    EXPECT_EQ(Rec().Count("glTexParameteri",
                          Param(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE)),
              1);
    EXPECT_EQ(Rec().Count("glTexParameteri", Param(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL)),
              1);
    EXPECT_EQ(Rec().Count("glTexParameteri",
                          Param(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT)),
              1);

    struct ModeCase
    {
        int compare, srgb;
        int compareCalls;
        GLint compareMode;
        int decodeCalls;
        GLint decode;
    };
    const ModeCase modes[] = {
        {1, 0, 1, GL_NONE, 1, GL_DECODE_EXT},
        {2, 2, 0, 0, 0, 0},
    };
    for (const ModeCase& m : modes)
    {
        Rec().calls.clear();
        SetTextureParams(t.api, 7, 2, 0, 0, 0, 0.0f, false, m.compare, m.srgb);
        EXPECT_EQ(
            Rec().Count("glTexParameteri", Param(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, m.compareMode)),
            m.compareCalls);
        EXPECT_EQ(Rec().Count("glTexParameteri", Param(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL)),
                  0);
        EXPECT_EQ(Rec().Count("glTexParameteri", Param(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, m.decode)),
                  m.decodeCalls);
        EXPECT_EQ(Rec().Count("glTexParameterf", {GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 100}), 0)
            << "anisotropy 0 sets nothing";
    }
}

TEST(GLTextureParams, SwizzlesAndBGRAUploadsInBothModes)
{
    SamplingApi t;
    SetTextureSwizzle(t.api, 2, 8);
    const std::vector<GLenum> names = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                                       GL_TEXTURE_SWIZZLE_A};
    const GLint argb[4] = {GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Rec().Count("glTexParameteri", Param(GL_TEXTURE_2D, names[size_t(i)], argb[i])), 1);
    Rec().calls.clear();
    SetTextureSwizzle(t.api, 2, 9);
    SetTextureSwizzle(t.api, 5, 4);
    EXPECT_TRUE(Rec().calls.empty()) << "unknown patterns and dimensions set nothing";

    // BGRA mode: GL takes BGRA data as it is, no swizzle.
    const uint8_t texels[16] = {};
    SamplingApi bgraMode(kGLLevelES30, 1);
    EXPECT_EQ(
        UploadTexture(bgraMode.api, 3, 2, kTexFormatBGRA32, texels, sizeof texels, 0, 2, 2, 1, 1, false), 16);
    EXPECT_EQ(Rec().Count("glTexStorage2D", {GL_TEXTURE_2D, 1, GL_BGRA8_EXT, 2, 2}), 1);
    EXPECT_EQ(Rec().Count("glTexSubImage2D", {GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_BGRA_EXT, GL_UNSIGNED_BYTE}),
              1);
    for (GLenum name : names)
        EXPECT_EQ(Rec().Count("glTexParameteri", Param(GL_TEXTURE_2D, name, GL_RED)) +
                      Rec().Count("glTexParameteri", Param(GL_TEXTURE_2D, name, GL_BLUE)),
                  0);

    // Full swizzle: the bytes go up as RGBA and the texture reads them back (blue, green, red, alpha).
    SamplingApi swizzle(kGLLevelES30, 2);
    EXPECT_EQ(UploadTexture(swizzle.api, 3, 2, kTexFormatBGRA32, texels, sizeof texels, 0, 2, 2, 1, 1, false),
              16);
    EXPECT_EQ(Rec().Count("glTexSubImage2D", {GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE}), 1);
    const GLint bgra[4] = {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Rec().Count("glTexParameteri", Param(GL_TEXTURE_2D, names[size_t(i)], bgra[i])), 1);
}

TEST(GLSamplers, SamplerObjectsFollowTheTextureRules)
{
    SamplingApi t;
    t.caps.hasAnisoFilter = true;
    t.caps.maxAnisoLevel = 4;
    int32_t sampler = CreateSampler(t.api, 2, 1, 9);
    EXPECT_EQ(sampler, 200);
    EXPECT_EQ(Rec().Count("glSamplerParameteri", {200, GL_TEXTURE_MIN_FILTER, GL_LINEAR}), 1)
        << "samplers never filter between mips";
    EXPECT_EQ(Rec().Count("glSamplerParameteri", {200, GL_TEXTURE_MAG_FILTER, GL_LINEAR}), 1);
    EXPECT_EQ(Rec().Count("glSamplerParameteri", {200, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}), 1);
    EXPECT_EQ(Rec().Count("glSamplerParameteri", {200, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4}), 1);
    t.api.cache.samplers[2] = sampler;
    DeleteSampler(t.api, sampler);
    EXPECT_EQ(sampler, -1);
    EXPECT_EQ(t.api.cache.samplers[2], 0);
    EXPECT_EQ(Rec().Count("glDeleteSamplers", {1, 200}), 1);
    Rec().calls.clear();
    DeleteSampler(t.api, sampler);
    int32_t none = 0;
    DeleteSampler(t.api, none);
    EXPECT_TRUE(Rec().calls.empty());
}

TEST(GLTextureRegions, MipsAndRegionsKeepTheUnitBinding)
{
    SamplingApi t;
    t.api.cache.textures[0] = 11;
    t.api.cache.textureTargets[0] = GL_TEXTURE_2D;
    GenerateMipmaps(t.api, 7, 4);
    EXPECT_EQ(Rec().Names(),
              (std::vector<std::string>{"glBindTexture", "glGenerateMipmap", "glBindTexture"}));
    EXPECT_EQ(Rec().calls[1].args, (std::vector<int64_t>{GL_TEXTURE_CUBE_MAP}));
    EXPECT_EQ(Rec().calls[2].args, (std::vector<int64_t>{GL_TEXTURE_2D, 11}));

    struct Case
    {
        int dimension, row;
        const char* call;
        std::vector<int64_t> args;
    };
    const Case cases[] = {
        {2, 3, "glTexSubImage2D", {GL_TEXTURE_2D, 1, 4, 8, 16, 2, GL_RGBA, GL_UNSIGNED_BYTE}},
        {3, 3, "glTexSubImage3D", {GL_TEXTURE_3D, 1, 4, 8, 2, 16, 2, 3, GL_RGBA, GL_UNSIGNED_BYTE}},
        {2,
         37,
         "glCompressedTexSubImage2D",
         {GL_TEXTURE_2D, 1, 4, 8, 16, 2, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 64}},
    };
    t.caps.has3DTexture = true;
    t.Refill();
    const uint8_t bytes[1] = {};
    for (const Case& c : cases)
    {
        Rec().calls.clear();
        UploadTextureRegion(t.api, 7, c.dimension, c.row, 1, 4, 8, 2, 16, 2, 3, 64, bytes);
        EXPECT_EQ(Rec().Count(c.call, c.args), 1) << c.call;
        EXPECT_EQ(Rec().calls.back().args[1], 11) << "the unit's texture is re-bound";
    }

    // Sub-regions are converted like whole uploads and checked against their bytes.
    Rec().calls.clear();
    std::vector<uint8_t> argb(3 * 2 * 4, 9);
    LogEntryCapture log;
    EXPECT_EQ(UploadTextureSubRegion(t.api, 7, kTexFormatARGB32, argb.data(), int64_t(argb.size()) - 1, 0, 1,
                                     1, 3, 2, false),
              0);
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(Rec().calls.empty());
    EXPECT_EQ(UploadTextureSubRegion(t.api, 7, kTexFormatARGB32, argb.data(), int64_t(argb.size()), 0, 1, 1,
                                     3, 2, false),
              24);
    EXPECT_EQ(Rec().Count("glTexSubImage2D", {GL_TEXTURE_2D, 0, 1, 1, 3, 2, GL_RGBA, GL_UNSIGNED_BYTE}), 1);
}

TEST(GLSparseTextures, PagesTilesAndTheMipTail)
{
    SamplingApi t;
    SetCurrentGLApi(&t.api);
    Rec().script.ints[GL_VIRTUAL_PAGE_SIZE_X_EXT] = 128;
    Rec().script.ints[GL_VIRTUAL_PAGE_SIZE_Y_EXT] = 64;
    Rec().script.ints[GL_NUM_SPARSE_LEVELS_EXT] = 2;

    LogEntryCapture log;
    EXPECT_EQ(SparseTexturesGLES::Create(5, 200, 128, kTexFormatRGBA32, 4).tileWidth, 0);
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0],
              "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format "
              "is 128x64; trying to create texture of size 200x128");
    EXPECT_EQ(SparseTexturesGLES::GetTexture(5), 0) << "no entry for a failed texture";
    EXPECT_EQ(Rec().Count("glTexStorage2D"), 0);

    Rec().calls.clear();
    const SparseTextureInfo info = SparseTexturesGLES::Create(5, 384, 128, kTexFormatRGBA32, 4);
    EXPECT_EQ(info.tileWidth, 128);
    EXPECT_EQ(info.tileHeight, 64);
    EXPECT_EQ(Rec().Names(),
              (std::vector<std::string>{"glGenTextures", "glGetInternalformativ", "glGetInternalformativ",
                                        "glBindTexture", "glTexParameteri", "glTexStorage2D",
                                        "glGetTexParameteriv", "glTexPageCommitmentARB", "glBindTexture"}));
    EXPECT_EQ(Rec().Count("glTexParameteri", Param(GL_TEXTURE_2D, GL_TEXTURE_SPARSE_EXT, GL_TRUE)), 1);
    EXPECT_EQ(Rec().Count("glTexStorage2D", {GL_TEXTURE_2D, 4, GL_RGBA8, 384, 128}), 1);
    EXPECT_EQ(Rec().Count("glTexPageCommitmentARB", {GL_TEXTURE_2D, 2, 0, 0, 0, 96, 32, 1, GL_TRUE}), 1)
        << "the tail from the first level that is not sparse";
    const int32_t texture = SparseTexturesGLES::GetTexture(5);
    EXPECT_EQ(texture, 7);

    // Mip 1 is 192 x 64: tile (1, 0) is clipped to 64 columns; its rows start a whole tile apart.
    Rec().calls.clear();
    std::vector<uint8_t> tile(size_t(128 * 64 * 4), 0);
    SparseTexturesGLES::UpdateTile(5, 1, 0, 1, tile.data(), tile.size() - 1);
    EXPECT_EQ(Rec().Count("glTexSubImage2D"), 0) << "a short tile is not uploaded";
    SparseTexturesGLES::UpdateTile(5, 1, 0, 1, tile.data(), tile.size());
    EXPECT_EQ(Rec().Count("glTexPageCommitmentARB", {GL_TEXTURE_2D, 1, 128, 0, 0, 64, 64, 1, GL_TRUE}), 2);
    EXPECT_EQ(Rec().Count("glTexSubImage2D", {GL_TEXTURE_2D, 1, 128, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE}),
              1);
    Rec().calls.clear();
    SparseTexturesGLES::UpdateTile(5, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(Rec().Count("glTexPageCommitmentARB", {GL_TEXTURE_2D, 0, 0, 0, 0, 128, 64, 1, GL_FALSE}), 1);
    EXPECT_EQ(Rec().Count("glTexSubImage2D"), 0);
    Rec().calls.clear();
    SparseTexturesGLES::UpdateTile(5, 0, 0, 2, tile.data(), tile.size());
    SparseTexturesGLES::UpdateTile(5, 3, 0, 0, tile.data(), tile.size());
    EXPECT_TRUE(Rec().calls.empty()) << "the tail and tiles past the edge are left alone";

    SparseTexturesGLES::Remove(5);
    EXPECT_EQ(SparseTexturesGLES::GetTexture(5), 0);
    EXPECT_EQ(Rec().Count("glDeleteTextures"), 1);

    // The engine's shutdown empties the registry.
    SparseTexturesGLES::Create(6, 128, 64, kTexFormatRGBA32, 1);
    EXPECT_NE(SparseTexturesGLES::GetTexture(6), 0);
    EXPECT_TRUE(GetGlobalCallbacks().shutdown.IsRegistered(&SparseTexturesGLES::Clear));
    SparseTexturesGLES::Clear();
    EXPECT_EQ(SparseTexturesGLES::GetTexture(6), 0);
    SetCurrentGLApi(nullptr);
}

TEST(GLBlitQuad, DrawOrderAndAFailedProgram)
{
    SamplingApi t;
    RecordingGfxDevice device;
    {
        BlitQuadGLES blit(t.api, device);
        EXPECT_TRUE(blit.Prepare(1, false));
        EXPECT_EQ(blit.GetProgram(), 40);
        EXPECT_EQ(Rec().Count("glBindAttribLocation", {40, 0}), 1);
        EXPECT_EQ(Rec().Count("glDeleteShader"), 2);
        EXPECT_EQ(Rec().Count("glBufferData", {GL_COPY_WRITE_BUFFER, 48, 1, GL_STATIC_DRAW}), 1);
        EXPECT_EQ(Rec().Count("glBufferData", {GL_COPY_WRITE_BUFFER, 6, 1, GL_STATIC_DRAW}), 1);
        Rec().calls.clear();
        EXPECT_TRUE(blit.Prepare(1, false));
        EXPECT_TRUE(Rec().calls.empty()) << "made once";

        device.ClearCalls();
        const float uv[4] = {0.25f, 0.5f, 0.5f, 0.5f};
        blit.Draw(9, uv);
        std::vector<std::string> gl;
        for (const std::string& name : Rec().Names())
            if (name != "glEnableVertexAttribArray" && name != "glBindTexture" && name != "glActiveTexture")
                gl.push_back(name);
        EXPECT_EQ(gl, (std::vector<std::string>{"glUseProgram", "glBindBuffer", "glVertexAttribPointer",
                                                "glBindBuffer", "glUniform1i", "glUniform4fv",
                                                "glDrawElements", "glBindBuffer"}));
        EXPECT_EQ(Rec().Count("glVertexAttribPointer", {0, 4, GL_FLOAT, GL_FALSE, 16, 0}), 1);
        EXPECT_EQ(Rec().Count("glBindTexture", {GL_TEXTURE_2D, 9}), 1);
        EXPECT_EQ(Rec().Count("glUniform1i", {3, 0}), 1);
        EXPECT_EQ(Rec().Count("glUniform4fv", {5, 1, 25, 50, 50, 50}), 1);
        EXPECT_EQ(Rec().Count("glDrawElements", {GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0}), 1);
        EXPECT_EQ(Rec().calls.back().args, (std::vector<int64_t>{GL_ELEMENT_ARRAY_BUFFER, 0}));
        EXPECT_EQ(device.GetCalls(), (std::vector<std::string>{"SetBlendState 15", "SetDepthState 0",
                                                               "SetStencilState 0", "SetRasterState 0 0 0"}))
            << "all channels written, no depth test, stencil reference 0, no culling";

        Rec().calls.clear();
        blit.Release();
        EXPECT_EQ(blit.GetProgram(), 0);
        EXPECT_EQ(Rec().Count("glDeleteProgram", {40}), 1);
        EXPECT_EQ(Rec().Count("glDeleteBuffers"), 2);
    }

    // A link the driver refuses leaves no program: Prepare answers false and Draw issues nothing.
    SamplingApi failing;
    RecordedGLExtras::Get().linkStatus = GL_FALSE;
    BlitQuadGLES blit(failing.api, device);
    LogEntryCapture log;
    EXPECT_FALSE(blit.Prepare(0, false));
    EXPECT_EQ(blit.GetProgram(), 0);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"-------- GLSL link failed, no info log provided."}));
    EXPECT_EQ(Rec().Count("glGenBuffers"), 0);
    Rec().calls.clear();
    blit.Draw(9);
    EXPECT_TRUE(Rec().calls.empty());
}
