#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Kits/GIKit/Tests/GIKitTestSupport.h"
#include "Runtime/GI/GIKit/TovraGPUTexture.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

using namespace gikit_test;

TEST(TovraGPUTexture, UpdaterGivesTheSameMemoryForAnyArgument)
{
    AllocatorScope memory;
    std::vector<uint8_t> pixels(64 * 8);
    TovraGPUTextureUpdater* updater =
        CreateTovraGPUTextureUpdater(6, 256, pixels.data() + 40, 16, 8, 1, 5, 1);
    ASSERT_NE(updater, nullptr);
    for (int argument : {0, 1, 5, -1, INT_MAX})
        EXPECT_EQ(updater->GetOutputMemory(argument), pixels.data() + 40) << argument;
    EXPECT_EQ(updater->GetRowBytes(), 256);
    EXPECT_EQ(updater->GetSlicePitch(), 0);
    EXPECT_EQ(updater->GetSliceCount(), 1);
    EXPECT_TRUE(updater->MatchesFlags(6));
    EXPECT_FALSE(updater->MatchesFlags(7));
    EXPECT_EQ(updater->GetWidth(), 16);
    EXPECT_EQ(updater->GetHeight(), 8);
    EXPECT_EQ(updater->GetColorSpace(), 1);
    EXPECT_EQ(updater->GetFormatCode(), 5);
    EXPECT_EQ(updater->GetOutputIndex(), 1);
    updater->Commit();
    updater->BeginWrite();
    updater->EndWrite();
    updater->Invalidate();
    EXPECT_EQ(pixels[40], 0) << "none of the notifications touches the memory";

    // The texture owns its updater: releasing it frees both through the kit's allocator.
    TovraGPUTexture* texture = CreateTovraGPUTexture(updater);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetUpdater(), updater);
    EXPECT_EQ(memory.allocator.outstanding.load(), 2);
    texture->Release();
    EXPECT_EQ(CreateTovraGPUTexture(nullptr), nullptr);
}

class TovraGPUTextureAllocatorTest : public TextureFixture
{
protected:
    static std::vector<Cubemap*> GICubemaps()
    {
        dynamic_array<Object*> textures;
        Object::CollectObjectsOfClass(Cubemap::kClassID, textures, 0);
        std::vector<Cubemap*> found;
        for (Object* object : textures)
            if (std::string(object->GetName()) == "Tovra GI cubemap")
                found.push_back(static_cast<Cubemap*>(object));
        return found;
    }
};

// Asking for any texture gives none; a dynamic cube map is made all the same.
TEST_F(TovraGPUTextureAllocatorTest, CubemapRequestCreatesATextureYetReturnsNone)
{
    TovraGPUTextureAllocator allocator;
    EXPECT_EQ(allocator.CreateTexture2D(16, 16, 6, 6), nullptr);
    EXPECT_EQ(allocator.CreateTexture3D(4, 4, 4, 6, 0), nullptr);
    EXPECT_EQ(allocator.CreateCubemapTexture(8, 6, 0), nullptr);
    ASSERT_TRUE(GICubemaps().empty());

    EXPECT_EQ(allocator.CreateDynamicCubemapTexture(8, false), nullptr);
    const std::vector<Cubemap*> made = GICubemaps();
    ASSERT_EQ(made.size(), 1u);
    Cubemap* cube = made[0];
    EXPECT_EQ(cube->GetHideFlags(), 61);
    EXPECT_EQ(cube->GetDataWidth(), 8);
    EXPECT_EQ(cube->GetTextureFormat(), 4);
    EXPECT_EQ(cube->GetTextureData()->GetImageCount(), 6);
    EXPECT_EQ(cube->CountMipmaps(), 1);
    EXPECT_EQ(cube->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(cube->GetLightmapFormat(), 2);
    EXPECT_EQ(cube->GetStoredColorSpace(), 0);
    for (int face = 0; face < 6; ++face)
    {
        const uint8_t* pixels = cube->GetTextureData()->GetImageData(face);
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 8 * 8 * 4), std::vector<uint8_t>(8 * 8 * 4, 0))
            << face;
    }
    EXPECT_EQ(CallsStartingWith("UploadTextureCube").size(), 1u) << "uploaded";
    Object::DeleteObjectNow(cube);

    // A face size a cube map cannot have: the error, and still no texture.
    LogEntryCapture log;
    EXPECT_EQ(allocator.CreateDynamicCubemapTexture(6, true), nullptr);
    EXPECT_TRUE(GICubemaps().empty());
    const std::vector<std::string> messages = log.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Error allocating texture for dynamic cubemap.");
}
