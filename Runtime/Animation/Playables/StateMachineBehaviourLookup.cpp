#include "Runtime/Animation/Playables/StateMachineBehaviourLookup.h"

#include <algorithm>

const StateMachineBehaviourLookupEntry* StateMachineBehaviourLookup::Find(uint32_t key1, int32_t key2) const
{
    auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), std::make_pair(key1, key2),
                                  [](const StateMachineBehaviourLookupEntry& entry, const std::pair<uint32_t, int32_t>& key)
                                  { return entry.m_Key1 != key.first ? entry.m_Key1 < key.first : entry.m_Key2 < key.second; });
    if (found == m_Entries.end() || found->m_Key1 != key1 || found->m_Key2 != key2) return nullptr;
    return &*found;
}
