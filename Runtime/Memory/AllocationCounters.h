#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

// The byte, block and peak counters of one allocator, kept per thread so that threads allocating
// at once never write a shared cache line. A thread claims a slot on its first block and writes
// it alone with plain stores; threads beyond the slots share one slot updated atomically. Readers
// sum the slots, so totals are exact whenever no block is in flight.
//
// The peak: each slot keeps the highest value its own count reached in the current interval, and
// the sum of those highs bounds every total the allocator reached in it (exactly that total when
// one thread did the allocating). Reading the peak, frame upkeep and a thread's release close the
// interval into the peak and start the next one, so the bound never drifts.
class AllocationCounters
{
    struct Slot;

public:
    AllocationCounters();
    AllocationCounters(const AllocationCounters&) = delete;
    AllocationCounters& operator=(const AllocationCounters&) = delete;

    void Add(size_t bytes) { Change(GetSlot(), int64_t(bytes), 1); }
    void Remove(size_t bytes) { Change(GetSlot(), -int64_t(bytes), -1); }

    // The calling thread's slot, looked up ahead of a locked instruction: loads after one wait for
    // it, and the lookup is a chain of three.
    struct ThreadSlot
    {
        Slot* slot;
    };
    ThreadSlot GetThreadSlot() { return ThreadSlot{GetSlot()}; }
    void Add(ThreadSlot thread, size_t bytes) { Change(thread.slot, int64_t(bytes), 1); }
    void Remove(ThreadSlot thread, size_t bytes) { Change(thread.slot, -int64_t(bytes), -1); }

    size_t GetBytes() const;
    size_t GetBlocks() const;
    size_t GetPeak() const;
    // Frame upkeep: closes the interval into the peak.
    void MergePeak();
    // The calling thread is leaving: its counts move to the shared slot and its slot is freed.
    void ReleaseThread();

    static constexpr int kSlotCount = 64;

private:
    struct alignas(64) Slot
    {
        std::atomic<uintptr_t> owner{0};
        std::atomic<int64_t> bytes{0};
        std::atomic<int64_t> blocks{0};
        std::atomic<int64_t> high{0};
        // The interval the high belongs to; a slot of an older interval contributes its bytes.
        std::atomic<uint32_t> interval{0};
    };

    void Change(Slot* slot, int64_t bytes, int64_t blocks)
    {
        if (slot == &m_Shared)
        {
            ChangeShared(bytes, blocks);
            return;
        }
        const int64_t before = slot->bytes.load(std::memory_order_relaxed);
        const int64_t after = before + bytes;
        slot->bytes.store(after, std::memory_order_relaxed);
        slot->blocks.store(slot->blocks.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
        const uint32_t interval = m_Interval.load(std::memory_order_acquire);
        if (slot->interval.load(std::memory_order_relaxed) != interval)
        {
            slot->high.store(before > after ? before : after, std::memory_order_relaxed);
            slot->interval.store(interval, std::memory_order_release);
        }
        else if (after > slot->high.load(std::memory_order_relaxed))
        {
            slot->high.store(after, std::memory_order_relaxed);
        }
    }
    void ChangeShared(int64_t bytes, int64_t blocks);
    // The calling thread's slots in the counters it used last, by key (keys start at 1 and are
    // never reused, so neither a stale entry nor a zeroed one matches).
    struct CachedSlot
    {
        uint32_t key;
        Slot* slot;
    };
    static constexpr uint32_t kCacheSize = 8;
    static inline thread_local CachedSlot t_SlotCache[kCacheSize];
    Slot* GetSlot()
    {
        const CachedSlot& cached = t_SlotCache[m_Key % kCacheSize];
        return cached.key == m_Key ? cached.slot : FindAndCacheSlot();
    }
    [[gnu::noinline]] Slot* FindAndCacheSlot();
    Slot* FindSlot();
    // The sum of every slot's high for the current interval; the caller holds m_ReadMutex.
    int64_t SumHighsLocked() const;
    void MergePeakLocked();

    Slot m_Slots[kSlotCount];
    Slot m_Shared;
    std::atomic<uint32_t> m_Interval{1};
    std::atomic<int64_t> m_Peak{0};
    // Readers and a thread's release never interleave, so no count is seen twice or not at all.
    mutable std::mutex m_ReadMutex;
    const uint32_t m_Key;
};
