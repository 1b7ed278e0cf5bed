#include "Runtime/Memory/StackAllocator.h"

#include <cstring>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/MemoryUtility.h"

StackAllocator::StackAllocator(size_t blockSize, MemoryLabel fallbackLabel, const char* name)
    : BaseAllocator(name), m_Block(static_cast<unsigned char*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block != nullptr ? blockSize : 0), m_FallbackLabel(fallbackLabel), m_Top(nullptr),
      m_OverflowBytes(0), m_PeakOverflowBytes(0)
{
    m_TotalUsedBytes.store(m_BlockSize, std::memory_order_relaxed);
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}

BaseAllocator* StackAllocator::GetFallbackAllocator() const
{
    return GetAllocatorRegistry().GetAllocator(m_FallbackLabel);
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    if (void* ptr = AllocateInBlock(size, alignment))
        return ptr;
    BaseAllocator* fallback = GetFallbackAllocator();
    void* block = fallback != nullptr ? fallback->Allocate(size, EffectiveAlignment(alignment)) : nullptr;
    if (block == nullptr)
        return nullptr;
    m_OverflowBytes += fallback->GetPtrSize(block);
    if (m_OverflowBytes > m_PeakOverflowBytes)
        m_PeakOverflowBytes = m_OverflowBytes;
    return block;
}

bool StackAllocator::Free(void* ptr)
{
    if (FreeInBlock(ptr))
        return true;
    BaseAllocator* fallback = GetFallbackAllocator();
    if (fallback == nullptr || !fallback->Contains(ptr))
        return false;
    const size_t size = fallback->GetPtrSize(ptr);
    // Another thread's overflow block may be freed here; the count never goes below zero.
    m_OverflowBytes = size < m_OverflowBytes ? m_OverflowBytes - size : 0;
    fallback->Deallocate(ptr);
    return true;
}

void StackAllocator::Deallocate(void* ptr)
{
    if (ptr != nullptr)
        Free(ptr);
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    return ptr == nullptr || Free(ptr);
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (!IsInBlock(ptr))
    {
        BaseAllocator* fallback = GetFallbackAllocator();
        const size_t oldSize = fallback->GetPtrSize(ptr);
        void* block = fallback->Reallocate(ptr, size, EffectiveAlignment(alignment));
        if (block == nullptr)
            return nullptr;
        m_OverflowBytes = oldSize < m_OverflowBytes ? m_OverflowBytes - oldSize : 0;
        m_OverflowBytes += fallback->GetPtrSize(block);
        if (m_OverflowBytes > m_PeakOverflowBytes)
            m_PeakOverflowBytes = m_OverflowBytes;
        return block;
    }
    Header* h = HeaderOf(ptr);
    const size_t oldSize = h->sizeWord >> 1;
    const unsigned char* topEnd = FreeStart();
    const size_t freeAfterTop = size_t(m_Block + m_BlockSize - topEnd);
    if (IsAligned(ptr, alignment) && (ptr == m_Top || size <= oldSize) && size < oldSize + freeAfterTop)
    {
        h->sizeWord = (size << 1) | (h->sizeWord & 1);
        Subtract(m_AllocatedBytes, oldSize);
        Add(m_AllocatedBytes, size);
        const size_t allocated = m_AllocatedBytes.load(std::memory_order_relaxed);
        if (allocated > m_PeakAllocatedBytes.load(std::memory_order_relaxed))
            m_PeakAllocatedBytes.store(allocated, std::memory_order_relaxed);
        return ptr;
    }
    void* block = Allocate(size, alignment);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, ptr, oldSize < size ? oldSize : size);
    Free(ptr);
    return block;
}

bool StackAllocator::Contains(const void* ptr)
{
    if (ptr != nullptr && ptr == m_Top)
        return true;
    if (m_Top != nullptr && IsInBlock(ptr))
        return true;
    BaseAllocator* fallback = GetFallbackAllocator();
    return fallback != nullptr && fallback->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr)
{
    if (IsInBlock(ptr))
        return HeaderOf(ptr)->sizeWord >> 1;
    BaseAllocator* fallback = GetFallbackAllocator();
    return fallback != nullptr ? fallback->GetPtrSize(ptr) : 0;
}

size_t StackAllocator::GetGrownBlockSize(size_t required)
{
    const size_t kTwoMegabytes = 2 * 1024 * 1024;
    const size_t kMegabyte = 1024 * 1024;
    if (required <= kTwoMegabytes)
    {
        size_t size = 1;
        while (size < required)
            size <<= 1;
        return size;
    }
    return AlignSize(required, kMegabyte);
}

void StackAllocator::FrameMaintenance(bool)
{
    if (m_Top != nullptr || m_OverflowBytes != 0 || m_PeakOverflowBytes == 0)
        return;
    const size_t size = GetGrownBlockSize(m_BlockSize + m_PeakOverflowBytes);
    unsigned char* block = static_cast<unsigned char*>(LowLevelAllocator::Malloc(size));
    if (block == nullptr)
        return;
    LowLevelAllocator::Free(m_Block);
    m_Block = block;
    m_BlockSize = size;
    m_TotalUsedBytes.store(size, std::memory_order_relaxed);
    m_OverflowBytes = 0;
    m_PeakOverflowBytes = 0;
}

bool StackAllocator::ResizeBlock(size_t size)
{
    // Live blocks would point into the old block: only an idle stack is resized.
    if (m_Top != nullptr || size == 0)
        return false;
    unsigned char* block = static_cast<unsigned char*>(LowLevelAllocator::Realloc(m_Block, size));
    if (block == nullptr)
        return false;
    m_Block = block;
    m_BlockSize = size;
    m_TotalUsedBytes.store(size, std::memory_order_relaxed);
    return true;
}
