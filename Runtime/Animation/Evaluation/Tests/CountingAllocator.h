#pragma once
#include <cstdint>
#include <cstdlib>
#include <map>

#include "Runtime/Animation/Evaluation/PravikAllocator.h"

// Records every live block with its alignment, so a test can see what was taken, how it was
// aligned, and that everything was given back.
class CountingAllocator final : public pravik::memory::Allocator
{
public:
    ~CountingAllocator() override
    {
        for (auto& block : m_Live)
            std::free(block.first);
    }

    void* Allocate(size_t size, size_t alignment) override
    {
        void* block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        m_Live[block] = alignment;
        ++m_Allocations;
        return block;
    }

    void Deallocate(void* ptr) override
    {
        if (ptr == nullptr)
            return;
        m_Live.erase(ptr);
        std::free(ptr);
    }

    size_t LiveBlocks() const { return m_Live.size(); }
    size_t Allocations() const { return m_Allocations; }
    size_t AlignmentOf(const void* ptr) const
    {
        auto found = m_Live.find(const_cast<void*>(ptr));
        return found == m_Live.end() ? 0 : found->second;
    }

private:
    std::map<void*, size_t> m_Live;
    size_t m_Allocations = 0;
};
