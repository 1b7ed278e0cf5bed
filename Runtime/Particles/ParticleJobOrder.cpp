#include "Runtime/Particles/ParticleJobOrder.h"

#include <algorithm>

#include "Runtime/Particles/ParticleSystem.h"

void SortParticleJobsLargestFirst(JobListEntry* jobs, int count)
{
    if (count > kMaxSortedParticleJobs)
        return;
    std::sort(jobs, jobs + count, [](const JobListEntry& a, const JobListEntry& b) {
        return static_cast<ParticleSystem*>(a.userData)->GetParticles().GetParticleCount() >
               static_cast<ParticleSystem*>(b.userData)->GetParticles().GetParticleCount();
    });
}
