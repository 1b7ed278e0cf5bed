#include "Runtime/Animation/Evaluation/PravikAllocator.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

namespace pravik
{
namespace memory
{
void* Allocator::AllocateZeroed(size_t size, size_t alignment)
{
    void* block = Allocate(size, alignment);
    if (block != nullptr)
        std::memset(block, 0, size);
    return block;
}

void* PravikAllocator::Allocate(size_t size, size_t alignment)
{
    return MallocWithLabel(size, alignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
}

void PravikAllocator::Deallocate(void* ptr)
{
    if (ptr != nullptr)
        FreeWithLabel(ptr, m_Label);
}
} // namespace memory
} // namespace pravik
