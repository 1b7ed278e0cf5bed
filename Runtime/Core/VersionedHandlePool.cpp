#include "Runtime/Core/VersionedHandlePool.h"

VersionedHandlePool::VersionedHandlePool(MemoryLabel label) : m_Slots(label), m_FreeHead(1)
{
    m_Slots.push_back(kIndexMask);
}

VersionedHandlePool::~VersionedHandlePool()
{
    m_Slots.clear_dealloc();
    m_FreeHead = -1;
}

uint32_t VersionedHandlePool::Allocate()
{
    if (m_Slots.empty())
        m_Slots.push_back(kIndexMask);
    const uint32_t i = uint32_t(m_FreeHead);
    if (i == m_Slots.size())
    {
        if (i >= kMaxSlots)
            return 0;
        m_Slots.push_back(i + 1);
    }
    const uint32_t v = m_Slots[i];
    m_FreeHead = int32_t(v & kIndexMask);
    const uint32_t generation = ((v >> kGenerationShift) + 1) & 0xFF;
    const uint32_t handle = i | (generation << kGenerationShift);
    m_Slots[i] = handle;
    return handle;
}

void VersionedHandlePool::FreeSlot(uint32_t index)
{
    m_Slots[index] = (m_Slots[index] & ~kIndexMask) | uint32_t(m_FreeHead);
    m_FreeHead = int32_t(index);
}

void VersionedHandlePool::Free(uint32_t handle)
{
    if (IsValid(handle))
        FreeSlot(handle & kIndexMask);
}

void VersionedHandlePool::FreeIndex(uint32_t index)
{
    if (index != 0 && index < m_Slots.size() && IsInUse(index))
        FreeSlot(index);
}

void VersionedHandlePool::ReleaseStorage()
{
    m_Slots.clear_dealloc();
    m_FreeHead = 1;
}

void VersionedHandlePool::FreeAll()
{
    for (uint32_t i = 1; i < m_Slots.size(); ++i)
        if (IsInUse(i))
            FreeSlot(i);
}
