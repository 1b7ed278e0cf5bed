#include "Classes/Tovra/CameraCapture.h"

#include <atomic>
#include <cmath>

#include "Kits/UIKit/SystemLog.h"
#include "Runtime/Core/SlotCensus.h"

namespace
{
std::atomic<CameraTextureUpdateFunction> gCameraTextureUpdate{nullptr};
const char* const kSourceFile = "Classes/Tovra/CameraCapture";
} // namespace

void SetCameraTextureUpdateFunction(CameraTextureUpdateFunction function)
{
    gCameraTextureUpdate = function;
}

void CameraTextureUpdate(uintptr_t textureHandle, void* cameraTextureRecord)
{
    if (CameraTextureUpdateFunction f = gCameraTextureUpdate.load())
        f(textureHandle, cameraTextureRecord);
}

int CaptureAuthorizationStatus(int captureType)
{
    const char* mediaType = captureType == 1 ? avf::AVMediaTypeVideo : captureType == 2 ? avf::AVMediaTypeAudio : nullptr;
    if (!mediaType)
        return 2;
    switch (avf::AVCaptureDevice::authorizationStatusForMediaType(mediaType))
    {
    case avf::AVAuthorizationStatusNotDetermined:
        return 0;
    case avf::AVAuthorizationStatusAuthorized:
        return 1;
    default:
        return 2;
    }
}

CameraCaptureController::~CameraCaptureController()
{
    if (_captureSession)
        stop();
}

bool CameraCaptureController::initCapture(const avf::AVCaptureDeviceRef& device, int width, int height, float fps)
{
    if (CaptureAuthorizationStatus(1) == 2)
        return false;
    _captureDevice = device;
    _captureInput = avf::AVCaptureDeviceInput::deviceInputWithDevice(device);
    _captureOutput = std::make_shared<avf::AVCaptureVideoDataOutput>();
    if (!_captureInput || !_captureOutput)
        return false;
    _captureOutput->alwaysDiscardsLateVideoFrames = true;

    if (device->lockForConfiguration())
    {
        if (const avf::AVFrameRateRange* range = pickFrameRateRange(fps))
        {
            if (device->supportsActiveVideoMinFrameDuration())
                device->activeVideoMinFrameDuration = range->minFrameDuration();
            if (device->supportsActiveVideoMaxFrameDuration())
                device->activeVideoMaxFrameDuration = range->maxFrameDuration();
        }
        else
            _captureOutput->minFrameDuration = avf::CMTimeMake(1, int32_t(fps));
        device->unlockForConfiguration();
    }

    _captureOutput->setSampleBufferDelegate(this);
    _captureOutput->pixelFormatType = avf::kCVPixelFormatType_32BGRA;

    _captureSession = std::make_shared<avf::AVCaptureSession>();
    _captureSession->addInput(_captureInput);
    _captureSession->addOutput(_captureOutput);
    _captureSession->setSessionPreset(pickPresetFromWidth(width, height));

    InitVideoSampling(&_cmVideoSampling);
    _width = _height = 0;
    return true;
}

std::string CameraCaptureController::pickPresetFromWidth(int width, int)
{
    struct Preset
    {
        const char* name;
        int width;
    };
    static const Preset presets[] = {
        {avf::AVCaptureSessionPreset352x288, 352},
        {avf::AVCaptureSessionPreset640x480, 640},
        {avf::AVCaptureSessionPreset1280x720, 1280},
        {avf::AVCaptureSessionPreset1920x1080, 1920},
    };
    int bestWidth = -10000;
    const char* chosen = nullptr;
    for (const Preset& p : presets)
        if (std::abs(width - p.width) < std::abs(width - bestWidth) && _captureSession &&
            _captureSession->canSetSessionPreset(p.name))
        {
            bestWidth = p.width;
            chosen = p.name;
        }
    if (!chosen)
    {
        // A fallback, not a failure: reported and capture goes on.
        uikit::NSLog("Cannot pick capture preset (%s:%d)", kSourceFile, 128);
        chosen = avf::AVCaptureSessionPresetHigh;
    }
    return chosen;
}

const avf::AVFrameRateRange* CameraCaptureController::pickFrameRateRange(float fps)
{
    const avf::AVCaptureDeviceFormat* format = _captureDevice ? _captureDevice->activeFormat() : nullptr;
    if (!format)
        return nullptr;
    const avf::AVFrameRateRange* picked = nullptr;
    double best = INFINITY;
    for (const avf::AVFrameRateRange& range : format->videoSupportedFrameRateRanges)
    {
        const double clamped = std::fmin(std::fmax(double(fps), range.minFrameRate), range.maxFrameRate);
        const double distance = std::fabs(double(fps) - clamped);
        if (distance < best)
        {
            best = distance;
            picked = &range;
        }
    }
    if (!picked)
    {
        uikit::NSLog("Cannot pick frame rate range (%s:%d)", kSourceFile, 159);
        if (!format->videoSupportedFrameRateRanges.empty())
            picked = &format->videoSupportedFrameRateRanges.front();
    }
    return picked;
}

void CameraCaptureController::start()
{
    if (_captureSession)
        _captureSession->startRunning();
}

void CameraCaptureController::pause()
{
    if (_captureSession)
        _captureSession->stopRunning();
}

void CameraCaptureController::stop()
{
    if (_captureSession)
    {
        _captureSession->stopRunning();
        _captureSession->removeInput();
        _captureSession->removeOutput();
    }
    if (_captureOutput)
        _captureOutput->setSampleBufferDelegate(nullptr);
    _captureDevice = nullptr;
    _captureInput = nullptr;
    _captureOutput = nullptr;
    _captureSession = nullptr;
    ReleaseVideoSampling(&_cmVideoSampling);
}

void CameraCaptureController::captureOutputDidOutputSampleBuffer(avf::AVCaptureVideoDataOutput&,
                                                                 const avf::CMSampleBufferRef& sample)
{
    int width = 0, height = 0;
    const uintptr_t texture = SampleVideoBuffer(&_cmVideoSampling, sample, &width, &height);
    _width = uint32_t(width);
    _height = uint32_t(height);
    CameraTextureUpdate(texture, _userData);
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_CameraTextureUpdateFunctionCensus("SetCameraTextureUpdateFunction",
                                                      [] { return gCameraTextureUpdate != nullptr; });
