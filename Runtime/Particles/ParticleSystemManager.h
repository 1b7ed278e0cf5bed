#pragma once
#include "Runtime/Core/dynamic_array.h"

class ParticleSystem;

// The systems updated each frame; each listed system knows its place (managerIndex).
struct ParticleSystemManager
{
    static constexpr size_t kInitialCapacity = 32;

    ParticleSystemManager() { systems.reserve(kInitialCapacity); }

    dynamic_array<ParticleSystem*> systems;
};

// Made by the particle system's class initialisation; null before and after.
ParticleSystemManager* GetParticleSystemManagerPtr();
void CreateParticleSystemManager();
void DestroyParticleSystemManager();
