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

// Packing the items of several lists (the culling code's visible lists) into jobs of at most
// `maxItemsPerJob` items: each job is filled before the next one starts, so one job may hold
// ranges of several lists.
struct JobItemRange
{
    int startIndex;
    int count;
};

struct PackedJob
{
    int firstRange;
    int rangeCount;
};

struct JobPackingState
{
    int maxItemsPerJob;
    // The caller's arrays and their capacities.
    PackedJob* jobs;
    int maxJobs;
    int maxRanges;
    // Progress.
    int jobCount = 0;
    int rangeCount = 0;
    int itemsInCurrentJob = 0;
    int listCount = 0;
};

// Cuts one list of `itemCount` items into ranges (written to `ranges`, their list number to the
// parallel `listNumbers`) and answers the list's first range and number of ranges. Arrays that
// run out of room end the packing of the list with a logged error.
PackedJob PackListIntoJobs(JobPackingState& state, int itemCount, JobItemRange* ranges, int* listNumbers);
