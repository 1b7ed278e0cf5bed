#pragma once
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/PointerMap.h"

// The allocator of the global operator new: a thin layer over the system heap without counters.
// This system heap cannot tell whether an arbitrary pointer is one of its blocks (asking it
// about a foreign or interior pointer is undefined), so live blocks are recorded in pointer maps
// to keep the ownership test exact. Blocks whose alignment the heap's plain allocation already
// gives are plain system blocks; larger or non-power-of-two alignments carry the allocation
// header and sit in a map of their own. The maps are lock-free.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    IphoneNewLabelAllocator();

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;

    // The alignment every plain system block has.
    static constexpr size_t kPlainAlignment = 16;

private:
    enum Kind
    {
        kNotOurs,
        kPlain,
        kWithHeader,
    };
    Kind Classify(const void* ptr);
    Kind Remove(const void* ptr);
    bool Record(PointerMap& map, void* ptr);
    static void FreeBlock(void* ptr, Kind kind);

    PointerMap m_Plain;
    PointerMap m_WithHeader;
};
