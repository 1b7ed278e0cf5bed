#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Support/TextureParamsDevice.h"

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
        {kGfxRendererOpenGLES20, 1, 1, 1,
         "OpenGL ES 2.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 1.1"},
        {kGfxRendererOpenGLES3x, 2, 0, 0, "Your GPU (TestGPU) or driver doesn't support OpenGL ES 3"},
        {kGfxRendererOpenGLES3x, 2, 2, 0,
         "OpenGL ES 3.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {kGfxRendererOpenGLES3x, 2, 3, 0, ""},
        {kGfxRendererOpenGLES3x, 3, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLES3x, 3, 3, 1, ""},
        {kGfxRendererOpenGLCore, 13, 3, 1,
         "OpenGL 3.2 is required. Your GPU (TestGPU) or OpenGL drivers only supports OpenGL 3.1"},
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
    const std::vector<std::string> expected = {"before", "BeginFrame", "EndFrame", "PresentFrameAndCount",
                                               "PresentFrame"};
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

TEST(GfxDevice, TextureAndBufferIDsAreNeverReused)
{
    // The counter is the process's: earlier tests have taken IDs, but never the built-ins' 1 to 10.
    RecordingGfxDevice device;
    const int32_t first = device.CreateTextureID();
    EXPECT_GT(first, 10);
    device.FreeTextureID(first);
    RecordingGfxDevice other;
    EXPECT_EQ(other.CreateTextureID(), first + 1);
    const uint32_t buffer = device.CreateComputeBufferID();
    EXPECT_GE(buffer, 1u);
    EXPECT_EQ(other.CreateComputeBufferID(), buffer + 1);
}

// The first ID of a process is 11 (the counter starts at 10: 1 to 10 are the built-in textures),
// checked in a process of its own.
TEST(GfxDeviceDeathTest, TheFirstTextureIDOfAProcessIs11)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            RecordingGfxDevice device;
            std::_Exit(device.CreateTextureID() == 11 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(GfxDevice, InvertProjectionNegatesOnceAndRestoresExactly)
{
    RecordingGfxDevice device;
    Matrix4x4f& projection = device.GetBuiltinParamValues().GetMatrix(kShaderMatProj);
    // Values whose negation and re-negation would show any rounding.
    for (int i = 0; i < 16; ++i)
        projection[i] = 0.1f * float(i + 1) + 1e-7f;
    const Matrix4x4f original = projection;
    const float& projectionParamsX = device.GetBuiltinParamValues().GetVector(kShaderVecProjectionParams).x;

    struct Step
    {
        bool invert;
        float sign;
        float paramsX;
    };
    // Setting the same flag twice acts once.
    const Step steps[] = {{true, -1, -1}, {true, -1, -1}, {false, 1, 1},
                          {false, 1, 1},  {true, -1, -1}, {false, 1, 1}};
    for (const Step& s : steps)
    {
        device.SetInvertProjectionMatrix(s.invert);
        EXPECT_EQ(device.GetInvertProjectionMatrix(), s.invert);
        EXPECT_EQ(projectionParamsX, s.paramsX);
        for (int i = 0; i < 16; ++i)
        {
            const float expected = (i == 5 || i == 13) ? s.sign * original[i] : original[i];
            EXPECT_EQ(std::memcmp(&projection[i], &expected, sizeof(float)), 0) << "element " << i;
        }
    }
}

TEST(GfxDevice, DeviceProjectionKeepsOrFlipsAndRemapsDepth)
{
    Matrix4x4f input;
    for (int i = 0; i < 16; ++i)
        input[i] = float(i + 1);
    struct Case
    {
        bool keep, flipY;
        float expected[16];
    };
    // Column-major: elements 1, 5, 9, 13 are the Y row, 2, 6, 10, 14 the Z row, 3, 7, 11, 15 the W row.
    const Case cases[] = {
        {true, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {true, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {false, false, {1, 2, 3.5f, 4, 5, 6, 7.5f, 8, 9, 10, 11.5f, 12, 13, 14, 15.5f, 16}},
        {false, true, {1, -2, 3.5f, 4, 5, -6, 7.5f, 8, 9, -10, 11.5f, 12, 13, -14, 15.5f, 16}},
    };
    RecordingGfxDevice device;
    for (const Case& c : cases)
    {
        Matrix4x4f m = input;
        device.CalculateDeviceProjectionMatrix(m, c.keep, c.flipY);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m[i], c.expected[i]) << "keep " << c.keep << " flip " << c.flipY << " element " << i;
    }
}

TEST(GfxDevice, LODFadeQuantisesTo16Steps)
{
    struct Case
    {
        float fade, quantized;
    };
    const Case cases[] = {{1.0f, 0.9375f}, {0.5f, 0.5f},      {0.0f, 0.0f},
                          {0.26f, 0.25f},  {0.999f, 0.9375f}, {2.0f, 0.9375f}};
    RecordingGfxDevice device;
    const BuiltinVector& lodFade = device.GetBuiltinParamValues().GetVector(kShaderVecLODFade);
    for (const Case& c : cases)
    {
        device.SetLODFade(c.fade);
        EXPECT_EQ(lodFade.x, c.fade);
        EXPECT_EQ(lodFade.y, c.quantized) << c.fade;
        EXPECT_EQ(lodFade.z, 0.0f);
        EXPECT_EQ(lodFade.w, 0.0f);
    }
}

TEST(GfxDevice, RenderSurfaceCreationAndDestruction)
{
    RecordingGfxDevice device;
    struct Case
    {
        bool color, failPlatform;
    };
    for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}})
    {
        device.SetFailSurfaceCreation(c.failPlatform);
        RenderSurfaceBase* surface = c.color ? device.CreateRenderColorSurface(42, 64, 32, 2, 4, 7, 3, 0x1)
                                             : device.CreateRenderDepthSurface(42, 64, 32, 2, 1, 3, 0x1);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->textureID, 42);
        EXPECT_EQ(surface->width, 64);
        EXPECT_EQ(surface->height, 32);
        EXPECT_EQ(surface->dim, 2);
        EXPECT_EQ(surface->samples, c.color ? 4 : 1);
        EXPECT_EQ(surface->colorSurface, c.color);
        EXPECT_FALSE(surface->backBuffer);
        // A failed platform creation still answers the record, marked.
        EXPECT_EQ(surface->flags, c.failPlatform ? 0x41u : 0x1u);
        device.DestroyRenderSurface(surface);
        EXPECT_EQ(surface, nullptr);
    }
    EXPECT_EQ(device.CountCalls("DestroyRenderSurfacePlatform"), 4u);
}

TEST(GfxDevice, BackBufferSurfacesSurviveDestroy)
{
    RecordingGfxDevice device;
    RenderSurfaceBase color = {};
    color.width = 640;
    color.colorSurface = true;
    RenderSurfaceBase depth = {};
    depth.width = 640;
    RenderSurfaceBase* returned = device.SetBackBufferColorDepthSurface(&color, &depth);
    EXPECT_EQ(returned, device.GetBackBufferDepthSurface());
    RenderSurfaceBase* backColor = device.GetBackBufferColorSurface();
    ASSERT_NE(backColor, nullptr);
    EXPECT_TRUE(backColor->backBuffer);
    EXPECT_EQ(backColor->width, 640);

    RenderSurfaceBase* handle = backColor;
    device.DestroyRenderSurface(handle);
    EXPECT_EQ(handle, backColor);
    RenderSurfaceBase* nullHandle = nullptr;
    device.DestroyRenderSurface(nullHandle);
    EXPECT_EQ(device.CountCalls("DestroyRenderSurfacePlatform"), 0u);
    EXPECT_EQ(device.GetBackBufferColorSurface()->width, 640);

    RenderTargetSetup setup;
    setup.color[0] = backColor;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    EXPECT_EQ(device.GetCurrentTargetWidth(), 640);
}

TEST(GfxDevice, DefaultVertexStreams)
{
    struct Case
    {
        int kind, count;
        size_t elements; // after the call
        bool refilled;
    };
    // Each kind has its own buffer; it only grows, to the next power of two of the vertex count.
    const Case cases[] = {{0, 3, 4, true}, {0, 2, 4, false}, {0, 4, 4, false}, {0, 5, 8, true},
                          {1, 0, 1, true}, {1, 1, 1, false}, {1, 9, 16, true}};
    const uint8_t patterns[2][8] = {{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, {0, 0, 0xFF, 0, 0xFF, 0, 0, 0}};
    RecordingGfxDevice device;
    for (const Case& c : cases)
    {
        device.ClearCalls();
        const VertexStreamSource stream = device.GetDefaultVertexBuffer(c.kind, c.count);
        ASSERT_NE(stream.buffer, nullptr);
        EXPECT_EQ(stream.stride, 8u);
        EXPECT_EQ(device.CountCalls(FormatString("UpdateBuffer 0 1 %zu 0", c.elements * 8)),
                  c.refilled ? 1u : 0u)
            << "kind " << c.kind << " count " << c.count;
        const std::vector<uint8_t>& bytes = *RecordingGfxDevice::GetBufferBytes(stream.buffer);
        ASSERT_EQ(bytes.size(), c.elements * 8);
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], patterns[c.kind][i % 8]) << "kind " << c.kind << " byte " << i;
    }
    EXPECT_EQ(device.GetLiveBufferCount(), 2u);
    device.DeleteDefaultVertexBuffers();
    EXPECT_EQ(device.GetLiveBufferCount(), 0u);
}

TEST(GfxDevice, BaseOperationsOfUnsupportedFeatures)
{
    RecordingGfxDevice device;
    EXPECT_EQ(device.GetApiLevel(), 0);
    EXPECT_EQ(device.GetDefaultRTFormat(), 0);
    EXPECT_EQ(device.GetDefaultHDRRTFormat(), 2);
    EXPECT_TRUE(device.QueryDeviceFlagA());
    EXPECT_FALSE(device.QueryDeviceFlagB());
    EXPECT_EQ(device.GetActiveDisplayIndex(), 0);
    EXPECT_FALSE(device.SetActiveDisplayIndex(1));
    EXPECT_FALSE(device.HasActiveRandomWriteTarget());
    EXPECT_EQ(device.CreateComputeProgram(nullptr, 0), nullptr);
    EXPECT_EQ(device.GetNativeTexturePointer(11), nullptr);
    const SparseTextureInfo tile = device.CreateSparseTexture(11, 64, 64, 4, 1, 0);
    EXPECT_EQ(tile.tileWidth, 1);
    EXPECT_EQ(tile.tileHeight, 1);
    device.DestroyGpuProgram(nullptr);

    device.SetGlobalDepthBias(2.0f, 3.0f);
    device.SetAuxiliaryState(7);
    device.SetPlatformValue(5);
    EXPECT_EQ(device.GetGlobalDepthBias(), 2.0f);
    EXPECT_EQ(device.GetGlobalSlopeDepthBias(), 3.0f);
    EXPECT_EQ(device.GetAuxiliaryState(), 7);
    EXPECT_EQ(device.GetPlatformValue(), 5);
}

TEST(GfxDevice, WorldMatrixTypeFlipsWindingOnlyForOddNegativeScale)
{
    struct Case
    {
        uint32_t type;
        int flips;
    };
    RecordingGfxDevice device;
    for (const Case& c : {Case{0, 0}, Case{4, 1}, Case{1 | 2 | 8, 0}, Case{0xFFFFFFFF, 1}})
    {
        device.ClearCalls();
        device.SetWorldMatrixAndType(Matrix4x4f(), c.type);
        const std::vector<std::string> expected = {"SetWorldMatrix",
                                                   FormatString("SetTransformFlipsWinding %d", c.flips)};
        EXPECT_EQ(device.GetCalls(), expected) << c.type;
    }
}

TEST(GfxDevice, ExternalCallsAreBracketedByStateInvalidation)
{
    static int s_Value = 0;
    RecordingGfxDevice device;
    device.SetForceCullMode(kCullFront);
    device.ClearCalls();
    device.InvokeExternalCallback([](int value) { s_Value = value; }, 17);
    EXPECT_EQ(s_Value, 17);
    const std::vector<std::string> expected = {"InvalidateState", "InvalidateState"};
    EXPECT_EQ(device.GetCalls(), expected);
    EXPECT_EQ(device.GetForceCullMode(), kCullUnknown);
}

TEST(GfxDevice, StateObjectsAreOnePerDescription)
{
    RecordingGfxDevice device;
    GfxBlendState a;
    GfxBlendState b;
    b.srcBlend = 5;
    EXPECT_EQ(device.CreateBlendState(a), device.CreateBlendState(GfxBlendState()));
    EXPECT_NE(device.CreateBlendState(a), device.CreateBlendState(b));
    GfxRasterState raster;
    raster.slopeScaledDepthBias = 1.5f;
    EXPECT_EQ(device.CreateRasterState(raster), device.CreateRasterState(raster));
}

TEST(GfxDevice, BuffersAreListedWhileAlive)
{
    RecordingGfxDevice device;
    VertexBuffer* vb = device.CreateVertexBuffer();
    IndexBuffer* ib = device.CreateIndexBuffer();
    VertexBuffer* vb2 = device.CreateVertexBuffer();
    std::vector<GfxBuffer*> vertexBuffers;
    device.ForEachBuffer(kGfxBufferKindVertex, [&](GfxBuffer& b) { vertexBuffers.push_back(&b); });
    EXPECT_EQ(vertexBuffers, (std::vector<GfxBuffer*>{vb, vb2}));
    int indexCount = 0;
    device.ForEachBuffer(kGfxBufferKindIndex, [&](GfxBuffer&) { ++indexCount; });
    EXPECT_EQ(indexCount, 1);

    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    device.UpdateBuffer(vb, 0, 1, sizeof(data), data, 0);
    uint8_t* write = static_cast<uint8_t*>(device.BeginBufferWrite(vb, 2, 4));
    ASSERT_NE(write, nullptr);
    write[0] = 9;
    device.EndBufferWrite(vb, 4);
    EXPECT_EQ(*RecordingGfxDevice::GetBufferBytes(vb), (std::vector<uint8_t>{1, 2, 9, 4, 5, 6}));
    EXPECT_EQ(device.BeginBufferWrite(vb, 4, 4), nullptr);

    device.DeleteBuffer(vb);
    vertexBuffers.clear();
    device.ForEachBuffer(kGfxBufferKindVertex, [&](GfxBuffer& b) { vertexBuffers.push_back(&b); });
    EXPECT_EQ(vertexBuffers, (std::vector<GfxBuffer*>{vb2}));
    device.DeleteBuffer(ib);
    device.DeleteBuffer(vb2);
    EXPECT_EQ(device.GetLiveBufferCount(), 0u);
}

TEST(GfxDevice, FlipRectInTarget)
{
    struct Case
    {
        RectT<int> in;
        int height;
        RectT<int> out;
    };
    const Case cases[] = {
        {{0, 0, 10, 20}, 100, {0, 80, 10, 20}},
        {{5, 30, 10, 20}, 100, {5, 50, 10, 20}},
        {{0, 90, 10, 20}, 100, {0, 0, 10, 10}}, // reaches past the top: clipped
        {{0, 0, 10, 0}, 100, {0, 100, 10, 0}},
    };
    for (const Case& c : cases)
    {
        RectT<int> r = c.in;
        FlipRectInTarget(r, c.height);
        EXPECT_EQ(r.x, c.out.x);
        EXPECT_EQ(r.y, c.out.y) << c.in.y;
        EXPECT_EQ(r.width, c.out.width);
        EXPECT_EQ(r.height, c.out.height) << c.in.y;
    }
}

TEST(GfxDevice, GeometryJobHandlesAreReleasedBySync)
{
    static std::atomic<int> s_Runs{0};
    RecordingGfxDevice device;
    const uint32_t handle = device.CreateGeometryJobHandle();
    ASSERT_NE(handle, 0u);
    GeometryJobInstruction single;
    single.handle = handle;
    device.ScheduleGeometryJob([](void*, uint32_t) { s_Runs.fetch_add(1); }, &single, 1);
    EXPECT_TRUE(device.SyncGeometryJob(handle));
    EXPECT_EQ(s_Runs.load(), 1);
    // A synced handle is no longer valid.
    EXPECT_FALSE(device.SyncGeometryJob(handle));

    const uint32_t group = device.CreateGeometryJobHandle();
    GeometryJobOutput outputs[3];
    GeometryJobInstruction three[3];
    for (int i = 0; i < 3; ++i)
    {
        three[i].handle = group;
        three[i].output = &outputs[i];
    }
    device.ScheduleGeometryJobs([](void*, uint32_t) { s_Runs.fetch_add(1); }, three, 3, kPrimitiveTriangles, nullptr);
    device.SyncAllGeometryJobs();
    EXPECT_EQ(s_Runs.load(), 4);
    EXPECT_FALSE(device.SyncGeometryJob(group));
}

TEST(GfxDevice, SamplerSettingsReachTheCurrentDevice)
{
    EXPECT_EQ(GetTextureParamsDevice(), nullptr);
    {
        InstalledDevice installed(kGfxRendererOpenGLES3x);
        ASSERT_NE(GetTextureParamsDevice(), nullptr);
        GetTextureParamsDevice()->SetTextureParams(12, 2, 1, 0, 4, 0.5f, true, 1, 3);
        EXPECT_EQ(installed.device.CountCalls("SetTextureParams 12 2 1 0 4 0.5 1 1 3"), 1u);
    }
    EXPECT_EQ(GetTextureParamsDevice(), nullptr);
}
