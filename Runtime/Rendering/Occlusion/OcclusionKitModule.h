#pragma once
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Runtime/Settings/ModuleInterfaces.h"

// One entry of the scene's portal list: the caller passes null for an entry that does not resolve
// to an occlusion portal. The module records the portal's index in the data.
struct OcclusionPortalEntry
{
    bool open = true;
    int portalIndex = -1;
};

// The engine's one way to the occlusion-culling kit (Kits/OcclusionKit): loads the scene's baked
// visibility data and answers the camera, light and shadow culling calls on it. The per-range
// calls run on job threads; each makes and frees its own kit query. The only state is the portal
// states of each loaded data set, changed between frames.
class OcclusionKitModule : public IOcclusionKit
{
public:
    const OcclusionKitTome* LoadOcclusionData(const void* bytes, size_t size) override;
    void UnloadOcclusionData(const OcclusionKitTome* data) override;
    size_t GetOcclusionDataSize(const OcclusionKitTome* data) override;
    int GetStaticObjectCount(const OcclusionKitTome* data) override;
    int GetStaticObjectUserID(const OcclusionKitTome* data, int index) override;
    OcclusionKitVisibility* CreateVisibility(const OcclusionKitTome* data, int* objectBuffer) override;
    void DestroyVisibility(OcclusionKitVisibility* visibility, bool freeObjectBuffer) override;
    int GetVisibleObjects(const OcclusionKitVisibility* visibility, const int** indices) override;
    void CombineVisibilities(OcclusionKitVisibility* const* visibilities, int count) override;
    bool QueryPortalVisibility(const OcclusionKitTome* data, OcclusionKitVisibility* visibility,
                               const OcclusionQueryCamera& camera, int part, int partCount) override;
    void CullBounds(const OcclusionKitVisibility* visibility, const AABB* bounds, int* indices, int& count) override;
    void CullSpheresToMask(const OcclusionKitVisibility* visibility, const Sphere* spheres, int first, int end,
                           unsigned char* flags, unsigned char bit, bool clear) override;
    void CullLights(const OcclusionKitTome* data, const Sphere* spheres, const unsigned char* castsShadows,
                    int* indices, int& count) override;

    // The visible clusters of a query's answer (indices into the data's clusters).
    std::vector<int> GetVisibleClusters(const OcclusionKitVisibility* visibility) const;
    // Opens or closes one portal of the data for later queries; false (logged) for an index the
    // data does not have.
    bool SetPortalState(const OcclusionKitTome* data, int portalIndex, bool open);
    // Applies the scene's portal list: each data portal takes the state of the scene entry its
    // user id names (entries that are null, or missing, leave it open) and the entry learns the
    // portal's index.
    void ApplyScenePortals(const OcclusionKitTome* data, OcclusionPortalEntry* const* scenePortals,
                           int scenePortalCount);

private:
    std::vector<unsigned> PortalStates(const OcclusionKitTome* data);

    std::mutex m_PortalMutex;
    std::unordered_map<const OcclusionKitTome*, std::vector<unsigned>> m_PortalStates;
};

// Puts the callbacks that create the module at engine start-up and free it at shut-down into the
// engine-module lists (once, however often it is called); engine start-up calls it.
void RegisterOcclusionKitModule();
void CreateOcclusionKitModule();
void DestroyOcclusionKitModule();
