#pragma once

#include "Runtime/Core/dynamic_array.h"
#include "Platform/iOS/Semaphore.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Threads/RecursiveMutex.h"

// A bounded stream between one producer thread, which writes at increasing offsets, and one
// consumer thread, which reads behind it and discards what it has consumed. With waiting
// enabled, the producer blocks while more than 7 blocks are stored until the consumer discards
// or waiting is switched off. Discarded blocks are kept for reuse.
class RingBufferMemoryFileData : public MemoryFileData
{
public:
    RingBufferMemoryFileData(MemoryLabel label, uint32_t blockSize);
    ~RingBufferMemoryFileData() override;

    bool LockContents(void**) override { return false; }
    void UnlockContents(void*) override {}
    uint64_t Read(uint64_t offset, uint64_t size, void* buffer) override;
    uint64_t Write(uint64_t offset, uint64_t size, const void* data) override;
    void SetLength(uint64_t) override {}
    uint64_t GetLength() override;

    void DiscardUntil(uint64_t offset);
    void SetWaitForSpace(bool enable);

    static constexpr uint32_t kMaxStoredBlocks = 7;

private:
    uint8_t* GetWritePointer(uint64_t offset, uint64_t* room);

    uint64_t m_Base = 0;
    dynamic_array<uint8_t*> m_Blocks;
    dynamic_array<uint8_t*> m_Spare;
    // 64-bit like the base, so a long stream never wraps the count.
    uint64_t m_Stored = 0;
    uint32_t m_BlockSize;
    RecursiveMutex m_Lock;
    bool m_Closed = false;
    bool m_NoWait = true;
    bool m_ProducerWaiting = false;
    // Signalled only while the producer waits for the consumer to discard.
    Semaphore m_Space;
};
