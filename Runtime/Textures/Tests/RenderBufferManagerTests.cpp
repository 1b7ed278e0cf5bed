#include <gtest/gtest.h>

#include <string>

#include "Runtime/Materials/Tests/ColorSpaceScope.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/Tests/RenderTextureTestSupport.h"

namespace
{
class RenderBufferPoolTest : public RenderTextureFixture
{
protected:
    void SetUp() override
    {
        RenderTextureFixture::SetUp();
        m_Pool = new RenderBufferManager();
    }
    void TearDown() override
    {
        m_Pool->Cleanup();
        delete m_Pool;
        RenderTextureFixture::TearDown();
    }
    RenderTexture* Get(int width, int height, uint32_t flags = 0, int readWrite = 0, int antiAliasing = 1,
                       int colorFormat = kRTFormatARGB32)
    {
        return m_Pool->GetTempBuffer(width, height, kDepthFormat24, colorFormat, flags, readWrite,
                                     antiAliasing);
    }

    RenderBufferManager* m_Pool = nullptr;
};
} // namespace

TEST_F(RenderBufferPoolTest, LiveRequestsGetTheirOwnNamedTextures)
{
    RenderTexture* first = Get(256, 256);
    RenderTexture* second = Get(256, 256);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1 256x256");
    EXPECT_STREQ(second->GetName(), "TempBuffer 2 256x256");
    EXPECT_TRUE(first->IsCreated());
    EXPECT_EQ(first->GetHideFlags(), 61);
    EXPECT_EQ(m_Pool->GetTakenBuffers().size(), 2u);
}

TEST_F(RenderBufferPoolTest, AReleasedTextureIsReusedWithFreshSamplerSettings)
{
    RenderTexture* texture = Get(128, 64);
    texture->GetSettings().m_FilterMode = 2;
    texture->GetSettings().m_Aniso = 5;
    texture->GetSettings().m_WrapMode = 0;
    m_Pool->ReleaseTempBuffer(texture);
    EXPECT_EQ(m_Pool->GetFreeBuffers().size(), 1u);
    // Any differing key property makes a new texture.
    RenderTexture* other = Get(128, 64, kTempBufferDepthSurfaceHint);
    EXPECT_NE(other, texture);
    EXPECT_EQ(Get(128, 64), texture);
    EXPECT_TRUE(m_Pool->GetFreeBuffers().empty());
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 1);
    EXPECT_EQ(texture->GetSettings().m_Aniso, 0);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
    EXPECT_FALSE(texture->GetCreatedFromScript());

    // A script request takes it with its contents discarded.
    m_Pool->ReleaseTempBuffer(texture);
    m_Device.ClearCalls();
    EXPECT_EQ(Get(128, 64, kTempBufferFromScript), texture);
    EXPECT_TRUE(texture->GetCreatedFromScript());
    EXPECT_EQ(m_Device.CountCalls("DiscardContents"), 2u);
}

TEST_F(RenderBufferPoolTest, TheReadWriteModeMattersOnlyInLinearSpace)
{
    {
        ColorSpaceScope linear(1);
        RenderTexture* sRGB = Get(64, 64, 0, kTempBufferReadWriteSRGB);
        EXPECT_TRUE(sRGB->GetSRGBReadWrite());
        m_Pool->ReleaseTempBuffer(sRGB);
        RenderTexture* plain = Get(64, 64, 0, kTempBufferReadWriteLinear);
        EXPECT_NE(plain, sRGB);
        EXPECT_FALSE(plain->GetSRGBReadWrite());
        // The default-HDR format never converts.
        EXPECT_FALSE(Get(64, 64, 0, kTempBufferReadWriteDefault, 1, kRTFormatDefaultHDR)->GetSRGBReadWrite());
        m_Pool->ReleaseTempBuffer(plain);
    }
    {
        ColorSpaceScope gamma(0);
        RenderTexture* sRGB = Get(32, 32, 0, kTempBufferReadWriteSRGB);
        m_Pool->ReleaseTempBuffer(sRGB);
        EXPECT_EQ(Get(32, 32, 0, kTempBufferReadWriteLinear), sRGB);
    }
}

TEST_F(RenderBufferPoolTest, FreeTexturesAgeOut)
{
    RenderTexture* texture = Get(64, 64);
    const int id = texture->GetInstanceID();
    m_Pool->ReleaseTempBuffer(texture);
    m_Pool->GarbageCollect(0);
    EXPECT_EQ(FindInstanceIDInMap(id), nullptr);
    EXPECT_TRUE(m_Pool->GetFreeBuffers().empty());

    // Released in one frame, destroyed by the sixteenth collection with the per-frame age of 15.
    texture = Get(64, 64);
    const int kept = texture->GetInstanceID();
    m_Pool->ReleaseTempBuffer(texture);
    for (int frame = 1; frame <= 15; ++frame)
        m_Pool->GarbageCollect(15);
    EXPECT_NE(FindInstanceIDInMap(kept), nullptr);
    m_Pool->GarbageCollect(15);
    EXPECT_EQ(FindInstanceIDInMap(kept), nullptr);
}

TEST_F(RenderBufferPoolTest, CameraSizedRequestsUseTheCurrentCamera)
{
    EXPECT_EQ(Get(-2, -2), nullptr); // no camera
    FixedSizeScreenManager screen(1024, 768);
    SetScreenManager(&screen);
    const bool ownManager = GetRenderManager() == nullptr;
    if (ownManager) CreateRenderManager();
    Camera* camera = NewObjectWithLabel<Camera>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(camera);
    GetRenderManager()->SetCurrentCamera(camera);

    RenderTexture* half = Get(-2, -2);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetWidth(), 512);
    EXPECT_EQ(half->GetHeight(), 384);
    RenderTexture* full = Get(512, 0);
    EXPECT_EQ(full->GetWidth(), 1024);
    EXPECT_EQ(full->GetHeight(), 768);
    EXPECT_EQ(Get(-2, -2, kTempBufferCube), nullptr);

    GetRenderManager()->SetCurrentCamera(nullptr);
    Object::DeleteObjectNow(camera);
    if (ownManager) DestroyRenderManager();
    SetScreenManager(&m_Screen);
}

TEST_F(RenderBufferPoolTest, InvalidRequestsGiveNone)
{
    RenderTexture* cube = Get(128, 128, kTempBufferCube, 0, 2);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetDimension(), kTexDimCUBE);
    EXPECT_EQ(Get(128, 64, kTempBufferCube), nullptr);
    EXPECT_EQ(Get(96, 96, kTempBufferCube), nullptr);
    EXPECT_EQ(Get(64, 64, 0, 0, 3), nullptr);
    EXPECT_EQ(Get(64, 64, 0, 0, 16), nullptr);
    EXPECT_TRUE(m_Log.entries().empty());
}

TEST_F(RenderBufferPoolTest, ScriptRequestsAreCreatedWhenFirstBound)
{
    RenderTexture* texture = Get(64, 64, kTempBufferFromScript);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_TRUE(texture->GetCreatedFromScript());
    RenderTexture::SetActive(texture);
    EXPECT_TRUE(texture->IsCreated());
    RenderTexture::SetActive(nullptr);
}

TEST_F(RenderBufferPoolTest, ForeignAndRepeatedReleasesAreReported)
{
    RenderTexture* foreign = NewRenderTexture(64, 64);
    m_Pool->ReleaseTempBuffer(nullptr);
    m_Pool->ReleaseTempBuffer(foreign);
    ASSERT_EQ(m_Log.entries().size(), 1u);
    EXPECT_EQ(m_Log.entries()[0].message,
              "Attempting to release RenderTexture that were not gotten as a temp buffer");
    EXPECT_EQ(m_Log.entries()[0].context, foreign->GetInstanceID());
    EXPECT_TRUE(m_Pool->GetFreeBuffers().empty());

    RenderTexture* texture = Get(64, 64);
    m_Pool->ReleaseTempBuffer(texture);
    m_Pool->ReleaseTempBuffer(texture);
    EXPECT_EQ(m_Log.entries().size(), 2u);
    EXPECT_EQ(m_Pool->GetFreeBuffers().size(), 1u);
}

TEST_F(RenderBufferPoolTest, ATakenTextureDestroyedElsewhereLeavesTheTakenSet)
{
    // The global pool is the one a destroyed texture reports to.
    CleanupRenderBufferManager();
    InitializeRenderBufferManager();
    RenderBufferManager& pool = *GetRenderBufferManager();
    RenderTexture* texture = pool.GetTempBuffer(64, 64, kDepthFormat24, 0, 0, 0, 1);
    ASSERT_EQ(pool.GetTakenBuffers().size(), 1u);
    Object::DeleteObjectNow(texture);
    EXPECT_TRUE(pool.GetTakenBuffers().empty());
    // A free texture destroyed elsewhere is skipped and dropped as it ages.
    RenderTexture* freeTexture = pool.GetTempBuffer(64, 64, kDepthFormat24, 0, 0, 0, 1);
    pool.ReleaseTempBuffer(freeTexture);
    Object::DeleteObjectNow(freeTexture);
    RenderTexture* fresh = pool.GetTempBuffer(64, 64, kDepthFormat24, 0, 0, 0, 1);
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(pool.GetCreatedCount(), 3u);
    pool.GarbageCollect(-1);
    EXPECT_TRUE(pool.GetFreeBuffers().empty());
    const int freshID = fresh->GetInstanceID();
    CleanupRenderBufferManager();
    EXPECT_EQ(FindInstanceIDInMap(freshID), nullptr);
}

TEST_F(RenderBufferPoolTest, CleanupDestroysTakenAndFreeTextures)
{
    const int taken = Get(64, 64)->GetInstanceID();
    RenderTexture* released = Get(32, 32);
    const int free = released->GetInstanceID();
    m_Pool->ReleaseTempBuffer(released);
    m_Pool->Cleanup();
    EXPECT_EQ(FindInstanceIDInMap(taken), nullptr);
    EXPECT_EQ(FindInstanceIDInMap(free), nullptr);
    EXPECT_TRUE(m_Pool->GetTakenBuffers().empty());
    EXPECT_TRUE(m_Pool->GetFreeBuffers().empty());
}

TEST_F(RenderBufferPoolTest, ThePlayerLoopEntriesAgeTheGlobalPoolAndBindTheBackBuffer)
{
    PlayerLoopServices& loop = GetPlayerLoopServices();
    ASSERT_NE(loop.releaseUnusedTemporaryRenderTextures, nullptr);
    ASSERT_NE(loop.setActiveRenderTextureToBackBuffer, nullptr);
    CleanupRenderBufferManager();
    InitializeRenderBufferManager();
    RenderTexture* texture = GetRenderBufferManager()->GetTempBuffer(64, 64, 0, 0, 0, 0, 1);
    const int id = texture->GetInstanceID();
    RenderTexture::SetActive(texture);
    loop.setActiveRenderTextureToBackBuffer();
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    GetRenderBufferManager()->ReleaseTempBuffer(texture);
    loop.releaseUnusedTemporaryRenderTextures(0);
    EXPECT_EQ(FindInstanceIDInMap(id), nullptr);
    CleanupRenderBufferManager();
}
