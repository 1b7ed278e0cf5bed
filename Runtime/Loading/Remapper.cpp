#include "Runtime/Loading/Remapper.h"

#include "Runtime/Core/Log.h"

namespace
{
// A map node on this 64-bit build is the tree links (32 bytes) plus the entry (24 bytes): the
// 32-byte blocks of 4-byte pointers become 64-byte blocks.
const int kRemapperNodeBlockSize = 64;
} // namespace

Remapper::Remapper()
    : m_NodePool(false, "Remapper pool", kRemapperNodeBlockSize, 16384, kMemPoolAlloc, 16),
      m_IdentifierToInstanceID(std::less<SerializedObjectIdentifier>(),
                               IdentifierMap::allocator_type(&m_NodePool)),
      m_InstanceIDToIdentifier(std::less<int>(), InstanceIDMap::allocator_type(&m_NodePool))
{
}

int Remapper::GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1) return 0;
    if (identifier.serializedFileIndex == m_PreallocatedFileIndex)
    {
        // A reference beyond the range (damaged data) would name some unrelated object's ID.
        const SInt64 local = identifier.localIdentifierInFile;
        if (local < 0 || local > SInt64(m_PreallocatedEnd - m_PreallocatedBase) / 2) return 0;
        return m_PreallocatedBase + 2 * int(local);
    }
    auto found = m_IdentifierToInstanceID.find(identifier);
    if (found != m_IdentifierToInstanceID.end()) return found->second;
    m_HighestID += 2;
    m_IdentifierToInstanceID.emplace(identifier, m_HighestID);
    m_InstanceIDToIdentifier.emplace(m_HighestID, identifier);
    return m_HighestID;
}

bool Remapper::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out) const
{
    if (m_PreallocatedFileIndex != -1 && instanceID >= m_PreallocatedBase && instanceID <= m_PreallocatedEnd)
    {
        out = SerializedObjectIdentifier(m_PreallocatedFileIndex, (instanceID - m_PreallocatedBase) / 2);
        return true;
    }
    auto found = m_InstanceIDToIdentifier.find(instanceID);
    if (found == m_InstanceIDToIdentifier.end())
    {
        out = SerializedObjectIdentifier(-1, 0);
        return false;
    }
    out = found->second;
    return true;
}

std::vector<int> Remapper::RemoveCompleteSerializedFileIndex(SInt32 fileIndex)
{
    std::vector<int> removed;
    auto begin = m_IdentifierToInstanceID.lower_bound(SerializedObjectIdentifier(fileIndex, INT64_MIN));
    auto end = m_IdentifierToInstanceID.lower_bound(SerializedObjectIdentifier(fileIndex + 1, INT64_MIN));
    if (fileIndex == INT32_MAX) end = m_IdentifierToInstanceID.end();
    for (auto it = begin; it != end; ++it)
    {
        if (it->first.serializedFileIndex != fileIndex)
            ErrorString("i->first.serializedFileIndex != serializedFileIndex");
        m_InstanceIDToIdentifier.erase(it->second);
        removed.push_back(it->second);
    }
    m_IdentifierToInstanceID.erase(begin, end);
    return removed;
}

void Remapper::Remove(int instanceID)
{
    auto found = m_InstanceIDToIdentifier.find(instanceID);
    if (found == m_InstanceIDToIdentifier.end()) return;
    m_IdentifierToInstanceID.erase(found->second);
    m_InstanceIDToIdentifier.erase(found);
}
