#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kits/AVFoundation/CoreMedia.h"
#include "Kits/UIKit/RunLoop.h"

// Camera capture on a synthetic camera: the device's formats, frame-rate ranges and the presets a
// session accepts come from a profile that tests set; running sessions deliver generated frames
// on the main run loop at the output's frame rate.
namespace avf
{
enum AVAuthorizationStatus
{
    AVAuthorizationStatusNotDetermined = 0,
    AVAuthorizationStatusRestricted = 1,
    AVAuthorizationStatusDenied = 2,
    AVAuthorizationStatusAuthorized = 3,
};

extern const char* const AVCaptureSessionPreset352x288;
extern const char* const AVCaptureSessionPreset640x480;
extern const char* const AVCaptureSessionPreset1280x720;
extern const char* const AVCaptureSessionPreset1920x1080;
extern const char* const AVCaptureSessionPresetHigh;

struct AVFrameRateRange
{
    double minFrameRate = 0, maxFrameRate = 0;
    // Durations in milliseconds-of-a-frame units: 1000 / (rate * 1000) seconds.
    CMTime minFrameDuration() const { return CMTimeMake(1000, int32_t(maxFrameRate * 1000)); }
    CMTime maxFrameDuration() const { return CMTimeMake(1000, int32_t(minFrameRate * 1000)); }
};

struct AVCaptureDeviceFormat
{
    std::vector<AVFrameRateRange> videoSupportedFrameRateRanges;
};

// What the synthetic camera offers.
struct CameraProfile
{
    std::string uniqueID = "synthetic-back";
    std::vector<AVCaptureDeviceFormat> formats{{{{2, 30}}}};
    // Presets a session accepts, with their frame sizes; the high-quality preset is always taken.
    std::vector<std::string> presets{"AVCaptureSessionPreset352x288", "AVCaptureSessionPreset640x480",
                                     "AVCaptureSessionPreset1280x720"};
    bool hasInput = true;
    bool supportsMinFrameDuration = true, supportsMaxFrameDuration = true;
};

class AVCaptureDevice
{
public:
    static std::shared_ptr<AVCaptureDevice> Make(CameraProfile profile);
    static AVAuthorizationStatus authorizationStatusForMediaType(const char* mediaType);
    // Tests decide what the user answered; both start authorized.
    static void SetAuthorizationStatus(const char* mediaType, AVAuthorizationStatus status);

    const CameraProfile& profile() const { return m_Profile; }
    const AVCaptureDeviceFormat* activeFormat() const
    {
        return m_Profile.formats.empty() ? nullptr : &m_Profile.formats.front();
    }
    bool lockForConfiguration();
    void unlockForConfiguration() { m_Locked = false; }
    bool isLocked() const { return m_Locked; }
    bool supportsActiveVideoMinFrameDuration() const { return m_Profile.supportsMinFrameDuration; }
    bool supportsActiveVideoMaxFrameDuration() const { return m_Profile.supportsMaxFrameDuration; }
    CMTime activeVideoMinFrameDuration, activeVideoMaxFrameDuration;

private:
    CameraProfile m_Profile;
    bool m_Locked = false;
};
using AVCaptureDeviceRef = std::shared_ptr<AVCaptureDevice>;

class AVCaptureDeviceInput
{
public:
    // Null when the device offers no input.
    static std::shared_ptr<AVCaptureDeviceInput> deviceInputWithDevice(const AVCaptureDeviceRef& device);
    const AVCaptureDeviceRef& device() const { return m_Device; }

private:
    AVCaptureDeviceRef m_Device;
};

class AVCaptureVideoDataOutput;
class AVCaptureVideoDataOutputSampleBufferDelegate
{
public:
    virtual ~AVCaptureVideoDataOutputSampleBufferDelegate() = default;
    virtual void captureOutputDidOutputSampleBuffer(AVCaptureVideoDataOutput& output, const CMSampleBufferRef& sample) = 0;
};

class AVCaptureVideoDataOutput
{
public:
    bool alwaysDiscardsLateVideoFrames = true;
    uint32_t pixelFormatType = kCVPixelFormatType_32BGRA;
    // Invalid: the device's frame duration rules.
    CMTime minFrameDuration;
    // Frames go to the delegate on the main run loop; the delegate is not owned.
    void setSampleBufferDelegate(AVCaptureVideoDataOutputSampleBufferDelegate* delegate) { m_Delegate = delegate; }
    AVCaptureVideoDataOutputSampleBufferDelegate* sampleBufferDelegate() const { return m_Delegate; }

private:
    AVCaptureVideoDataOutputSampleBufferDelegate* m_Delegate = nullptr;
};

// The frame the synthetic camera shows at frame `index`: a pattern every test can recompute.
void FillSyntheticCameraFrame(CVPixelBuffer& buffer, uint64_t index);

class AVCaptureSession
{
public:
    ~AVCaptureSession();
    bool canSetSessionPreset(const std::string& preset) const;
    void setSessionPreset(const std::string& preset) { m_Preset = preset; }
    const std::string& sessionPreset() const { return m_Preset; }
    // The frame size of a preset (1280x720 for the high-quality one).
    static bool FrameSizeOfPreset(const std::string& preset, int& width, int& height);

    bool addInput(std::shared_ptr<AVCaptureDeviceInput> input);
    bool addOutput(std::shared_ptr<AVCaptureVideoDataOutput> output);
    void removeInput() { m_Input = nullptr; }
    void removeOutput() { m_Output = nullptr; }
    const std::shared_ptr<AVCaptureDeviceInput>& input() const { return m_Input; }
    const std::shared_ptr<AVCaptureVideoDataOutput>& output() const { return m_Output; }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_Timer != 0; }
    // The frame rate frames arrive at: the output's minimum duration, else the device's minimum.
    double FrameRate() const;

private:
    void Deliver();
    std::string m_Preset = "AVCaptureSessionPresetHigh";
    std::shared_ptr<AVCaptureDeviceInput> m_Input;
    std::shared_ptr<AVCaptureVideoDataOutput> m_Output;
    uikit::TimerHandle m_Timer = 0;
    uint64_t m_Frame = 0;
};
} // namespace avf
