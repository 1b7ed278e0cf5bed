#include "Runtime/Serialize/CacheReaderBase.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"

void CacheReaderBase::ReadDirect(void* destination, size_t position, size_t size)
{
    if (size == 0) return;
    const size_t blockSize = GetBlockSize();
    UInt8* out = static_cast<UInt8*>(destination);
    for (size_t block = position / blockSize; block <= (position + size - 1) / blockSize; ++block)
    {
        UInt8* start = nullptr;
        UInt8* end = nullptr;
        LockBlock(block, start, end);
        const size_t blockPosition = block * blockSize;
        const size_t from = std::max(position, blockPosition);
        const size_t to = std::min(position + size, blockPosition + size_t(end - start));
        if (start != nullptr && to > from)
            std::memcpy(out + (from - position), start + (from - blockPosition), to - from);
        UnlockBlock(block);
    }
}

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}
