#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
struct InstalledDevice
{
    RecordingGfxDevice device;
    explicit InstalledDevice(GfxDeviceRenderer renderer) : device(renderer) { SetGfxDevice(&device); }
    ~InstalledDevice() { SetGfxDevice(nullptr); }
};
} // namespace

TEST(GfxDevice, CurrentDeviceIsWhatStartUpInstalled)
{
    EXPECT_FALSE(HasGfxDevice());
    {
        InstalledDevice installed(kGfxRendererOpenGLES20);
        ASSERT_TRUE(HasGfxDevice());
        EXPECT_EQ(&GetGfxDevice(), &installed.device);
        EXPECT_EQ(&GetRealGfxDevice(), &installed.device);
        EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererOpenGLES20);
    }
    EXPECT_FALSE(HasGfxDevice());
}

TEST(GfxDevice, ApiRequirementMessages)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int apiLevel, major, minor;
        const char* expected;
    };
    const Case cases[] = {
        {kGfxRendererOpenGLES20, 1, 2, 0, ""},
        {kGfxRendererOpenGLES20, 1, 1, 1, "OpenGL ES 2.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 1.1"},
        {kGfxRendererOpenGLES3x, 2, 0, 0, "Your GPU (TestGPU) or driver doesn't support OpenGL ES 3"},
        {kGfxRendererOpenGLES3x, 2, 2, 0, "OpenGL ES 3.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {kGfxRendererOpenGLES3x, 2, 3, 0, ""},
        {kGfxRendererOpenGLES3x, 3, 3, 0, "OpenGL ES 3.1 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLES3x, 3, 3, 1, ""},
        {kGfxRendererOpenGLCore, 13, 3, 1, "OpenGL 3.2 is required. Your GPU (TestGPU) or OpenGL drivers only supports OpenGL 3.1"},
        {kGfxRendererOpenGLCore, 13, 3, 2, ""},
        {kGfxRendererMetal, 0, 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        InstalledDevice installed(c.renderer);
        GraphicsCaps caps;
        caps.rendererString = "TestGPU";
        caps.apiLevel = c.apiLevel;
        caps.glMajorVersion = c.major;
        caps.glMinorVersion = c.minor;
        EXPECT_EQ(CheckGraphicsApiRequirement(caps), c.expected) << c.renderer << " level " << c.apiLevel;
    }
}

TEST(GfxDevice, SavedMatricesComeBackAfterAnOrthoPass)
{
    RecordingGfxDevice device;
    const Matrix4x4f world = Matrix4x4f::MakeTranslation(Vector3f(1, 2, 3));
    const Matrix4x4f view = Matrix4x4f::MakeScale(Vector3f(2, 2, 2));
    const Matrix4x4f projection = Matrix4x4f::MakePerspective(60, 1.5f, 0.3f, 1000);
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    {
        SavedDeviceMatrices saved(device);
        LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f);
        // The unit square maps onto clip space.
        const Vector3f corner = device.GetProjectionMatrix().MultiplyPoint3(Vector3f(1, 1, 0));
        EXPECT_FLOAT_EQ(corner.x, 1.0f);
        EXPECT_FLOAT_EQ(corner.y, 1.0f);
        EXPECT_FLOAT_EQ(device.GetProjectionMatrix().MultiplyPoint3(Vector3f(0, 0, 0)).x, -1.0f);
    }
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(device.GetWorldMatrix()[i], world[i]);
        EXPECT_EQ(device.GetViewMatrix()[i], view[i]);
        EXPECT_EQ(device.GetProjectionMatrix()[i], projection[i]);
    }
}

TEST(GfxDevice, LostDeviceRecoversOnlyWhenAllowed)
{
    RecordingGfxDevice device;
    device.SetValidState(false);
    device.SetCanRecover(false);
    EXPECT_FALSE(device.IsValidState());
    EXPECT_FALSE(device.HandleInvalidState());
    EXPECT_FALSE(device.IsValidState());
    device.SetCanRecover(true);
    EXPECT_TRUE(device.HandleInvalidState());
    EXPECT_TRUE(device.IsValidState());
    const std::vector<std::string> expected = {"IsValidState", "HandleInvalidState", "IsValidState",
                                               "HandleInvalidState", "IsValidState"};
    EXPECT_EQ(device.GetCalls(), expected);
}

TEST(GfxDevice, FrameFlagFollowsBeginAndEnd)
{
    RecordingGfxDevice device;
    std::vector<std::string> shared = {"before"};
    device.RecordInto(&shared);
    EXPECT_FALSE(device.IsInsideFrame());
    device.BeginFrame();
    EXPECT_TRUE(device.IsInsideFrame());
    device.EndFrame();
    device.PresentFrameAndCount(0);
    EXPECT_FALSE(device.IsInsideFrame());
    const std::vector<std::string> expected = {"before", "BeginFrame", "EndFrame", "PresentFrameAndCount", "PresentFrame"};
    EXPECT_EQ(shared, expected);
    EXPECT_TRUE(device.GetCalls() == shared);
    device.RecordInto(nullptr);
    EXPECT_TRUE(device.GetCalls().empty());
}

TEST(GfxDevice, ScreenshotReadsTheBackBufferAndRefusesOutsideRectangles)
{
    RecordingGfxDevice device;
    std::vector<uint8_t> pixels(4 * 3 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i);
    device.SetBackBuffer(4, 3, pixels);

    uint8_t out[2 * 2 * 4] = {};
    ASSERT_TRUE(device.CaptureScreenshot(1, 1, 2, 2, out));
    // Row 1, column 1 starts at byte (1 * 4 + 1) * 4 = 20; row 2 at 36.
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(out[7], 27);
    EXPECT_EQ(out[8], 36);

    EXPECT_FALSE(device.CaptureScreenshot(3, 0, 2, 1, out));
    EXPECT_FALSE(device.CaptureScreenshot(-1, 0, 1, 1, out));
    EXPECT_FALSE(device.CaptureScreenshot(0, 0, 0, 1, out));
    EXPECT_FALSE(device.CaptureScreenshot(0, 0, 1, 1, nullptr));
}

TEST(GfxDevice, DynamicBufferChunksAndFrames)
{
    RecordingGfxDevice device;
    DynamicVBO& vbo = device.GetDynamicVBO();
    EXPECT_EQ(&vbo, &device.GetDynamicVBO());

    const uint32_t frame = DynamicVBO::GetCurrentFrame();
    const uint32_t chunksBefore = DynamicVBO::GetChunksThisFrame();
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(60, 3, 0, kPrimitiveTriangles, chunk));
    EXPECT_EQ(chunk.indexPtr, nullptr);
    std::memset(chunk.vertexPtr, 0, 180);
    vbo.ReleaseChunk(chunk, 3, 0);
    vbo.DrawChunk(chunk, 1, 1, nullptr);
    EXPECT_EQ(DynamicVBO::GetChunksThisFrame(), chunksBefore + 1);

    EXPECT_EQ(DynamicVBO::AdvanceFrame(), frame);
    EXPECT_EQ(DynamicVBO::GetCurrentFrame(), frame + 1);
    EXPECT_EQ(DynamicVBO::GetChunksThisFrame(), 0u);
    device.SetDynamicVBOFrameHint(frame);
    EXPECT_FALSE(vbo.IsHandleValid(chunk)); // the frame it was made in has ended

    RecordingGfxDevice nullDevice(kGfxRendererNull);
    DynamicVBOChunkHandle none;
    EXPECT_FALSE(nullDevice.GetDynamicVBO().GetChunk(60, 3, 0, kPrimitiveTriangles, none));
}

TEST(GraphicsCaps, LinearRenderingNeedsADeviceThatWritesSRGB)
{
    PlayerSettings* settings = NewObjectWithLabel<PlayerSettings>(kMemBaseObject, kMemBaseObject);
    settings->m_ActiveColorSpace = 1;
    SetGlobalManagerSlot(kPlayerSettings, settings);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasSRGBReadWrite;

    caps.hasSRGBReadWrite = false;
    EXPECT_EQ(GetActiveColorSpace(), 0);
    caps.hasSRGBReadWrite = true;
    EXPECT_EQ(GetActiveColorSpace(), 1);

    caps.hasSRGBReadWrite = saved;
    SetGlobalManagerSlot(kPlayerSettings, nullptr);
    DeleteObjectWithLabel(settings, kMemBaseObject);
}
