#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "Runtime/GraphicsDevice/OpenGLES/DataBufferGLES.h"

class GLApiGLES;

// Recycles released data buffers by usage and size. GPU fences (or, without them, a fixed lag of
// frames) tell when a released buffer may be written again; idle buffers leave the pool, large
// ones sooner than small ones.
class BufferManagerGLES
{
public:
    explicit BufferManagerGLES(GLApiGLES& api);
    ~BufferManagerGLES();
    BufferManagerGLES(const BufferManagerGLES&) = delete;
    BufferManagerGLES& operator=(const BufferManagerGLES&) = delete;

    // The process-wide manager, made on first use for the current GL API.
    static BufferManagerGLES& Get();
    // Deletes the process-wide manager and every buffer it holds.
    static void Destroy();

    // A free buffer of the usage at least size bytes and less than half as large again, or a new
    // one of exactly size bytes. With initialise a reused buffer is zero-filled.
    DataBufferGLES* Acquire(int64_t size, int usage, bool initialise);
    void Release(DataBufferGLES* buffer);
    void EndFrame();

    GLApiGLES& GetApi() const { return m_Api; }
    uint32_t GetFrame() const { return m_Frame; }
    uint32_t GetLastCompletedFrame() const { return m_LastCompletedFrame; }
    // Whether draws marked in the frame may still be read by the GPU.
    bool IsFrameInFlight(uint32_t frame) const { return m_Frame >= frame && m_LastCompletedFrame < frame; }
    size_t GetFreeCount(int usage) const;
    size_t GetInFlightCount() const { return m_InFlight.size(); }
    size_t GetFenceCount() const { return m_Fences.size(); }

private:
    struct InFlightBuffer
    {
        DataBufferGLES* buffer;
        // The buffer's in-flight frame when it was released.
        uint32_t frame;
    };
    struct Fence
    {
        void* sync;
        uint32_t frame;
    };

    void PutFree(DataBufferGLES* buffer);
    void TrimFree();
    bool FencesAvailable() const;

    GLApiGLES& m_Api;
    uint32_t m_Frame = 4;
    uint32_t m_LastCompletedFrame = 0;
    std::vector<InFlightBuffer> m_InFlight;
    // Free buffers by size, each size's oldest first. Every dynamic chunk hands back and takes a
    // buffer each frame: one queue per size recycles them without a tree node made and freed for
    // each (the sizes are few, the buffers thousands). Emptied queues stay until the next trim.
    std::map<int64_t, std::deque<DataBufferGLES*>> m_Free[kDataBufferUsageCount];
    std::vector<Fence> m_Fences;
};
