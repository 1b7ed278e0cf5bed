#include "Kits/GIKit/Memory.h"

#include <atomic>
#include <cstdlib>

namespace gikit
{
namespace
{
AnsiAllocator gHeap;
std::atomic<MemoryAllocator*> gAllocator{nullptr};

MemoryAllocator& Current()
{
    MemoryAllocator* allocator = gAllocator.load(std::memory_order_acquire);
    return allocator != nullptr ? *allocator : gHeap;
}
} // namespace

void* AnsiAllocator::Allocate(size_t size, size_t alignment, const char*, int, const char*)
{
    if (alignment < 16) alignment = 16;
    // Only powers of two are alignments; a size past half the address space is no request.
    if ((alignment & (alignment - 1)) != 0 || size > (size_t(1) << 46)) return nullptr;
    void* block = nullptr;
    return posix_memalign(&block, alignment, size == 0 ? 1 : size) == 0 ? block : nullptr;
}

void AnsiAllocator::Free(void* block, const char*, int, const char*)
{
    std::free(block);
}

void SetMemoryAllocator(MemoryAllocator* allocator)
{
    gAllocator.store(allocator, std::memory_order_release);
}

MemoryAllocator* GetMemoryAllocator()
{
    return gAllocator.load(std::memory_order_acquire);
}

void* Allocate(size_t size, size_t alignment, const char* file, int line, const char* expression)
{
    return Current().Allocate(size, alignment, file, line, expression);
}

void Free(void* block, const char* file, int line, const char* expression)
{
    if (block != nullptr) Current().Free(block, file, line, expression);
}
} // namespace gikit
