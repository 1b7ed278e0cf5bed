#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class BufferManagerGLES;
class DataBufferGLES;

// The device's uniform blocks as CPU shadows: only changed blocks are uploaded, and a block whose
// buffer the GPU may still read goes into a fresh buffer instead of stalling on the old one.
class ConstantBufferSetGLES
{
public:
    explicit ConstantBufferSetGLES(BufferManagerGLES& manager);
    ~ConstantBufferSetGLES();
    ConstantBufferSetGLES(const ConstantBufferSetGLES&) = delete;
    ConstantBufferSetGLES& operator=(const ConstantBufferSetGLES&) = delete;

    // The entry of (blockId, size), made (zeroed, unbound, dirty) when missing.
    int Add(uint32_t blockId, uint32_t size);
    // -1 when missing; a binding of 0 or more is stored in the entry.
    int Find(uint32_t blockId, uint32_t size, int binding);
    // Writes outside the block are refused.
    void Write(int index, uint32_t offset, const void* data, uint32_t size);
    void Commit();
    void AfterDraw();
    void Clear();

    size_t GetCount() const { return m_Keys.size(); }
    const DataBufferGLES* GetBuffer(int index) const { return m_Entries[size_t(index)].buffer; }
    bool IsDirty(int index) const { return m_Entries[size_t(index)].dirty; }
    const std::vector<uint8_t>& GetShadow(int index) const { return m_Entries[size_t(index)].shadow; }

private:
    struct Entry
    {
        std::vector<uint8_t> shadow;
        DataBufferGLES* buffer = nullptr;
        int16_t binding = -1;
        bool dirty = true;
    };

    BufferManagerGLES& m_Manager;
    std::vector<uint32_t> m_Keys; // block id in the low 16 bits, size in the high 16 bits
    std::vector<Entry> m_Entries;
};
