#pragma once

// One job's share of an item range; every range of a split carries the number of ranges.
struct JobRange
{
    int startIndex;
    int rangeSize;
    int rangeCount;
};

// How many jobs to split `size` items into: 1 without workers, else
// min(ceil(size / minimumBatch), 2 x workers + 2, 16).
int ComputeJobSplitCount(int size, int minimumBatch);
int ComputeJobSplitCount(int size, int minimumBatch, int workerCount);

// Fills `ranges` (room for ComputeJobSplitCount entries, at most 16) with equal ranges but the
// last, which takes the rest; answers their number (0 for no items).
int SplitIntoJobRanges(JobRange* ranges, int size, int minimumBatch);
