#include "Runtime/Networking/RPCArgumentArena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
const size_t kMinimumBlockSize = 1024;
const size_t kBlockAlignment = 16;
} // namespace

RPCArgumentArena::~RPCArgumentArena()
{
    for (const Block& block : m_Blocks)
        FreeWithLabel(block.data, kMemTempAlloc);
}

void* RPCArgumentArena::Allocate(size_t size, size_t alignment)
{
    alignment = std::clamp<size_t>(alignment, 1, kBlockAlignment);
    if (!m_Blocks.empty())
    {
        Block& block = m_Blocks.back();
        const size_t start = (block.used + alignment - 1) & ~(alignment - 1);
        if (start <= block.size && size <= block.size - start)
        {
            block.used = start + size;
            return block.data + start;
        }
    }
    const size_t blockSize = std::max(size, kMinimumBlockSize);
    auto* data = static_cast<unsigned char*>(MallocWithLabel(blockSize, kBlockAlignment, kMemTempAlloc));
    if (data == nullptr) return nullptr;
    std::memset(data, 0, blockSize);
    m_Blocks.push_back({data, blockSize, size});
    return data;
}
