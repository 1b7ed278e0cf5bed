#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Settings/ModuleInterfaces.h"

// The main thread runs at most one presented frame ahead of the worker: BeginFrame waits for the
// present recorded last, unless the optional module says the frame is ready anyway.
void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->BeginFrame();
    }
    else
    {
        IAuxModule* module = GetAuxModuleInterface();
        const bool frameReady = module != nullptr && module->IsFrameReady();
        if (!frameReady && m_PresentPending && m_Worker != nullptr)
        {
            m_Worker->WaitForPresent();
            m_PresentPending = false;
        }
        Record(kGfxCmd_BeginFrame);
    }
    if (m_RealDevice != nullptr) m_FrameValue = m_RealDevice->GetActiveDisplayIndex();
}

void GfxDeviceClient::EndFrame()
{
    if (!m_InsideFrame) return;
    m_InsideFrame = false;
    if (m_Serialize)
        Record(kGfxCmd_EndFrame);
    else if (m_RealDevice != nullptr)
        m_RealDevice->EndFrame();
}

void GfxDeviceClient::PresentFrame()
{
    PresentFrameAndCount(int(m_PresentCount + 1));
}

void GfxDeviceClient::PresentFrameAndCount(int frameID)
{
    m_BackBufferColorRecord.contentState = 0;
    m_BackBufferDepthRecord.contentState = 0;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->PresentFrameAndCount(frameID);
        return;
    }
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCount;
    // Byte 0: the worker signals the present semaphore, once per wait; byte 1: a surface copy
    // follows (the device interface presents the back buffer only, so never here).
    const uint8_t flags[4] = {uint8_t(wasPending ? 0 : 1), 0, 0, 0};
    Record(kGfxCmd_PresentFrameAndCount, flags, m_PresentCount);
    Submit();
}

void GfxDeviceClient::FinishRendering()
{
    if (ForwardsWaits())
    {
        if (m_RealDevice != nullptr) m_RealDevice->FinishRendering();
        return;
    }
    RecordOnMainRingAndWait(kGfxCmd_FinishRendering);
}

void GfxDeviceClient::RebindBackBuffer(int contextKey)
{
    if (m_RealDevice == nullptr) return;
    if (ForwardsWaits())
        m_RealDevice->RebindBackBuffer(contextKey);
    else
        RecordOnMainRingAndWait(kGfxCmd_SetActiveContext, int32_t(contextKey));
    // The context's back buffer has records of its own: the client's stand for those from now on
    // (the worker has answered, so its device is not changing them).
    m_BackBufferColorRecord.realSurface = m_RealDevice->GetBackBufferColorSurface();
    m_BackBufferDepthRecord.realSurface = m_RealDevice->GetBackBufferDepthSurface();
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded) return 0;
    Record(kGfxCmd_InsertCPUFence);
    Submit();
    return ++m_CPUFence;
}

uint32_t GfxDeviceClient::GetNextCPUFence()
{
    return m_Threaded ? m_CPUFence + 1 : 0;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded) return;
    // Signed: the counters wrap.
    if (int32_t(fence - m_CPUFence) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    if (m_Worker != nullptr) m_Worker->WaitOnCPUFence(fence);
}

void GfxDeviceClient::ResetFrameStats()
{
    m_Stats.ResetFrame();
    if (m_Serialize)
        Record(kGfxCmd_ResetFrameStats);
    else if (m_RealDevice != nullptr)
        m_RealDevice->ResetFrameStats();
}

void GfxDeviceClient::BeginFrameStats()
{
    m_BackBufferColorRecord.contentState = 0;
    m_BackBufferDepthRecord.contentState = 0;
    m_Stats.BeginFrameStats();
    if (m_Serialize)
    {
        m_Holders[0].stream->ResetWriterWaitSeconds();
        Record(kGfxCmd_BeginFrameStats);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->BeginFrameStats();
}

void GfxDeviceClient::EndFrameStats()
{
    m_Stats.EndFrameStats();
    if (m_Serialize)
    {
        m_Stats.ExcludeBlockedTime(m_Holders[0].stream->GetWriterWaitSeconds());
        Record(kGfxCmd_EndFrameStats);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->EndFrameStats();
}

void GfxDeviceClient::SaveStats()
{
    GfxDevice::SaveStats();
    if (m_Serialize)
        Record(kGfxCmd_SaveStats);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SaveStats();
}

void GfxDeviceClient::RestoreStats()
{
    GfxDevice::RestoreStats();
    if (m_Serialize)
        Record(kGfxCmd_RestoreStats);
    else if (m_RealDevice != nullptr)
        m_RealDevice->RestoreStats();
}

// Threaded, the client reads the snapshot the worker took at the previous request.
void GfxDeviceClient::SyncStats()
{
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr) m_Stats = m_RealDevice->GetFrameStats();
        return;
    }
    if (m_Worker != nullptr) m_Worker->GetStatsSnapshot(m_Stats);
    Record(kGfxCmd_UpdateFrameStatsSnapshot);
}

void GfxDeviceClient::AddSetPassCallStats()
{
    if (m_Threaded)
        Record(kGfxCmd_AddSetPassCallStats);
    else if (m_RealDevice != nullptr)
        m_RealDevice->AddSetPassCallStats();
}
