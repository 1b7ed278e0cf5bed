#pragma once
#include <cstdint>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Memory/MemoryUtility.h"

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

    // The in-block halves of Allocate and Free, inline so the registry's entry points reach them
    // without a call: null (false) when the request overflows (the block is not on the stack).
    void* AllocateInBlock(size_t size, size_t alignment)
    {
        const size_t header = AlignSize(kHeaderSize, alignment);
        const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
        const uintptr_t alignedStart = AlignAddress(reinterpret_cast<uintptr_t>(FreeStart()), alignment);
        const size_t needed = size > m_BlockSize ? SIZE_MAX : AlignSize(size + header, alignment);
        if (m_Block == nullptr || alignedStart > blockEnd || blockEnd - alignedStart < needed)
            return nullptr;
        unsigned char* ptr = reinterpret_cast<unsigned char*>(alignedStart) + header;
        Header* h = HeaderOf(ptr);
        h->previousTop = m_Top;
        h->sizeWord = size << 1;
        m_Top = ptr;
        RegisterAllocation(size, kHeaderSize);
        return ptr;
    }
    bool FreeInBlock(void* ptr)
    {
        if (!IsInBlock(ptr))
            return false;
        Header* h = HeaderOf(ptr);
        if (h->sizeWord & 1)
            return true;
        RegisterDeallocation(h->sizeWord >> 1, kHeaderSize);
        h->sizeWord |= 1;
        if (ptr == m_Top)
        {
            while (m_Top != nullptr && (HeaderOf(m_Top)->sizeWord & 1))
                m_Top = HeaderOf(m_Top)->previousTop;
        }
        return true;
    }

    // Resizes the block with the system heap, keeping its contents.
    bool ResizeBlock(size_t size);
    bool IsInBlock(const void* ptr) const
    {
        const unsigned char* p = static_cast<const unsigned char*>(ptr);
        return m_Block != nullptr && p >= m_Block && p < m_Block + m_BlockSize;
    }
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
    unsigned char* FreeStart() const
    {
        if (m_Top == nullptr)
            return m_Block;
        return m_Top + (HeaderOf(m_Top)->sizeWord >> 1);
    }
    BaseAllocator* GetFallbackAllocator() const;
    bool Free(void* ptr);

    unsigned char* m_Block;
    size_t m_BlockSize;
    MemoryLabel m_FallbackLabel;
    unsigned char* m_Top;
    size_t m_OverflowBytes;
    size_t m_PeakOverflowBytes;
};
