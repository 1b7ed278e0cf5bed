// Hostile asset bundle bytes through the stored-object readers, under stored versions 1 to 3, then
// every lookup the loaded bundle serves.
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    return FuzzStoredObject<AssetBundle>(bytes, size, "AssetBundle", 3,
                                         [](const AssetBundle& bundle)
                                         {
                                             dynamic_array<int> preload(kMemTempAlloc);
                                             for (const auto& entry : bundle.m_Container)
                                                 bundle.AppendPreloadEntries(
                                                     entry.second.asset.GetInstanceID(), preload);
                                             std::vector<std::string> scenes;
                                             bundle.ListSceneNames(scenes);
                                         });
}
