#include "Kits/AVFoundation/AVCapture.h"

#include <cstring>
#include <mutex>

namespace avf
{
const char* const AVMediaTypeVideo = "vide";
const char* const AVMediaTypeAudio = "soun";

const char* const AVCaptureSessionPreset352x288 = "AVCaptureSessionPreset352x288";
const char* const AVCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
const char* const AVCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";
const char* const AVCaptureSessionPreset1920x1080 = "AVCaptureSessionPreset1920x1080";
const char* const AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";

namespace
{
std::mutex gAuthorizationLock;
AVAuthorizationStatus gVideoStatus = AVAuthorizationStatusAuthorized;
AVAuthorizationStatus gAudioStatus = AVAuthorizationStatusAuthorized;
} // namespace

std::shared_ptr<AVCaptureDevice> AVCaptureDevice::Make(CameraProfile profile)
{
    auto device = std::make_shared<AVCaptureDevice>();
    device->m_Profile = std::move(profile);
    return device;
}

AVAuthorizationStatus AVCaptureDevice::authorizationStatusForMediaType(const char* mediaType)
{
    std::lock_guard<std::mutex> lock(gAuthorizationLock);
    if (mediaType && strcmp(mediaType, AVMediaTypeVideo) == 0)
        return gVideoStatus;
    if (mediaType && strcmp(mediaType, AVMediaTypeAudio) == 0)
        return gAudioStatus;
    return AVAuthorizationStatusNotDetermined;
}

void AVCaptureDevice::SetAuthorizationStatus(const char* mediaType, AVAuthorizationStatus status)
{
    std::lock_guard<std::mutex> lock(gAuthorizationLock);
    if (strcmp(mediaType, AVMediaTypeVideo) == 0)
        gVideoStatus = status;
    else if (strcmp(mediaType, AVMediaTypeAudio) == 0)
        gAudioStatus = status;
}

bool AVCaptureDevice::lockForConfiguration()
{
    if (m_Locked)
        return false;
    m_Locked = true;
    return true;
}

std::shared_ptr<AVCaptureDeviceInput> AVCaptureDeviceInput::deviceInputWithDevice(const AVCaptureDeviceRef& device)
{
    if (!device || !device->profile().hasInput)
        return nullptr;
    auto input = std::make_shared<AVCaptureDeviceInput>();
    input->m_Device = device;
    return input;
}

void FillSyntheticCameraFrame(CVPixelBuffer& buffer, uint64_t index)
{
    uint8_t* row = buffer.baseAddress();
    for (int y = 0; y < buffer.height(); ++y, row += buffer.bytesPerRow())
        for (int x = 0; x < buffer.width(); ++x)
        {
            uint8_t* p = row + size_t(x) * 4;
            p[0] = uint8_t(x + index);      // blue
            p[1] = uint8_t(y + 2 * index);  // green
            p[2] = uint8_t((x ^ y) + index * 3); // red
            p[3] = 255;
        }
}

AVCaptureSession::~AVCaptureSession()
{
    stopRunning();
}

bool AVCaptureSession::FrameSizeOfPreset(const std::string& preset, int& width, int& height)
{
    struct Size
    {
        const char* preset;
        int width, height;
    };
    static const Size sizes[] = {
        {AVCaptureSessionPreset352x288, 352, 288},   {AVCaptureSessionPreset640x480, 640, 480},
        {AVCaptureSessionPreset1280x720, 1280, 720}, {AVCaptureSessionPreset1920x1080, 1920, 1080},
        {AVCaptureSessionPresetHigh, 1280, 720},
    };
    for (const Size& s : sizes)
        if (preset == s.preset)
        {
            width = s.width;
            height = s.height;
            return true;
        }
    return false;
}

bool AVCaptureSession::canSetSessionPreset(const std::string& preset) const
{
    if (preset == AVCaptureSessionPresetHigh)
        return true;
    if (!m_Input)
        return false;
    for (const std::string& offered : m_Input->device()->profile().presets)
        if (offered == preset)
            return true;
    return false;
}

bool AVCaptureSession::addInput(std::shared_ptr<AVCaptureDeviceInput> input)
{
    if (!input || m_Input)
        return false;
    m_Input = std::move(input);
    return true;
}

bool AVCaptureSession::addOutput(std::shared_ptr<AVCaptureVideoDataOutput> output)
{
    if (!output || m_Output)
        return false;
    m_Output = std::move(output);
    return true;
}

double AVCaptureSession::FrameRate() const
{
    if (m_Output && CMTimeIsValid(m_Output->minFrameDuration) && m_Output->minFrameDuration.value > 0)
        return 1.0 / CMTimeGetSeconds(m_Output->minFrameDuration);
    if (m_Input)
    {
        const CMTime& d = m_Input->device()->activeVideoMinFrameDuration;
        if (CMTimeIsValid(d) && d.value > 0)
            return 1.0 / CMTimeGetSeconds(d);
    }
    return 30.0;
}

void AVCaptureSession::startRunning()
{
    if (m_Timer || !m_Input || !m_Output)
        return;
    const double interval = 1.0 / FrameRate();
    m_Timer = uikit::NSRunLoop::mainRunLoop().ScheduleTimer(interval, interval, [this] { Deliver(); });
}

void AVCaptureSession::stopRunning()
{
    if (!m_Timer)
        return;
    uikit::NSRunLoop::mainRunLoop().InvalidateTimer(m_Timer);
    m_Timer = 0;
}

void AVCaptureSession::Deliver()
{
    int width = 0, height = 0;
    if (!m_Output || !m_Output->sampleBufferDelegate() || !FrameSizeOfPreset(m_Preset, width, height))
        return;
    auto pixels = std::make_shared<CVPixelBuffer>(width, height);
    FillSyntheticCameraFrame(*pixels, m_Frame);
    const double rate = FrameRate();
    auto sample = std::make_shared<CMSampleBuffer>(pixels, CMTimeMake(int64_t(m_Frame) * 1000, int32_t(rate * 1000)));
    ++m_Frame;
    m_Output->sampleBufferDelegate()->captureOutputDidOutputSampleBuffer(*m_Output, sample);
}
} // namespace avf
