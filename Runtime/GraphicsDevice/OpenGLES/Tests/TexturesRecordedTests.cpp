#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLTable.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"

namespace
{
struct TextureApi
{
    GraphicsCaps caps;
    GLApiGLES api{caps};
    TextureApi(GLContextLevel level, bool storage)
    {
        GLRecorder::Get().Reset();
        FillRecordingGLTable(api);
        caps.apiLevel = level;
        caps.hasTextureStorage = storage;
        caps.hasMipMaxLevel = true;
        caps.maxTextureUnits = 8;
        api.translation->Fill(caps, level);
        api.cacheValid = true;
        api.cache.activeTextureUnit = 0;
    }
};

} // namespace

TEST(GLTextureAllocation, UnsizedAtES2AndStorageAboveIt)
{
    {
        TextureApi t(kGLLevelES2, false);
        EXPECT_EQ(AllocateTexture(t.api, 7, 2, 3, 1, 64, 32, 1), 1);
        EXPECT_EQ(Rec().Count("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGBA, 64, 32, GL_RGBA, GL_UNSIGNED_BYTE}), 1);
        EXPECT_EQ(Rec().Count("glTexStorage2D"), 0);
        EXPECT_EQ(Rec().Count("glGenerateMipmap"), 0);
    }
    {
        TextureApi t(kGLLevelES30, true);
        t.api.cache.textures[0] = 5;
        t.api.cache.textureTargets[0] = GL_TEXTURE_2D;
        EXPECT_EQ(AllocateTexture(t.api, 7, 2, 3, 7, 64, 64, 1), 7);
        EXPECT_EQ(Rec().Count("glTexStorage2D", {GL_TEXTURE_2D, 7, GL_RGBA8, 64, 64}), 1);
        EXPECT_EQ(Rec().Count("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 6}), 1);
        EXPECT_EQ(Rec().Count("glTexImage2D"), 0);
        ASSERT_FALSE(Rec().calls.empty());
        EXPECT_EQ(Rec().calls.back().name, "glBindTexture");
        EXPECT_EQ(Rec().calls.back().args, (std::vector<int64_t>{GL_TEXTURE_2D, 5})) << "the unit's texture is re-bound";
    }
}

TEST(GLTextureAllocation, CompressedChainsAndExistingStorage)
{
    TextureApi t(kGLLevelES30, true);
    EXPECT_EQ(AllocateTexture(t.api, 3, 2, 39, 8, 128, 128, 1), 4);
    EXPECT_EQ(Rec().Count("glTexStorage2D", {GL_TEXTURE_2D, 4, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 128, 128}), 1);

    Rec().Reset();
    Rec().script.ints[GL_TEXTURE_IMMUTABLE_FORMAT] = 1;
    AllocateTexture(t.api, 3, 2, 3, 1, 16, 16, 1);
    EXPECT_EQ(Rec().Count("glTexStorage2D"), 0) << "immutable storage is never specified twice";
    EXPECT_EQ(Rec().Count("glTexParameteri"), 0);

    TextureApi es2(kGLLevelES2, false);
    AllocateTexture(es2.api, 4, 4, 33, 1, 8, 8, 1);
    EXPECT_EQ(Rec().Count("glCompressedTexImage2D"), 6) << "one empty level per cube face";
    EXPECT_EQ(Rec().Count("glCompressedTexImage2D",
                          {GL_TEXTURE_CUBE_MAP_POSITIVE_X + 5, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8, 8, 32}),
              1);
}

TEST(GLTextureBinding, DeletingATextureOnTwoUnitsKeepsTheActiveUnit)
{
    TextureApi t(kGLLevelES30, true);
    BindTextureToUnit(t.api, 0, 9, 2);
    BindTextureToUnit(t.api, 3, 9, 4);
    BindTextureToUnit(t.api, 1, 4, 2);
    Rec().Reset();
    BindTexture(t.api, 4, 2);
    EXPECT_TRUE(Rec().calls.empty()) << "a cached binding is not repeated";

    int32_t texture = 9;
    DeleteTexture(t.api, texture);
    EXPECT_EQ(texture, -1);
    EXPECT_EQ(Rec().Count("glBindTexture", {GL_TEXTURE_2D, 0}), 1);
    EXPECT_EQ(Rec().Count("glBindTexture", {GL_TEXTURE_CUBE_MAP, 0}), 1);
    EXPECT_EQ(Rec().Count("glDeleteTextures"), 1);
    EXPECT_EQ(t.api.cache.activeTextureUnit, 1);
    EXPECT_EQ(t.api.cache.textures[1], 4) << "other units keep their textures";
    std::vector<std::string> order;
    for (const GLCall& call : Rec().calls)
        if (call.name == "glActiveTexture")
            order.push_back(std::to_string(call.args[0] - GL_TEXTURE0));
    EXPECT_EQ(order, (std::vector<std::string>{"0", "3", "1"}));

    Rec().Reset();
    DeleteTexture(t.api, texture);
    int32_t none = 0;
    DeleteTexture(t.api, none);
    EXPECT_TRUE(Rec().calls.empty()) << "names 0 and -1 are never deleted";
}

TEST(GLTextureUpload, TheMipChainMustFitTheBytesGiven)
{
    TextureApi t(kGLLevelES2, false);
    std::vector<uint8_t> bytes(64 + 16 + 4, 0x7F);
    EXPECT_EQ(UploadTexture(t.api, 5, 2, 4, bytes.data(), int64_t(bytes.size()) - 1, 0, 4, 4, 1, 3, false), 0);
    EXPECT_EQ(Rec().Count("glTexImage2D"), 0) << "a short buffer uploads nothing";

    EXPECT_EQ(UploadTexture(t.api, 5, 2, 4, bytes.data(), int64_t(bytes.size()), 0, 4, 4, 1, 3, false), 84);
    EXPECT_EQ(Rec().Count("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE}), 1);
    EXPECT_EQ(Rec().Count("glTexImage2D", {GL_TEXTURE_2D, 2, GL_RGBA, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE}), 1);

    Rec().Reset();
    std::vector<uint8_t> cube(6 * 64, 1);
    EXPECT_EQ(UploadTexture(t.api, 6, 4, 4, cube.data(), int64_t(cube.size()) - 64, 64, 4, 4, 1, 1, false), 0)
        << "the sixth face lies past the end";
    EXPECT_EQ(UploadTexture(t.api, 6, 4, 4, cube.data(), int64_t(cube.size()), 64, 4, 4, 1, 1, false), 6 * 64);
    EXPECT_EQ(Rec().Count("glTexImage2D", {GL_TEXTURE_CUBE_MAP_POSITIVE_X + 5, 0, GL_RGBA, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE}), 1);
}
