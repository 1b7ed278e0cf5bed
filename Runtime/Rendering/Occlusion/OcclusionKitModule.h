#pragma once
#include "Runtime/Settings/ModuleInterfaces.h"

// The engine's one way to the occlusion-culling kit (Kits/OcclusionKit): loads the scene's baked
// visibility data and runs the culling calls of the scene culling on it. Holds no state, so the
// per-range calls may run on job threads; each makes and frees its own kit query.
class OcclusionKitModule : public IOcclusionKit
{
public:
    OcclusionKitTome* LoadOcclusionData(const void* bytes, size_t size) override;
    void UnloadOcclusionData(OcclusionKitTome* data) override;
    size_t GetOcclusionDataSize(const OcclusionKitTome* data) override;
    int GetStaticObjectCount(const OcclusionKitTome* data) override;
    int GetStaticObjectUserID(const OcclusionKitTome* data, int index) override;
    OcclusionKitCullingContext* CreateCullingContext() override;
    void DestroyCullingContext(OcclusionKitCullingContext* context) override;
    OcclusionKitBuffer* GetOcclusionBuffer(OcclusionKitVisibility* visibility) override;
    OcclusionKitVisibility* CreateVisibility(const OcclusionKitTome* data, int* objectBuffer, int memoryLabel) override;
    void DestroyVisibility(OcclusionKitVisibility* visibility, bool freeObjectBuffer, int memoryLabel) override;
    const int* GetVisibleObjects(const OcclusionKitVisibility* visibility, int& count) override;
    const int* GetVisibleClusters(const OcclusionKitVisibility* visibility, int& count) override;
    unsigned* SetPortalState(const OcclusionKitTome* data, unsigned* portalStates, int portalIndex, bool open) override;
    unsigned* BuildPortalStates(const OcclusionKitTome* data, OcclusionPortalEntry* const* scenePortals,
                                int scenePortalCount) override;
    void CullSceneNodes(const OcclusionCullingJob& job, IndexList& range) override;
    int CullNodeBounds(const OcclusionCullingJob& job, IndexList& range, int cullingGroup) override;
    void CombineVisibilities(OcclusionCombinedVisibility& output, const OcclusionKitTome* data,
                             OcclusionKitVisibility* const* visibilities, int count) override;
    bool QueryPortalVisibility(OcclusionKitVisibility* visibility, const OcclusionCullingJob& job,
                               unsigned flags) override;
    int QueryShadowCasters(int* output, const OcclusionKitVisibility* visibility, const OcclusionCullingJob& job,
                           const Vector3f& direction, const Vector3f* casterMinMax, int boxCount) override;
    void CullBounds(const AABB* bounds, const OcclusionKitBuffer* buffer, IndexList& list) override;
    void CullBoundsToMask(const AABB* bounds, const OcclusionKitBuffer* buffer, int first, int end,
                          unsigned char* flags, unsigned char bit, bool clear) override;
};

// Puts the callbacks that create the module at engine start-up and free it at shut-down into the
// engine-module lists (once, however often it is called); engine start-up calls it.
void RegisterOcclusionKitModule();
void CreateOcclusionKitModule();
void DestroyOcclusionKitModule();
