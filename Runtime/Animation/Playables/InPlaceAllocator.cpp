#include "Runtime/Animation/Playables/InPlaceAllocator.h"

namespace pravik
{
namespace memory
{
void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    const uintptr_t start = (reinterpret_cast<uintptr_t>(m_Cursor) + alignment - 1) & ~uintptr_t(alignment - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_Base) + m_Capacity;
    if (start > end || size > end - start) return nullptr;
    m_Cursor = reinterpret_cast<uint8_t*>(start + size);
    return reinterpret_cast<void*>(start);
}
} // namespace memory
} // namespace pravik
