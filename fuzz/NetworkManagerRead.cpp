// Hostile stored forms of the network manager's settings through the stored-object readers; after
// the awake every prefab names one GUID of the map, and the map names no GUID twice.
#include <cstdlib>

#include "Runtime/Networking/NetworkManager.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    return FuzzStoredObject<NetworkManager>(
        bytes, size, "NetworkManager", 1,
        [](NetworkManager& manager)
        {
            manager.AwakeAfterLoad(0);
            for (const auto& [guid, prefab] : manager.GetAssetToPrefab())
            {
                const GUID* named = manager.GetPrefabGUID(prefab.GetInstanceID());
                if (named == nullptr || manager.GetAssetToPrefab().count(*named) != 1) std::abort();
            }
        });
}
