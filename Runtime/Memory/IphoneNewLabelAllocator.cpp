#include "Runtime/Memory/IphoneNewLabelAllocator.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/LowLevelAllocator.h"

IphoneNewLabelAllocator::IphoneNewLabelAllocator() : BaseAllocator("IOS new_delete")
{
}

bool IphoneNewLabelAllocator::Record(PointerMap& map, void* ptr)
{
    return map.Mark(ptr);
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment <= kPlainAlignment && size <= SIZE_MAX - kPlainAlignment)
    {
        // Some heaps align a block only to its size class (8 bytes for an 8- or 24-byte block), so
        // the request is rounded up to the plain alignment; a block that still misses it takes
        // the header path below.
        void* block = LowLevelAllocator::Malloc((size + kPlainAlignment - 1) & ~(kPlainAlignment - 1));
        if (block == nullptr)
            return nullptr;
        if (Record(m_Plain, block))
            return block;
        LowLevelAllocator::Free(block);
        if ((reinterpret_cast<uintptr_t>(block) & (kPlainAlignment - 1)) == 0)
            return nullptr;
        alignment = kPlainAlignment;
    }
    const size_t systemSize = AllocationHeader::GetSystemBlockSize(size, alignment);
    if (systemSize == 0)
        return nullptr;
    void* systemBlock = LowLevelAllocator::Malloc(systemSize);
    if (systemBlock == nullptr)
        return nullptr;
    void* ptr = AllocationHeader::Write(systemBlock, size, alignment);
    if (Record(m_WithHeader, ptr))
        return ptr;
    LowLevelAllocator::Free(systemBlock);
    return nullptr;
}

IphoneNewLabelAllocator::Kind IphoneNewLabelAllocator::Classify(const void* ptr)
{
    if (m_Plain.Contains(ptr))
        return kPlain;
    return m_WithHeader.Contains(ptr) ? kWithHeader : kNotOurs;
}

IphoneNewLabelAllocator::Kind IphoneNewLabelAllocator::Remove(const void* ptr)
{
    if (m_Plain.Clear(ptr))
        return kPlain;
    return m_WithHeader.Clear(ptr) ? kWithHeader : kNotOurs;
}

void IphoneNewLabelAllocator::FreeBlock(void* ptr, Kind kind)
{
    if (kind == kPlain)
        LowLevelAllocator::Free(ptr);
    else if (kind == kWithHeader)
        LowLevelAllocator::Free(AllocationHeader::GetSystemBlock(ptr));
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    const Kind kind = Remove(ptr);
    FreeBlock(ptr, kind);
    return kind != kNotOurs;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    // A new block first: when it cannot be had, the old block stays as it was.
    void* block = Allocate(size, alignment);
    if (block == nullptr)
        return nullptr;
    const size_t oldSize = GetPtrSize(ptr);
    std::memcpy(block, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return block;
}

bool IphoneNewLabelAllocator::Contains(const void* ptr)
{
    return Classify(ptr) != kNotOurs;
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr)
{
    switch (Classify(ptr))
    {
        case kPlain:
            return LowLevelAllocator::GetBlockSize(ptr);
        case kWithHeader:
            return AllocationHeader::GetSize(ptr);
        default:
            return 0;
    }
}
