#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/GraphicsDevice/GfxBuffer.h"

class BufferManagerGLES;
class DataBufferGLES;

// Buffer usage mode (0 static, 1 dynamic, 2 streaming) to data-buffer usage code.
struct IndexBufferUsageMapperGLES
{
    static int Map(int mode) { return mode >= 0 && mode <= 2 ? 4 + mode : 5; }
    static constexpr int kInitialUsage = 4;
};

struct VertexBufferUsageMapperGLES
{
    static int Map(int mode) { return mode >= 0 && mode <= 3 ? mode : 1; }
    static constexpr int kInitialUsage = 0;
};

// An index or vertex buffer of the OpenGL ES device. Its storage is a data buffer from the pool;
// a data buffer the GPU may still read is never written in place but swapped for another.
// Without buffer mapping, writes go through a CPU copy that is uploaded when the write ends.
template <class B, class M>
class DrawBufferGLES : public B
{
public:
    explicit DrawBufferGLES(BufferManagerGLES& manager) : m_Manager(manager) {}
    ~DrawBufferGLES() override;

    void Update(int mode, int secondMode, size_t size, const void* data);
    // Null for a range outside the buffer, or (with mapping) a mode other than dynamic or streaming.
    void* BeginWrite(size_t offset, size_t size);
    void EndWrite(size_t bytesWritten);
    // Tells the pool this frame's draws read the data buffer.
    void MarkUsed();

    DataBufferGLES* GetDataBuffer() const { return m_DataBuffer; }
    int32_t GetGLBuffer() const;
    int GetUsage() const { return m_Usage; }
    int GetMode() const { return m_Mode; }
    bool IsMapped() const { return m_Mapped; }
    size_t GetCpuCopySize() const { return m_CpuCopy.size(); }

private:
    void EnsureStorage(size_t size);
    void ReleaseDataBuffer();

    BufferManagerGLES& m_Manager;
    DataBufferGLES* m_DataBuffer = nullptr;
    int m_Usage = M::kInitialUsage;
    int m_Mode = 0;
    int m_SecondMode = 0;
    std::vector<uint8_t> m_CpuCopy;
    bool m_Mapped = false;
    size_t m_WriteOffset = 0;
};

typedef DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES> IndexBufferGLES;
typedef DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES> VertexBufferGLES;

extern template class DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES>;
extern template class DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES>;

// The GL buffer of a device buffer of the OpenGL ES device; 0 when it has no storage yet.
int32_t GetGLBufferOf(const GfxBuffer* buffer);
// Primitives a draw of count indices (or vertices) of the engine topology makes.
int CountPrimitives(int topology, int count);
