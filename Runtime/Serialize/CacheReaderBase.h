#pragma once
#include <cstddef>

#include "Runtime/Serialize/SerializationTypes.h"

// A byte stream handed out in fixed-size blocks by index. Cursors (CacheReadCursor) walk it.
// Implementations: FileCacherRead (a file), MemoryCacherReadBlocks (a list of memory blocks),
// MemoryCacheReader (one byte array).
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies size bytes from the absolute stream position, bypassing the blocks. The default goes
    // block by block through LockBlock.
    virtual void ReadDirect(void* destination, size_t position, size_t size);
    // Makes a block available until it is unlocked: [start, end) are its valid bytes.
    virtual void LockBlock(size_t block, UInt8*& start, UInt8*& end) = 0;
    virtual void UnlockBlock(size_t block) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual const char* GetSourceName() const = 0;
    virtual size_t GetLength() const = 0;
    // The whole stream in memory; sources that do not hold one log an error and answer null.
    virtual void* GetAddressOfMemory();
};
