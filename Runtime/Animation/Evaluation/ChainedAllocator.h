#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Evaluation/PravikAllocator.h"

namespace pravik
{
namespace memory
{
// Hands out memory from a chain of blocks and frees it only all at once, so that a clip's runtime
// data sits in one or a few contiguous blocks that go away together. Alignments up to 16.
class ChainedAllocator final : public Allocator
{
public:
    struct Block
    {
        Block* next;
        uint8_t* data; // the first 16-byte boundary after this header
        size_t capacity;
    };

    explicit ChainedAllocator(size_t blockSize = 4096, MemoryLabel label = kMemAnimation)
        : m_BlockSize(blockSize), m_Label(label)
    {
    }
    ~ChainedAllocator() override { ReleaseAll(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    // Null when a new block cannot be had.
    void* Allocate(size_t size, size_t alignment) override;
    // Memory comes back only through ReleaseAll.
    void Deallocate(void*) override {}

    // Appends a block for n bytes and makes it current: exactly n as the first block, at least the
    // block size after others. Nothing for 0. False when the block cannot be had.
    bool Reserve(size_t n);
    void ReleaseAll();

    const Block* GetFirstBlock() const { return m_First; }

private:
    Block* AppendBlock(size_t capacity);

    size_t m_BlockSize;
    MemoryLabel m_Label;
    Block* m_First = nullptr;
    Block* m_Current = nullptr;
    uint8_t* m_Next = nullptr;
};
} // namespace memory
} // namespace pravik
