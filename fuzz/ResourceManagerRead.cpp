// Hostile resource tables (from the global managers file) through the binary reader, its
// byte-swapped twin and safe reading under the manager's own stored layout, followed by the
// lookups and dependency walks that run on what was read. Input: one mode byte, then the bytes.
#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

template <class Transfer> static void Read(const dynamic_array<UInt8>& data, ResourceManager& manager)
{
    MemoryCacheReader reader(data);
    Transfer transfer;
    transfer.SetupRead(reader, 0, data.size());
    transfer.TransferRoot(manager, "ResourceManager");
    transfer.EndReading();
}

static void ReadSafely(const dynamic_array<UInt8>& data, UInt32 flags, ResourceManager& manager)
{
    ResourceManager layout(kMemResource);
    TypeTree tree;
    GenerateTypeTree(layout, "ResourceManager", tree, 0);
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(flags);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    transfer.TransferRoot(manager, "ResourceManager");
    transfer.EndReading();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1) return 0;
    dynamic_array<UInt8> data;
    data.assign(bytes + 1, bytes + size);
    ResourceManager manager(kMemResource);
    switch (bytes[0] % 3)
    {
    case 0:
        Read<BinaryReadTransfer>(data, manager);
        break;
    case 1:
        Read<SwappedBinaryReadTransfer>(data, manager);
        break;
    default:
        ReadSafely(data, 0, manager);
        break;
    }
    dynamic_array<int> list(kMemTempAlloc);
    std::unordered_set<int> listed;
    const ResourceManager::Range all = manager.GetAllResources();
    for (auto entry = all.first; entry != all.second; ++entry)
        manager.CollectDependencies(entry->second.GetInstanceID(), list, listed);
    for (const ResourceManager_Dependency& record : manager.GetDependentAssets())
        manager.FindDependencies(record.m_Object.GetInstanceID());
    return 0;
}
