#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"

// Operations the worker does not run yet. They reach the real device only on the
// calling thread while it may call it (the client is not threaded, or the main thread holds the
// thread context); recorded, the worker would stop at the first one.
bool GfxDeviceClient::CanForwardUntracked(const char* operation) const
{
    if (m_Serialize)
    {
        ErrorString(FormatString("GfxDevice: %s does not run on the render worker; the call has no effect",
                                 operation));
        return false;
    }
    return m_RealDevice != nullptr;
}

void GfxDeviceClient::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
{
    if (CanForwardUntracked("AsyncResourceUpload"))
        m_RealDevice->AsyncResourceUpload(timeSliceMs, bufferSizeMB);
}

bool GfxDeviceClient::SyncAsyncResourceUpload(int unused, void* command, uint32_t fence,
                                              int stagingBufferSizeMB)
{
    return CanForwardUntracked("SyncAsyncResourceUpload") &&
           m_RealDevice->SyncAsyncResourceUpload(unused, command, fence, stagingBufferSizeMB);
}
