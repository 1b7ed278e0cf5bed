#include "Runtime/Loading/ActivationQueue.h"

#include <cstdint>

namespace
{
enum
{
    kEmptyKey = -1,
    kDeletedKey = -2,
};
} // namespace

size_t ActivationQueue::JenkinsHash::operator()(int key) const
{
    uint32_t a = uint32_t(key);
    a = (a + 0x7ed55d16) + (a << 12);
    a = (a ^ 0xc761c23c) ^ (a >> 19);
    a = (a + 0x165667b1) + (a << 5);
    a = (a + 0xd3a2646c) ^ (a << 9);
    a = (a + 0xfd7046c5) + (a << 3);
    a = (a ^ 0xb55a4f09) ^ (a >> 16);
    return a;
}

void ActivationQueue::InitializeKeys(Map& map)
{
    map.set_empty_key(kEmptyKey);
    map.set_deleted_key(kDeletedKey);
}

ActivationQueue::ActivationQueue()
{
    InitializeKeys(m_Map);
}

ThreadedAwakeData* ActivationQueue::Find(int instanceID)
{
    Map::iterator found = m_Map.find(instanceID);
    return found == m_Map.end() ? nullptr : &found->second;
}

ThreadedAwakeData& ActivationQueue::Insert(int instanceID)
{
    ThreadedAwakeData& entry = m_Map[instanceID];
    entry.instanceID = instanceID;
    return entry;
}

void ActivationQueue::Erase(int instanceID)
{
    m_Map.erase(instanceID);
}

void ActivationQueue::Clear()
{
    // The library's clear() shrinks below the 32 buckets a fresh table starts with.
    Map fresh;
    InitializeKeys(fresh);
    m_Map.swap(fresh);
}
