#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Effects/NodeLODFade.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Rendering/Lights/GlobalLightList.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Shadows/ObjectLightLists.h"
#include "Runtime/Rendering/Settings/SceneCulling.h"
#include "Runtime/Rendering/Shadows/ShadowCasterCulling.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Threads/JobRanges.h"
#include "Runtime/Threads/JobSystem.h"

void SceneCullingParameters::SetCullingPlanes(const Plane* planes, int count)
{
    cullingPlaneCount = std::clamp(count, 0, int(kMaxCullingPlanes));
    for (int i = 0; i < cullingPlaneCount; ++i)
        cullingPlanes[i] = planes[i];
    PlanesToSoA(cullingPlanes, cullingPlaneCount, cullingPlanesSoA);
}

LightShadowCasters::LightShadowCasters(int index) : activeLightIndex(index), occlusionQuery(nullptr)
{
    for (int k = 0; k < kCullingNodeListCount; ++k)
    {
        casters[k] = nullptr;
        casterCounts[k] = 0;
        casterCapacities[k] = 0;
    }
}

LightShadowCasters::LightShadowCasters(LightShadowCasters&& other) noexcept
    : activeLightIndex(other.activeLightIndex), parameters(other.parameters), fence(other.fence),
      occlusionQuery(other.occlusionQuery)
{
    for (int k = 0; k < kCullingNodeListCount; ++k)
    {
        casters[k] = other.casters[k];
        casterCounts[k] = other.casterCounts[k];
        casterCapacities[k] = other.casterCapacities[k];
        other.casters[k] = nullptr;
        other.casterCounts[k] = other.casterCapacities[k] = 0;
    }
    other.fence = JobGroupHandle();
    other.occlusionQuery = nullptr;
}

LightShadowCasters::~LightShadowCasters()
{
    WaitForJobGroup(fence);
    for (int k = 0; k < kCullingNodeListCount; ++k)
        FreeWithLabel(casters[k], kMemTempAlloc);
}

void LightShadowCasters::ReserveCasterIndices(const SceneNodeLists& lists)
{
    for (int k = 0; k < kCullingNodeListCount; ++k)
    {
        FreeWithLabel(casters[k], kMemTempAlloc);
        const int count = std::max(lists.lists[k].count, 0);
        casters[k] = count > 0 ? static_cast<int*>(NewWithLabel(size_t(count) * sizeof(int), kMemTempAlloc, 16,
                                                                __FILE__, __LINE__))
                               : nullptr;
        casterCapacities[k] = count;
        casterCounts[k] = 0;
    }
}

CullResults::CullResults()
    : visibleNodes(kMemTempJobAlloc), willRenderObjects(kMemTempJobAlloc), objectLightIndices(kMemTempJobAlloc),
      objectLightOffsets(kMemTempJobAlloc), lodData(kMemTempAlloc),
      moduleNodes(kMemTempAlloc), moduleBounds(kMemTempAlloc), shadowCasterRanges(kMemTempJobAlloc),
      shadowCasterItems(kMemTempJobAlloc)
{
    for (dynamic_array<int>& list : visibleIndices)
        list.set_memory_label(kMemTempAlloc);
    for (dynamic_array<BaseRenderer*>& list : visibleByType)
        list.set_memory_label(kMemTempJobAlloc);
}

CullResults::~CullResults()
{
    // Jobs write into these arrays: none may outlive them.
    WaitForJobGroup(occlusionFence);
    WaitForJobGroup(cullingFence);
    WaitForJobGroup(nodeRecordFence);
    WaitForJobs();
    if (occlusionVisibility != nullptr)
    {
        if (IOcclusionKit* kit = GetOcclusionKitModule()) kit->DestroyVisibility(occlusionVisibility, false);
        occlusionVisibility = nullptr;
    }
    DestroyShadowCullData(shadowCullData);
    shadowCullData = nullptr;
}

void CullResults::WaitForJobs()
{
    WaitForJobGroup(occlusionFence);
    WaitForJobGroup(lightListFence);
    WaitForJobGroup(shadowCasterFence);
    for (LightShadowCasters& casters : lightShadowCasters)
        WaitForJobGroup(casters.fence);
}

void CullResults::ResetForCulling(const OcclusionKitTome* occlusionData, int staticNodeCount)
{
    activeLights.Clear();
    useOcclusion = 0;
    IOcclusionKit* kit = GetOcclusionKitModule();
    if (occlusionData == nullptr || kit == nullptr) return;
    const int objects = std::max({kit->GetStaticObjectCount(occlusionData), staticNodeCount, 0});
    visibleIndices[kStaticNodeList].resize_uninitialized(size_t(objects));
    occlusionVisibility = kit->CreateVisibility(occlusionData, visibleIndices[kStaticNodeList].data());
    useOcclusion = occlusionVisibility != nullptr ? 1 : 0;
}

void CullResults::ReserveVisibleIndices(const SceneNodeLists& lists)
{
    for (int k = 0; k < kCullingNodeListCount; ++k)
    {
        // The static list also holds the occlusion query's output, which may name any object.
        const size_t count = size_t(std::max(lists.lists[k].count, 0));
        if (k != kStaticNodeList || occlusionVisibility == nullptr)
            visibleIndices[k].resize_uninitialized(count);
        visibleCounts[k] = 0;
    }
}

void CullResults::AllocateLightShadowCasters(int first, int end)
{
    end = std::min(end, int(activeLights.lights.size()));
    for (int i = first; i < end; ++i)
    {
        ActiveLight& light = activeLights.lights[i];
        light.shadowCasters = nullptr;
        if (!light.isOnScreen || !light.isShadowCandidate || light.light == nullptr ||
            light.light->m_Shadows.m_Type == 0)
            continue;
        // The records are addressed by pointer: their storage was reserved for every light.
        if (lightShadowCasters.size() == lightShadowCasters.capacity()) continue;
        lightShadowCasters.emplace_back(i);
        light.shadowCasters = &lightShadowCasters.back();
    }
}

void FillLightCullingParameters(const SceneCullingParameters& parameters, const ShadowCullData* shadow,
                                LightCullingParameters& out)
{
    out.cullingPlaneCount = std::min(parameters.cullingPlaneCount, int(LightCullingParameters::kMaxCullingPlanes));
    for (int i = 0; i < out.cullingPlaneCount; ++i)
        out.cullingPlanes[i] = parameters.cullingPlanes[i];
    out.cullingMask = parameters.cullingMask;
    out.cameraPosition = parameters.position;
    out.worldToClip = parameters.worldToClip;
    out.occlusionData = parameters.useOcclusionCulling ? parameters.occlusionData : nullptr;
    if (shadow != nullptr) FillLightCullingFromShadowData(*shadow, out);
}

void CullLights(SceneCullingParameters& parameters, CullResults& results)
{
    ActiveLights& active = results.activeLights;
    const GlobalLightList* list = GetGlobalLightListPtr();
    if (list == nullptr || list->IsEmpty())
    {
        active.hasMainLight = 0;
        active.hasDirectionalShadows = 0;
        return;
    }
    LightCullingParameters lightParameters;
    FillLightCullingParameters(parameters, results.shadowCullData, lightParameters);
    GatheredLights gathered;
    GatherLights(lightParameters, gathered);
    const size_t total = gathered.directional.size() + gathered.spotAndPoint.size();
    active.lights.reserve(total);
    AddDirectionalLights(gathered, active);
    results.lightShadowCasters.reserve(total);
    results.AllocateLightShadowCasters(0, active.numDirLights);

    LightVisibility visibility;
    JobGroupHandle visibilityFence;
    ScheduleLightVisibility(lightParameters, gathered, visibility, visibilityFence);
    CullDirectionalShadowCasters(int(results.lightShadowCasters.size()), parameters, results);
    WaitForJobGroup(visibilityFence);
    AddSpotAndPointLights(lightParameters, gathered, visibility, active);
    active.lightSpheres.assign(gathered.spheres.begin(), gathered.spheres.end());

    const QualitySettings* quality = GetQualitySettings();
    const bool shadowsOn = quality != nullptr && quality->GetCurrent().shadows != 0;
    if (shadowsOn && parameters.renderingPath != 0)
    {
        const int first = int(results.lightShadowCasters.size());
        results.AllocateLightShadowCasters(active.numDirLights, active.numDirLights + active.numOnScreenSpotLights +
                                                                    active.numOnScreenPointLights);
        const int end = int(results.lightShadowCasters.size());
        if (end > first) CullLocalShadowCasters(first, end, parameters, results);
    }
}

float LODFadeOf(const SceneCullingParameters& parameters, const SceneNode& node)
{
    if (node.lodMask == 0) return 0.0f;
    const int group = node.lodGroupIndex;
    if (group < 0 || group >= parameters.lodGroupCount || parameters.lodFades == nullptr) return 0.0f;
    return parameters.lodFades[group];
}

namespace
{
enum
{
    kMinVisibleNodesPerJob = 500,
    kMaxRecordJobs = 16,
    // Up to this many nodes the calling thread writes the records itself when the cull is done.
    kMaxNodesRecordedHere = 2048,
};

struct NodeRecordJob
{
    CullResults* results;
    const SceneCullingParameters* parameters;
    bool typeHasCallbacks[kRendererTypeCount];
    int jobCount;
    // Set by the sizing job before any record job runs.
    int firstRecord[kCullingNodeListCount];
    int total;
    dynamic_array<int> notes[kMaxRecordJobs];
    dynamic_array<uint8_t> noteLists[kMaxRecordJobs];
};

void SizeVisibleNodes(void* userData, uint32_t)
{
    NodeRecordJob& job = *static_cast<NodeRecordJob*>(userData);
    int total = 0;
    for (int k = 0; k < kCullingNodeListCount; ++k)
    {
        job.firstRecord[k] = total;
        total += job.results->visibleCounts[k];
    }
    job.total = total;
    // The record jobs write every record, in parallel: filling the block here first would touch
    // all of it on one thread.
    job.results->visibleNodes.resize_uninitialized(size_t(total));
}

void WriteNodeRecords(void* userData, uint32_t index)
{
    NodeRecordJob& job = *static_cast<NodeRecordJob*>(userData);
    // The visible records of all lists, cut into equal shares of at least 500.
    const int shares = std::min(job.jobCount, std::max(1, (job.total + kMinVisibleNodesPerJob - 1) / kMinVisibleNodesPerJob));
    if (int(index) >= shares) return;
    const int perShare = (job.total + shares - 1) / shares;
    const int begin = int(index) * perShare;
    const int end = std::min(job.total, begin + perShare);
    const SceneCullingParameters& parameters = *job.parameters;
    VisibleNode* records = job.results->visibleNodes.data();
    for (int k = 0; k < kCullingNodeListCount; ++k)
    {
        const int first = job.firstRecord[k];
        const int count = job.results->visibleCounts[k];
        const int from = std::max(begin, first), to = std::min(end, first + count);
        const SceneNode* nodes = parameters.nodeLists.lists[k].nodes;
        const int* visible = job.results->visibleIndices[k].data();
        for (int r = from; r < to; ++r)
        {
            const SceneNode& node = nodes[visible[r - first]];
            if ((node.flag & kSceneNodeWillRenderObject) ||
                (node.renderer != nullptr && node.renderer->GetRendererType() < kRendererTypeCount &&
                 job.typeHasCallbacks[node.renderer->GetRendererType()]))
            {
                job.notes[index].push_back(visible[r - first]);
                job.noteLists[index].push_back(uint8_t(k));
            }
            VisibleNode& record = *new (&records[r]) VisibleNode();
            record.renderer = node.renderer;
            record.lodFade = LODFadeOf(parameters, node);
        }
    }
}

void CombineNodeRecords(void* userData)
{
    NodeRecordJob* job = static_cast<NodeRecordJob*>(userData);
    CullResults& results = *job->results;
    for (int j = 0; j < job->jobCount; ++j)
    {
        for (size_t n = 0; n < job->notes[j].size(); ++n)
        {
            const SceneNode& node = job->parameters->nodeLists.lists[job->noteLists[j][n]].nodes[job->notes[j][n]];
            if (node.flag & kSceneNodeWillRenderObject) results.willRenderObjects.push_back(node.renderer);
            const int type = node.renderer != nullptr ? int(node.renderer->GetRendererType()) : int(kRendererTypeCount);
            if (type < kRendererTypeCount && job->typeHasCallbacks[type]) results.visibleByType[type].push_back(node.renderer);
        }
    }
    DeleteObjectWithLabel(job, kMemTempJobAlloc);
}

void ScheduleNodeRecords(SceneCullingParameters& parameters, CullResults& results)
{
    // An empty scene has no records to write: waking workers for that would cost the frame more
    // than everything else it does.
    int nodes = 0;
    for (int k = 0; k < kCullingNodeListCount; ++k)
        nodes += std::max(0, parameters.nodeLists.lists[k].count);
    if (nodes == 0)
    {
        results.visibleNodes.clear();
        return;
    }
    NodeRecordJob* job = NewObjectWithLabel<NodeRecordJob>(kMemTempJobAlloc);
    job->results = &results;
    job->parameters = &parameters;
    for (int t = 0; t < kRendererTypeCount; ++t)
        job->typeHasCallbacks[t] = GetGlobalCallbacks().rendererPrepare[t].count > 0;
    // No more jobs than shares of 500 the nodes could fill: the ones past them had nothing to do
    // but were woken all the same.
    const int workers = GetWorkerThreadCount();
    const int shares = (nodes + kMinVisibleNodesPerJob - 1) / kMinVisibleNodesPerJob;
    job->jobCount = workers == 0 ? 1 : std::min({2 * workers + 2, int(kMaxRecordJobs), shares});
    for (int j = 0; j < kMaxRecordJobs; ++j)
    {
        job->notes[j].set_memory_label(kMemTempJobAlloc);
        job->noteLists[j].set_memory_label(kMemTempJobAlloc);
    }
    if (nodes <= kMaxNodesRecordedHere && IsJobGroupDone(results.cullingFence))
    {
        // The cull ran here and its results are waited for next: waking workers for so few
        // records costs the frame more than writing them.
        SizeVisibleNodes(job, 0);
        for (int j = 0; j < job->jobCount; ++j)
            WriteNodeRecords(job, uint32_t(j));
        CombineNodeRecords(job);
        return;
    }
    JobGroupHandle sized;
    EnqueueJobAfter(sized, SizeVisibleNodes, job, results.cullingFence);
    EnqueueParallelJobAfter(results.nodeRecordFence, WriteNodeRecords, job, job->jobCount, CombineNodeRecords, sized);
}
} // namespace

void FinishSceneCulling(SceneCullingParameters& parameters, Camera* camera, CullResults& results)
{
    CullSceneNodeLists(results, parameters);
    ScheduleNodeRecords(parameters, results);
    if (parameters.cullLights) CullLights(parameters, results);

    WaitForJobGroup(results.cullingFence);
    IndexList visible[kCullingNodeListCount];
    for (int k = 0; k < kCullingNodeListCount; ++k)
        visible[k] = results.GetVisible(k);
    GetGlobalCallbacks().visibleRenderersCulled.Invoke(visible[kStaticNodeList], visible[kDynamicNodeList]);
    GetGlobalCallbacks().cullingFinished.Invoke(visible[0], parameters.nodeLists);

    WaitForJobGroup(results.nodeRecordFence);
    if (!results.willRenderObjects.empty())
    {
        if (RendererScene* scene = GetRendererScenePtr())
            scene->SendWillRenderObject(results.willRenderObjects.data(), int(results.willRenderObjects.size()));
    }
    if (camera != nullptr)
    {
        for (int t = 0; t < kRendererTypeCount; ++t)
        {
            dynamic_array<BaseRenderer*>& renderers = results.visibleByType[t];
            if (!renderers.empty())
                GetGlobalCallbacks().rendererPrepare[t].Invoke(renderers.data(), int(renderers.size()), *camera);
        }
    }
    for (VisibleNode& record : results.visibleNodes)
    {
        if (record.renderer != nullptr) record.transformInfo = record.renderer->GetTransformInfo();
    }
    if (parameters.cullLights)
        ScheduleObjectLightLists(results.lightListFence, parameters.renderingPath, results.visibleNodes,
                                 results.activeLights, results.objectLightIndices, results.objectLightOffsets);
}
