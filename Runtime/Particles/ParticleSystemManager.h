#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Threads/JobTypes.h"

class ParticleSystem;

// The systems updated each frame; each listed system knows its place (managerIndex).
struct ParticleSystemManager
{
    static constexpr size_t kInitialCapacity = 32;

    ParticleSystemManager() { systems.reserve(kInitialCapacity); }

    dynamic_array<ParticleSystem*> systems;
    JobGroupHandle collisionJobs; // the systems with collision, waited for as soon as scheduled
    JobGroupHandle mainJobs;      // all others, running beside the scripts' LateUpdate
    // The CPU fence of the renderer's geometry jobs, 0 when none is pending: particles change
    // again only after it.
    uint32_t renderFence = 0;
    // Jobs were scheduled and their systems not yet finished on the main thread.
    bool jobsInFlight = false;
};

// Made by the particle system's class initialisation; null before and after.
ParticleSystemManager* GetParticleSystemManagerPtr();
void CreateParticleSystemManager();
void DestroyParticleSystemManager();
