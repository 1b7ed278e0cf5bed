#pragma once
#include <cstdint>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryLabels.h"

// Last-in-first-out scratch memory of one thread: one system block, carved by a bump pointer;
// what does not fit overflows into the fallback label's allocator and makes the block grow at
// the next quiet frame. Used by its own thread only, so it takes no lock.
//
// Each block is preceded by a 16-byte header (alignment bytes when the alignment is larger, the
// header in their last 16): the previous top, then a pointer-sized word of size << 1 whose bit 0
// marks the block as freed.
class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, MemoryLabel fallbackLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    // Declines a block that is neither on this stack nor held by the fallback label's allocator:
    // such a block belongs to another thread's stack or to nobody, and freeing it here would
    // corrupt memory.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    void FrameMaintenance(bool cleanup) override;

    // Resizes the block with the system heap, keeping its contents.
    bool ResizeBlock(size_t size);
    bool IsInBlock(const void* ptr) const;
    bool IsEmpty() const { return m_Top == nullptr; }
    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetOverflowBytes() const { return m_OverflowBytes; }
    size_t GetPeakOverflowBytes() const { return m_PeakOverflowBytes; }
    MemoryLabel GetFallbackLabel() const { return m_FallbackLabel; }

    // The block size for a stack that needed `required` bytes: powers of two up to 2 MB, then
    // whole megabytes.
    static size_t GetGrownBlockSize(size_t required);

    static constexpr size_t kHeaderSize = 16;

private:
    struct Header
    {
        unsigned char* previousTop;
        size_t sizeWord;
    };
    static Header* HeaderOf(const void* ptr)
    {
        return reinterpret_cast<Header*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(ptr)) - kHeaderSize);
    }
    unsigned char* FreeStart() const;
    BaseAllocator* GetFallbackAllocator() const;
    bool Free(void* ptr);

    unsigned char* m_Block;
    size_t m_BlockSize;
    MemoryLabel m_FallbackLabel;
    unsigned char* m_Top;
    size_t m_OverflowBytes;
    size_t m_PeakOverflowBytes;
};
