#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Classes/Tovra/CMVideoSampling.h"
#include "Kits/AVFoundation/AVCapture.h"

// Capture authorization for a capture type (1 video, 2 audio): 0 not determined, 1 authorized,
// 2 denied or restricted (and for any other type).
int CaptureAuthorizationStatus(int captureType);

// The engine's camera-texture update (the texture area fills the slot; tests fill their own):
// called on the main thread with each frame's texture handle and the camera-texture record.
using CameraTextureUpdateFunction = void (*)(uintptr_t textureHandle, void* cameraTextureRecord);
void SetCameraTextureUpdateFunction(CameraTextureUpdateFunction function);
void CameraTextureUpdate(uintptr_t textureHandle, void* cameraTextureRecord);

// Runs a camera and turns each captured frame into a texture of the selected rendering API.
class CameraCaptureController : public avf::AVCaptureVideoDataOutputSampleBufferDelegate
{
public:
    ~CameraCaptureController() override;
    bool initCapture(const avf::AVCaptureDeviceRef& device, int width, int height, float fps);
    void start();
    void pause();
    void stop();
    std::string pickPresetFromWidth(int width, int height);
    const avf::AVFrameRateRange* pickFrameRateRange(float fps);
    void captureOutputDidOutputSampleBuffer(avf::AVCaptureVideoDataOutput& output,
                                            const avf::CMSampleBufferRef& sample) override;

    const avf::AVCaptureDeviceRef& captureDevice() const { return _captureDevice; }
    const std::shared_ptr<avf::AVCaptureSession>& captureSession() const { return _captureSession; }
    const std::shared_ptr<avf::AVCaptureDeviceInput>& captureInput() const { return _captureInput; }
    const std::shared_ptr<avf::AVCaptureVideoDataOutput>& captureOutput() const { return _captureOutput; }

    void* _userData = nullptr;
    uint32_t _width = 0, _height = 0;

private:
    avf::AVCaptureDeviceRef _captureDevice;
    std::shared_ptr<avf::AVCaptureSession> _captureSession;
    std::shared_ptr<avf::AVCaptureDeviceInput> _captureInput;
    std::shared_ptr<avf::AVCaptureVideoDataOutput> _captureOutput;
    CMVideoSampling _cmVideoSampling;
};
