#include "Runtime/Particles/ParticlesModule.h"

#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
ParticlesModule* g_ParticlesModule = nullptr;

void ParticlesModuleStage() {}

struct ParticlesModuleRegistration
{
    ParticlesModuleRegistration() { GetEngineModuleCallbacks().preparation.Register(&RegisterParticlesModuleCallbacks); }
} s_ParticlesModuleRegistration;
} // namespace

void ParticlesModule::SyncJobs()
{
    ParticleSystem::SyncJobs();
}

void RegisterParticlesModuleCallbacks(EngineModuleCallbacks& callbacks)
{
    callbacks.stage.Register(&ParticlesModuleStage);
    callbacks.initialize.Register(&CreateParticlesModule);
    callbacks.shutdown.Register(&DestroyParticlesModule);
}

void CreateParticlesModule()
{
    if (g_ParticlesModule != nullptr)
        return;
    g_ParticlesModule = NewObjectWithLabel<ParticlesModule>(kMemParticles);
    SetParticlesModule(g_ParticlesModule);
}

void DestroyParticlesModule()
{
    if (GetParticlesModule() == g_ParticlesModule)
        SetParticlesModule(nullptr);
    DeleteObjectWithLabel(g_ParticlesModule, kMemParticles);
    g_ParticlesModule = nullptr;
}
