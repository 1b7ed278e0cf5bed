#pragma once
#include <cstdint>
#include <vector>

// Which behaviours of a controller answer a state (key: the state's full path identifier and its
// layer) or a state machine (key: its path identifier and layer). Owned by the controller asset.
struct StateMachineBehaviourLookupEntry
{
    uint32_t m_Key1;
    int32_t m_Key2;
    uint32_t m_First; // position in m_BehaviourIndices
    uint32_t m_Count;
};

struct StateMachineBehaviourLookup
{
    // Sorted by m_Key1, then m_Key2.
    std::vector<StateMachineBehaviourLookupEntry> m_Entries;
    // Indices into the behaviour instance list.
    std::vector<uint32_t> m_BehaviourIndices;

    // Null when the key has no entry.
    const StateMachineBehaviourLookupEntry* Find(uint32_t key1, int32_t key2) const;
};
