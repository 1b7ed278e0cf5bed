#include "Runtime/GraphicsDevice/GfxDeviceStats.h"

#include <algorithm>
#include <cstring>

#include "Platform/iOS/PlatformTime.h"

GfxDeviceStats::GfxDeviceStats()
{
    std::memset(&m_Counters, 0, sizeof(m_Counters));
    std::memset(m_Further, 0, sizeof(m_Further));
    ComputeScreenBytes();
}

void GfxDeviceStats::SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel,
                                     int depthBytesPerPixel, int antiAliasing)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    if (backBytesPerPixel >= 0) m_BackBytesPerPixel = backBytesPerPixel;
    if (frontBytesPerPixel >= 0) m_FrontBytesPerPixel = frontBytesPerPixel;
    if (depthBytesPerPixel >= 0) m_DepthBytesPerPixel = depthBytesPerPixel;
    if (antiAliasing >= 0) m_AntiAliasing = antiAliasing;
    ComputeScreenBytes();
}

void GfxDeviceStats::ComputeScreenBytes()
{
    // In 64 bits: a large multisampled screen overflows 32, and a wrapped estimate reads as small.
    const int64_t samples = std::max<int64_t>(m_AntiAliasing, 1);
    const int64_t perPixel =
        int64_t(m_FrontBytesPerPixel) + samples * (int64_t(m_BackBytesPerPixel) + m_DepthBytesPerPixel);
    const int64_t pixels = int64_t(std::max(m_ScreenWidth, 0)) * int64_t(std::max(m_ScreenHeight, 0));
    const int64_t bytes = pixels * perPixel;
    m_ScreenBytes = uint32_t(std::clamp<int64_t>(bytes, 0, int64_t(UINT32_MAX)));
}

void GfxDeviceStats::ResetFrame()
{
    std::memset(&m_Counters, 0, sizeof(m_Counters));
    std::memset(m_Further, 0, sizeof(m_Further));
    m_Grabs = 0;
    m_BufferTraffic = BufferTraffic();
}

void GfxDeviceStats::BeginFrameStats()
{
    m_Measuring = true;
    m_FrameStart = GetTimeSinceStartup();
}

void GfxDeviceStats::EndFrameStats()
{
    m_Measuring = false;
    m_FrameTime += float(GetTimeSinceStartup() - m_FrameStart);
}

void GfxDeviceStats::EndWorkerFrameStats()
{
    m_Measuring = false;
    m_WorkerTime += float(GetTimeSinceStartup() - m_FrameStart);
}

void GfxDeviceStats::ResetClientStats()
{
    std::fill(m_Counters.furtherTail + 2, m_Counters.furtherTail + 7, 0);
    m_FrameTime = 0.0f;
}

void GfxDeviceStats::CopyCountersFrom(const GfxDeviceStats& other)
{
    m_Counters = other.m_Counters;
    std::memcpy(m_Further, other.m_Further, sizeof(m_Further));
    m_BufferTraffic = other.m_BufferTraffic;
    m_FrameTime = other.m_FrameTime;
    m_WorkerTime = other.m_WorkerTime;
}

void GfxDeviceStats::AddBatch(int primitives, int vertices, int objects)
{
    ++m_Counters.batches;
    m_Counters.batchPrimitives += primitives;
    m_Counters.batchVertices += vertices;
    m_Counters.batchedObjects += objects;
}

void GfxDeviceStats::AddDynamicBatch(int primitives, int vertices, int objects)
{
    ++m_Counters.dynamicBatches;
    m_Counters.dynamicBatchPrimitives += primitives;
    m_Counters.dynamicBatchVertices += vertices;
    m_Counters.dynamicBatchedObjects += objects;
}
