#include "Runtime/Threads/JobRanges.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
int CeilDivide(int value, int divisor)
{
    return (value + divisor - 1) / divisor;
}
} // namespace

int ComputeJobSplitCount(int size, int minimumBatch, int workerCount)
{
    if (workerCount <= 0)
        return 1;
    if (size <= 0)
        return 0;
    const int batches = CeilDivide(size, std::max(minimumBatch, 1));
    return std::min({batches, 2 * workerCount + 2, 16});
}

int ComputeJobSplitCount(int size, int minimumBatch)
{
    return ComputeJobSplitCount(size, minimumBatch, GetWorkerThreadCount());
}

int SplitIntoJobRanges(JobRange* ranges, int size, int minimumBatch)
{
    // No items give no ranges (rather than a division by zero).
    if (size <= 0)
        return 0;
    const int jobs = ComputeJobSplitCount(size, minimumBatch);
    const int perJob = CeilDivide(size, jobs);
    const int count = CeilDivide(size, perJob);
    for (int i = 0; i < count; ++i)
    {
        ranges[i].startIndex = i * perJob;
        ranges[i].rangeSize = i + 1 < count ? perJob : size - i * perJob;
        ranges[i].rangeCount = count;
    }
    return count;
}

PackedJob PackListIntoJobs(JobPackingState& state, int itemCount, JobItemRange* ranges, int* listNumbers)
{
    PackedJob result{state.rangeCount, 0};
    const int perJob = std::max(state.maxItemsPerJob, 1);
    int start = 0;
    while (start < itemCount)
    {
        if (state.jobCount == 0 || state.itemsInCurrentJob >= perJob)
        {
            if (state.jobCount >= state.maxJobs)
                break;
            state.jobs[state.jobCount++] = PackedJob{state.rangeCount, 0};
            state.itemsInCurrentJob = 0;
        }
        if (state.rangeCount >= state.maxRanges)
            break;
        const int take = std::min(itemCount - start, perJob - state.itemsInCurrentJob);
        ranges[state.rangeCount] = JobItemRange{start, take};
        listNumbers[state.rangeCount] = state.listCount;
        state.jobs[state.jobCount - 1].rangeCount++;
        state.rangeCount++;
        state.itemsInCurrentJob += take;
        start += take;
        result.rangeCount++;
    }
    if (start < itemCount)
        ErrorString("PackListIntoJobs: not enough room for the ranges of the list");
    state.listCount++;
    return result;
}
