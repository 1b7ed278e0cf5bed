#pragma once

struct SceneCullingParameters;
struct SceneNode;

// The LOD fade of a node in a cull (0 outside LOD groups); defined with the culling results.
float LODFadeOf(const SceneCullingParameters& parameters, const SceneNode& node);
