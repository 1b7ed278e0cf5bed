#pragma once
// Scene settings objects (class 29) in their stored layout: the occlusion data bytes, the static
// renderers and the portals. Leaving out the data field makes a layout that only a type-tree read
// takes.
#include <cstdint>
#include <vector>

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Serialize/PersistentReference.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

namespace sample_scene_settings
{
struct StoredRendererReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Renderer>"; }
};
struct StoredPortalReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<OcclusionPortal>"; }
};

struct StoredSceneSettings
{
    bool withData = true;
    std::vector<UInt8> data;
    std::vector<StoredRendererReference> objects;
    std::vector<StoredPortalReference> portals;

    template <class T> void Transfer(T& transfer)
    {
        if (withData)
        {
            transfer.TransferArray(data, "m_PVSData");
            transfer.Align();
        }
        transfer.TransferArray(objects, "m_PVSObjectsArray");
        transfer.TransferArray(portals, "m_PVSPortalsArray");
    }
};


inline void AddSampleSceneSettings(SerializedFileWriter& writer, SInt64 pathID, StoredSceneSettings& settings)
{
    writer.AddObjectFromTransfer(pathID, kSceneSettingsClassID, settings, "SceneSettings");
}
} // namespace sample_scene_settings
