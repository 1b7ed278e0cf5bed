#include "Runtime/Rendering/Shadows/CullingNodeTests.h"

#include "Runtime/Math/FrustumPlanes.h"
#include "Runtime/Rendering/CullingPlanes.h"

bool PassesLayerCullDistance(const SceneCullingParameters& parameters, int layer, const AABB& bounds)
{
    if (parameters.layerCullMode == kLayerCullSpherical)
        return IsWithinSphericalCullDistance(parameters, layer, bounds);
    if (parameters.layerCullMode == kLayerCullPlanar)
    {
        const float d = parameters.layerFarCullDistances[layer & 31];
        const Plane plane(parameters.cullingPlanes[kPlaneFrustumFar].normal, d);
        return AABBInsidePlanes(bounds, &plane, 1);
    }
    return true;
}

bool GetFarthestSphericalCullDistance(const SceneCullingParameters& parameters, float& maxSquared)
{
    if (parameters.layerCullMode != kLayerCullSpherical) return false;
    float farthest = 0.0f;
    for (int layer = 0; layer < 32; ++layer)
    {
        if ((parameters.cullingMask & (1u << layer)) == 0) continue;
        const float d = parameters.layerFarCullDistances[layer];
        if (d == 0.0f) return false;
        // Squared as the node test squares it; a NaN distance fails every node of its layer.
        const float squared = d * d;
        if (squared > farthest) farthest = squared;
    }
    maxSquared = farthest;
    return true;
}

void FilterUsableNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, IndexList& list)
{
    int kept = 0;
    for (int i = 0, n = list.GetUsableSize(); i < n; ++i)
    {
        const int index = list.indices[i];
        if (IsSceneNodeUsable(nodes[index], parameters)) list.indices[kept++] = index;
    }
    list.size = kept;
}

void FilterByLayerCullDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                               IndexList& list)
{
    if (parameters.layerCullMode == kLayerCullNone) return;
    int kept = 0;
    for (int i = 0, n = list.GetUsableSize(); i < n; ++i)
    {
        const int index = list.indices[i];
        if (PassesLayerCullDistance(parameters, nodes[index].layer, bounds[index])) list.indices[kept++] = index;
    }
    list.size = kept;
}

void FilterUsableNodesByLayerCullDistance(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                          const AABB* bounds, IndexList& list)
{
    if (parameters.layerCullMode == kLayerCullPlanar)
    {
        FilterUsableNodes(parameters, nodes, list);
        FilterByLayerCullDistance(parameters, nodes, bounds, list);
        return;
    }
    const bool spherical = parameters.layerCullMode == kLayerCullSpherical;
    // The list names scattered nodes: each is a cache miss unless asked for a few nodes ahead.
    const int kPrefetchDistance = 8;
    int kept = 0;
    for (int i = 0, n = list.GetUsableSize(); i < n; ++i)
    {
        if (i + kPrefetchDistance < n) __builtin_prefetch(&nodes[list.indices[i + kPrefetchDistance]]);
        const int index = list.indices[i];
        const SceneNode& node = nodes[index];
        bool pass = IsSceneNodeUsable(node, parameters);
        if (spherical) pass = pass & IsWithinSphericalCullDistance(parameters, node.layer, bounds[index]);
        // Written whatever the answer: the next node's slot is this one until a node passes.
        list.indices[kept] = index;
        kept += pass ? 1 : 0;
    }
    list.size = kept;
}
