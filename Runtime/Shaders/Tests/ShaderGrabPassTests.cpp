#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/Tests/RenderTextureTestSupport.h"

namespace
{
using namespace ShaderLang;

int GrabScreenWidth()
{
    return 200;
}

int GrabScreenHeight()
{
    return 100;
}

// Grab passes in a camera over the recording device's 640x480 back buffer, with a 200x100 screen.
class GrabPassTest : public RenderTextureFixture
{
protected:
    void SetUp() override
    {
        RenderTextureFixture::SetUp();
        PlayerLoopServices& loop = GetPlayerLoopServices();
        savedWidth = loop.getScreenWidth;
        savedHeight = loop.getScreenHeight;
        loop.getScreenWidth = &GrabScreenWidth;
        loop.getScreenHeight = &GrabScreenHeight;
        ownPool = GetRenderBufferManager() == nullptr;
        if (ownPool) InitializeRenderBufferManager();
        ownManager = GetRenderManager() == nullptr;
        if (ownManager) CreateRenderManager();
        camera = NewObjectWithLabel<Camera>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(camera);
        GetRenderManager()->SetCurrentCamera(camera);
        defaultGrab = new Pass(kPassGrab);
        namedGrab = new Pass(kPassGrab);
        namedGrab->grabTextureName = ShaderPropertyID::GetID("_Grabbed").index;
    }
    void TearDown() override
    {
        ReleaseGrabTextures();
        defaultGrab->Release();
        namedGrab->Release();
        GetRenderManager()->SetCurrentCamera(nullptr);
        Object::DeleteObjectNow(camera);
        if (ownManager) DestroyRenderManager();
        if (ownPool)
            CleanupRenderBufferManager();
        else
            GetRenderBufferManager()->Cleanup();
        PlayerLoopServices& loop = GetPlayerLoopServices();
        loop.getScreenWidth = savedWidth;
        loop.getScreenHeight = savedHeight;
        RenderTextureFixture::TearDown();
    }

    size_t Grabs() const
    {
        size_t count = 0;
        for (const std::string& call : const_cast<RecordingGfxDevice&>(m_Device).GetCalls())
            if (call.rfind("GrabIntoRenderTexture", 0) == 0) ++count;
        return count;
    }

    int BoundTexture(const char* name) const
    {
        const ShaderPropertySheet& sheet = context.properties;
        const int offset = sheet.FindPropertyOffset(ShaderPropertyID::GetID(name), kShaderPropTexture);
        return offset < 0 ? 0 : sheet.GetTextureEntry(offset).textureID;
    }

    static RenderBufferManager& Pool() { return *GetRenderBufferManager(); }

    Camera* camera = nullptr;
    Pass* defaultGrab = nullptr;
    Pass* namedGrab = nullptr;
    PassRenderContext context;
    int (*savedWidth)() = nullptr;
    int (*savedHeight)() = nullptr;
    bool ownPool = false;
    bool ownManager = false;
};

TEST_F(GrabPassTest, NamedGrabsCopyOncePerCameraAndName)
{
    EXPECT_EQ(namedGrab->ApplyPass(0, nullptr, context, nullptr), nullptr);
    ASSERT_EQ(Pool().GetTakenBuffers().size(), 1u);
    EXPECT_EQ(Grabs(), 1u);
    EXPECT_NE(std::find(m_Device.GetCalls().begin(), m_Device.GetCalls().end(),
                        "GrabIntoRenderTexture 0 0 200 100"),
              m_Device.GetCalls().end());
    RenderTexture* texture = dynamic_cast<RenderTexture*>(PPtrToObject(*Pool().GetTakenBuffers().begin()));
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "GrabPass Temp");
    EXPECT_EQ(texture->GetWidth(), 200);
    EXPECT_EQ(texture->GetHeight(), 100);
    EXPECT_EQ(BoundTexture("_Grabbed"), texture->GetTextureID());

    // A second pass grabbing into the same name binds the first texture without copying.
    Pass* sameName = new Pass(kPassGrab);
    sameName->grabTextureName = namedGrab->grabTextureName;
    sameName->ApplyPass(0, nullptr, context, nullptr);
    sameName->Release();
    EXPECT_EQ(Grabs(), 1u);
    EXPECT_EQ(Pool().GetTakenBuffers().size(), 1u);

    // After the camera the name is grabbed again.
    ReleaseGrabTextures();
    EXPECT_TRUE(Pool().GetTakenBuffers().empty());
    namedGrab->ApplyPass(0, nullptr, context, nullptr);
    EXPECT_EQ(Grabs(), 2u);
}

TEST_F(GrabPassTest, DefaultGrabReturnsItsPreviousTextureOnce)
{
    defaultGrab->ApplyPass(0, nullptr, context, nullptr);
    defaultGrab->ApplyPass(0, nullptr, context, nullptr);
    EXPECT_EQ(Grabs(), 2u);
    // The first default texture went back to the pool when the second was taken.
    EXPECT_EQ(Pool().GetTakenBuffers().size(), 1u);
    EXPECT_NE(BoundTexture("_GrabTexture"), 0);

    // The camera ends, the next camera grabs again: nothing is released twice.
    ReleaseGrabTextures();
    EXPECT_TRUE(Pool().GetTakenBuffers().empty());
    defaultGrab->ApplyPass(0, nullptr, context, nullptr);
    ReleaseGrabTextures();
    for (const std::string& message : Messages())
        EXPECT_EQ(message.find("Attempting to release RenderTexture that were not gotten as a temp buffer"),
                  std::string::npos);
    EXPECT_TRUE(Pool().GetTakenBuffers().empty());
}

TEST_F(GrabPassTest, NothingWithoutACameraOrForAUsePass)
{
    GetRenderManager()->SetCurrentCamera(nullptr);
    defaultGrab->ApplyPass(0, nullptr, context, nullptr);
    Pass* usePass = new Pass(kPassUse);
    EXPECT_EQ(usePass->ApplyPass(0, nullptr, context, nullptr), nullptr);
    usePass->Release();
    EXPECT_EQ(Grabs(), 0u);
    EXPECT_TRUE(Pool().GetTakenBuffers().empty());
}
} // namespace

// The end of each camera render releases the grabs (with the render loop's slots), so a named grab
// pass copies the new frame in the next render.
TEST_F(GrabPassTest, EachCameraRenderEndsByReleasingTheGrabs)
{
    namedGrab->ApplyPass(0, nullptr, context, nullptr);
    ASSERT_EQ(Pool().GetTakenBuffers().size(), 1u);
    ReleaseBuiltinRenderTextures(camera->GetRenderLoop());
    EXPECT_TRUE(Pool().GetTakenBuffers().empty());
    namedGrab->ApplyPass(0, nullptr, context, nullptr);
    EXPECT_EQ(Grabs(), 2u);
}

// At shut-down the pool deletes its textures itself: the engine's clean-up only makes the grabs
// forget theirs.
TEST_F(GrabPassTest, ShutDownForgetsTheGrabsWithoutReturningThem)
{
    namedGrab->ApplyPass(0, nullptr, context, nullptr);
    defaultGrab->ApplyPass(0, nullptr, context, nullptr);
    ASSERT_EQ(Pool().GetTakenBuffers().size(), 2u);
    void (*forget)() = GetEngineLifecycleServices().forgetCachedTemporaryTexture;
    ASSERT_NE(forget, nullptr);
    forget();
    EXPECT_EQ(Pool().GetTakenBuffers().size(), 2u);
    namedGrab->ApplyPass(0, nullptr, context, nullptr);
    EXPECT_EQ(Grabs(), 3u) << "the name grabs again";
}
