#pragma once
#include "Runtime/Rendering/Effects/CullResults.h"

// The camera's occlusion query over up to six jobs into the results' visibility; a job answered
// with failure code 5 turns occlusion off for this cull only (results.useOcclusion, written by the
// jobs' combine step: read it after `fence`).
void RunOcclusionQueryJobs(JobGroupHandle& fence, const SceneCullingParameters& parameters, CullResults& results);

// Culls the five node lists into results.visibleIndices / visibleCounts on worker jobs, after the
// results' occlusion fence: the ranges of every non-empty list shared out among as many jobs as
// the nodes pay for, in one group that results.cullingFence holds. The waiting thread takes part
// when it waits for the fence. A cull of a few thousand nodes whose occlusion fence is done runs
// here, on the calling thread, over the same ranges: the results are final when this returns.
void CullSceneNodeLists(CullResults& results, const SceneCullingParameters& parameters);

int CountNonEmptyNodeLists(const SceneNodeLists& lists);

// Jobs over one node list: one range without workers, else about `targetPerJob` nodes a range
// with at most 2 x workers + 2 and 16 ranges.
int SplitNodeListIntoRanges(int nodeCount, int targetPerJob, int workerCount, int& rangeSize);
