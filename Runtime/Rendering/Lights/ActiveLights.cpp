#include "Runtime/Rendering/Lights/ActiveLights.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/FrustumGeometry.h"
#include "Runtime/Rendering/Lights/GlobalLightList.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Shadows/ShadowReceiverVolume.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Threads/JobRanges.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
const int kLightsPerJob = 16;
const int kMaxJobRanges = 16;
const float kInfinity = std::numeric_limits<float>::infinity();

int LightmapState(const SharedLightData& light)
{
    if (light.m_Type == kLightArea) return 2;
    if (light.m_ActuallyLightmapped) return light.m_Lightmapping == 1 ? 1 : 2;
    return 0;
}

float Luminance(const SharedLightData& light)
{
    const ColorRGBAf& c = light.m_Color;
    return light.m_Intensity * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
}

ActiveLight& AppendRecord(ActiveLights& out, SharedLightData& light)
{
    ActiveLight& record = out.lights.emplace_back_slot();
    light.AddRef();
    record.light = &light;
    record.shadowCasters = nullptr;
    record.lightmapState = LightmapState(light);
    record.cullingMask = light.m_CullingMask.m_Bits;
    record.hasCookie = light.m_HasCookie;
    record.renderMode = light.m_RenderMode;
    record.type = light.m_Type;
    record.luminance = Luminance(light);
    return record;
}

struct VisibilityJob
{
    const LightCullingParameters* parameters;
    const GatheredLights* gathered;
    LightVisibility* out;
    JobRange ranges[kMaxJobRanges];
    int rangeCount;
    // Each range writes only its own slice of these, from its first light on.
    VisibleLight* visible;
    FadingLight* fading;
    int visibleCount[kMaxJobRanges];
    int fadingCount[kMaxJobRanges];
};

void VisibilityJobRange(void* userData, uint32_t rangeIndex)
{
    VisibilityJob& job = *static_cast<VisibilityJob*>(userData);
    const JobRange& range = job.ranges[rangeIndex];
    const LightCullingParameters& parameters = *job.parameters;
    const GatheredLights& gathered = *job.gathered;
    VisibleLight* visible = job.visible + range.startIndex;
    FadingLight* fading = job.fading + range.startIndex;
    int visibleCount = 0, fadingCount = 0;
    int indices[kLightsPerJob * 64];
    int* visibleIndices =
        range.rangeSize <= int(sizeof(indices) / sizeof(indices[0]))
            ? indices
            : static_cast<int*>(TOVRA_MALLOC(kMemTempJobAlloc, sizeof(int) * range.rangeSize));
    for (int i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
    {
        const Sphere& sphere = gathered.spheres[i];
        const float d =
            PlanesOutsideDistance(sphere.center, parameters.cullingPlanes, parameters.cullingPlaneCount);
        if (sphere.radius > d)
            visibleIndices[visibleCount++] = i;
        else if (d < 2.0f * sphere.radius)
            fading[fadingCount++] = FadingLight{i, 1.0f - (d - sphere.radius) / sphere.radius};
    }
    if (parameters.occlusionData != nullptr)
    {
        if (IOcclusionKit* occlusion = GetOcclusionKitModule())
            occlusion->CullLights(parameters.occlusionData, gathered.spheres.data(),
                                  gathered.castsShadows.data(), visibleIndices, visibleCount);
    }
    for (int k = 0; k < visibleCount; ++k)
    {
        VisibleLight& entry = visible[k];
        entry.index = visibleIndices[k];
        entry.rectValid =
            ComputeLightScreenRect(parameters, *gathered.spotAndPoint[visibleIndices[k]], entry.screenRect);
    }
    if (visibleIndices != indices) FreeWithLabel(visibleIndices, kMemTempJobAlloc);
    job.visibleCount[rangeIndex] = visibleCount;
    job.fadingCount[rangeIndex] = fadingCount;
}

void VisibilityJobCombine(void* userData)
{
    VisibilityJob* job = static_cast<VisibilityJob*>(userData);
    LightVisibility& out = *job->out;
    for (int r = 0; r < job->rangeCount; ++r)
    {
        const VisibleLight* first = job->visible + job->ranges[r].startIndex;
        out.visible.insert(out.visible.end(), first, first + job->visibleCount[r]);
    }
    for (int r = 0; r < job->rangeCount; ++r)
    {
        const FadingLight* first = job->fading + job->ranges[r].startIndex;
        out.fading.insert(out.fading.end(), first, first + job->fadingCount[r]);
    }
    FreeWithLabel(job->visible, kMemTempJobAlloc);
    FreeWithLabel(job->fading, kMemTempJobAlloc);
    DeleteObjectWithLabel(job, kMemTempJobAlloc);
}

void FillSpotOrPointRecord(const LightCullingParameters& parameters, const GatheredLights& gathered,
                           int index, bool onScreen, const Rectf& rect, float fade, ActiveLights& out)
{
    SharedLightData& light = *gathered.spotAndPoint[index];
    const Sphere& sphere = gathered.spheres[index];
    ActiveLight& record = AppendRecord(out, light);
    record.lightIndex = index;
    record.position = light.m_LocalToWorld.GetPosition();
    record.range = light.m_Range;
    record.isOnScreen = onScreen ? 1 : 0;
    record.screenRect = rect;
    record.isFading = onScreen ? 0 : 1;
    record.fade = fade;

    const Vector3f& f = parameters.cameraForward;
    const float offset = -Dot(f, parameters.cameraPosition);
    const float nearDistance = parameters.nearDistance, farDistance = parameters.farDistance;
    const float r = sphere.radius;
    const float z = Dot(f, sphere.center) + offset;
    float nearestDepth;
    if (light.m_Type == kLightPoint)
    {
        record.bounds = AABB(sphere.center, Vector3f(r, r, r));
        record.crossesNearPlane = z - 1.27f * r <= 1.001f * nearDistance;
        record.crossesFarPlane = z + 1.27f * r >= 0.999f * farDistance;
        nearestDepth = z - r;
    }
    else
    {
        Vector3f points[5];
        SpotLightPyramidPoints(light.m_Range, light.m_SpotCotangent, light.m_LocalToWorld, points);
        MinMaxAABB box(points[0], points[0]);
        float minDepth = kInfinity, maxDepth = -kInfinity;
        for (const Vector3f& p : points)
        {
            box.Encapsulate(p);
            const float depth = Dot(f, p) + offset;
            minDepth = std::min(minDepth, depth);
            maxDepth = std::max(maxDepth, depth);
        }
        record.bounds = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
        record.crossesNearPlane = minDepth <= 1.001f * nearDistance;
        record.crossesFarPlane = maxDepth >= 0.999f * farDistance;
        nearestDepth = std::max(minDepth, z - r);
        if (nearestDepth > farDistance)
        {
            record.isOnScreen = 0;
            record.screenRect = Rectf(0, 0, 0, 0);
        }
    }

    bool candidate = false;
    if (nearestDepth < parameters.shadowDistance)
    {
        candidate = nearDistance < parameters.shadowDistance;
        if (candidate && parameters.useShadowCullingSphere)
        {
            const Sphere& s = parameters.shadowCullingSphere;
            const float reach = r + s.radius;
            candidate = SqrMagnitude(sphere.center - s.center) <= reach * reach &&
                        BoxIntersectsShadowSphere(record.bounds, s.center, s.radius);
        }
    }
    record.isShadowCandidate = candidate ? 1 : 0;
    if (record.lightmapState == 1 && !candidate)
    {
        record.isOnScreen = 0;
        record.screenRect = Rectf(0, 0, 0, 0);
    }
}
} // namespace

ActiveLights::ActiveLights() : lights(kMemTempJobAlloc), lightSpheres(kMemTempJobAlloc) {}

ActiveLights::~ActiveLights()
{
    Clear();
}

void ActiveLights::Clear()
{
    for (ActiveLight& record : lights)
        if (record.light != nullptr) record.light->Release();
    lights.clear();
    lightSpheres.clear();
    hasMainLight = numDirLights = numOnScreenSpotLights = numOnScreenPointLights = 0;
    numFadingSpotLights = numFadingPointLights = hasDirectionalShadows = 0;
}

GatheredLights::GatheredLights()
    : directional(kMemTempAlloc), spotAndPoint(kMemTempAlloc), spheres(kMemTempJobAlloc),
      castsShadows(kMemTempAlloc)
{
}

GatheredLights::~GatheredLights()
{
    for (SharedLightData* light : directional)
        light->Release();
    for (SharedLightData* light : spotAndPoint)
        light->Release();
}

LightVisibility::LightVisibility() : visible(kMemTempJobAlloc), fading(kMemTempJobAlloc) {}

bool IsLightUsable(const SharedLightData& light, uint32_t cameraCullingMask)
{
    if (light.m_Type == kLightArea) return false;
    if (light.m_ActuallyLightmapped && light.m_Lightmapping != 1) return false;
    if ((light.m_CullingMask.m_Bits & cameraCullingMask) == 0) return false;
    if (light.m_Intensity < 0.001f) return false;
    if (light.m_Type == kLightPoint) return light.m_Range >= 1e-8f;
    if (light.m_Type == kLightSpot) return light.m_Range >= 0.001f && light.m_SpotAngle >= 0.001f;
    return true;
}

void GatherLights(const LightCullingParameters& parameters, GatheredLights& out)
{
    const GlobalLightList* list = GetGlobalLightListPtr();
    if (list == nullptr) return;
    const int count = list->Count();
    out.directional.reserve(size_t(count));
    out.spotAndPoint.reserve(size_t(count));
    out.spheres.reserve(size_t(count));
    out.castsShadows.reserve(size_t(count));
    for (Light& light : *list)
    {
        SharedLightData& data = *light.GetSharedLightData();
        if (!IsLightUsable(data, parameters.cullingMask)) continue;
        if (data.m_Type == kLightDirectional)
        {
            data.AddRef();
            out.directional.push_back(&data);
        }
        else if (data.m_Type == kLightSpot || data.m_Type == kLightPoint)
        {
            data.AddRef();
            out.spotAndPoint.push_back(&data);
            const float radius = data.m_Type == kLightSpot ? data.m_Range * data.m_SpotSecant : data.m_Range;
            out.spheres.push_back(Sphere(data.m_LocalToWorld.GetPosition(), radius));
            out.castsShadows.push_back(data.m_Shadows.m_Type != 0 ? 1 : 0);
        }
        else
            ErrorStringWithInstanceID("Unsupported light type", light.GetInstanceID());
    }
}

float LightBrightness(const SharedLightData& light)
{
    const float brightness = Luminance(light);
    return light.m_Shadows.m_Type != 0 ? brightness * 16.0f : brightness;
}

int FindMainLight(SharedLightData* const* lights, int count)
{
    int best = -1;
    float bestBrightness = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        if (lights[i]->m_RenderMode == kLightRenderModeForceVertex) continue;
        const float brightness = LightBrightness(*lights[i]);
        if (best == -1 || brightness > bestBrightness)
        {
            best = i;
            bestBrightness = brightness;
        }
    }
    return best;
}

Light* FindMainDirectionalLight(bool onlyUsable)
{
    const GlobalLightList* list = GetGlobalLightListPtr();
    if (list == nullptr) return nullptr;
    dynamic_array<Light*> candidates(kMemTempAlloc);
    dynamic_array<SharedLightData*> data(kMemTempAlloc);
    for (Light& light : *list)
    {
        const SharedLightData& d = light.GetLightData();
        if (d.m_Type != kLightDirectional || (onlyUsable && !IsLightUsable(d, ~0u))) continue;
        candidates.push_back(&light);
        data.push_back(light.GetSharedLightData());
    }
    const int main = FindMainLight(data.data(), int(data.size()));
    return main >= 0 ? candidates[size_t(main)] : nullptr;
}

void AddDirectionalLights(const GatheredLights& gathered, ActiveLights& out)
{
    out.hasDirectionalShadows = 0;
    const int count = int(gathered.directional.size());
    const int main = FindMainLight(gathered.directional.data(), count);
    out.hasMainLight = main >= 0 ? 1 : 0;
    auto append = [&out](SharedLightData& light)
    {
        ActiveLight& record = AppendRecord(out, light);
        record.isShadowCandidate = 1;
        record.isOnScreen = 1;
        record.bounds = AABB(Vector3f(0, 0, 0), Vector3f(kInfinity, kInfinity, kInfinity));
        record.screenRect = Rectf(0, 0, 1, 1);
        record.isFading = 0;
        record.fade = 1.0f;
    };
    if (main >= 0) append(*gathered.directional[size_t(main)]);
    for (int i = 0; i < count; ++i)
    {
        SharedLightData& light = *gathered.directional[size_t(i)];
        if (light.m_Shadows.m_Type != 0) out.hasDirectionalShadows = 1;
        if (i != main) append(light);
    }
    out.numDirLights = int(out.lights.size());
}

bool ComputeLightScreenRect(const LightCullingParameters& parameters, const SharedLightData& light,
                            Rectf& out)
{
    Vector3f points[24];
    uint8_t counts[6];
    int polygonCount;
    const float range = light.m_Range;
    if (light.m_Type == kLightPoint)
    {
        const Vector3f c = light.m_LocalToWorld.GetPosition();
        Vector3f corner[8];
        for (int i = 0; i < 8; ++i)
            corner[i] = c + Vector3f(i & 1 ? range : -range, i & 2 ? range : -range, i & 4 ? range : -range);
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (int f = 0; f < 6; ++f)
        {
            counts[f] = 4;
            for (int k = 0; k < 4; ++k)
                points[f * 4 + k] = corner[faces[f][k]];
        }
        polygonCount = 6;
    }
    else
    {
        Vector3f pyramid[5];
        SpotLightPyramidPoints(range, light.m_SpotCotangent, light.m_LocalToWorld, pyramid);
        int n = 0;
        for (int k = 1; k <= 4; ++k)
            points[n++] = pyramid[k];
        counts[0] = 4;
        for (int side = 0; side < 4; ++side)
        {
            points[n++] = pyramid[0];
            points[n++] = pyramid[1 + side];
            points[n++] = pyramid[1 + (side + 1) % 4];
            counts[1 + side] = 3;
        }
        polygonCount = 5;
    }
    const Vector3f& f = parameters.cameraForward;
    const float m = Dot(f, parameters.cameraPosition + f * parameters.nearDistance);
    const Plane nearPlane(f, -m - 0.0001f * (range + std::fabs(m)));
    MinMaxAABB bounds;
    ProjectClippedPolygonsBounds(points, counts, polygonCount, nearPlane, parameters.worldToClip, bounds);
    out = Rectf((bounds.m_Min.x + 1.0f) * 0.5f, (bounds.m_Min.y + 1.0f) * 0.5f,
                (bounds.m_Max.x - bounds.m_Min.x) * 0.5f, (bounds.m_Max.y - bounds.m_Min.y) * 0.5f);
    return bounds.m_Max.x > bounds.m_Min.x || bounds.m_Max.y > bounds.m_Min.y;
}

void ScheduleLightVisibility(const LightCullingParameters& parameters, const GatheredLights& gathered,
                             LightVisibility& out, JobGroupHandle& fence)
{
    const int count = int(gathered.spotAndPoint.size());
    out.visible.clear();
    out.fading.clear();
    if (count == 0) return;
    VisibilityJob split{};
    split.parameters = &parameters;
    split.gathered = &gathered;
    split.out = &out;
    split.rangeCount = SplitIntoJobRanges(split.ranges, count, kLightsPerJob);
    if (split.rangeCount == 1)
    {
        // A single range costs less here than waking a worker for it and waiting, and its results
        // are already in order: it writes straight into the output, with nothing to allocate.
        out.visible.resize_uninitialized(size_t(count));
        out.fading.resize_uninitialized(size_t(count));
        split.visible = out.visible.data();
        split.fading = out.fading.data();
        VisibilityJobRange(&split, 0);
        out.visible.resize_uninitialized(size_t(split.visibleCount[0]));
        out.fading.resize_uninitialized(size_t(split.fadingCount[0]));
        return;
    }
    VisibilityJob* job = NewObjectWithLabel<VisibilityJob>(kMemTempJobAlloc);
    *job = split;
    job->visible =
        static_cast<VisibleLight*>(TOVRA_MALLOC(kMemTempJobAlloc, sizeof(VisibleLight) * size_t(count)));
    job->fading =
        static_cast<FadingLight*>(TOVRA_MALLOC(kMemTempJobAlloc, sizeof(FadingLight) * size_t(count)));
    out.visible.reserve(size_t(count));
    out.fading.reserve(size_t(count));
    EnqueueParallelJob(fence, &VisibilityJobRange, job, job->rangeCount, &VisibilityJobCombine);
}

void AddSpotAndPointLights(const LightCullingParameters& parameters, const GatheredLights& gathered,
                           const LightVisibility& visibility, ActiveLights& out)
{
    dynamic_array<FadingLight> fading(kMemTempAlloc);
    fading.assign(visibility.fading.begin(), visibility.fading.end());
    const int types[2] = {kLightSpot, kLightPoint};
    int onScreen[2] = {0, 0}, faded[2] = {0, 0};
    for (int t = 0; t < 2; ++t)
    {
        for (const VisibleLight& entry : visibility.visible)
        {
            if (gathered.spotAndPoint[size_t(entry.index)]->m_Type != types[t]) continue;
            if (!entry.rectValid)
                fading.push_back(FadingLight{entry.index, 1.0f});
            else if (entry.screenRect.width > 0.00001f && entry.screenRect.height > 0.00001f)
            {
                FillSpotOrPointRecord(parameters, gathered, entry.index, true, entry.screenRect, 1.0f, out);
                ++onScreen[t];
            }
        }
    }
    for (int t = 0; t < 2; ++t)
    {
        for (const FadingLight& entry : fading)
        {
            if (gathered.spotAndPoint[size_t(entry.index)]->m_Type != types[t]) continue;
            FillSpotOrPointRecord(parameters, gathered, entry.index, false, Rectf(0, 0, 0, 0), entry.fade,
                                  out);
            ++faded[t];
        }
    }
    out.numOnScreenSpotLights = onScreen[0];
    out.numOnScreenPointLights = onScreen[1];
    out.numFadingSpotLights = faded[0];
    out.numFadingPointLights = faded[1];
}

void CullActiveLights(const LightCullingParameters& parameters, ActiveLights& out)
{
    out.Clear();
    const GlobalLightList* list = GetGlobalLightListPtr();
    if (list == nullptr || list->IsEmpty()) return;
    GatheredLights gathered;
    GatherLights(parameters, gathered);
    out.lights.reserve(gathered.directional.size() + gathered.spotAndPoint.size());
    AddDirectionalLights(gathered, out);
    LightVisibility visibility;
    JobGroupHandle fence;
    ScheduleLightVisibility(parameters, gathered, visibility, fence);
    WaitForJobGroup(fence);
    AddSpotAndPointLights(parameters, gathered, visibility, out);
    out.lightSpheres.assign(gathered.spheres.begin(), gathered.spheres.end());
}
