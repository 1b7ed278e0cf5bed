#pragma once
// What receivers need to sample a shadow map: whether shadows are available at all, the keywords
// that pick the receiving variant, the cascade and fade values, and for directional lights the
// collection of the cascaded map into one screen-space texture.
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Shaders/ShaderKeywords.h"

// The shadow keywords the registry's list does not name yet.
enum ShadowKeywordIndex
{
    kKeywordShadowsOff = 5,
    kKeywordShadowsSoft = 9,
    kKeywordShadowsSplitSpheres = 10,
    kKeywordShadowsSingleCascade = 12,
};

class Camera;
class GfxDevice;
class RenderTexture;
class SharedLightData;
struct PassRenderContext;


bool ShadowDeviceSupport();
bool ShadowsAvailable(int lightType);
bool SoftShadowsAvailable();
// Whether a native shadow map of a light with this shadow type compares depths in hardware: only
// where its samples are filtered (the screen-space collection, soft shadows). The map and its
// receivers' "SHADOWS_NATIVE" variant follow this one rule.
bool ShadowMapComparesDepth(int shadowType);

// screenMode 1: receivers read the screen-space texture.
void SetShadowKeywords(ShaderKeywordSet& keywords, int lightType, int shadowType, int screenMode, bool softWanted);
void SetShadowsOffKeyword(ShaderKeywordSet& keywords);
void SetupShadowCascadeParams(GfxDevice& device, const Matrix4x4f worldToShadow[4], int cascadeCount,
                              const float splitDistances[5], const Vector4f splitSpheres[4],
                              ShaderKeywordSet& keywords);

// The value of "_LightShadowData": (1 - strength, far / D, fade scale, fade offset).
Vector4f ComputeLightShadowData(float cameraFar, float strength, float shadowDistance, float fadeRadius);

struct ShadowFadeParameters
{
    Vector3f center = Vector3f(0, 0, 0);
    int type = 0; // 1: the stable-fit culling sphere
    float distance = 0.0f;
    float radius = 0.0f;
};
ShadowFadeParameters GetShadowFadeParameters(const Camera& camera);

// Drops the collection material: the next collection looks its shader up again (its shader was
// unloaded).
void ForgetShadowCollectionMaterial();
// Resolves a directional light's map into a screen-sized texture with the collection shader, drawn
// with the loop's pass context (its keywords are switched to the screen-space receivers); the map
// goes back to the pool. Null when no texture could be had.
RenderTexture* CollectScreenSpaceShadows(const Camera& camera, const SharedLightData& light, RenderTexture* shadowMap,
                                         int shadowType, PassRenderContext& context);
