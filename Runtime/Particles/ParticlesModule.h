#pragma once
#include "Runtime/Settings/ModuleInterfaces.h"

struct EngineModuleCallbacks;

// The particles' engine module: published through the engine's particle slot from start-up to
// shut-down, so that the rendering core syncs the particle systems once per frame.
class ParticlesModule : public IParticleSystem
{
public:
    void SyncJobs() override;
};

// Puts the module's creation (start-up), an empty stage callback and its destruction (shut-down)
// into the engine-module lists; the particles register it with the preparation list at static
// initialisation.
void RegisterParticlesModuleCallbacks(EngineModuleCallbacks& callbacks);
void CreateParticlesModule();
void DestroyParticlesModule();
