#pragma once
#include "Runtime/Core/EngineString.h"
#include "Runtime/Objects/BaseObject.h"

// Base of the project-wide and per-scene settings and services reached through the global
// manager table.
class GameManager : public Object
{
    DECLARE_OBJECT_CLASS(GameManager, Object, 9, "GameManager")

    explicit GameManager(MemoryLabel label) : Object(label) {}

    // Empties every slot of the global manager table that holds this manager.
    void CleanupBeforeDestroy() override;

    // Whether the manager holds anything worth keeping; only scene settings without occlusion
    // data answer false.
    virtual bool HasRuntimeData() const { return true; }
    virtual void NetworkOnApplicationQuit() {}
    virtual void NetworkUpdate() {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

class GlobalGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager, 6, "GlobalGameManager")

    explicit GlobalGameManager(MemoryLabel label) : GameManager(label) {}
    const char* GetName() const override { return Object::GetClassName(*this); }
};

class LevelGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(LevelGameManager, GameManager, 3, "LevelGameManager")

    explicit LevelGameManager(MemoryLabel label) : GameManager(label) {}
    const char* GetName() const override { return Object::GetClassName(*this); }
};

// The global manager table: 27 slots, 0-22 global managers, 23-26 level managers.
enum ManagerSlot
{
    kPlayerSettings = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kQorvaxManager = 5,
    kGraphicsSettings = 6,
    kTimeManager = 7,
    kDelayedCallManager = 8,
    kPhysicsManager = 9,
    kBuildSettings = 10,
    kQualitySettings = 11,
    kResourceManager = 12,
    kNetworkManager = 13,
    kMasterServerInterface = 14,
    kNavMeshAreas = 15,
    kPhysics2DSettings = 16,
    kTovraAdsSettings = 17,
    kClusterInputManager = 18,
    kRuntimeInitializeOnLoadManager = 19,
    kCloudWebServicesManager = 20,
    kTovraAnalyticsManager = 21,
    kTovraConnectSettings = 22,
    kSceneSettings = 23,
    kRenderSettings = 24,
    kLightmapSettings = 25,
    kNavMeshSettings = 26,
    kManagerCount = 27,
    kGlobalManagerCount = 23,
};

struct GlobalManagerTable
{
    Object* managers[kManagerCount];
    int classIDs[kManagerCount];
};

// Read on hot paths (a coroutine step queues through the delayed-call manager's slot).
extern GlobalManagerTable gManagers;

void InitializeGlobalManagerSlots();
// No range check: callers pass the slot constants.
inline Object* GetGlobalManagerSlot(int slot)
{
    return gManagers.managers[slot];
}
// The slot's manager, or null when empty or not a game manager.
GameManager* GetGameManagerBySlot(int slot);
void SetGlobalManagerSlot(int slot, Object* manager);
bool IsGlobalManagerSlotFilled(int slot);
GlobalManagerTable& GetGlobalManagerTable();
// The class name the slot is meant for, whether or not the class is registered.
const char* GetGlobalManagerSlotClassName(int slot);

// Loads the managers needed before the graphics device exists; the error text stays empty on
// success.
void LoadGlobalGameManagersNoGraphics(EngineString& error, const char* fileName);
// Loads the managers selected by the slot mask and the assets they reference.
void LoadGlobalGameManagerAssets(EngineString& error, const char* managersFileName, const char* assetsFileName,
                                 uint32_t slotMask);

// The asset list of a PreloadData object (class 150). Filled by Runtime/Loading (PreloadData's
// class initialisation); without it the list is empty.
typedef void (*PreloadDataAssetsFunction)(Object* preloadData, dynamic_array<int>& instanceIDs);
void SetPreloadDataAssetsFunction(PreloadDataAssetsFunction function);
