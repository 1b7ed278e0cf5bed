#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"

// Work the real device does where it executes (rule S): asynchronous uploads, native plug-ins'
// render events, external callbacks (bracketed there by the real device's own preparation and
// restore) and the notifications it passes to the optional modules.
void GfxDeviceClient::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->AsyncResourceUpload(timeSliceMs, bufferSizeMB);
        return;
    }
    MarkNotReplayable();
    Record(kGfxCmd_AsyncResourceUpload, int32_t(timeSliceMs), int32_t(bufferSizeMB));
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
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->IssuePluginEvent(eventID);
        return;
    }
    Record(kGfxCmd_InvokePluginEventCallbacks, int32_t(eventID));
}

void GfxDeviceClient::InvokeExternalCallback(ExternalDeviceCallback callback, int userValue)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->InvokeExternalCallback(callback, userValue);
        return;
    }
    Record(kGfxCmd_InvokeExternalCallback, callback, int32_t(userValue));
}

void GfxDeviceClient::SetStereoTarget(int eye)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetStereoTarget(eye);
        return;
    }
    Record(kGfxCmd_SetStereoTarget, int32_t(eye));
}

void GfxDeviceClient::ForwardToStereoModuleA(int argument)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->ForwardToStereoModuleA(argument);
        return;
    }
    Record(kGfxCmd_NotifyModuleFrameA, int32_t(argument));
}

void GfxDeviceClient::ForwardToStereoModuleB(int argument)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->ForwardToStereoModuleB(argument);
        return;
    }
    Record(kGfxCmd_NotifyModuleFrameB, int32_t(argument));
}

void GfxDeviceClient::ForwardToStereoModuleC(int argument)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->ForwardToStereoModuleC(argument);
        return;
    }
    Record(kGfxCmd_NotifyModuleFrameC, int32_t(argument));
}

bool GfxDeviceClient::SetActiveDisplayIndex(int displayIndex)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetActiveDisplayIndex(displayIndex);
        return true;
    }
    Record(kGfxCmd_SetAsyncOption, int32_t(displayIndex));
    Submit();
    return true;
}
