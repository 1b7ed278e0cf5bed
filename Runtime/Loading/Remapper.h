#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Loading/PoolNodeAllocator.h"
#include "Runtime/Loading/SerializedObjectIdentifier.h"

// Binds stored objects (file index, local identifier) to persistent instance IDs, both ways.
// Persistent IDs are positive and even and are never reused while a mapping exists.
class Remapper
{
public:
    Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // 0 for file index -1; inside the preallocated file the ID follows from the local identifier
    // (0 for one outside the range).
    int GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier);
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out) const;
    // Forgets every object of the file; answers their IDs.
    std::vector<int> RemoveCompleteSerializedFileIndex(SInt32 fileIndex);
    void Remove(int instanceID);

    // While set, IDs base, base + 2, ... end stand for local identifiers 0, 1, ... of the file
    // without map entries.
    void SetPreallocatedRange(SInt32 fileIndex, int baseID, int endID)
    {
        m_PreallocatedFileIndex = fileIndex;
        m_PreallocatedBase = baseID;
        m_PreallocatedEnd = endID;
    }
    void ClearPreallocatedRange() { SetPreallocatedRange(-1, 0, 0); }

    int GetHighestInstanceID() const { return m_HighestID; }
    void SetHighestInstanceID(int value) { m_HighestID = value; }

    // The identifier-map entries of one file, in order.
    template <class Function> void ForEachOfFile(SInt32 fileIndex, Function function) const
    {
        for (auto it = m_IdentifierToInstanceID.lower_bound(SerializedObjectIdentifier(fileIndex, INT64_MIN));
             it != m_IdentifierToInstanceID.end() && it->first.serializedFileIndex == fileIndex; ++it)
            function(it->first, it->second);
    }
    size_t GetCount() const { return m_InstanceIDToIdentifier.size(); }

private:
    typedef std::map<SerializedObjectIdentifier, int, std::less<SerializedObjectIdentifier>,
                     PoolNodeAllocator<std::pair<const SerializedObjectIdentifier, int>>>
        IdentifierMap;
    typedef std::map<int, SerializedObjectIdentifier, std::less<int>,
                     PoolNodeAllocator<std::pair<const int, SerializedObjectIdentifier>>>
        InstanceIDMap;

    // Both maps' nodes come from this pool; declared first so it outlives them.
    FixedBlockPool m_NodePool;
    IdentifierMap m_IdentifierToInstanceID;
    InstanceIDMap m_InstanceIDToIdentifier;
    int m_HighestID = 0;
    int m_PreallocatedBase = 0;
    int m_PreallocatedEnd = 0;
    SInt32 m_PreallocatedFileIndex = -1;
};
