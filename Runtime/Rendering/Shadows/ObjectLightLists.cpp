#include "Runtime/Rendering/Shadows/ObjectLightLists.h"

#include <algorithm>

#include "Runtime/Materials/Material.h"
#include "Runtime/Math/FrustumPlanes.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Lights/ForwardLightSelection.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Threads/JobRanges.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
const int kMaxLightListRanges = 16;
const int kPairsPerRange = 500;
// Up to this many node-light pairs (a few ranges) are listed on the scheduling thread: waking
// workers for them and waiting costs that thread more than listing them itself.
const int64_t kPairsListedInline = 4 * kPairsPerRange;

struct ObjectLightListJobData
{
    dynamic_array<uint32_t> needsLights = dynamic_array<uint32_t>(kMemTempJobAlloc);
    dynamic_array<VisibleNode>* visibleNodes = nullptr;
    const ActiveLights* activeLights = nullptr;
    int renderingPath = 1;
    bool blendProbesAllowed = false;
    bool fixedProbeAllowed = false;
    ObjectLightList* indices = nullptr;
    dynamic_array<int>* offsets = nullptr;
    ObjectLightList rangeEntries[kMaxLightListRanges];
    int* rangeOffsets[kMaxLightListRanges] = {};
    int* nodeOffsets = nullptr;
    JobRange ranges[kMaxLightListRanges];
    int rangeCount = 0;
};

bool NodeNeedsLights(const ObjectLightListJobData& job, int node)
{
    return (job.needsLights[size_t(node) >> 5] >> (node & 31)) & 1u;
}

bool UsesProbesForLightList(const BaseRenderer& renderer, const ObjectLightListJobData& job)
{
    const bool probeMode = (renderer.m_LightProbeUsage == 1 && job.blendProbesAllowed) ||
                           (renderer.m_LightProbeUsage == 2 && job.fixedProbeAllowed);
    return probeMode && renderer.m_LightmapIndex >= BaseRenderer::kFirstNoLightmapIndex &&
           renderer.m_LightmapIndexDynamic >= BaseRenderer::kFirstNoLightmapIndex;
}

bool SpotLightReaches(const ActiveLight& light, const BaseRenderer::TransformInfo& info)
{
    if (!AABBOverlapsStrict(info.worldAABB, light.bounds)) return false;
    const SharedLightData& data = *light.light;
    const float nearPlane = std::max(1e-5f * data.m_Range, 1e-4f);
    Matrix4x4f cone = Matrix4x4f::MakePerspectiveCotangent(data.m_SpotCotangent, nearPlane, data.m_Range);
    cone.Scale(Vector3f(1, 1, -1));
    Plane planes[kPlaneFrustumCount];
    ExtractFrustumPlanes(cone * data.m_WorldToLocal * info.worldMatrix, planes);
    return AABBInsidePlanes(info.localAABB, planes, kPlaneFrustumCount);
}

bool PointLightReaches(const ActiveLight& light, const BaseRenderer::TransformInfo& info)
{
    const float range = light.light->m_Range;
    if (!(SqrDistancePointAABB(light.position, info.worldAABB) < range * range)) return false;
    return SphereIntersectsTransformedAABB(info.localAABB, info.worldMatrix, uint32_t(info.transformType),
                                           Sphere(light.position, range));
}

float LightImportance(const ActiveLight& light, const Vector3f& center)
{
    float importance;
    if (light.light->m_Type == kLightDirectional)
        importance = light.luminance * (light.light->m_Shadows.m_Type != 0 ? 16.0f : 1.0f);
    else
        importance = LightAttenuationAtDistance(SqrMagnitude(center - light.position), light.light->m_Range) *
                     light.luminance;
    return importance + LightImportanceBias(light.renderMode);
}

enum LightGroupTest
{
    kTestNone,
    kTestSpot,
    kTestPoint
};

void ObjectLightListJob(void* userData, uint32_t rangeIndex)
{
    ObjectLightListJobData& job = *static_cast<ObjectLightListJobData*>(userData);
    const JobRange& range = job.ranges[rangeIndex];
    ObjectLightList& entries = job.rangeEntries[rangeIndex];
    int* offsets = job.rangeOffsets[rangeIndex];
    const ActiveLights& active = *job.activeLights;
    const int groupCounts[5] = {active.numDirLights, active.numOnScreenSpotLights, active.numOnScreenPointLights,
                                active.numFadingSpotLights, active.numFadingPointLights};
    const LightGroupTest groupTests[5] = {kTestNone, kTestSpot, kTestPoint, kTestSpot, kTestPoint};
    const int lightCount = int(active.lights.size());

    for (int k = 0; k < range.rangeSize; ++k)
    {
        const int nodeIndex = range.startIndex + k;
        VisibleNode& node = (*job.visibleNodes)[size_t(nodeIndex)];
        offsets[k] = int(entries.size());
        if (!NodeNeedsLights(job, nodeIndex) || node.renderer == nullptr)
        {
            node.hasFadingLights = 0;
            continue;
        }
        const BaseRenderer& renderer = *node.renderer;
        const BaseRenderer::TransformInfo& info = node.transformInfo;
        const int layer = renderer.GetLayer();
        const uint32_t layerBit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
        const bool skipBaked = renderer.m_LightmapIndex < BaseRenderer::kFirstNoLightmapIndex ||
                               (job.renderingPath != 0 && UsesProbesForLightList(renderer, job));
        const Vector3f center = info.worldAABB.m_Center;
        const size_t first = entries.size();
        size_t countAfterOnScreen = first;

        int lightIndex = 0;
        for (int group = 0; group < 5; ++group)
        {
            for (int g = 0; g < groupCounts[group] && lightIndex < lightCount; ++g, ++lightIndex)
            {
                const ActiveLight& light = active.lights[size_t(lightIndex)];
                if ((light.cullingMask & layerBit) == 0) continue;
                if (skipBaked && light.lightmapState == 1) continue;
                if (groupTests[group] == kTestSpot && !SpotLightReaches(light, info)) continue;
                if (groupTests[group] == kTestPoint && !PointLightReaches(light, info)) continue;
                entries.push_back(ObjectLightEntry{lightIndex, LightImportance(light, center)});
            }
            if (group == 2) countAfterOnScreen = entries.size();
        }
        // Most objects far from the local lights list one light: nothing to order.
        if (entries.size() > first + 1)
            std::sort(entries.begin() + first, entries.end(),
                      [](const ObjectLightEntry& a, const ObjectLightEntry& b) { return a.importance > b.importance; });
        node.hasFadingLights = entries.size() != countAfterOnScreen ? 1 : 0;
    }
}

void CombineObjectLightLists(void* userData)
{
    ObjectLightListJobData* job = static_cast<ObjectLightListJobData*>(userData);
    size_t total = 0;
    for (int r = 0; r < job->rangeCount; ++r)
        total += job->rangeEntries[r].size();
    job->indices->reserve(total);
    const int nodeCount = int(job->visibleNodes->size());
    job->offsets->resize_uninitialized(size_t(nodeCount) + 1);
    for (int r = 0; r < job->rangeCount; ++r)
    {
        const int base = int(job->indices->size());
        const JobRange& range = job->ranges[r];
        for (int k = 0; k < range.rangeSize; ++k)
            (*job->offsets)[size_t(range.startIndex + k)] = job->rangeOffsets[r][k] + base;
        job->indices->insert(job->indices->end(), job->rangeEntries[r].begin(), job->rangeEntries[r].end());
    }
    (*job->offsets)[size_t(nodeCount)] = int(job->indices->size());
    FreeWithLabel(job->nodeOffsets, kMemTempJobAlloc);
    DeleteObjectWithLabel(job, kMemTempJobAlloc);
}

Material* MaterialOfSlot(const BaseRenderer& renderer, int slot)
{
    PPtr<Material> reference;
    reference.SetInstanceID(renderer.GetMaterial(slot));
    Material* material = reference.Resolve();
    return material != nullptr ? material : Material::GetDefaultMaterial();
}
} // namespace

LightProbeModesAllowed GetLightProbeModesAllowed()
{
    // Either probe mode needs the scene's light-probe set.
    LightProbeModesAllowed allowed;
    const LightmapSettings* settings = GetLightmapSettings();
    const bool hasProbes = settings != nullptr && settings->HasLightProbes();
    allowed.blendProbes = hasProbes;
    allowed.fixedProbe = hasProbes;
    return allowed;
}

bool NeedsForwardLighting(BaseRenderer& renderer, int renderingPath)
{
    const int pathEntry = renderingPath == 2 ? ShaderLang::kPathPrepass : ShaderLang::kPathDeferred;
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
    {
        Material* material = MaterialOfSlot(renderer, slot);
        if (material == nullptr) continue;
        if (material->GetActualRenderQueue() > 2500) return true;
        Shader* shader = material->GetShader();
        ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || runtime->pathSubShader[pathEntry] == -1) return true;
    }
    return false;
}

void ScheduleObjectLightLists(JobGroupHandle& fence, int renderingPath, dynamic_array<VisibleNode>& visibleNodes,
                              const ActiveLights& activeLights, ObjectLightList& indices,
                              dynamic_array<int>& offsets, LightProbeModesAllowed probeModes)
{
    const int nodeCount = int(visibleNodes.size());
    const int lightCount = int(activeLights.lights.size());
    if (nodeCount == 0 || lightCount == 0) return;

    ObjectLightListJobData* job = NewObjectWithLabel<ObjectLightListJobData>(kMemTempJobAlloc);
    job->visibleNodes = &visibleNodes;
    job->activeLights = &activeLights;
    job->renderingPath = renderingPath;
    job->blendProbesAllowed = probeModes.blendProbes;
    job->fixedProbeAllowed = probeModes.fixedProbe;
    job->indices = &indices;
    job->offsets = &offsets;

    // About kPairsPerRange node-light pairs per range.
    const int64_t pairs = int64_t(nodeCount) * lightCount;
    const int64_t rangesWanted = (pairs + kPairsPerRange - 1) / kPairsPerRange;
    const int minimumBatch = std::max(1, int(nodeCount / rangesWanted));
    job->rangeCount = SplitIntoJobRanges(job->ranges, nodeCount, minimumBatch);

    job->nodeOffsets = static_cast<int*>(
        NewWithLabel(size_t(nodeCount) * sizeof(int), kMemTempJobAlloc, 16, __FILE__, __LINE__));
    for (int r = 0; r < job->rangeCount; ++r)
    {
        job->rangeEntries[r].set_memory_label(kMemTempJobAlloc);
        job->rangeEntries[r].reserve(size_t(5) * size_t(job->ranges[r].rangeSize));
        job->rangeOffsets[r] = job->nodeOffsets + job->ranges[r].startIndex;
    }

    job->needsLights.resize_initialized((size_t(nodeCount) + 31) / 32, 0u);
    for (int i = 0; i < nodeCount; ++i)
    {
        BaseRenderer* renderer = visibleNodes[size_t(i)].renderer;
        const bool needs = renderingPath < 2 || (renderer != nullptr && NeedsForwardLighting(*renderer, renderingPath));
        if (needs) job->needsLights[size_t(i) >> 5] |= 1u << (i & 31);
    }

    if (pairs <= kPairsListedInline)
    {
        for (int r = 0; r < job->rangeCount; ++r)
            ObjectLightListJob(job, uint32_t(r));
        CombineObjectLightLists(job);
        return;
    }
    EnqueueParallelJob(fence, ObjectLightListJob, job, job->rangeCount, CombineObjectLightLists);
}
