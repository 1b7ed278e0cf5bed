#include "Runtime/Particles/ParticleSystemManager.h"

#include "Runtime/Memory/MemoryManager.h"

namespace
{
ParticleSystemManager* g_ParticleSystemManager = nullptr;
}

ParticleSystemManager* GetParticleSystemManagerPtr()
{
    return g_ParticleSystemManager;
}

void CreateParticleSystemManager()
{
    if (g_ParticleSystemManager == nullptr)
        g_ParticleSystemManager = NewObjectWithLabel<ParticleSystemManager>(kMemParticles);
}

void DestroyParticleSystemManager()
{
    DeleteObjectWithLabel(g_ParticleSystemManager, kMemParticles);
    g_ParticleSystemManager = nullptr;
}
