#include <atomic>
#include <mutex>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/Threaded/ClientStateObject.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"

// The worker's side of the client's frames, fences, statistics and render state: each command's
// fields in the order the client writes them, then the real device's operation.
bool GfxDeviceWorker::RunFrameCommand(StreamRingBuffer& stream, int32_t command)
{
    GfxDevice& device = *m_RealDevice;
    switch (command)
    {
    case kGfxCmd_BeginFrame:
        device.BeginFrame();
        return true;
    case kGfxCmd_EndFrame:
        device.EndFrame();
        return true;
    case kGfxCmd_PresentFrameAndCount:
    {
        uint8_t flags[4] = {};
        uint32_t presentCount = 0;
        if (!ReadCommandFields(stream, flags, presentCount)) break;
        device.PresentFrame();
        if (flags[0] != 0) m_PresentSemaphore.Signal();
        // Ordered after the present: a reader that sees the count sees the frame presented.
        m_PresentedCount.store(presentCount, std::memory_order_seq_cst);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_FinishRendering:
        device.FinishRendering();
        m_ReplySemaphore.Signal();
        return true;
    case kGfxCmd_SetActiveContext:
    {
        int32_t contextKey = 0;
        if (!ReadCommandFields(stream, contextKey)) break;
        device.RebindBackBuffer(contextKey);
        m_ReplySemaphore.Signal();
        return true;
    }
    case kGfxCmd_InsertCPUFence:
        stream.ReleaseReadData();
        // The count is visible before the signal wakes the waiter.
        m_PassedFence.fetch_add(1);
        m_FenceSemaphore.Signal();
        return true;
    case kGfxCmd_ResetFrameStats:
        device.ResetFrameStats();
        return true;
    case kGfxCmd_BeginFrameStats:
        device.GetFrameStats().BeginFrameStats();
        stream.ResetReaderWaitSeconds();
        return true;
    case kGfxCmd_EndFrameStats:
        device.GetFrameStats().EndWorkerFrameStats();
        device.GetFrameStats().ExcludeWorkerBlockedTime(stream.GetReaderWaitSeconds());
        return true;
    case kGfxCmd_SaveStats:
        device.SaveStats();
        return true;
    case kGfxCmd_RestoreStats:
        device.RestoreStats();
        return true;
    case kGfxCmd_UpdateFrameStatsSnapshot:
    {
        std::lock_guard<std::mutex> lock(m_StatsMutex);
        device.GetFrameStats().Update();
        m_StatsSnapshot = device.GetFrameStats();
        return true;
    }
    case kGfxCmd_AddSetPassCallStats:
        device.AddSetPassCallStats();
        return true;
    default:
        return false;
    }
    // A field that cannot be read: the stream has ended under the command.
    Stop();
    return true;
}

bool GfxDeviceWorker::RunStateCommand(StreamRingBuffer& stream, int32_t command)
{
    GfxDevice& device = *m_RealDevice;
    int32_t value = 0;
    Matrix4x4f matrix;
    RectT<int> rect;
    switch (command)
    {
    case kGfxCmd_InvalidateState:
        device.InvalidateState();
        return true;
    case kGfxCmd_RunPlatformHook:
        device.BlendBarrier();
        return true;
    case kGfxCmd_DisableScissor:
        device.DisableScissor();
        return true;
    case kGfxCmd_SetDeviceMode:
    case kGfxCmd_SetCullingInverted:
    case kGfxCmd_SetForceCullMode:
    case kGfxCmd_SetInvertProjectionMatrix:
    case kGfxCmd_SetSRGBWrite:
    case kGfxCmd_SetTransformFlipsWinding:
    case kGfxCmd_SetWireframe:
        if (!ReadCommandFields(stream, value)) break;
        if (command == kGfxCmd_SetDeviceMode)
            device.SetPlatformValue(value);
        else if (command == kGfxCmd_SetCullingInverted)
            device.SetCullingInverted(value != 0);
        else if (command == kGfxCmd_SetForceCullMode)
            device.SetForceCullMode(CullMode(value));
        else if (command == kGfxCmd_SetInvertProjectionMatrix)
            device.SetInvertProjectionMatrix(value != 0);
        else if (command == kGfxCmd_SetSRGBWrite)
            device.SetSRGBWrite(value != 0);
        else if (command == kGfxCmd_SetTransformFlipsWinding)
            device.SetTransformFlipsWinding(value != 0);
        else
            device.SetWireframe(value != 0);
        return true;
    case kGfxCmd_CreateBlendState:
    {
        ClientBlendState* state = nullptr;
        if (!ReadCommandFields(stream, state)) break;
        state->real = device.CreateBlendState(state->sourceState);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_CreateStencilState:
    {
        ClientStencilState* state = nullptr;
        if (!ReadCommandFields(stream, state)) break;
        state->real = device.CreateStencilState(state->sourceState);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_CreateRasterState:
    {
        ClientRasterState* state = nullptr;
        if (!ReadCommandFields(stream, state)) break;
        state->real = device.CreateRasterState(state->sourceState);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_SetBlendState:
    {
        const DeviceBlendState* state = nullptr;
        if (!ReadCommandFields(stream, state)) break;
        device.SetBlendState(RealStateOf(state));
        return true;
    }
    case kGfxCmd_SetDepthState:
    {
        const DeviceDepthState* state = nullptr;
        if (!ReadCommandFields(stream, state)) break;
        device.SetDepthState(RealStateOf(state));
        return true;
    }
    case kGfxCmd_SetRasterState:
    {
        const DeviceRasterState* state = nullptr;
        if (!ReadCommandFields(stream, state)) break;
        device.SetRasterState(RealStateOf(state));
        return true;
    }
    case kGfxCmd_SetStencilState:
    {
        const DeviceStencilState* state = nullptr;
        if (!ReadCommandFields(stream, state, value)) break;
        device.SetStencilState(RealStateOf(state), value);
        return true;
    }
    case kGfxCmd_SetWorldMatrix:
    case kGfxCmd_SetViewMatrix:
    case kGfxCmd_SetProjectionMatrix:
        if (!ReadCommandFields(stream, matrix)) break;
        if (command == kGfxCmd_SetWorldMatrix)
            device.SetWorldMatrix(matrix);
        else if (command == kGfxCmd_SetViewMatrix)
            device.SetViewMatrix(matrix);
        else
            device.SetProjectionMatrix(matrix);
        return true;
    case kGfxCmd_SetQuantizedFadeValue:
    {
        float fade = 0.0f;
        if (!ReadCommandFields(stream, fade)) break;
        device.SetLODFade(fade);
        return true;
    }
    case kGfxCmd_SetViewport:
    case kGfxCmd_SetScissorRect:
        if (!ReadCommandFields(stream, rect)) break;
        if (command == kGfxCmd_SetViewport)
            device.SetViewport(rect);
        else
            device.SetScissorRect(rect);
        return true;
    case kGfxCmd_SetGlobalDepthBias:
    {
        float bias = 0.0f;
        float slopeBias = 0.0f;
        if (!ReadCommandFields(stream, bias, slopeBias)) break;
        device.SetGlobalDepthBias(bias, slopeBias);
        return true;
    }
    default:
        return false;
    }
    Stop();
    return true;
}
