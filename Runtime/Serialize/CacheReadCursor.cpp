#include "Runtime/Serialize/CacheReadCursor.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/Log.h"

void CacheReadCursor::Init(CacheReaderBase& reader, size_t position, size_t length)
{
    m_Reader = &reader;
    m_BlockSize = reader.GetBlockSize();
    m_RangeStart = position;
    m_RangeEnd = position + length;
    m_OutOfRange = false;
    m_Block = -1;
    m_Current = m_BlockStart = m_BlockEnd = nullptr;
    const size_t streamLength = reader.GetLength();
    size_t block = position / m_BlockSize;
    // A range that starts at the very end of the stream stays in the last block.
    if (position == streamLength && position > 0 && position % m_BlockSize == 0) --block;
    LockBlockAt(block);
    SetPosition(position);
}

size_t CacheReadCursor::End()
{
    const size_t position = GetPosition();
    CheckRange(position, 0);
    if (m_Block >= 0) m_Reader->UnlockBlock(size_t(m_Block));
    m_Block = -1;
    m_Current = m_BlockStart = m_BlockEnd = nullptr;
    return position;
}

// The block end is cut to the range end for every block, so reads inside a block never leave
// the range without passing the check.
void CacheReadCursor::LockBlockAt(size_t block)
{
    if (m_Block >= 0) m_Reader->UnlockBlock(size_t(m_Block));
    UInt8* start = nullptr;
    UInt8* end = nullptr;
    m_Reader->LockBlock(block, start, end);
    if (start == nullptr) end = nullptr;
    const size_t blockPosition = block * m_BlockSize;
    if (m_RangeEnd < blockPosition + size_t(end - start))
        end = m_RangeEnd > blockPosition ? start + (m_RangeEnd - blockPosition) : start;
    m_Block = int(block);
    m_BlockStart = m_Current = start;
    m_BlockEnd = end;
}

bool CacheReadCursor::CheckRange(size_t position, size_t size)
{
    if (m_OutOfRange) return false;
    const size_t end = position + size;
    const bool fits =
        end >= position && end <= m_Reader->GetLength() && end <= m_RangeEnd && position >= m_RangeStart;
    if (fits) return true;
    std::string message = "The file '";
    message += m_Reader->GetSourceName();
    message += "' is corrupted! Remove it and launch tovra again!\n[Position out of bounds!]";
    ErrorString(message);
    m_OutOfRange = true;
    return false;
}

size_t CacheReadCursor::GetRemaining() const
{
    const size_t position = GetPosition();
    const size_t end = std::min(m_RangeEnd, m_Reader->GetLength());
    return position < end ? end - position : 0;
}

void CacheReadCursor::SetPosition(size_t position)
{
    if (!CheckRange(position, 0)) return;
    size_t block = position / m_BlockSize;
    // The end of the stream is reached inside its last block, not in a block that does not exist.
    if (m_Block >= 0 && block == size_t(m_Block) + 1 && position == block * m_BlockSize &&
        position >= m_Reader->GetLength())
        block = size_t(m_Block);
    if (block != size_t(m_Block)) LockBlockAt(block);
    m_Current = m_BlockStart + (position - block * m_BlockSize);
}

void CacheReadCursor::ReadSlow(void* destination, size_t size)
{
    // Values read one after another meet a block's end every few fields: a read that starts
    // exactly at the end of a whole block and fits in the next one, which starts inside the
    // range, needs no check beyond that block's end (cut to the range as every block's is).
    const size_t next = size_t(m_Block) + 1;
    if (m_Current == m_BlockEnd && !m_OutOfRange && m_Block >= 0 &&
        size_t(m_BlockEnd - m_BlockStart) == m_BlockSize && next * m_BlockSize < m_RangeEnd)
    {
        LockBlockAt(next);
        if (size <= size_t(m_BlockEnd - m_Current))
        {
            std::memcpy(destination, m_Current, size);
            m_Current += size;
            return;
        }
    }
    UInt8* out = static_cast<UInt8*>(destination);
    const size_t position = GetPosition();
    if (!CheckRange(position, size))
    {
        std::memset(out, 0, size);
        return;
    }
    size_t done = 0;
    // Up to the next block boundary through the cache.
    if (position % m_BlockSize != 0)
    {
        const size_t head = std::min(size, m_BlockSize - position % m_BlockSize);
        ReadAcrossBlocks(out, head);
        done = head;
    }
    // Whole blocks straight from the source.
    const size_t here = position + done;
    const size_t limit = std::min(m_Reader->GetLength(), position + size);
    const size_t whole = limit > here ? (limit - here) / m_BlockSize * m_BlockSize : 0;
    if (whole > 0)
    {
        m_Reader->ReadDirect(out + done, here, whole);
        done += whole;
        SetPosition(here + whole);
    }
    while (done < size)
    {
        const size_t piece = std::min(size - done, m_BlockSize);
        ReadAcrossBlocks(out + done, piece);
        done += piece;
    }
}

void CacheReadCursor::ReadAcrossBlocks(void* destination, size_t size)
{
    UInt8* out = static_cast<UInt8*>(destination);
    const size_t position = GetPosition();
    if (!CheckRange(position, size))
    {
        std::memset(out, 0, size);
        return;
    }
    SetPosition(position);
    const size_t inBlock = m_Current <= m_BlockEnd ? std::min(size, size_t(m_BlockEnd - m_Current)) : 0;
    if (inBlock > 0) std::memcpy(out, m_Current, inBlock);
    if (inBlock == size)
    {
        m_Current += size;
        return;
    }
    LockBlockAt(size_t(m_Block) + 1);
    const size_t rest = size - inBlock;
    const size_t available = std::min(rest, size_t(m_BlockEnd - m_BlockStart));
    if (available > 0) std::memcpy(out + inBlock, m_BlockStart, available);
    std::memset(out + inBlock + available, 0, rest - available);
    m_Current = m_BlockStart + available;
}

void CacheReadCursor::ReadAtSlow(void* destination, size_t position, size_t size)
{
    if (!CheckRange(position, size))
    {
        std::memset(destination, 0, size);
        return;
    }
    SetPosition(position);
    Read(destination, size);
}

void CacheReadCursor::Skip(size_t size)
{
    if (m_Current <= m_BlockEnd && size <= size_t(m_BlockEnd - m_Current))
        m_Current += size;
    else
        SetPosition(GetPosition() + size);
}
