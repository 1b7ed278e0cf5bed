#pragma once
#include "Runtime/Threads/JobTypes.h"

// Hands the largest systems (job user data) to the workers first, so that the frame's longest jobs
// do not start last. Lists of more than kMaxSortedParticleJobs keep their order: sorting them
// costs more than it saves.
constexpr int kMaxSortedParticleJobs = 64;
void SortParticleJobsLargestFirst(JobListEntry* jobs, int count);
