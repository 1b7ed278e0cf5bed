#include "Runtime/Animation/Evaluation/ChainedAllocator.h"

#include <algorithm>

#include "Runtime/Memory/MemoryManager.h"

namespace pravik
{
namespace memory
{
namespace
{
constexpr size_t kBlockAlignment = 16;
// The header rounded up to the data's boundary.
constexpr size_t kBlockHeaderSize = (sizeof(ChainedAllocator::Block) + kBlockAlignment - 1) & ~(kBlockAlignment - 1);

uint8_t* AlignUp(uint8_t* address, size_t alignment)
{
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(address) + alignment - 1) & ~uintptr_t(alignment - 1));
}
} // namespace

ChainedAllocator::Block* ChainedAllocator::AppendBlock(size_t capacity)
{
    void* memory = MallocWithLabel(kBlockHeaderSize + capacity, kBlockAlignment, m_Label, kAllocateOptionNone,
                                   __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->data = static_cast<uint8_t*>(memory) + kBlockHeaderSize;
    block->capacity = capacity;
    if (m_Current != nullptr)
        m_Current->next = block;
    else
        m_First = block;
    m_Current = block;
    m_Next = block->data;
    return block;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_Current == nullptr && AppendBlock(m_BlockSize) == nullptr)
        return nullptr;
    if (size_t(m_Next - m_Current->data) + size + alignment - 1 > m_Current->capacity &&
        AppendBlock(std::max(m_BlockSize, size + alignment - 1)) == nullptr)
        return nullptr;
    uint8_t* result = AlignUp(m_Next, alignment);
    m_Next = result + size;
    return result;
}

bool ChainedAllocator::Reserve(size_t n)
{
    if (n == 0)
        return true;
    return AppendBlock(m_First == nullptr ? n : std::max(m_BlockSize, n)) != nullptr;
}

void ChainedAllocator::ReleaseAll()
{
    for (Block* block = m_First; block != nullptr;)
    {
        Block* next = block->next;
        FreeWithLabel(block, m_Label);
        block = next;
    }
    m_First = m_Current = nullptr;
    m_Next = nullptr;
}
} // namespace memory
} // namespace pravik
