// Hostile asset bundle bytes through the binary reader, its byte-swapped twin and safe reading
// under the bundle's stored layouts (versions 1 to 3), then every lookup the loaded bundle serves.
// Input: one mode byte, then the object's bytes.
#include <cstddef>
#include <cstdint>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

static void Exercise(const AssetBundle& bundle)
{
    dynamic_array<int> preload(kMemTempAlloc);
    for (const auto& entry : bundle.m_Container)
        bundle.AppendPreloadEntries(entry.second.asset.GetInstanceID(), preload);
    std::vector<std::string> scenes;
    bundle.ListSceneNames(scenes);
}

template <class Transfer> static void ReadBinary(const dynamic_array<UInt8>& data)
{
    MemoryCacheReader reader(data);
    Transfer transfer;
    transfer.SetupRead(reader, 0, data.size());
    AssetBundle bundle(kMemBaseObject);
    transfer.TransferRoot(bundle, "AssetBundle");
    Exercise(bundle);
    transfer.EndReading();
}

static void ReadSafely(const dynamic_array<UInt8>& data, UInt32 flags, int storedVersion)
{
    AssetBundle layout(kMemBaseObject);
    TypeTree tree;
    GenerateTypeTree(layout, "AssetBundle", tree, 0);
    tree.GetNode(0).m_Version = SInt16(storedVersion);
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(flags);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    AssetBundle bundle(kMemBaseObject);
    transfer.TransferRoot(bundle, "AssetBundle");
    Exercise(bundle);
    transfer.EndReading();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1) return 0;
    dynamic_array<UInt8> data;
    data.assign(bytes + 1, bytes + size);
    switch (bytes[0] % 4)
    {
    case 0:
        ReadBinary<BinaryReadTransfer>(data);
        break;
    case 1:
        ReadBinary<SwappedBinaryReadTransfer>(data);
        break;
    case 2:
        ReadSafely(data, 0, 1 + bytes[0] / 4 % 3);
        break;
    default:
        ReadSafely(data, kTransferSwapBytes, 3);
        break;
    }
    return 0;
}
