#pragma once
#include <cstddef>
#include <cstdint>

enum GfxBufferKind
{
    kGfxBufferKindVertex = 0,
    kGfxBufferKindIndex = 1,
    kGfxBufferKindCount = 2,
};

// Link of the device's circular lists of live buffers; a list head is a bare link.
struct GfxBufferListNode
{
    GfxBufferListNode* prev = nullptr;
    GfxBufferListNode* next = nullptr;
};

// A device geometry buffer. Devices derive their own and keep every live one in the list of its kind
// (GfxDevice::LinkBuffer), so that a lost context can find them all again.
class GfxBuffer : public GfxBufferListNode
{
public:
    explicit GfxBuffer(GfxBufferKind kind) : m_Kind(kind) {}
    virtual ~GfxBuffer() = default;
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;

    GfxBufferKind GetKind() const { return m_Kind; }
    size_t GetBufferSize() const { return m_BufferSize; }
    void SetBufferSize(size_t size) { m_BufferSize = size; }
    bool IsLinked() const { return next != nullptr; }

private:
    GfxBufferKind m_Kind;
    size_t m_BufferSize = 0;
};

class VertexBuffer : public GfxBuffer
{
public:
    VertexBuffer() : GfxBuffer(kGfxBufferKindVertex) {}
};

class IndexBuffer : public GfxBuffer
{
public:
    IndexBuffer() : GfxBuffer(kGfxBufferKindIndex) {}
};
