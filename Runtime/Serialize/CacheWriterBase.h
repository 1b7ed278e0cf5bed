#pragma once
#include <cstddef>

#include "Runtime/Serialize/SerializationTypes.h"

// A byte sink taking fixed-size blocks by index, filled through CacheWriteCursor.
// Implementations: MemoryCacheWriter (one growable byte array).
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // Called once with the final stream size; false when the data could not be kept.
    virtual bool FinishWriting(size_t size) = 0;
    // Kept in the interface for sinks that could report a pending state; every writer answers 0.
    virtual int GetPendingState() { return 0; }
    // Makes block writable: [start, end) is the whole block.
    virtual void LockBlock(size_t block, UInt8*& start, UInt8*& end) = 0;
    virtual void UnlockBlock(size_t block) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual const char* GetSourceName() const = 0;
    virtual size_t GetLength() const = 0;
    virtual void* GetAddressOfMemory();
};
