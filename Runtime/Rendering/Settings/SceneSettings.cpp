#include "Runtime/Rendering/Settings/SceneSettings.h"

#include "Runtime/Core/DynamicCastExactFirst.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Rendering/Camera/RendererScene.h"

IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

void SceneSettings::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(SceneSettings, LevelGameManager, &ProduceHelper<SceneSettings>, false);
}

SceneSettings::SceneSettings(MemoryLabel label) : LevelGameManager(label), m_ObjectInstanceIDs(label) {}

SceneSettings::~SceneSettings()
{
    ReleaseOcclusionData();
}

void SceneSettings::ReleaseOcclusionData()
{
    if (m_OcclusionData == nullptr) return;
    if (IOcclusionKit* kit = GetOcclusionKitModule()) kit->UnloadOcclusionData(m_OcclusionData);
    m_OcclusionData = nullptr;
}

void SceneSettings::LoadOcclusionData(const dynamic_array<UInt8>& bytes)
{
    // The renderer scene must not keep reading a data set that is about to go.
    if (RendererScene* scene = GetRendererScenePtr(); scene != nullptr && m_OcclusionData != nullptr &&
                                                      scene->GetOcclusionData() == m_OcclusionData)
    {
        scene->ClearStaticPart();
        scene->RequestStaticPVSRebuild();
    }
    ReleaseOcclusionData();
    if (bytes.empty()) return;
    // The kit's loader is the only reader of the bytes; it refuses damaged data with a message.
    if (IOcclusionKit* kit = GetOcclusionKitModule()) m_OcclusionData = kit->LoadOcclusionData(bytes.data(), bytes.size());
}

int SceneSettings::GetRendererInstanceID(int objectID) const
{
    if (objectID < 0 || size_t(objectID) >= m_PVSObjectsArray.size()) return 0;
    return m_PVSObjectsArray[size_t(objectID)].GetInstanceID();
}

namespace
{
bool SceneSettingsStaticData(StaticSceneData& out)
{
    const SceneSettings* settings = GetSceneSettings();
    if (settings == nullptr || settings->GetOcclusionData() == nullptr) return false;
    out.occlusionData = settings->GetOcclusionData();
    return true;
}
} // namespace

void SceneSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_ObjectInstanceIDs.clear();
    for (const RendererReference& reference : m_PVSObjectsArray)
        m_ObjectInstanceIDs.push_back(reference.GetInstanceID());
    if (RendererScene* scene = GetRendererScenePtr())
    {
        scene->SetStaticSceneDataSource(
            [](StaticSceneData& out)
            {
                if (!SceneSettingsStaticData(out)) return false;
                const SceneSettings* settings = GetSceneSettings();
                out.objectInstanceIDs = settings->m_ObjectInstanceIDs.data();
                out.objectCount = int(settings->m_ObjectInstanceIDs.size());
                return true;
            });
        scene->ClearStaticPart();
        scene->RequestStaticPVSRebuild();
    }
}

void SceneSettings::CleanupBeforeDestroy()
{
    if (RendererScene* scene = GetRendererScenePtr();
        scene != nullptr && m_OcclusionData != nullptr && scene->GetOcclusionData() == m_OcclusionData)
    {
        scene->ClearStaticPart();
        scene->RequestStaticPVSRebuild();
    }
    ReleaseOcclusionData();
    Super::CleanupBeforeDestroy();
}

SceneSettings* GetSceneSettings()
{
    return DynamicCastExactFirst<SceneSettings>(GetGlobalManagerSlot(kSceneSettings));
}
