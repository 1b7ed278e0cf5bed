#include "Runtime/Rendering/Settings/SceneCulling.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Shadows/CullingNodeTests.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Threads/JobFenceBatch.h"
#include "Runtime/Threads/JobRanges.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
enum
{
    kMaxOcclusionJobs = 6,
    kMaxNodeRanges = 16,
    kNodesPerCullingJob = 256,
};

struct OcclusionQueryJob
{
    const SceneCullingParameters* parameters;
    CullResults* results;
    OcclusionQueryCamera camera;
    int jobCount;
    OcclusionKitVisibility* visibilities[kMaxOcclusionJobs];
    uint8_t failed[kMaxOcclusionJobs];
};

void RunOcclusionQueryPart(void* userData, uint32_t index)
{
    OcclusionQueryJob& job = *static_cast<OcclusionQueryJob*>(userData);
    IOcclusionKit* kit = GetOcclusionKitModule();
    job.failed[index] = kit != nullptr && kit->QueryPortalVisibility(job.parameters->occlusionData,
                                                                     job.visibilities[index], job.camera,
                                                                     int(index), job.jobCount);
}

void CombineOcclusionQuery(void* userData)
{
    OcclusionQueryJob* job = static_cast<OcclusionQueryJob*>(userData);
    IOcclusionKit* kit = GetOcclusionKitModule();
    bool failed = false;
    for (int i = 0; i < job->jobCount; ++i)
        failed = failed || job->failed[i];
    if (failed)
        job->results->useOcclusion = 0;
    else if (kit != nullptr && job->jobCount > 1)
        kit->CombineVisibilities(job->visibilities, job->jobCount);
    for (int i = 1; i < job->jobCount; ++i)
        if (kit != nullptr) kit->DestroyVisibility(job->visibilities[i], true);
    DeleteObjectWithLabel(job, kMemTempJobAlloc);
}

struct NodeListJob
{
    CullResults* results;
    const SceneCullingParameters* parameters;
    int list;
    // List 0 while the scene's occlusion query is in use: one range, filled from the query.
    bool fromOcclusionQuery;
    int rangeCount;
    JobRange ranges[kMaxNodeRanges];
    int kept[kMaxNodeRanges];
};

void ApplyCustomCull(const SceneCullingParameters& parameters, const SceneNodeList& nodes, IndexList& list)
{
    if (parameters.customCull == nullptr) return;
    parameters.customCull(nodes.nodes, nodes.bounds, list, parameters.customCullUserData);
    // A callback may shorten the list, never lengthen it.
    list.size = std::clamp(list.size, 0, list.reservedSize);
}

// The static nodes the occlusion query found visible, through the same filters as any range.
int TakeOcclusionQueryResult(const NodeListJob& job)
{
    const SceneCullingParameters& parameters = *job.parameters;
    const SceneNodeList& nodes = parameters.nodeLists.lists[kStaticNodeList];
    int* out = job.results->visibleIndices[kStaticNodeList].data();
    const int capacity = std::min(nodes.count, int(job.results->visibleIndices[kStaticNodeList].size()));
    IOcclusionKit* kit = GetOcclusionKitModule();
    const int* visible = nullptr;
    int count = kit != nullptr ? kit->GetVisibleObjects(job.results->occlusionVisibility, &visible) : 0;
    count = std::clamp(count, 0, capacity);
    if (visible != out && visible != nullptr && count > 0) std::memmove(out, visible, size_t(count) * sizeof(int));
    // The kit's indices name static objects; anything outside the static nodes is dropped.
    int valid = 0;
    for (int i = 0; i < count; ++i)
        if (out[i] >= 0 && out[i] < nodes.count) out[valid++] = out[i];
    IndexList list(out, valid, capacity);
    FilterUsableNodes(parameters, nodes.nodes, list);
    FilterByLayerCullDistance(parameters, nodes.nodes, nodes.bounds, list);
    ApplyCustomCull(parameters, nodes, list);
    return list.size;
}

void CullNodeRange(void* userData, uint32_t index)
{
    NodeListJob& job = *static_cast<NodeListJob*>(userData);
    const CullResults& results = *job.results;
    if (job.fromOcclusionQuery && results.useOcclusion)
    {
        job.kept[index] = TakeOcclusionQueryResult(job);
        return;
    }
    const SceneCullingParameters& parameters = *job.parameters;
    const SceneNodeList& nodes = parameters.nodeLists.lists[job.list];
    const JobRange& range = job.ranges[index];
    int* out = job.results->visibleIndices[job.list].data() + range.startIndex;

    IndexList list(out, 0, range.rangeSize);
    IOcclusionKit* kit = GetOcclusionKitModule();
    if (results.useOcclusion && kit != nullptr)
    {
        for (int i = range.startIndex, end = range.startIndex + range.rangeSize; i < end; ++i)
            if (IsSceneNodeUsable(nodes.nodes[i], parameters)) out[list.size++] = i;
        kit->CullBounds(results.occlusionVisibility, nodes.bounds, list.indices, list.size);
        list.size = std::clamp(list.size, 0, list.reservedSize);
        FilterByLayerCullDistance(parameters, nodes.nodes, nodes.bounds, list);
    }
    else
    {
        // One pass over the range: the nodes and bounds are read once, in memory order.
        for (int i = range.startIndex, end = range.startIndex + range.rangeSize; i < end; ++i)
            if (IsSceneNodeUsable(nodes.nodes[i], parameters) &&
                AABBInsidePlanes(nodes.bounds[i], parameters.cullingPlanes, parameters.cullingPlaneCount) &&
                PassesLayerCullDistance(parameters, nodes.nodes[i].layer, nodes.bounds[i]))
                out[list.size++] = i;
    }
    ApplyCustomCull(parameters, nodes, list);
    job.kept[index] = list.size;
}

void CombineNodeRanges(void* userData)
{
    NodeListJob* job = static_cast<NodeListJob*>(userData);
    int* out = job->results->visibleIndices[job->list].data();
    int total = job->kept[0];
    for (int r = 1; r < job->rangeCount; ++r)
    {
        if (job->kept[r] > 0)
            std::memmove(out + total, out + job->ranges[r].startIndex, size_t(job->kept[r]) * sizeof(int));
        total += job->kept[r];
    }
    job->results->visibleCounts[job->list] = total;
    DeleteObjectWithLabel(job, kMemTempJobAlloc);
}
} // namespace

int CountNonEmptyNodeLists(const SceneNodeLists& lists)
{
    int count = 0;
    for (const SceneNodeList& list : lists.lists)
        count += list.count > 0 ? 1 : 0;
    return count;
}

int SplitNodeListIntoRanges(int nodeCount, int targetPerJob, int workerCount, int& rangeSize)
{
    if (nodeCount <= 0)
    {
        rangeSize = 0;
        return 0;
    }
    const int ranges = ComputeJobSplitCount(nodeCount, targetPerJob, workerCount);
    rangeSize = (nodeCount + ranges - 1) / ranges;
    return ranges;
}

void RunOcclusionQueryJobs(JobGroupHandle& fence, const SceneCullingParameters& parameters, CullResults& results)
{
    IOcclusionKit* kit = GetOcclusionKitModule();
    if (kit == nullptr || parameters.occlusionData == nullptr || results.occlusionVisibility == nullptr) return;
    OcclusionQueryJob* job = NewObjectWithLabel<OcclusionQueryJob>(kMemTempJobAlloc);
    job->parameters = &parameters;
    job->results = &results;
    job->camera.cullingMatrix = &parameters.worldToClip;
    job->camera.position = &parameters.position.x;
    job->camera.planes = parameters.cullingPlanes;
    job->camera.planeCount = parameters.cullingPlaneCount;
    job->jobCount = GetWorkerThreadCount() < 3 || parameters.forceSingleOcclusionJob ? 1 : kMaxOcclusionJobs;
    job->visibilities[0] = results.occlusionVisibility;
    for (int i = 1; i < job->jobCount; ++i)
        job->visibilities[i] = kit->CreateVisibility(parameters.occlusionData, nullptr);
    std::memset(job->failed, 0, sizeof(job->failed));
    EnqueueParallelJob(fence, RunOcclusionQueryPart, job, job->jobCount, CombineOcclusionQuery);
}

void CullSceneNodeLists(CullResults& results, const SceneCullingParameters& parameters)
{
    const int lists = CountNonEmptyNodeLists(parameters.nodeLists);
    JobFenceBatch::Begin(results.cullingFence, lists);
    const int workers = GetWorkerThreadCount();
    for (int k = 0; k < kCullingNodeListCount; ++k)
    {
        const int count = parameters.nodeLists.lists[k].count;
        if (count <= 0) continue;
        NodeListJob* job = NewObjectWithLabel<NodeListJob>(kMemTempJobAlloc);
        job->results = &results;
        job->parameters = &parameters;
        job->list = k;
        // Whether the query is still in use is known only after the occlusion fence; the single
        // range of list 0 then takes the query's list or, after a failed query, culls every node.
        job->fromOcclusionQuery = k == kStaticNodeList && parameters.useOcclusionCulling;
        int rangeSize = count;
        job->rangeCount = job->fromOcclusionQuery ? 1 : SplitNodeListIntoRanges(count, kNodesPerCullingJob, workers, rangeSize);
        for (int r = 0; r < job->rangeCount; ++r)
        {
            const int start = r * rangeSize;
            job->ranges[r] = JobRange{start, r == job->rangeCount - 1 ? count - start : rangeSize, job->rangeCount};
            job->kept[r] = 0;
        }
        JobFenceBatch::AddParallelJob(results.cullingFence, CullNodeRange, job, job->rangeCount, results.occlusionFence,
                                      CombineNodeRanges);
    }
    JobFenceBatch::Submit(results.cullingFence);
}
