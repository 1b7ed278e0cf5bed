#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Memory/MemoryLabels.h"

// Gives out 32-bit handles (slot index in bits 0-23, generation in bits 24-31) that stop being valid
// when their slot is freed, even after the slot is reused. Handle 0 is never valid. Not
// thread-safe: the owner serialises access.
class VersionedHandlePool
{
public:
    static constexpr uint32_t kIndexMask = 0x00FFFFFF;
    static constexpr int kGenerationShift = 24;
    static constexpr uint32_t kMaxSlots = kIndexMask; // slot 0 is reserved, so 16,777,214 usable

    explicit VersionedHandlePool(MemoryLabel label);
    ~VersionedHandlePool();

    VersionedHandlePool(const VersionedHandlePool&) = delete;
    VersionedHandlePool& operator=(const VersionedHandlePool&) = delete;

    // 0 (the null handle) when every one of the 24-bit indices is in use.
    uint32_t Allocate();
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }

    // Freeing a handle that is not valid (already freed, stale, never given out) does nothing, so a
    // double free cannot link a slot into the free list twice.
    void Free(uint32_t handle);
    void FreeIndex(uint32_t index);
    void FreeAll();
    // Forgets every slot and gives the storage back, for static pools that outlive their
    // allocator's shut-down; handles given out before must not be used again.
    void ReleaseStorage();

    bool IsValid(uint32_t handle) const
    {
        const uint32_t index = handle & kIndexMask;
        return index < m_Slots.size() && m_Slots[index] == handle;
    }

    uint32_t GetSlotCount() const { return uint32_t(m_Slots.size()); }

private:
    bool IsInUse(uint32_t index) const { return (m_Slots[index] & kIndexMask) == index; }
    void FreeSlot(uint32_t index);

    dynamic_array<uint32_t> m_Slots;
    int32_t m_FreeHead;
};
