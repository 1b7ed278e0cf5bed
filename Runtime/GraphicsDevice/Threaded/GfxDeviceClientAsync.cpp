#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"

// Work the real device does where it executes (rule S): asynchronous uploads, native plug-ins'
// render events, external callbacks (bracketed there by the real device's own preparation and
// restore) and the notifications it passes to the optional modules.
void GfxDeviceClient::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
{
    if (!ForwardOrRecord([&](GfxDevice& real) { real.AsyncResourceUpload(timeSliceMs, bufferSizeMB); },
                         kGfxCmd_AsyncResourceUpload, int32_t(timeSliceMs), int32_t(bufferSizeMB)))
        return;
    MarkNotReplayable();
    Submit();
}

bool GfxDeviceClient::SyncAsyncResourceUpload(int unused, void* command, uint32_t fence, int stagingBufferSizeMB)
{
    if (ForwardsWaits())
        return m_RealDevice != nullptr &&
               m_RealDevice->SyncAsyncResourceUpload(unused, command, fence, stagingBufferSizeMB);
    uint8_t result = 0;
    uint8_t* resultCell = &result;
    RecordOnMainRingAndWait(kGfxCmd_SyncAsyncResourceUpload, int32_t(unused), command, fence,
                            int32_t(stagingBufferSizeMB), resultCell);
    return result != 0;
}

void GfxDeviceClient::IssuePluginEvent(int eventID)
{
    ForwardOrRecord([&](GfxDevice& real) { real.IssuePluginEvent(eventID); }, kGfxCmd_InvokePluginEventCallbacks,
                    int32_t(eventID));
}

void GfxDeviceClient::InvokeExternalCallback(ExternalDeviceCallback callback, int userValue)
{
    ForwardOrRecord([&](GfxDevice& real) { real.InvokeExternalCallback(callback, userValue); },
                    kGfxCmd_InvokeExternalCallback, callback, int32_t(userValue));
}

void GfxDeviceClient::SetStereoTarget(int eye)
{
    ForwardOrRecord([&](GfxDevice& real) { real.SetStereoTarget(eye); }, kGfxCmd_SetStereoTarget, int32_t(eye));
}

void GfxDeviceClient::ForwardToStereoModuleA(int argument)
{
    ForwardOrRecord([&](GfxDevice& real) { real.ForwardToStereoModuleA(argument); }, kGfxCmd_NotifyModuleFrameA,
                    int32_t(argument));
}

void GfxDeviceClient::ForwardToStereoModuleB(int argument)
{
    ForwardOrRecord([&](GfxDevice& real) { real.ForwardToStereoModuleB(argument); }, kGfxCmd_NotifyModuleFrameB,
                    int32_t(argument));
}

void GfxDeviceClient::ForwardToStereoModuleC(int argument)
{
    ForwardOrRecord([&](GfxDevice& real) { real.ForwardToStereoModuleC(argument); }, kGfxCmd_NotifyModuleFrameC,
                    int32_t(argument));
}

bool GfxDeviceClient::SetActiveDisplayIndex(int displayIndex)
{
    if (ForwardOrRecord([&](GfxDevice& real) { real.SetActiveDisplayIndex(displayIndex); }, kGfxCmd_SetAsyncOption,
                        int32_t(displayIndex)))
        Submit();
    return true;
}
