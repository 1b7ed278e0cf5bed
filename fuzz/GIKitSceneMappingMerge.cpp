// Hostile scene mappings (read as lightmap settings) merged into a loaded mapping twice, looked
// up and removed again range by range.
#include "Runtime/Settings/LightmapSettings.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    return FuzzStoredObject<LightmapSettings>(bytes, size, "LightmapSettings", 6, [](LightmapSettings& settings) {
        static const int kFirst = 0, kSecond = 0;
        GIKitSceneMapping mapping;
        GIKitSceneMapping& stored = settings.m_GIKitSceneMapping;
        mapping.MergeSceneMapping(stored, &kFirst);
        mapping.MergeSceneMapping(stored, &kSecond);
        for (const GIKitRendererInformation& renderer : stored.m_Renderers)
        {
            const int id = renderer.renderer.GetInstanceID();
            mapping.GetRendererInputSystemHash(id);
            mapping.FindTerrainChunks(id);
            Vector4f st;
            for (const GIKitSystemInformation& system : stored.m_Systems)
                mapping.GetTerrainChunkLightmapST(id, system.inputSystemHash, st);
        }
        for (const GIKitSystemInformation& system : stored.m_Systems)
        {
            int x, y;
            mapping.FindSystemAtlasByInputHash(system.inputSystemHash);
            mapping.FindTerrainChunkSize(system.inputSystemHash, x, y);
        }
        // The stored table itself, unchecked by any merge, through removal of a reset range.
        stored.RebuildRendererIndex();
        stored.ResetSceneRanges(&kFirst);
        stored.RemoveSceneMapping(0);
        mapping.RemoveSceneMapping(0);
        mapping.RemoveSceneMapping(0);
    });
}
