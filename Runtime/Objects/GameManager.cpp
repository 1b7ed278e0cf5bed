#include "Runtime/Objects/GameManager.h"


#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"

namespace
{
const char* const kSlotClassNames[kManagerCount] = {
    "PlayerSettings",    "InputManager",           "TagManager",
    "AudioManager",      "ScriptMapper",           "QorvaxManager",
    "GraphicsSettings",  "TimeManager",            "DelayedCallManager",
    "PhysicsManager",    "BuildSettings",          "QualitySettings",
    "ResourceManager",   "NetworkManager",         "MasterServerInterface",
    "NavMeshAreas",      "Physics2DSettings",      "TovraAdsSettings",
    "ClusterInputManager", "RuntimeInitializeOnLoadManager", "CloudWebServicesManager",
    "TovraAnalyticsManager", "TovraConnectSettings", "SceneSettings",
    "RenderSettings",    "LightmapSettings",       "NavMeshSettings",
};

PreloadDataAssetsFunction gPreloadDataAssets = nullptr;

// The object stored at the identifier, when the file stores one of the class there. Nothing is read
// otherwise: a file standing in another's place (a level for the managers) would wake its objects,
// and what they load, before the engine is ready for them.
Object* LoadFileObject(const char* fileName, int localIdentifier, int classID)
{
    PersistentManagerInterface* persistent = GetPersistentManagerInterface();
    if (persistent == nullptr)
        return nullptr;
    const int stored = persistent->GetClassIDInFile(fileName, localIdentifier);
    if (stored != -1 && stored != classID && !Object::IsDerivedFrom(stored, classID))
    {
        ErrorString(FormatString("%s stores a %s at path ID %d, where the %s belongs: it is not loaded", fileName,
                                 Object::GetClassNameForID(stored), localIdentifier,
                                 Object::GetClassNameForID(classID))
                        .c_str());
        return nullptr;
    }
    return PPtrToObject(persistent->GetInstanceIDInFile(fileName, localIdentifier));
}
// A manager the file lacks (data of a build that did not store it) starts with its defaults. A
// class known only by name has no implementation here, and its slot stays empty.
Object* CreateDefaultManager(int slot)
{
    const int classID = gManagers.classIDs[slot];
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr) return nullptr;
    manager->Reset();
    manager->AwakeAfterLoad(0);
    WriteLogMessage(FormatString("%s was not found in the global game managers; it starts with its defaults.",
                                 Object::GetClassNameForID(classID))
                        .c_str(),
                    0, "Runtime/Objects/GameManager", 0, kLogModeLog, 0);
    return manager;
}
} // namespace

GlobalManagerTable gManagers = {{}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1}};

void GameManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(GameManager, Object, nullptr, true);
}

void GlobalGameManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(GlobalGameManager, GameManager, nullptr, true);
}

void LevelGameManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(LevelGameManager, GameManager, nullptr, true);
}

void GameManager::CleanupBeforeDestroy()
{
    for (int slot = 0; slot < kManagerCount; ++slot)
        if (gManagers.managers[slot] == this)
            gManagers.managers[slot] = nullptr;
    Super::CleanupBeforeDestroy();
}

void InitializeGlobalManagerSlots()
{
    for (int slot = 0; slot < kManagerCount; ++slot)
        gManagers.classIDs[slot] = -1;
    for (int slot = 0; slot < kManagerCount; ++slot)
        gManagers.classIDs[slot] = Object::FindClassIDByName(kSlotClassNames[slot]);
}

GameManager* GetGameManagerBySlot(int slot)
{
    return dynamic_cast<GameManager*>(gManagers.managers[slot]);
}

void SetGlobalManagerSlot(int slot, Object* manager)
{
    gManagers.managers[slot] = manager;
}

bool IsGlobalManagerSlotFilled(int slot)
{
    return gManagers.managers[slot] != nullptr;
}

GlobalManagerTable& GetGlobalManagerTable()
{
    return gManagers;
}

const char* GetGlobalManagerSlotClassName(int slot)
{
    return kSlotClassNames[slot];
}

void SetPreloadDataAssetsFunction(PreloadDataAssetsFunction function)
{
    gPreloadDataAssets = function;
}

void LoadGlobalGameManagersNoGraphics(EngineString& error, const char* fileName)
{
    error.clear();
    static const int kSlots[] = {kPlayerSettings, kInputManager,   kBuildSettings,
                                 kGraphicsSettings, kQualitySettings, kRuntimeInitializeOnLoadManager};
    for (int slot : kSlots)
    {
        const int classID = gManagers.classIDs[slot];
        Object* manager = LoadFileObject(fileName, slot + 1, classID);
        gManagers.managers[slot] = manager;
        if (manager == nullptr || !Object::IsDerivedFrom(manager->GetClassID(), classID))
        {
            error.assign(FormatString("Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, "
                                      "or built with mismatching\r\neditor and platform support versions.",
                                      Object::GetClassNameForID(classID), slot)
                             .c_str());
            return;
        }
    }
}

void LoadGlobalGameManagerAssets(EngineString& error, const char* managersFileName, const char* assetsFileName,
                                 uint32_t slotMask)
{
    error.clear();
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        if ((slotMask & (1u << slot)) == 0 || gManagers.classIDs[slot] == -1)
            continue;
        gManagers.managers[slot] = LoadFileObject(managersFileName, slot + 1, gManagers.classIDs[slot]);
        if (gManagers.managers[slot] == nullptr) gManagers.managers[slot] = CreateDefaultManager(slot);
    }

    Object* preloadData = LoadFileObject(assetsFileName, 1, kPreloadDataClassID);
    if (preloadData == nullptr || preloadData->GetClassID() != kPreloadDataClassID)
    {
        error.assign("PreloadData is missing. It should always be there.");
        return;
    }

    PersistentManagerInterface* persistent = GetPersistentManagerInterface();
    dynamic_array<int> assets(kMemTempAlloc);
    if (gPreloadDataAssets != nullptr)
        gPreloadDataAssets(preloadData, assets);
    // Read now; the whole-file load below integrates them with the file's own objects.
    LoadProgress progress;
    persistent->LoadObjectsThreaded(assets.data(), int(assets.size()), progress);

    if (persistent->LoadFileCompletely(assetsFileName) != 0)
    {
        error.assign("PlayerInitEngineGraphics: Loading game manager assets failed");
        return;
    }
    persistent->ApplyInstanceIDFloors();
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_PreloadDataAssetsFunctionCensus("SetPreloadDataAssetsFunction",
                                                    [] { return gPreloadDataAssets != nullptr; });
