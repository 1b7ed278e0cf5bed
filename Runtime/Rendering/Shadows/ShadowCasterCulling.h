#pragma once
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Shadows/ShadowReceiverVolume.h"

// Allocated and freed by the culling results ("TempAlloc", alignment 16).
ShadowCullData* CreateShadowCullData();
void DestroyShadowCullData(ShadowCullData* data);

float ShadowSphereOffsetFraction(const Camera& camera);
int CalculateShadowCullingSphere(const Camera& camera, Vector3f& center, float& radius);
void SetupShadowCullData(const Camera& camera, const Vector3f& cameraPosition, Shader* replacementShader,
                         int replacementTag, const SceneCullingParameters& parameters, ShadowCullData& out);
void FillLightCullingFromShadowData(const ShadowCullData& shadow, LightCullingParameters& out);

// Whether the node may cast a shadow from a light with `lightCullingMask`: shadows on, not a
// lightmapped renderer under baked shadows, in the masks and within the layer's cull distance.
bool IsShadowCaster(const SceneNode& node, const AABB& bounds, const ShadowCullData& shadow, bool bakedLight,
                    uint32_t lightCullingMask);

// Caster jobs for records [0, recordCount) (directional lights) and [first, end) (spot and point
// lights); each record's fence covers its jobs.
void CullDirectionalShadowCasters(int recordCount, const SceneCullingParameters& parameters, CullResults& results);
void CullLocalShadowCasters(int first, int end, const SceneCullingParameters& parameters, CullResults& results);
