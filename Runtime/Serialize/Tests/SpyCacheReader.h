#pragma once
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Serialize/CacheReaderBase.h"

// A stream in memory with any block size that records how it is read.
class SpyCacheReader : public CacheReaderBase
{
public:
    SpyCacheReader(std::vector<UInt8> data, size_t blockSize)
        : m_Data(std::move(data)), m_BlockSize(blockSize)
    {
    }

    void ReadDirect(void* destination, size_t position, size_t size) override
    {
        directReads.push_back({position, size});
        std::memcpy(destination, m_Data.data() + position, size);
    }
    void LockBlock(size_t block, UInt8*& start, UInt8*& end) override
    {
        locks.push_back(block);
        ++lockedNow;
        const size_t position = std::min(block * m_BlockSize, m_Data.size());
        start = m_Data.data() + position;
        end = start + std::min(m_BlockSize, m_Data.size() - position);
    }
    void UnlockBlock(size_t) override { --lockedNow; }
    size_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetSourceName() const override { return "spy"; }
    size_t GetLength() const override { return m_Data.size(); }

    struct DirectRead
    {
        size_t position;
        size_t size;
    };
    std::vector<size_t> locks;
    std::vector<DirectRead> directReads;
    int lockedNow = 0;

private:
    std::vector<UInt8> m_Data;
    size_t m_BlockSize;
};

inline std::vector<UInt8> CountingBytes(size_t size)
{
    std::vector<UInt8> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = UInt8(i * 7 + i / 251);
    return bytes;
}
