#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLTestSupport.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Settings/PlayerSettings.h"

// Device creation: which renderer each graphics API gives, the threaded decision, the current
// device, and the real OpenGL ES device on Mesa for the two ES APIs.
namespace
{
std::vector<std::string>& CreationConsoleLines()
{
    static std::vector<std::string> lines;
    return lines;
}

int CaptureCreationConsole(int, const char* format, va_list args)
{
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, format, args);
    CreationConsoleLines().push_back(buffer);
    return 0;
}

int& BeforeCreationCalls()
{
    static int calls;
    return calls;
}

void CountBeforeCreation()
{
    ++BeforeCreationCalls();
}

bool HasLine(const std::string& line)
{
    for (const std::string& printed : CreationConsoleLines())
        if (printed == line) return true;
    return false;
}
} // namespace

TEST(GfxDeviceCreation, RendererThreadedBitAndCurrentDeviceByApi)
{
    struct Case
    {
        int api;
        int processors;
        std::vector<const char*> options;
        uint32_t flags;
        int renderer; // 0: no device
        bool threaded;
        bool current;
    };
    const std::vector<Case> cases = {
        {2, 2, {}, 0, kGfxRendererOpenGLES20, true, true},
        {3, 2, {}, 0, kGfxRendererOpenGLES3x, true, true},
        {3, 1, {}, 0, kGfxRendererOpenGLES3x, false, true},
        {3, 4, {"-batchmode"}, 0, kGfxRendererOpenGLES3x, false, true},
        {3, 4, {"-AUTOMATED"}, 0, kGfxRendererOpenGLES3x, false, true},
        {3, 2, {}, kGfxCreateNotCurrent, kGfxRendererOpenGLES3x, true, false},
        {4, 2, {}, 0, 0, true, false},
        {0, 2, {}, 0, 0, true, false},
        {5, 1, {}, 0, 0, false, false},
    };
    GetGlobalCallbacks().beforeGraphicsDeviceCreation.Register(&CountBeforeCreation);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "api " << test.api << ", " << test.processors << " processors, flags " << test.flags
                     << (test.options.empty() ? "" : ", ") << (test.options.empty() ? "" : test.options[0]));
        ScopedCommandLine options(test.options);
        BeforeCreationCalls() = 0;
        CreationConsoleLines().clear();
        SetConsoleCallback(CaptureCreationConsole);
        GfxDevice* device = CreateGfxDeviceFor(test.api, test.processors, test.flags);
        SetConsoleCallback(nullptr);
        EXPECT_EQ(BeforeCreationCalls(), 1);
        EXPECT_EQ(GetLastGfxDeviceThreadedDecision(), test.threaded);
        if (test.renderer == 0)
        {
            EXPECT_EQ(device, nullptr);
            EXPECT_FALSE(HasGfxDevice());
            continue;
        }
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetRenderer(), test.renderer);
        EXPECT_EQ(HasGfxDevice(), test.current);
        if (test.current)
        {
            EXPECT_EQ(&GetGfxDevice(), device);
        }
        EXPECT_EQ(GetGfxThreadingMode(), 0) << "created directly, never behind the client";
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_TRUE(HasLine("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n"));
        char created[128];
        snprintf(created, sizeof created, "OPENGL LOG: Creating OpenGL ES %d.%d graphics device\n",
                 caps.glMajorVersion, caps.glMinorVersion);
        EXPECT_TRUE(HasLine(created)) << created;
        EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface())
            << "the back buffer is the active target";
        device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
        uint8_t pixel[4] = {};
        EXPECT_TRUE(device->CaptureScreenshot(kMainSurfaceWidth - 1, kMainSurfaceHeight - 1, 1, 1, pixel));
        EXPECT_EQ(std::vector<int>(pixel, pixel + 4), (std::vector<int>{0, 255, 0, 255}))
            << "clears reach the shell's surface";
        DestroyGfxDevice(device);
        EXPECT_FALSE(HasGfxDevice());
        ShutdownShellRendering();
    }
    GetGlobalCallbacks().beforeGraphicsDeviceCreation.Unregister(&CountBeforeCreation);
}

TEST(GfxDeviceCreation, RendererCodesOutsideTheDevicesGiveNoDevice)
{
    for (GfxDeviceRenderer renderer : {kGfxRendererNull, kGfxRendererOpenGL})
        EXPECT_EQ(CreateRealGfxDevice(renderer, 0), nullptr) << renderer;
}

TEST(GfxDeviceCreation, ExecutingDevice)
{
    RecordingGfxDevice current;
    SetGfxDevice(&current);
    EXPECT_EQ(&GetRealGfxDevice(), &current) << "without a worker the current device executes";
    EXPECT_EQ(&GetRealGfxDeviceB(), &current);
    EXPECT_EQ(&GetGfxDeviceB(), &current);
    bool otherThread = false;
    std::thread([&] { otherThread = IsRealGfxDeviceThread(); }).join();
    EXPECT_TRUE(otherThread);
    EXPECT_EQ(DestroyRealGfxDevice(7), 7);

    auto* worker = NewObjectWithLabel<RecordingGfxDevice>(kMemGfxDevice);
    SetRealGfxDevice(worker);
    EXPECT_EQ(&GetRealGfxDevice(), worker);
    EXPECT_TRUE(IsRealGfxDeviceThread());
    std::thread([&] { otherThread = IsRealGfxDeviceThread(); }).join();
    EXPECT_FALSE(otherThread) << "only the owner thread executes";
    EXPECT_EQ(DestroyRealGfxDevice(7), 0);
    EXPECT_EQ(&GetRealGfxDevice(), &current);
    SetGfxDevice(nullptr);
}

TEST(GfxDeviceCreation, TheRenderThreadSettingIsTheThreadingRequest)
{
    PlayerSettings::InitializeClass();
    PlayerSettings* settings = NewObjectWithLabel<PlayerSettings>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(settings);
    SetGlobalManagerSlot(kPlayerSettings, settings);
    for (bool renderThread : {false, true})
    {
        settings->m_MobileMTRendering = renderThread;
        // One processor: only the request makes the decision threaded. No device for API 0, so
        // nothing is created either way.
        EXPECT_EQ(CreateGfxDeviceFor(0, 1, 0), nullptr);
        EXPECT_EQ(GetLastGfxDeviceThreadedDecision(), renderThread);
        EXPECT_EQ(GetGfxThreadingMode(), 0) << "this platform's devices are created directly";
    }
    SetGlobalManagerSlot(kPlayerSettings, nullptr);
    Object::DeleteObjectNow(settings);
}

// Asked for, the OpenGL ES device runs behind the client: with the render thread (1) or without
// (2); either way its clears reach the shell's surface.
TEST(GfxDeviceCreation, AThreadingRequestPutsTheOpenGLESDeviceBehindTheClient)
{
    for (int request : {1, 2})
    {
        SCOPED_TRACE(testing::Message() << "request " << request);
        OverrideGfxThreadingRequest(request);
        GfxDevice* device = CreateGfxDeviceFor(3, 1, 0);
        OverrideGfxThreadingRequest(-1);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(GetGfxThreadingMode(), request);
        EXPECT_EQ(GetLastGfxDeviceThreadedDecision(), request == 1);
        EXPECT_EQ(RendersOnGfxWorkerThread(), request == 1);
        EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES3x) << "the client takes the real device's code";
        EXPECT_NE(&GetRealGfxDevice(), device) << "the OpenGL ES device executes";
        device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
        uint8_t pixel[4] = {};
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, 1, 1, pixel));
        EXPECT_EQ(std::vector<int>(pixel, pixel + 4), (std::vector<int>{255, 0, 255, 255}));
        DestroyGfxDevice(device);
        SetGfxThreadingMode(0);
        ShutdownShellRendering();
    }
}
