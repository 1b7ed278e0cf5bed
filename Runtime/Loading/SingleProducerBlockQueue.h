#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "Runtime/Memory/MemoryManager.h"

// A queue of plain entries with one writer thread and one reader thread and no lock: the loading
// thread appends what it has read, the main thread consumes it a few entries per frame. Entries
// live in a chain of blocks; when the newest block is full the writer appends one whose size is the
// smallest power of two not below the queue's capacity so far. An entry never straddles two
// blocks: the tail bytes of a block too small for one are skipped by both sides. The reader frees
// each block it has emptied.
template <class T>
class SingleProducerBlockQueue
{
    static_assert(std::is_trivially_copyable<T>::value, "entries are copied as bytes");

public:
    SingleProducerBlockQueue(size_t firstBlockBytes, MemoryLabel label) : m_FirstBlockBytes(firstBlockBytes), m_Label(label)
    {
        m_WriteBlock = m_ReadBlock = NewBlock(firstBlockBytes);
    }
    ~SingleProducerBlockQueue() { FreeBlocks(); }
    SingleProducerBlockQueue(const SingleProducerBlockQueue&) = delete;
    SingleProducerBlockQueue& operator=(const SingleProducerBlockQueue&) = delete;

    // Writer side.
    void Push(const T& entry)
    {
        if (m_WriteBlock == nullptr)
            m_WriteBlock = m_ReadBlock = NewBlock(m_FirstBlockBytes);
        size_t advance = sizeof(T);
        if (m_WriteBlock->capacity - m_WriteOffset < sizeof(T))
        {
            advance += m_WriteBlock->capacity - m_WriteOffset;
            Block* next = NewBlock(NextBlockBytes());
            m_WriteBlock->next.store(next, std::memory_order_release);
            m_WriteBlock = next;
            m_WriteOffset = 0;
        }
        new (m_WriteBlock->Data() + m_WriteOffset) T(entry);
        m_WriteOffset += sizeof(T);
        // Publishes the entry (and the skipped tail before it) to the reader.
        m_WrittenBytes.fetch_add(advance, std::memory_order_release);
    }
    size_t GetTotalCapacity() const { return m_TotalCapacity; }

    // Reader side.
    bool IsEmpty() const { return m_ReadBytes.load(std::memory_order_relaxed) == m_WrittenBytes.load(std::memory_order_acquire); }
    // The oldest entry; the queue must not be empty.
    const T& Front()
    {
        if (m_ReadBlock->capacity - m_ReadOffset < sizeof(T))
        {
            // The writer has moved on, so the next block exists.
            m_ReadBytes.fetch_add(m_ReadBlock->capacity - m_ReadOffset, std::memory_order_relaxed);
            Block* next = m_ReadBlock->next.load(std::memory_order_acquire);
            FreeWithLabel(m_ReadBlock, m_Label);
            m_ReadBlock = next;
            m_ReadOffset = 0;
        }
        return *reinterpret_cast<const T*>(m_ReadBlock->Data() + m_ReadOffset);
    }
    void Pop()
    {
        Front();
        m_ReadOffset += sizeof(T);
        m_ReadBytes.fetch_add(sizeof(T), std::memory_order_relaxed);
    }

    // Frees every block; only while the writer is idle. A later push starts a fresh chain.
    void FreeBlocks()
    {
        Block* block = m_ReadBlock;
        while (block != nullptr)
        {
            Block* next = block->next.load(std::memory_order_acquire);
            FreeWithLabel(block, m_Label);
            block = next;
        }
        m_ReadBlock = m_WriteBlock = nullptr;
        m_ReadOffset = m_WriteOffset = 0;
        m_ReadBytes.store(0, std::memory_order_relaxed);
        m_WrittenBytes.store(0, std::memory_order_relaxed);
    }

private:
    struct alignas(16) Block
    {
        std::atomic<Block*> next{nullptr};
        size_t capacity = 0;
        uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
    };

    size_t NextBlockBytes() const
    {
        size_t power = 1;
        while (power < m_TotalCapacity || power < sizeof(T))
            power *= 2;
        return power;
    }

    Block* NewBlock(size_t bytes)
    {
        void* memory = MallocWithLabel(sizeof(Block) + bytes, alignof(Block), m_Label);
        Block* block = new (memory) Block();
        block->capacity = bytes;
        m_TotalCapacity += bytes;
        return block;
    }

    const size_t m_FirstBlockBytes;
    const MemoryLabel m_Label;
    // Writer's.
    Block* m_WriteBlock = nullptr;
    size_t m_WriteOffset = 0;
    size_t m_TotalCapacity = 0;
    // Reader's.
    Block* m_ReadBlock = nullptr;
    size_t m_ReadOffset = 0;
    // Both sides: bytes consumed by entries and skipped tails.
    std::atomic<size_t> m_WrittenBytes{0};
    std::atomic<size_t> m_ReadBytes{0};
};
