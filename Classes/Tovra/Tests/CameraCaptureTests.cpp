#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "Classes/Tovra/CameraCapture.h"
#include "Classes/Tovra/Tests/MainDisplayForTest.h"
#include "Classes/Tovra/Tests/ShellTextureReadback.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/SystemLog.h"
#include "Platform/iOS/ShellGLES.h"

namespace
{
// Stands in for the engine's camera-texture record.
struct CameraTextureTestRecord
{
    std::vector<uintptr_t> handles;
    std::vector<std::vector<uint8_t>> pixels; // RGBA read back from each frame's texture
    uint32_t width = 0, height = 0;
};

class CameraCapture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
        uikit::SetSystemLogSink([this](const std::string& line) { m_Log.push_back(line); });
    }
    void TearDown() override
    {
        avf::AVCaptureDevice::SetAuthorizationStatus(avf::AVMediaTypeVideo, avf::AVAuthorizationStatusAuthorized);
        avf::AVCaptureDevice::SetAuthorizationStatus(avf::AVMediaTypeAudio, avf::AVAuthorizationStatusAuthorized);
        SetCameraTextureUpdateFunction(nullptr);
        uikit::SetSystemLogSink(nullptr);
    }
    std::vector<std::string> m_Log;
};

TEST_F(CameraCapture, PresetIsTheNearestWidthTheSessionTakesEarlierWinningTies)
{
    struct Case
    {
        int width;
        std::vector<std::string> offered;
        const char* preset;
        bool reported;
    };
    const std::vector<std::string> all{avf::AVCaptureSessionPreset352x288, avf::AVCaptureSessionPreset640x480,
                                       avf::AVCaptureSessionPreset1280x720, avf::AVCaptureSessionPreset1920x1080};
    const Case cases[] = {
        {1000, all, avf::AVCaptureSessionPreset1280x720, false},
        {960, all, avf::AVCaptureSessionPreset640x480, false},
        {100, all, avf::AVCaptureSessionPreset352x288, false},
        {4000, all, avf::AVCaptureSessionPreset1920x1080, false},
        {1000, {avf::AVCaptureSessionPreset640x480}, avf::AVCaptureSessionPreset640x480, false},
        {1000, {}, avf::AVCaptureSessionPresetHigh, true},
    };
    for (const Case& c : cases)
    {
        m_Log.clear();
        avf::CameraProfile profile;
        profile.presets = c.offered;
        CameraCaptureController controller;
        ASSERT_TRUE(controller.initCapture(avf::AVCaptureDevice::Make(profile), c.width, 0, 30));
        EXPECT_EQ(controller.captureSession()->sessionPreset(), c.preset) << c.width;
        EXPECT_EQ(!m_Log.empty() && m_Log[0].starts_with("Cannot pick capture preset"), c.reported) << c.width;
    }
}

TEST_F(CameraCapture, FrameRateRangeIsTheFirstNearestOrTheOutputsDuration)
{
    struct Case
    {
        float fps;
        std::vector<avf::AVCaptureDeviceFormat> formats;
        int range; // -1: none
    };
    const std::vector<avf::AVCaptureDeviceFormat> twoRanges{{{{2, 30}, {60, 120}}}};
    const Case cases[] = {
        {30, twoRanges, 0},
        {100, twoRanges, 1},
        {45, twoRanges, 0},
        {500, twoRanges, 1},
        {30, {}, -1},
    };
    for (const Case& c : cases)
    {
        avf::CameraProfile profile;
        profile.formats = c.formats;
        auto device = avf::AVCaptureDevice::Make(profile);
        CameraCaptureController controller;
        ASSERT_TRUE(controller.initCapture(device, 640, 480, c.fps));
        const avf::AVFrameRateRange* range = controller.pickFrameRateRange(c.fps);
        if (c.range < 0)
        {
            EXPECT_EQ(range, nullptr);
            EXPECT_DOUBLE_EQ(avf::CMTimeGetSeconds(controller.captureOutput()->minFrameDuration), 1.0 / c.fps);
            continue;
        }
        ASSERT_NE(range, nullptr) << c.fps;
        EXPECT_EQ(range, &device->activeFormat()->videoSupportedFrameRateRanges[size_t(c.range)]) << c.fps;
        EXPECT_DOUBLE_EQ(avf::CMTimeGetSeconds(device->activeVideoMinFrameDuration), 1.0 / range->maxFrameRate);
        EXPECT_DOUBLE_EQ(avf::CMTimeGetSeconds(device->activeVideoMaxFrameDuration), 1.0 / range->minFrameRate);
        EXPECT_FALSE(device->isLocked());
    }
}

TEST_F(CameraCapture, AuthorizationDecidesSetUp)
{
    struct Case
    {
        int type;
        avf::AVAuthorizationStatus video, audio;
        int answer;
    };
    const Case cases[] = {
        {1, avf::AVAuthorizationStatusAuthorized, avf::AVAuthorizationStatusDenied, 1},
        {1, avf::AVAuthorizationStatusNotDetermined, avf::AVAuthorizationStatusAuthorized, 0},
        {1, avf::AVAuthorizationStatusDenied, avf::AVAuthorizationStatusAuthorized, 2},
        {1, avf::AVAuthorizationStatusRestricted, avf::AVAuthorizationStatusAuthorized, 2},
        {2, avf::AVAuthorizationStatusDenied, avf::AVAuthorizationStatusAuthorized, 1},
        {2, avf::AVAuthorizationStatusAuthorized, avf::AVAuthorizationStatusRestricted, 2},
        {3, avf::AVAuthorizationStatusAuthorized, avf::AVAuthorizationStatusAuthorized, 2},
    };
    for (const Case& c : cases)
    {
        avf::AVCaptureDevice::SetAuthorizationStatus(avf::AVMediaTypeVideo, c.video);
        avf::AVCaptureDevice::SetAuthorizationStatus(avf::AVMediaTypeAudio, c.audio);
        EXPECT_EQ(CaptureAuthorizationStatus(c.type), c.answer) << c.type << " " << c.video << " " << c.audio;
    }

    avf::AVCaptureDevice::SetAuthorizationStatus(avf::AVMediaTypeVideo, avf::AVAuthorizationStatusDenied);
    CameraCaptureController denied;
    EXPECT_FALSE(denied.initCapture(avf::AVCaptureDevice::Make({}), 640, 480, 30));
    EXPECT_EQ(denied.captureSession(), nullptr);

    avf::AVCaptureDevice::SetAuthorizationStatus(avf::AVMediaTypeVideo, avf::AVAuthorizationStatusAuthorized);
    avf::CameraProfile noInput;
    noInput.hasInput = false;
    CameraCaptureController withoutInput;
    EXPECT_FALSE(withoutInput.initCapture(avf::AVCaptureDevice::Make(noInput), 640, 480, 30));
    EXPECT_EQ(withoutInput.captureSession(), nullptr);
}

TEST_F(CameraCapture, FramesReachTheCameraTextureAsTheirPixels)
{
    ASSERT_TRUE(InitShellRendering(GetSelectedRenderingAPI())) << "the shell's main context";
    // The frames' textures come from the video texture cache on the main display's context.
    {
        const MainDisplayForTest mainDisplay;
        ASSERT_TRUE(mainDisplay.Current());
        CameraTextureTestRecord record;
        SetCameraTextureUpdateFunction([](uintptr_t handle, void* r) {
            auto& rec = *static_cast<CameraTextureTestRecord*>(r);
            rec.handles.push_back(handle);
            rec.pixels.push_back(ReadBackShellTexture(GLuint(handle), 352, 288));
        });
        avf::CameraProfile profile;
        profile.formats = {{{{2, 30}}}};
        CameraCaptureController controller;
        controller._userData = &record;
        ASSERT_TRUE(controller.initCapture(avf::AVCaptureDevice::Make(profile), 300, 200, 30));
        EXPECT_EQ(controller._width, 0u);
        controller.start();
        uikit::NSRunLoop::mainRunLoop().RunUntil(0.1);
        controller.pause();
        const size_t delivered = record.handles.size();
        uikit::NSRunLoop::mainRunLoop().RunUntil(0.2);
        EXPECT_EQ(record.handles.size(), delivered) << "a paused session delivers nothing";
        ASSERT_EQ(delivered, 3u);
        EXPECT_EQ(controller._width, 352u);
        EXPECT_EQ(controller._height, 288u);

        for (size_t frame = 0; frame < delivered; ++frame)
        {
            ASSERT_NE(record.handles[frame], 0u);
            ASSERT_EQ(record.pixels[frame].size(), size_t(352) * 288 * 4) << "texture readable";
            avf::CVPixelBuffer expected(352, 288);
            avf::FillSyntheticCameraFrame(expected, frame);
            int mismatches = 0;
            for (size_t i = 0; i < record.pixels[frame].size(); i += 4)
            {
                const uint8_t* bgra = expected.baseAddress() + i;
                const uint8_t* rgba = record.pixels[frame].data() + i;
                mismatches += rgba[0] != bgra[2] || rgba[1] != bgra[1] || rgba[2] != bgra[0] || rgba[3] != bgra[3];
            }
            EXPECT_EQ(mismatches, 0) << "frame " << frame;
        }
        controller.stop();
        EXPECT_EQ(controller.captureSession(), nullptr);
    }
    ShutdownShellRendering();
}
} // namespace
