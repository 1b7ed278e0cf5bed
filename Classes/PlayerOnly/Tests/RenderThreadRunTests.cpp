#include <gtest/gtest.h>
#include <png.h>
#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Classes/TovraAppController.h"
#include "Runtime/Capture/ScreenshotCapture.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/Threads/EngineThread.h"

// The lit scene drawn by the player directly, through the device client without a thread (the
// threading request 2, chosen in process) and through the render thread the player settings ask
// for: the same frame, pixel for pixel, and where each was presented.
namespace
{
// Tells on which thread the main display's frames are resolved (the present's first step).
class PresentingThreadWatcher : public RenderPluginDelegate
{
public:
    void onFrameResolved() override
    {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Name = name;
    }
    std::string Name()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Name;
    }

private:
    std::mutex m_Lock;
    std::string m_Name;
};
std::shared_ptr<PresentingThreadWatcher> gPresentingThread;

const char* const kFrameFile = "frame.png";

// Frame 4 presents the screenshot asked for after frame 3; frame 5 began once it was presented.
bool FramesAfterFrame(int frame)
{
    if (frame == 1)
    {
        gPresentingThread = std::make_shared<PresentingThreadWatcher>();
        GetAppController()->setRenderDelegate(gPresentingThread);
    }
    if (frame == 3) RequestScreenshot(JoinPath(std::getenv(kPlayerBundleVariable), kFrameFile), 1);
    if (frame < 5) return false;
    CheckLine("mode %d", GetGfxThreadingMode());
    CheckLine("presented on %s", gPresentingThread->Name().c_str());
    return true;
}

void ChooseClientWithoutThread()
{
    OverrideGfxThreadingRequest(2);
}

const PlayerCheckRegistrar gFramesCheck({"frames", nullptr, &FramesAfterFrame});
const PlayerCheckRegistrar gClientFramesCheck({"client-frames", &ChooseClientWithoutThread, &FramesAfterFrame});

// The decoded RGBA pixels of a PNG; empty when it cannot be read.
std::vector<png_byte> DecodedPixels(const std::string& path, unsigned& width, unsigned& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = image.width;
    height = image.height;
    return pixels;
}

struct FramesRun
{
    PlayerRunResult run;
    std::vector<png_byte> pixels;
    unsigned width = 0, height = 0;
};

FramesRun RunFrames(const char* check, bool renderThread)
{
    PlayerRunFolder folder;
    SampleBundleOptions options;
    options.litScene = true;
    options.renderThread = renderThread;
    std::string error;
    FramesRun result;
    EXPECT_TRUE(folder.WriteBundle(options, error)) << error;
    result.run = folder.Run(check);
    result.pixels = DecodedPixels(JoinPath(folder.Bundle(), kFrameFile), result.width, result.height);
    return result;
}
} // namespace

TEST(RenderThreadRunTest, TheClientAndTheRenderThreadPresentTheDirectDevicesPixels)
{
    const FramesRun direct = RunFrames("frames", false);
    ASSERT_EQ(direct.run.exitCode, 0) << direct.run.output;
    EXPECT_TRUE(direct.run.HasCheck("mode 0")) << direct.run.output;
    ASSERT_FALSE(direct.pixels.empty()) << "no frame saved: " << direct.run.output;

    struct Case
    {
        const char* check;
        bool renderThread;
        const char* mode;
        const char* presentedOn;
    };
    const Case cases[] = {
        {"client-frames", false, "mode 2", nullptr},
        {"frames", true, "mode 1", "TovraGfxDeviceWorker"},
    };
    for (const Case& c : cases)
    {
        const FramesRun client = RunFrames(c.check, c.renderThread);
        ASSERT_EQ(client.run.exitCode, 0) << client.run.output;
        EXPECT_TRUE(client.run.HasCheck(c.mode)) << client.run.output;
        EXPECT_NE(client.run.output.find("GfxDevice: creating device client; threaded=" +
                                         std::string(c.renderThread ? "1" : "0")),
                  std::string::npos)
            << client.run.output;
        if (c.presentedOn != nullptr)
        {
            char osName[kMaxOSThreadNameLength + 1];
            CutThreadNameForOS(c.presentedOn, osName);
            EXPECT_TRUE(client.run.HasCheck(std::string("presented on ") + osName)) << client.run.output;
        }
        EXPECT_EQ(client.width, direct.width) << c.mode;
        EXPECT_EQ(client.height, direct.height) << c.mode;
        ASSERT_EQ(client.pixels.size(), direct.pixels.size()) << c.mode;
        size_t differing = 0, first = 0;
        for (size_t at = 0; at < direct.pixels.size(); at += 4)
            if (std::memcmp(&client.pixels[at], &direct.pixels[at], 4) != 0 && differing++ == 0) first = at;
        EXPECT_EQ(differing, 0u) << c.mode << ": the first differing pixel is " << first / 4 << ", ("
                                 << int(client.pixels[first]) << ", " << int(client.pixels[first + 1]) << ", "
                                 << int(client.pixels[first + 2]) << ") against (" << int(direct.pixels[first]) << ", "
                                 << int(direct.pixels[first + 1]) << ", " << int(direct.pixels[first + 2]) << ")";
    }
}
