#pragma once
#include <cstddef>
#include <cstring>

#include "Runtime/Serialize/CacheReaderBase.h"

class ResourceImage;

// The resource images of the serialized file being read; class routines may reach them.
struct ResourceImageGroup
{
    ResourceImage* resourceImages[3] = {nullptr, nullptr, nullptr};
};

// Walks a CacheReaderBase stream inside an allowed range [range start, range end). Reads inside the
// locked block are inline copies; block edges, large reads and range checks take the slow path.
// After the first range violation the cursor logs nothing more and slow-path reads yield zeros.
class CacheReadCursor
{
public:
    CacheReadCursor() = default;
    CacheReadCursor(const CacheReadCursor&) = delete;
    CacheReadCursor& operator=(const CacheReadCursor&) = delete;

    void Init(CacheReaderBase& reader, size_t position, size_t length);
    // Checks the range, unlocks and answers the absolute position reached.
    size_t End();

    void SetPosition(size_t position);
    size_t GetPosition() const { return size_t(m_Current - m_BlockStart) + size_t(m_Block) * m_BlockSize; }

    void Read(void* destination, size_t size)
    {
        if (__builtin_expect(m_Current <= m_BlockEnd && size <= size_t(m_BlockEnd - m_Current), 1))
        {
            std::memcpy(destination, m_Current, size);
            m_Current += size;
            return;
        }
        ReadSlow(destination, size);
    }
    template <class T> void ReadValue(T& value) { Read(&value, sizeof(T)); }
    // The bytes after the cursor inside its locked block, which never reaches past the range end.
    size_t GetBytesInBlock() const { return m_Current < m_BlockEnd ? size_t(m_BlockEnd - m_Current) : 0; }
    // The next `size` bytes where they lie in the locked block, the cursor moved past them; null
    // (the cursor unmoved) when they do not all lie in it.
    const UInt8* ReadInPlace(size_t size)
    {
        if (size > GetBytesInBlock()) return nullptr;
        const UInt8* bytes = m_Current;
        m_Current += size;
        return bytes;
    }

    // Reads at an absolute position and leaves the cursor after the value. Inline inside the
    // locked block, as the type-tree reader places every field it reads this way.
    void ReadAt(void* destination, size_t position, size_t size)
    {
        const size_t blockPosition = size_t(m_Block) * m_BlockSize;
        if (__builtin_expect(m_Block >= 0 && position >= blockPosition && position >= m_RangeStart, 1))
        {
            const size_t offset = position - blockPosition;
            const size_t valid = size_t(m_BlockEnd - m_BlockStart);
            if (__builtin_expect(offset <= valid && size <= valid - offset, 1))
            {
                std::memcpy(destination, m_BlockStart + offset, size);
                m_Current = m_BlockStart + offset + size;
                return;
            }
        }
        ReadAtSlow(destination, position, size);
    }
    void Read8At(void* destination, size_t position) { ReadAt(destination, position, 1); }
    void ReadUInt16At(void* destination, size_t position) { ReadAt(destination, position, 2); }
    void Read32At(void* destination, size_t position) { ReadAt(destination, position, 4); }
    void Read64At(void* destination, size_t position) { ReadAt(destination, position, 8); }

    void Skip(size_t size);
    // Padding never moves past the end of the data: an object whose stored size is not a multiple
    // of four still ends exactly at its end.
    void Align()
    {
        UInt8* aligned = m_BlockStart + ((size_t(m_Current - m_BlockStart) + 3) & ~size_t(3));
        m_Current = aligned < m_BlockEnd ? aligned : m_BlockEnd;
    }

    // Checks [position, position + size) against the stream and the range; a violation logs the
    // corruption message (once per cursor) and sets the out-of-range state. True when it fits.
    bool CheckRange(size_t position, size_t size);
    // Bytes the range still allows from the current position.
    size_t GetRemaining() const;
    bool IsOutOfRange() const { return m_OutOfRange; }

    size_t GetRangeStart() const { return m_RangeStart; }
    size_t GetRangeEnd() const { return m_RangeEnd; }
    CacheReaderBase* GetReader() const { return m_Reader; }

    void SetResourceImages(const ResourceImageGroup& group) { m_ResourceImages = group; }
    const ResourceImageGroup& GetResourceImages() const { return m_ResourceImages; }

private:
    void ReadSlow(void* destination, size_t size);
    // A positioned read outside the locked block: checked, and zeros when refused.
    void ReadAtSlow(void* destination, size_t position, size_t size);
    void ReadAcrossBlocks(void* destination, size_t size);
    void LockBlockAt(size_t block);

    UInt8* m_Current = nullptr;
    UInt8* m_BlockStart = nullptr;
    UInt8* m_BlockEnd = nullptr;
    CacheReaderBase* m_Reader = nullptr;
    int m_Block = -1;
    size_t m_BlockSize = 0;
    size_t m_RangeStart = 0;
    size_t m_RangeEnd = 0;
    bool m_OutOfRange = false;
    ResourceImageGroup m_ResourceImages;
};
