#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"

// Storage behind memory files, shared between threads by reference count (starting at 1); the
// last Release destroys it and frees it under its label. Every data object allocates under the
// label its creator chose and serialises its own operations with a lock of its own.
// Its count is its own rather than ThreadSharedObject's: the owner that drops the last reference
// names the label the object is freed under, which a self-deleting base cannot know.
class MemoryFileData
{
public:
    explicit MemoryFileData(MemoryLabel label) : m_Label(label) {}
    MemoryFileData(const MemoryFileData&) = delete;
    MemoryFileData& operator=(const MemoryFileData&) = delete;
    virtual ~MemoryFileData() = default;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_seq_cst); }
    // Null is ignored.
    static void Release(MemoryFileData* data, MemoryLabel label);

    // The whole content as one block; the data's lock stays held until UnlockContents.
    virtual bool LockContents(void** contents) = 0;
    virtual void UnlockContents(void* contents) = 0;
    virtual uint64_t Read(uint64_t offset, uint64_t size, void* buffer) = 0;
    virtual uint64_t Write(uint64_t offset, uint64_t size, const void* data) = 0;
    virtual void SetLength(uint64_t length) = 0;
    virtual uint64_t GetLength() = 0;

    MemoryLabel GetMemoryLabel() const { return m_Label; }

protected:
    MemoryLabel m_Label;

private:
    std::atomic<int32_t> m_RefCount{1};
};
