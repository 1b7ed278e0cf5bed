#pragma once
#include <cstddef>
#include <cstring>

#include "Runtime/Serialize/CacheWriterBase.h"

// Fills a CacheWriterBase block by block. Writes that stay strictly inside the locked block are
// inline copies, so the cursor never rests on a block end.
class CacheWriteCursor
{
public:
    CacheWriteCursor() = default;
    CacheWriteCursor(const CacheWriteCursor&) = delete;
    CacheWriteCursor& operator=(const CacheWriteCursor&) = delete;

    void Init(CacheWriterBase& writer);
    // Unlocks and hands the final size to the writer.
    bool Complete();

    void Write(const void* source, size_t size)
    {
        if (size < size_t(m_BlockEnd - m_Current))
        {
            std::memcpy(m_Current, source, size);
            m_Current += size;
            return;
        }
        WriteSlow(source, size);
    }
    template <class T> void WriteValue(const T& value) { Write(&value, sizeof(T)); }
    void Write8(UInt8 value) { Write(&value, 1); }
    void Align();

    size_t GetPosition() const
    {
        return size_t(m_Current - m_BlockStart) + size_t(m_Block) * m_Writer->GetBlockSize();
    }
    // Moves within the current block or into the next one; any other position is ignored.
    void SetPosition(size_t position);

private:
    void WriteSlow(const void* source, size_t size);
    void WriteAcrossBlocks(const void* source, size_t size);

    UInt8* m_Current = nullptr;
    UInt8* m_BlockStart = nullptr;
    UInt8* m_BlockEnd = nullptr;
    int m_Block = -1;
    CacheWriterBase* m_Writer = nullptr;
};
