#pragma once

#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Threads/RecursiveMutex.h"

// One contiguous block. Given bytes are borrowed, not copied: writes into borrowed bytes are cut
// at their size and never reallocate the caller's memory. Bytes given with ownership must come
// from MallocWithLabel under the same label.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    SingleBlockMemoryFileData(MemoryLabel label, void* bytes, uint64_t size, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    bool LockContents(void** contents) override;
    void UnlockContents(void* contents) override;
    uint64_t Read(uint64_t offset, uint64_t size, void* buffer) override;
    uint64_t Write(uint64_t offset, uint64_t size, const void* data) override;
    void SetLength(uint64_t length) override;
    uint64_t GetLength() override;

    bool IsBorrowed() const { return m_Borrowed; }

private:
    bool Reserve(uint64_t capacity);

    uint8_t* m_Bytes = nullptr;
    uint64_t m_Length = 0;
    uint64_t m_Capacity = 0;
    bool m_Borrowed = false;
    RecursiveMutex m_Lock;
};
