#pragma once
#include <cstddef>
#include <cstdint>

// What a device drew this frame and an estimate of the screen buffers' memory. The device keeps a
// current record and a saved copy; see the statistics operations of GfxDevice.
class GfxDeviceStats
{
public:
    GfxDeviceStats();
    virtual ~GfxDeviceStats() = default;

    // Negative byte sizes and samples keep their earlier values.
    virtual void SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel,
                                 int depthBytesPerPixel, int antiAliasing);
    virtual void Update() {}

    // Zeroes the per-frame counters (the screen fields stay).
    void ResetFrame();
    void BeginFrameStats();
    void EndFrameStats();
    void EndWorkerFrameStats();
    // Time spent blocked on the other thread is not frame time (in double, stored as float).
    void ExcludeBlockedTime(double seconds) { m_FrameTime = float(double(m_FrameTime) - seconds); }
    void ExcludeWorkerBlockedTime(double seconds) { m_WorkerTime = float(double(m_WorkerTime) - seconds); }
    void ResetClientStats();
    // Counters, frame time and worker time; screen fields, frame start and measuring stay.
    void CopyCountersFrom(const GfxDeviceStats& other);

    void AddBatch(int primitives, int vertices, int objects);
    void AddDynamicBatch(int primitives, int vertices, int objects);
    void AddSetPassCall() { ++m_Counters.setPassCalls; }
    // One draw call of a device; newBatch counts the first draw of a batch of ranges.
    void AddDrawCall(int primitives, int vertices, bool newBatch)
    {
        ++m_Counters.draw[kDrawCalls];
        m_Counters.draw[kDrawPrimitives] += primitives;
        m_Counters.draw[kDrawVertices] += vertices;
        if (newBatch) ++m_Counters.draw[kDrawBatches];
    }
    enum
    {
        kDrawCalls = 0,
        kDrawPrimitives = 1,
        kDrawVertices = 2,
        kDrawBatches = 4,
    };
    void AddDynamicBatchTicks(uint64_t ticks) { m_Counters.dynamicBatchTicks += ticks; }
    // Render-target switches this frame (the first of the further counters).
    void AddRenderTargetChange() { ++m_Counters.further[0]; }
    int32_t GetRenderTargetChanges() const { return m_Counters.further[0]; }

    struct Counters
    {
        int32_t draw[10];
        int32_t dynamicBatches;
        int32_t dynamicBatchedObjects;
        int32_t dynamicBatchPrimitives;
        int32_t dynamicBatchVertices;
        int32_t batches;
        int32_t batchedObjects;
        int32_t batchPrimitives;
        int32_t batchVertices;
        int32_t setPassCalls;
        int32_t further[2];
        uint64_t dynamicBatchTicks;
        int32_t furtherTail[7];
    };

    const Counters& GetCounters() const { return m_Counters; }
    Counters& GetCounters() { return m_Counters; }
    int32_t GetFurtherCounter(int index) const { return m_Further[index]; }
    int32_t& GetFurtherCounter(int index) { return m_Further[index]; }
    uint32_t GetScreenBytes() const { return m_ScreenBytes; }
    // Bytes held by created render textures (kept across frames).
    void ChangeRenderTextureBytes(int64_t delta) { m_RenderTextureBytes += delta; }
    int64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }
    // Buffer traffic this frame: uploads of whole contents by kind (0 vertex, 1 index) and their
    // bytes, and mapped writes with the size of the buffer written.
    struct BufferTraffic
    {
        int32_t uploads[2] = {};
        int64_t uploadBytes[2] = {};
        int32_t writes = 0;
        int64_t writeBytes = 0;
    };
    void AddBufferUpload(int kind, size_t bytes)
    {
        ++m_BufferTraffic.uploads[kind & 1];
        m_BufferTraffic.uploadBytes[kind & 1] += int64_t(bytes);
    }
    void AddBufferWrite(size_t bytes)
    {
        ++m_BufferTraffic.writes;
        m_BufferTraffic.writeBytes += int64_t(bytes);
    }
    const BufferTraffic& GetBufferTraffic() const { return m_BufferTraffic; }
    // Copies of the current target into render textures this frame.
    void AddGrab() { ++m_Grabs; }
    int32_t GetGrabCount() const { return m_Grabs; }
    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    float GetFrameTime() const { return m_FrameTime; }
    float GetWorkerTime() const { return m_WorkerTime; }
    bool IsMeasuring() const { return m_Measuring; }

private:
    void ComputeScreenBytes();

    Counters m_Counters;
    int32_t m_ScreenWidth = 64;
    int32_t m_ScreenHeight = 64;
    int32_t m_FrontBytesPerPixel = 4;
    int32_t m_BackBytesPerPixel = 4;
    int32_t m_DepthBytesPerPixel = 4;
    int32_t m_AntiAliasing = 0;
    uint32_t m_ScreenBytes = 0;
    int32_t m_MemoryCounters[2] = {};
    int32_t m_Further[16];
    int64_t m_RenderTextureBytes = 0;
    int32_t m_Grabs = 0;
    BufferTraffic m_BufferTraffic;
    double m_FrameStart = 0.0;
    float m_FrameTime = 0.0f;
    float m_WorkerTime = 0.0f;
    bool m_Measuring = false;
};
