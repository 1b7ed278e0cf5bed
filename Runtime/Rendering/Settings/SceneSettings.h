#pragma once
#include <type_traits>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialize/PersistentReference.h"
#include "Runtime/Settings/ModuleInterfaces.h"

class TypeTreeReadTransfer;

struct RendererReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Renderer>"; }
};
struct OcclusionPortalReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<OcclusionPortal>"; }
};

// The per-scene occlusion data: the kit's data set, loaded from m_PVSData through the occlusion
// module, the static renderers its object indices name and its portals.
class SceneSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(SceneSettings, LevelGameManager, 29, "SceneSettings")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit SceneSettings(MemoryLabel label);
    ~SceneSettings() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    bool HasRuntimeData() const override { return m_OcclusionData != nullptr; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const OcclusionKitTome* GetOcclusionData() const { return m_OcclusionData; }
    const std::vector<RendererReference>& GetPVSObjects() const { return m_PVSObjectsArray; }
    const std::vector<OcclusionPortalReference>& GetPVSPortals() const { return m_PVSPortalsArray; }
    // The renderer an occlusion object ID names; 0 at or beyond the end of the list.
    int GetRendererInstanceID(int objectID) const;

private:
    void ReleaseOcclusionData();
    void LoadOcclusionData(const dynamic_array<UInt8>& bytes);

    const OcclusionKitTome* m_OcclusionData = nullptr;
    std::vector<RendererReference> m_PVSObjectsArray;
    std::vector<OcclusionPortalReference> m_PVSPortalsArray;
    // m_PVSObjectsArray's instance identifiers as the renderer scene's rebuild reads them.
    dynamic_array<int32_t> m_ObjectInstanceIDs;
};

SceneSettings* GetSceneSettings();

template <class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    if constexpr (TransferFunction::IsWriting())
    {
        IOcclusionKit* kit = GetOcclusionKitModule();
        if (m_OcclusionData != nullptr && kit != nullptr)
        {
            const UInt8* data = reinterpret_cast<const UInt8*>(m_OcclusionData);
            bytes.assign(data, data + kit->GetOcclusionDataSize(m_OcclusionData));
        }
    }
    transfer.TransferArray(bytes, "m_PVSData");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        bool present = true;
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>) present = transfer.DidReadLastField();
        if (present) LoadOcclusionData(bytes);
    }
    transfer.TransferArray(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.TransferArray(m_PVSPortalsArray, "m_PVSPortalsArray");
}
