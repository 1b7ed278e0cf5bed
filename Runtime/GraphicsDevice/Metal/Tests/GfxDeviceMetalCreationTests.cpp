#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/Metal/GraphicsCapsMetal.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalTestShell.h"
#include "Runtime/GraphicsDevice/Tests/ProcessThreads.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
std::vector<std::string>& ConsoleLines()
{
    static std::vector<std::string> lines;
    return lines;
}

int CaptureConsole(int, const char* format, va_list args)
{
    char buffer[512];
    vsnprintf(buffer, sizeof buffer, format, args);
    ConsoleLines().push_back(buffer);
    return 0;
}

int s_PhysicalMB = 0;

TEST(GfxDeviceMetalCreation, WithoutAShellDeviceThereIsNoneAndTheCapsStayUntouched)
{
    struct Case
    {
        const char* what;
        void (*withdraw)();
    };
    const Case cases[] = {
        {"a shell without a Metal device", [] { GetShellMetalHooks().getMetalDevice = nullptr; }},
        {"a machine whose device is gone",
         [] {
             mtl::WithdrawMetalDevice(true);
             GetShellMetalHooks().getMetalDevice = [] { return mtl::MTLCreateSystemDefaultDevice(); };
         }},
    };
    for (const Case& c : cases)
    {
        MetalTestShell shell;
        c.withdraw();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.rendererString = "before";
        caps.maxTextureSize = 123;
        caps.shaderCapsLevel = 20;
        caps.msaaDepthSamples[0] = 7;
        ConsoleLines().clear();
        SetConsoleCallback(CaptureConsole);
        EXPECT_EQ(CreateRealGfxDevice(kGfxRendererMetal, 0), nullptr) << c.what;
        EXPECT_EQ(CreateGfxDeviceFor(4, 2, 0), nullptr) << c.what;
        SetConsoleCallback(nullptr);
        EXPECT_FALSE(HasGfxDevice());
        EXPECT_EQ(caps.rendererString, "before") << c.what;
        EXPECT_EQ(caps.maxTextureSize, 123);
        EXPECT_EQ(caps.shaderCapsLevel, 20);
        EXPECT_EQ(caps.msaaDepthSamples[0], 7u);
        for (const std::string& line : ConsoleLines())
            EXPECT_EQ(line.find("Initializing Metal device caps"), std::string::npos) << line;
    }
}

TEST(GfxDeviceMetalCreation, TheDeviceTakesTheShellsDeviceClassesAndDisplay)
{
    MetalTestShell shell;
    ConsoleLines().clear();
    SetConsoleCallback(CaptureConsole);
    GfxDeviceMetal& device = shell.Device();
    SetConsoleCallback(nullptr);
    EXPECT_EQ(shell.displayInits, 1) << "the main display sets up its rendering first";
    ASSERT_EQ(ConsoleLines().size(), 2u);
    EXPECT_EQ(ConsoleLines()[0].rfind("Init: screen size ", 0), 0u) << ConsoleLines()[0];
    EXPECT_EQ(ConsoleLines()[1], "Initializing Metal device caps: " + shell.device->name() + "\n");
    EXPECT_EQ(device.GetRenderer(), kGfxRendererMetal);
    EXPECT_EQ(&GetGfxDevice(), &device);
    EXPECT_EQ(device.GetNativeDevicePointer(), shell.device.get());
    const MetalDeviceState& state = GetMetalDeviceState();
    EXPECT_EQ(state.device, shell.device);
    for (int i = 0; i < kMetalClassCount; ++i)
    {
        ASSERT_NE(state.classes[i], nullptr) << kMetalClassNames[i];
        EXPECT_EQ(state.classes[i]->name(), kMetalClassNames[i]);
    }
    // Construction: the back-buffer records, the base's settings, everything to apply again.
    EXPECT_EQ(device.GetBackBufferColorSurface(), &state.backBufferColor);
    EXPECT_EQ(device.GetBackBufferDepthSurface(), &state.backBufferDepth);
    EXPECT_EQ(device.GetPlatformValue(), -1);
    EXPECT_EQ(device.GetSecondPlatformValue(), 2);
    EXPECT_EQ(device.GetStencilReference(), -1);
    EXPECT_TRUE(device.IsRasterDirty());
    EXPECT_TRUE(device.IsDepthStencilDirty());
    EXPECT_TRUE(device.AreTexturesDirty());
    ASSERT_NE(device.GetWhiteVertexBuffer(), nullptr);
    float white[4] = {};
    std::memcpy(white, device.GetWhiteVertexBuffer()->contents(), sizeof white);
    EXPECT_EQ(std::vector<float>(white, white + 4), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(device.GetConstBufferRing().GetCurrentIndex(), 1) << "the ring's frame started";
    EXPECT_EQ(device.GetRenderSurfaceStructSize(true), sizeof(RenderSurfaceMetal));
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
}

TEST(GfxDeviceMetalCreation, AClassTheFrameworkLacksStaysNilAndItsPassesDrawNothing)
{
    MetalTestShell shell;
    mtl::WithdrawMetalClass("MTLRenderPassDescriptor", true);
    GfxDeviceMetal& device = shell.Device();
    EXPECT_EQ(GetMetalDeviceState().classes[kMetalRenderPassDescriptor], nullptr);
    EXPECT_NE(GetMetalDeviceState().classes[kMetalRenderPassColorAttachmentDescriptor], nullptr);
    shell.StartFrame();
    device.Clear(7, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(GetMetalDeviceState().passState, kMetalPassOpen);
    EXPECT_EQ(GetMetalDeviceState().renderEncoder, nullptr) << "no pass description, so no encoder";
    device.SetViewport(RectT<int>(0, 0, 2, 2));
    const mtl::MTLCommandBufferRef buffer = shell.EndFrame();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->status(), mtl::MTLCommandBufferStatusCompleted);
    EXPECT_TRUE(buffer->encoders().empty());
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << "nothing was sent to a missing object";
}

TEST(GfxDeviceMetalCreation, CapabilitiesFollowTheDevice)
{
    struct Case
    {
        const char* name;
        bool answersSampleCounts;
        std::vector<int> sampleCounts;
        int physicalMB;
        uint32_t mask;
        float videoMB;
    };
    const Case cases[] = {
        {"", false, {1, 2, 4, 8}, 1000, 0x14, 256.0f},
        {"Some GPU", true, {1, 2, 4}, 1024, 0x14, 256.0f},
        {"Some GPU", true, {1, 2, 4, 8}, 1025, 0x114, 512.0f},
    };
    PlatformLayer layer = GetDefaultPlatformLayer();
    layer.GetPhysicalMemoryMB = [] { return s_PhysicalMB; };
    SetPlatformLayer(&layer);
    for (const Case& c : cases)
    {
        MetalTestShell shell;
        shell.device->setName(c.name);
        shell.device->setSampleCounts(c.sampleCounts, c.answersSampleCounts);
        s_PhysicalMB = c.physicalMB;
        const bool depthRange = GetGraphicsCaps().usesOpenGLDepthRange;
        shell.Device();
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.rendererString, c.name);
        EXPECT_EQ(caps.vendorString, "Apple");
        EXPECT_EQ(caps.versionString, "Metal");
        EXPECT_EQ(caps.driverVersionString, "Metal");
        EXPECT_EQ(caps.videoMemoryMB, c.videoMB) << c.physicalMB << " MB";
        for (int format = 0; format < kRenderTextureFormatCount; ++format)
        {
            EXPECT_EQ(caps.msaaColorSamplesLinear[format], c.mask) << format;
            EXPECT_EQ(caps.msaaColorSamplesSRGB[format], c.mask) << format;
        }
        for (uint32_t depth : caps.msaaDepthSamples) EXPECT_EQ(depth, c.mask);
        EXPECT_EQ(caps.shaderCapsLevel, 30);
        EXPECT_EQ(caps.requiredShaderChannels, 134u);
        EXPECT_EQ(caps.maxAnisoLevel, 16);
        EXPECT_EQ(caps.maxTextureUnits, 16);
        EXPECT_EQ(caps.maxTextureSize, 4096);
        EXPECT_EQ(caps.maxCubemapSize, 4096);
        EXPECT_EQ(caps.maxRenderTextureSize, 4096);
        EXPECT_EQ(caps.maxMRTs, 4);
        EXPECT_EQ(caps.npotSupport, 2);
        EXPECT_FALSE(caps.hasTimerQuery);
        EXPECT_FALSE(caps.clearKeepsToViewport);
        EXPECT_EQ(caps.usesOpenGLDepthRange, depthRange) << "not written";
        for (int format = 9; format <= 12; ++format) EXPECT_FALSE(caps.supportsTextureFormat[format]) << format;
        for (int format : {14, 17, 20, 30, 33, 41, 47}) EXPECT_TRUE(caps.supportsTextureFormat[format]) << format;
        for (int format : {0, 6, 8, 11, 19}) EXPECT_TRUE(caps.supportsRenderTextureFormat[format]) << format;
    }
    SetPlatformLayer(nullptr);
}

// The render-thread setting makes no client for Metal: the device itself, and no worker thread.
TEST(GfxDeviceMetalCreation, TheRenderThreadSettingLeavesMetalDirect)
{
    PlayerSettings::InitializeClass();
    PlayerSettings* settings = NewObjectWithLabel<PlayerSettings>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(settings);
    SetGlobalManagerSlot(kPlayerSettings, settings);
    settings->m_MobileMTRendering = true;
    for (int request : {-1, 1, 2})
    {
        SCOPED_TRACE(testing::Message() << "request " << request);
        MetalTestShell shell;
        OverrideGfxThreadingRequest(request);
        GfxDevice* device = CreateGfxDeviceFor(4, 4, 0);
        OverrideGfxThreadingRequest(-1);
        ASSERT_NE(device, nullptr);
        EXPECT_NE(dynamic_cast<GfxDeviceMetal*>(device), nullptr) << "the Metal device itself";
        EXPECT_EQ(&GetRealGfxDevice(), device);
        EXPECT_EQ(GetGfxThreadingMode(), 0);
        EXPECT_FALSE(RendersOnGfxWorkerThread());
        for (const std::string& name : ThreadNames()) EXPECT_NE(name, WorkerThreadOSName());
        DestroyGfxDevice(device);
    }
    SetGlobalManagerSlot(kPlayerSettings, nullptr);
    Object::DeleteObjectNow(settings);
}

TEST(GfxDeviceMetalCreation, SampleCountMaskAndVideoMemory)
{
    const mtl::MTLDeviceRef device = std::make_shared<mtl::MTLDevice>();
    device->setSampleCounts({1, 2, 8}, true);
    EXPECT_EQ(MetalSampleCountMask(*device), (1u << 2) | (1u << 8)) << "bit 1 is never set";
    for (auto [memory, video] : std::vector<std::pair<int, float>>{{1, 0.25f}, {3, 1.0f}, {4096, 1024.0f}, {0, 0.0f}})
        EXPECT_EQ(MetalVideoMemoryMB(memory), video) << memory;
}
} // namespace
