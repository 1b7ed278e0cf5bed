#include "Runtime/Rendering/Settings/SceneCulling.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/BoxPlaneCulling.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Shadows/CullingNodeTests.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Threads/JobRanges.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
enum
{
    kMaxOcclusionJobs = 6,
    kNodesPerCullingRange = 256,
    // Nodes a job: so many that culling them (40-50 microseconds) outlasts what waking its
    // worker costs. On a shared machine a woken worker often waits a millisecond for a processor,
    // or lands on its waker's and takes it from the thread that holds a block, so a cull that
    // woke one worker per 4,096 nodes ran slower than fewer, longer jobs. Jobs share out the ranges.
    kNodesPerCullingJob = 20480,
    kMaxBlocksPerRange = 32,
    // A few microseconds of culling. Claiming a block is a write to a line every helper writes,
    // and each block sets up its plane lanes and tests its odd tail alone: at 128 nodes a block
    // cost about as much again as its culling when a dozen threads shared a cull.
    kMinNodesPerBlock = 2048,
    // Up to this many nodes the calling thread culls alone: below it, waking a worker costs more
    // than the share of the cull it would take.
    kMaxNodesCulledHere = 16384,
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

// One range of one node list. The range is culled in blocks that every job of the cull may claim:
// a range whose thread started late or lost its processor is finished by the threads that are
// done with their own, so the cull ends about one block (not one range) after its fastest thread.
// Each block writes into its own slice of the range's output; whoever finishes the range's last
// block moves the blocks together and runs the custom callback over the whole range.
// Ranges start on cache lines of their own: the counters of one range are written by the threads
// that help with it, never beside another range's.
struct alignas(64) CullRange
{
    std::atomic<int> nextBlock{0};
    std::atomic<int> blocksLeft{0};
    int list = 0;
    int start = 0;
    int count = 0;
    int blockSize = 0;
    int blockCount = 0;
    // List 0 while the scene's occlusion query is in use: one range, filled from the query by its
    // own job and never split into blocks.
    bool fromOcclusionQuery = false;
    int kept = 0;
    int blockKept[kMaxBlocksPerRange] = {};
};

// Every range of every non-empty list in one job group with one combine step: one fence and no
// job that only waits for the others.
struct NodeListJob
{
    CullResults* results;
    const SceneCullingParameters* parameters;
    int rangeCount;
    CullRange* ranges;
    int jobCount;
};

void ApplyCustomCull(const SceneCullingParameters& parameters, const SceneNodeList& nodes, IndexList& list)
{
    if (parameters.customCull == nullptr) return;
    parameters.customCull(nodes.nodes, nodes.bounds, list, parameters.customCullUserData);
    // A callback may shorten the list, never lengthen it.
    list.size = std::clamp(list.size, 0, list.reservedSize);
}

// The static nodes the occlusion query found visible, through the same filters as any range.
int TakeOcclusionQueryResult(const SceneCullingParameters& parameters, CullResults& results)
{
    const SceneNodeList& nodes = parameters.nodeLists.lists[kStaticNodeList];
    int* out = results.visibleIndices[kStaticNodeList].data();
    const int capacity = std::min(nodes.count, int(results.visibleIndices[kStaticNodeList].size()));
    IOcclusionKit* kit = GetOcclusionKitModule();
    const int* visible = nullptr;
    int count = kit != nullptr ? kit->GetVisibleObjects(results.occlusionVisibility, &visible) : 0;
    count = std::clamp(count, 0, capacity);
    if (visible != out && visible != nullptr && count > 0) std::memmove(out, visible, size_t(count) * sizeof(int));
    // The kit's indices name static objects; anything outside the static nodes is dropped.
    int valid = 0;
    for (int i = 0; i < count; ++i)
        if (out[i] >= 0 && out[i] < nodes.count) out[valid++] = out[i];
    IndexList list(out, valid, capacity);
    FilterUsableNodesByLayerCullDistance(parameters, nodes.nodes, nodes.bounds, list);
    ApplyCustomCull(parameters, nodes, list);
    return list.size;
}

bool TakesOcclusionQueryResult(const NodeListJob& job, const CullRange& range)
{
    return range.fromOcclusionQuery && job.results->useOcclusion;
}

// Nodes [first, end) of list k: those that pass, written from output slot `first` on.
int CullNodes(const SceneCullingParameters& parameters, CullResults& results, int k, int first, int end)
{
    const SceneNodeList& nodes = parameters.nodeLists.lists[k];
    int* out = results.visibleIndices[k].data() + first;
    int kept = 0;
    IOcclusionKit* kit = GetOcclusionKitModule();
    if (results.useOcclusion && kit != nullptr)
    {
        for (int i = first; i < end; ++i)
            if (IsSceneNodeUsable(nodes.nodes[i], parameters)) out[kept++] = i;
        IndexList list(out, kept, end - first);
        kit->CullBounds(results.occlusionVisibility, nodes.bounds, list.indices, list.size);
        list.size = std::clamp(list.size, 0, list.reservedSize);
        FilterByLayerCullDistance(parameters, nodes.nodes, nodes.bounds, list);
        return list.size;
    }
    // The planes first, over the bounds alone: most nodes fail them, and only the rest have their
    // node read. So does the farthest layer distance, where every layer has one.
    BoxCenterLimit limit = {parameters.position, 0.0f};
    const bool limited = GetFarthestSphericalCullDistance(parameters, limit.maxSquared);
    IndexList list(out,
                   CullBoxesByPlanes(nodes.bounds, first, end - first, parameters.cullingPlanes,
                                     parameters.cullingPlaneCount, out, limited ? &limit : nullptr),
                   end - first);
    FilterUsableNodesByLayerCullDistance(parameters, nodes.nodes, nodes.bounds, list);
    return list.size;
}

// Block b of the range: the nodes that pass, written from the block's first node's slot on.
int CullBlock(const NodeListJob& job, const CullRange& range, int block)
{
    const int first = range.start + block * range.blockSize;
    const int end = std::min(first + range.blockSize, range.start + range.count);
    return CullNodes(*job.parameters, *job.results, range.list, first, end);
}

// Runs after the range's last block: its kept indices follow one another from the range's start.
void FinishRange(const NodeListJob& job, CullRange& range)
{
    const SceneNodeList& nodes = job.parameters->nodeLists.lists[range.list];
    int* out = job.results->visibleIndices[range.list].data() + range.start;
    int total = range.blockKept[0];
    for (int b = 1; b < range.blockCount; ++b)
    {
        const int kept = range.blockKept[b];
        if (kept > 0) std::memmove(out + total, out + b * range.blockSize, size_t(kept) * sizeof(int));
        total += kept;
    }
    IndexList list(out, total, range.count);
    ApplyCustomCull(*job.parameters, nodes, list);
    range.kept = list.size;
}

void CullBlocksOf(const NodeListJob& job, CullRange& range)
{
    if (TakesOcclusionQueryResult(job, range))
    {
        // Taken whole, by the first job that claims it.
        if (range.nextBlock.load(std::memory_order_relaxed) == 0 &&
            range.nextBlock.fetch_add(1, std::memory_order_relaxed) == 0)
            range.kept = TakeOcclusionQueryResult(*job.parameters, *job.results);
        return;
    }
    // A look first: finished ranges cost the helpers no write to a line others use.
    while (range.nextBlock.load(std::memory_order_relaxed) < range.blockCount)
    {
        const int block = range.nextBlock.fetch_add(1, std::memory_order_relaxed);
        if (block >= range.blockCount) return;
        range.blockKept[block] = CullBlock(job, range, block);
        // The last block's thread reads every block's output: acquire what the others released.
        if (range.blocksLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) FinishRange(job, range);
    }
}

// Job i starts on its share of the ranges and then helps with those still open, from the next one
// on, so the ranges are done whichever jobs run first or late.
void CullNodeRanges(void* userData, uint32_t index)
{
    NodeListJob& job = *static_cast<NodeListJob*>(userData);
    const int first = int(index) * job.rangeCount / job.jobCount;
    for (int step = 0; step < job.rangeCount; ++step)
        CullBlocksOf(job, job.ranges[(first + step) % job.rangeCount]);
}

void FreeNodeListJob(NodeListJob* job)
{
    for (int r = 0; r < job->rangeCount; ++r)
        job->ranges[r].~CullRange();
    FreeWithLabel(job, kMemTempJobAlloc);
}

// Per list, the ranges' kept indices moved down to follow those of its first range, in range order.
void CombineNodeRanges(void* userData)
{
    NodeListJob* job = static_cast<NodeListJob*>(userData);
    for (int r = 0; r < job->rangeCount;)
    {
        const int list = job->ranges[r].list;
        int* out = job->results->visibleIndices[list].data();
        int total = job->ranges[r].kept;
        for (++r; r < job->rangeCount && job->ranges[r].list == list; ++r)
        {
            const CullRange& range = job->ranges[r];
            if (range.kept > 0) std::memmove(out + total, out + range.start, size_t(range.kept) * sizeof(int));
            total += range.kept;
        }
        job->results->visibleCounts[list] = total;
    }
    FreeNodeListJob(job);
}

// The same ranges as the jobs', culled in order by the calling thread: each range's kept indices
// move down behind the earlier ranges' as soon as it is done.
void CullNodeListsHere(CullResults& results, const SceneCullingParameters& parameters, const int* rangeSizes,
                       const int* rangeCounts)
{
    for (int k = 0; k < kCullingNodeListCount; ++k)
    {
        const SceneNodeList& nodes = parameters.nodeLists.lists[k];
        int* out = results.visibleIndices[k].data();
        int total = 0;
        for (int i = 0; i < rangeCounts[k]; ++i)
        {
            const int start = i * rangeSizes[k];
            const int count = i == rangeCounts[k] - 1 ? nodes.count - start : rangeSizes[k];
            int kept = 0;
            if (k == kStaticNodeList && parameters.useOcclusionCulling && results.useOcclusion)
                kept = TakeOcclusionQueryResult(parameters, results);
            else
            {
                IndexList list(out + start, CullNodes(parameters, results, k, start, start + count), count);
                ApplyCustomCull(parameters, nodes, list);
                kept = list.size;
            }
            if (kept > 0 && start != total) std::memmove(out + total, out + start, size_t(kept) * sizeof(int));
            total += kept;
        }
        results.visibleCounts[k] = total;
    }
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
    const int workers = GetWorkerThreadCount();
    int rangeSizes[kCullingNodeListCount] = {};
    int rangeCounts[kCullingNodeListCount] = {};
    int total = 0;
    int nodeCount = 0;
    for (int k = 0; k < kCullingNodeListCount; ++k)
    {
        const int count = parameters.nodeLists.lists[k].count;
        if (count <= 0) continue;
        nodeCount += count;
        // Whether the query is still in use is known only after the occlusion fence; the single
        // range of list 0 then takes the query's list or, after a failed query, culls every node.
        const bool fromOcclusionQuery = k == kStaticNodeList && parameters.useOcclusionCulling;
        rangeSizes[k] = count;
        rangeCounts[k] = fromOcclusionQuery
                             ? 1
                             : SplitNodeListIntoRanges(count, kNodesPerCullingRange, workers, rangeSizes[k]);
        total += rangeCounts[k];
    }
    WaitForJobGroup(results.cullingFence);
    if (total == 0) return;
    if (nodeCount <= kMaxNodesCulledHere && IsJobGroupDone(results.occlusionFence))
    {
        CullNodeListsHere(results, parameters, rangeSizes, rangeCounts);
        return;
    }

    const size_t header = (sizeof(NodeListJob) + alignof(CullRange) - 1) / alignof(CullRange) * alignof(CullRange);
    void* block = MallocWithLabel(header + sizeof(CullRange) * size_t(total), alignof(CullRange), kMemTempJobAlloc, 0,
                                  __FILE__, __LINE__);
    if (block == nullptr)
    {
        ErrorString("CullSceneNodeLists: out of memory for the culling jobs; nothing is visible this cull");
        for (int& count : results.visibleCounts)
            count = 0;
        return;
    }
    NodeListJob* job = new (block) NodeListJob{&results, &parameters, total, nullptr, 1};
    job->ranges = reinterpret_cast<CullRange*>(static_cast<char*>(block) + header);
    int r = 0;
    for (int k = 0; k < kCullingNodeListCount; ++k)
    {
        const int count = parameters.nodeLists.lists[k].count;
        for (int i = 0; i < rangeCounts[k]; ++i, ++r)
        {
            CullRange* range = new (&job->ranges[r]) CullRange();
            range->list = k;
            range->start = i * rangeSizes[k];
            range->count = i == rangeCounts[k] - 1 ? count - range->start : rangeSizes[k];
            range->fromOcclusionQuery = k == kStaticNodeList && parameters.useOcclusionCulling;
            const int blocks =
                std::clamp((range->count + kMinNodesPerBlock - 1) / kMinNodesPerBlock, 1, int(kMaxBlocksPerRange));
            range->blockSize = std::max(1, (range->count + blocks - 1) / blocks);
            range->blockCount = std::max(0, (range->count + range->blockSize - 1) / range->blockSize);
            range->blocksLeft.store(range->blockCount, std::memory_order_relaxed);
        }
    }
    // Queued rather than pushed straight to the ready jobs: the worker that takes the group wakes
    // the others too, so sleeping workers are woken by two threads instead of the culling one alone.
    job->jobCount = std::clamp((nodeCount + kNodesPerCullingJob - 1) / kNodesPerCullingJob, 1, total);
    EnqueueParallelJobAfter(results.cullingFence, CullNodeRanges, job, job->jobCount, CombineNodeRanges,
                            results.occlusionFence);
}
