#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Threads/LockFreeStack.h"

class Playable;

struct PlayableInput
{
    float weight;
    Playable* playable; // null for a disconnected entry
};

// The links of one playable. Inputs and outputs share one capacity, 4 << sizeClass; the block is
// a free-list node while it sits in the pool.
struct PlayableConnections : LockFreeNode
{
    dynamic_array<PlayableInput> inputs = dynamic_array<PlayableInput>(kMemDynamicArray);
    // Each a parent, null, or the player marker.
    dynamic_array<Playable*> outputs = dynamic_array<Playable*>(kMemDynamicArray);
    int sizeClass = 0;

    size_t Capacity() const { return inputs.capacity(); }
};

// Connection blocks pooled by size class, so that building and growing graphs does not allocate
// in steady state. Taking and returning are safe from any thread; refilling and freeing belong
// to the main thread.
class PlayableConnectionPool
{
public:
    enum { kSizeClassCount = 5 };
    static constexpr size_t ClassCapacity(int sizeClass) { return size_t(4) << sizeClass; }

    // An empty block of the class: a pooled one, else a new one (which asks for a refill).
    PlayableConnections* Take(int sizeClass);
    void Return(PlayableConnections* block);
    // The block to append one more input to when the block is full: a block of the next class
    // holding copies of the links (the old one returned), or, at the last class, the same block
    // with both arrays doubled.
    PlayableConnections* GrowForAppend(PlayableConnections* block);

    // For every class that ran out, stocks created count x growth factor new blocks.
    void Refill();
    // Frees the pooled blocks; blocks in use stay with their playables.
    void FreePooledBlocks();

    int CreatedCount(int sizeClass) const { return m_Created[sizeClass].load(std::memory_order_relaxed); }
    int InUseCount(int sizeClass) const { return m_InUse[sizeClass].load(std::memory_order_relaxed); }
    bool RanOut() const { return m_RanOut.load(std::memory_order_relaxed) != 0; }

private:
    PlayableConnections* Allocate(int sizeClass);

    float m_GrowthFactor = 1.0f;
    std::atomic<int32_t> m_RanOut{0};
    std::atomic<int32_t> m_Created[kSizeClassCount] = {};
    std::atomic<int32_t> m_InUse[kSizeClassCount] = {};
    LockFreeStack m_Free[kSizeClassCount];
};

PlayableConnectionPool& GetPlayableConnectionPool();
