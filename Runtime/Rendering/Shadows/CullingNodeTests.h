#pragma once
#include "Runtime/Rendering/Effects/CullResults.h"

// The per-node tests that scene culling and shadow-caster culling share. The filters keep the
// order of `list`, write the kept count back and never grow it.

// Layer in the culling mask, a renderer, not pending removal, and no LOD mask or one that shares a
// bit with the camera's current mask of the node's LOD group.
inline bool IsSceneNodeUsable(const SceneNode& node, const SceneCullingParameters& parameters)
{
    if ((parameters.cullingMask & (1u << (node.layer & 31))) == 0) return false;
    if (node.renderer == nullptr || node.pendingRemoval) return false;
    if (node.lodMask == 0) return true;
    const int group = node.lodGroupIndex;
    if (group < 0 || group >= parameters.lodGroupCount || parameters.lodMasks == nullptr) return false;
    return (uint32_t(node.lodMask) & parameters.lodMasks[group]) != 0;
}

// The spherical layer distance: a layer's distance of 0 culls nothing. No branch on the answer.
inline bool IsWithinSphericalCullDistance(const SceneCullingParameters& parameters, int layer, const AABB& bounds)
{
    const float d = parameters.layerFarCullDistances[layer & 31];
    const Vector3f offset = bounds.m_Center - parameters.position;
    return (d == 0.0f) | (Dot(offset, offset) <= d * d);
}

// The largest squared spherical distance of the layers in the culling mask: a node whose centre's
// squared distance from the camera is above it fails whatever its layer. False, with nothing
// written, unless the layer cull is spherical and every layer in the mask has a distance (a
// distance of 0 culls nothing).
bool GetFarthestSphericalCullDistance(const SceneCullingParameters& parameters, float& maxSquared);

bool PassesLayerCullDistance(const SceneCullingParameters& parameters, int layer, const AABB& bounds);

void FilterUsableNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, IndexList& list);
void FilterByLayerCullDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                               IndexList& list);
// Both filters in one pass over `list`, with no branch on a node's answer: which nodes pass follows
// no pattern a branch predictor learns.
void FilterUsableNodesByLayerCullDistance(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                          const AABB* bounds, IndexList& list);
