#include "Runtime/Memory/AllocationCounters.h"

namespace
{
std::atomic<uint32_t> s_NextKey{1};

// The address of a thread-local byte tells threads apart.
thread_local char t_ThreadToken;
uintptr_t ThreadToken()
{
    return reinterpret_cast<uintptr_t>(&t_ThreadToken);
}

void RaiseTo(std::atomic<int64_t>& value, int64_t candidate)
{
    int64_t current = value.load(std::memory_order_relaxed);
    while (candidate > current && !value.compare_exchange_weak(current, candidate, std::memory_order_relaxed))
    {
    }
}

size_t Clamp(int64_t value)
{
    return value > 0 ? size_t(value) : 0;
}
} // namespace

AllocationCounters::AllocationCounters() : m_Key(s_NextKey.fetch_add(1, std::memory_order_relaxed))
{
}

AllocationCounters::Slot* AllocationCounters::FindAndCacheSlot()
{
    CachedSlot& cached = t_SlotCache[m_Key % kCacheSize];
    Slot* slot = FindSlot();
    cached.key = m_Key;
    cached.slot = slot;
    return slot;
}

AllocationCounters::Slot* AllocationCounters::FindSlot()
{
    const uintptr_t token = ThreadToken();
    for (Slot& slot : m_Slots)
        if (slot.owner.load(std::memory_order_acquire) == token)
            return &slot;
    for (Slot& slot : m_Slots)
    {
        uintptr_t expected = 0;
        if (slot.owner.load(std::memory_order_relaxed) == 0 &&
            slot.owner.compare_exchange_strong(expected, token, std::memory_order_acq_rel))
            return &slot;
    }
    return &m_Shared;
}

void AllocationCounters::ChangeShared(int64_t bytes, int64_t blocks)
{
    const int64_t after = m_Shared.bytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    m_Shared.blocks.fetch_add(blocks, std::memory_order_relaxed);
    RaiseTo(m_Shared.high, after);
}

int64_t AllocationCounters::SumHighsLocked() const
{
    const uint32_t interval = m_Interval.load(std::memory_order_acquire);
    int64_t sum = 0;
    for (const Slot& slot : m_Slots)
    {
        const int64_t bytes = slot.bytes.load(std::memory_order_relaxed);
        if (slot.interval.load(std::memory_order_acquire) == interval)
        {
            const int64_t high = slot.high.load(std::memory_order_relaxed);
            sum += high > bytes ? high : bytes;
        }
        else
        {
            sum += bytes;
        }
    }
    const int64_t sharedBytes = m_Shared.bytes.load(std::memory_order_relaxed);
    const int64_t sharedHigh = m_Shared.high.load(std::memory_order_relaxed);
    return sum + (sharedHigh > sharedBytes ? sharedHigh : sharedBytes);
}

void AllocationCounters::MergePeakLocked()
{
    RaiseTo(m_Peak, SumHighsLocked());
    m_Interval.fetch_add(1, std::memory_order_acq_rel);
    m_Shared.high.store(m_Shared.bytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

size_t AllocationCounters::GetBytes() const
{
    std::lock_guard<std::mutex> lock(m_ReadMutex);
    int64_t sum = m_Shared.bytes.load(std::memory_order_relaxed);
    for (const Slot& slot : m_Slots)
        sum += slot.bytes.load(std::memory_order_relaxed);
    return Clamp(sum);
}

size_t AllocationCounters::GetBlocks() const
{
    std::lock_guard<std::mutex> lock(m_ReadMutex);
    int64_t sum = m_Shared.blocks.load(std::memory_order_relaxed);
    for (const Slot& slot : m_Slots)
        sum += slot.blocks.load(std::memory_order_relaxed);
    return Clamp(sum);
}

size_t AllocationCounters::GetPeak() const
{
    std::lock_guard<std::mutex> lock(m_ReadMutex);
    const_cast<AllocationCounters*>(this)->MergePeakLocked();
    return Clamp(m_Peak.load(std::memory_order_relaxed));
}

void AllocationCounters::MergePeak()
{
    std::lock_guard<std::mutex> lock(m_ReadMutex);
    MergePeakLocked();
}

void AllocationCounters::ReleaseThread()
{
    const uintptr_t token = ThreadToken();
    CachedSlot& cached = t_SlotCache[m_Key % kCacheSize];
    if (cached.key == m_Key)
        cached = CachedSlot();
    std::lock_guard<std::mutex> lock(m_ReadMutex);
    for (Slot& slot : m_Slots)
    {
        if (slot.owner.load(std::memory_order_relaxed) != token)
            continue;
        // The thread's highs go into the peak before its slot is emptied.
        MergePeakLocked();
        ChangeShared(slot.bytes.load(std::memory_order_relaxed), slot.blocks.load(std::memory_order_relaxed));
        slot.bytes.store(0, std::memory_order_relaxed);
        slot.blocks.store(0, std::memory_order_relaxed);
        slot.high.store(0, std::memory_order_relaxed);
        slot.interval.store(0, std::memory_order_relaxed);
        slot.owner.store(0, std::memory_order_release);
    }
}
