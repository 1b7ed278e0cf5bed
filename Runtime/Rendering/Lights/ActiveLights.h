#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Threads/JobTypes.h"

class Light;
class SharedLightData;
struct LightShadowCasters;
struct OcclusionKitTome;

// What light culling needs of the camera being culled.
struct LightCullingParameters
{
    enum
    {
        kMaxCullingPlanes = 10
    };
    Plane cullingPlanes[kMaxCullingPlanes];
    int cullingPlaneCount = 0;
    uint32_t cullingMask = ~0u;
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    // Unit view direction.
    Vector3f cameraForward = Vector3f(0, 0, 1);
    float nearDistance = 0.3f;
    float farDistance = 1000.0f;
    float shadowDistance = 0.0f;
    Matrix4x4f worldToClip;
    bool useShadowCullingSphere = false;
    Sphere shadowCullingSphere;
    // The camera's occlusion data, null when it has none.
    const OcclusionKitTome* occlusionData = nullptr;
};

// One light that can touch what a camera sees. Holds a reference to the light's block.
struct ActiveLight
{
    SharedLightData* light = nullptr;
    LightShadowCasters* shadowCasters = nullptr;
    uint8_t isShadowCandidate = 0;
    uint8_t isOnScreen = 0;
    // 2 area light; baked lights 1 when they still light in real time (lightmapping 1), else 2.
    int32_t lightmapState = 0;
    uint32_t cullingMask = 0;
    uint8_t crossesNearPlane = 0;
    uint8_t crossesFarPlane = 0;
    AABB bounds;
    // Viewport units 0..1.
    Rectf screenRect;
    uint8_t hasCookie = 0;
    int32_t renderMode = 0;
    int32_t type = 0;
    int32_t lightIndex = 0;
    Vector3f position = Vector3f(0, 0, 0);
    float range = 0.0f;
    float luminance = 0.0f;
    uint8_t isFading = 0;
    float fade = 1.0f;
};

// A camera's active lights: directional (the main one first), on-screen spot, on-screen point,
// fading spot, fading point. Releases its references when cleared or destroyed.
struct ActiveLights
{
    ActiveLights();
    ~ActiveLights();
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;
    void Clear();

    dynamic_array<ActiveLight> lights;
    int32_t hasMainLight = 0;
    int32_t numDirLights = 0;
    int32_t numOnScreenSpotLights = 0;
    int32_t numOnScreenPointLights = 0;
    int32_t numFadingSpotLights = 0;
    int32_t numFadingPointLights = 0;
    int32_t hasDirectionalShadows = 0;
    // The bounding spheres of the gathered spot and point lights.
    dynamic_array<Sphere> lightSpheres;
};

// The usable lights of the global light list for one camera, each holding a reference to its
// block for as long as the jobs may read it.
struct GatheredLights
{
    GatheredLights();
    ~GatheredLights();
    GatheredLights(const GatheredLights&) = delete;
    GatheredLights& operator=(const GatheredLights&) = delete;

    dynamic_array<SharedLightData*> directional;
    dynamic_array<SharedLightData*> spotAndPoint;
    dynamic_array<Sphere> spheres;
    dynamic_array<uint8_t> castsShadows;
};

struct VisibleLight
{
    int32_t index;
    Rectf screenRect;
    bool rectValid;
};

struct FadingLight
{
    int32_t index;
    float fade;
};

// The combined output of the visibility job: the visible lights of all ranges, then the fading
// ones, in range order.
struct LightVisibility
{
    LightVisibility();
    dynamic_array<VisibleLight> visible;
    dynamic_array<FadingLight> fading;
};

bool IsLightUsable(const SharedLightData& light, uint32_t cameraCullingMask);
void GatherLights(const LightCullingParameters& parameters, GatheredLights& out);
float LightBrightness(const SharedLightData& light);
// The brightest light that may be per-pixel; the earlier one on a tie; -1 when none.
int FindMainLight(SharedLightData* const* lights, int count);
Light* FindMainDirectionalLight(bool onlyUsable);

void AddDirectionalLights(const GatheredLights& gathered, ActiveLights& out);
// Tests the gathered spot and point lights against the camera on worker jobs (up to 16 of them
// on the calling thread, leaving `fence` empty); wait for `fence` before reading `out`.
// `parameters`, `gathered` and `out` must outlive the job.
void ScheduleLightVisibility(const LightCullingParameters& parameters, const GatheredLights& gathered,
                             LightVisibility& out, JobGroupHandle& fence);
void AddSpotAndPointLights(const LightCullingParameters& parameters, const GatheredLights& gathered,
                           const LightVisibility& visibility, ActiveLights& out);
// A light's screen rectangle in viewport units; false when it covers nothing.
bool ComputeLightScreenRect(const LightCullingParameters& parameters, const SharedLightData& light,
                            Rectf& out);

// Gathering, directional lights, the visibility jobs (waited for) and the spot and point lights.
void CullActiveLights(const LightCullingParameters& parameters, ActiveLights& out);
