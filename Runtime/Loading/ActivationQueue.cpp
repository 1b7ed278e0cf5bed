#include "Runtime/Loading/ActivationQueue.h"

#include <cstdint>

#include "Runtime/Core/IntegerHash.h"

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
    return HashInteger32(uint32_t(key));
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
