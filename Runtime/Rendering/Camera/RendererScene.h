#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Rendering/Camera/SceneNode.h"
#include "Runtime/Rendering/Effects/IntermediateRendererList.h"

class BaseRenderer;
struct IndexList;
struct OcclusionKitTome;

// Visibility byte of a node.
enum RendererVisibilityBits : uint8_t
{
    kVisibleThisFrame = 1 << 0,
    kVisibleLastFrame = 1 << 1,
    kBecameVisibleSent = 1 << 2,
};

// What the active scene's settings give the static rebuild: the loaded occlusion data and the
// instance identifiers of the renderers its object indices name.
struct StaticSceneData
{
    const OcclusionKitTome* occlusionData = nullptr;
    const int32_t* objectInstanceIDs = nullptr;
    int objectCount = 0;
};
// Fills the data and answers true when the scene has occlusion data.
typedef bool (*StaticSceneDataSource)(StaticSceneData& out);

// The flat table of every renderer that cameras cull: one node per renderer, addressed by its
// scene handle, with its world bounds and visibility byte in parallel arrays that culling jobs
// stream. With occlusion data the first nodes are the static renderers in the data's object order.
class RendererScene
{
public:
    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // The new handle, or -1 while additions are locked.
    int AddRenderer(BaseRenderer& renderer);
    // The renderer registered there; null (and "Invalid SceneHandle") for a handle outside the
    // table. While locked the removal waits for ApplyPendingRemovals.
    BaseRenderer* RemoveRenderer(int handle);
    // Empties the table; every registered renderer forgets its scene handle.
    void RemoveAllRenderers();
    void SetPreventAddRemoveRenderer(bool prevent);
    bool IsPreventAddRemoveRenderer() const { return m_PreventAddRemoveRenderer > 0; }
    void ApplyPendingRemovals();

    // A renderer whose transform changed: its bounds are refreshed before the next cull.
    void SetBoundsDirty(int handle);
    void UpdateDirtyBounds();
    // Rewrites a registered renderer's node: bounds, layer, the "OnWillRenderObject" flag, no level
    // of detail, no pending bounds update.
    void RefreshNode(int handle, const AABB& bounds, int layer, bool willRenderObject);

    void ClearStaticPart();
    void RequestStaticPVSRebuild() { m_RequestStaticPVSRebuild = true; }
    void RebuildStaticPartIfNeeded();
    void SetStaticSceneDataSource(StaticSceneDataSource source) { m_StaticSceneDataSource = source; }

    void BeginFrameVisibility();
    void OnVisibleRenderersCulled(const IndexList& visibleStatic, const IndexList& visibleDynamic);
    void SendWillRenderObject(BaseRenderer* const* visibleRenderers, int count);

    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers() { m_IntermediateRenderers.Clear(0); }

    int GetNodeCount() const { return int(m_RendererNodes.size()); }
    int GetStaticNodeCount() const { return m_StaticNodeCount; }
    int GetDynamicNodeCount() const { return GetNodeCount() - m_StaticNodeCount; }
    SceneNode* GetNodes() { return m_RendererNodes.data(); }
    const SceneNode* GetNodes() const { return m_RendererNodes.data(); }
    const SceneNode* GetDynamicNodes() const { return m_RendererNodes.data() + m_StaticNodeCount; }
    const AABB* GetBounds() const { return m_BoundingBoxes.data(); }
    const AABB* GetDynamicBounds() const { return m_BoundingBoxes.data() + m_StaticNodeCount; }
    const uint8_t* GetVisibilityBits() const { return m_VisibilityBits.data(); }
    const OcclusionKitTome* GetOcclusionData() const { return m_OcclusionKitTome; }

private:
    void RemoveNodeNow(int handle);
    void MoveNode(int from, int to);
    void SwapNodes(int a, int b);
    void AppendNode(BaseRenderer* renderer, int layer, const AABB& bounds);

    IntermediateRendererList m_IntermediateRenderers;
    dynamic_array<int32_t> m_PendingRemoval;
    dynamic_array<SceneNode> m_RendererNodes;
    dynamic_array<AABB> m_BoundingBoxes;
    dynamic_array<uint8_t> m_VisibilityBits;
    dynamic_array<int32_t> m_DirtyRenderers;
    const OcclusionKitTome* m_OcclusionKitTome = nullptr;
    int32_t m_PreventAddRemoveRenderer = 0;
    bool m_RequestStaticPVSRebuild = false;
    int32_t m_StaticNodeCount = 0;
    StaticSceneDataSource m_StaticSceneDataSource = nullptr;
};

// Created and destroyed by the start-up and clean-up table.
RendererScene& GetRendererScene();
RendererScene* GetRendererScenePtr();
