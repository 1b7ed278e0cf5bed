#include "Runtime/Particles/Modules/CollisionModule.h"

#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemState.h"

CollisionModule::CollisionModule() : ParticleSystemModule(false)
{
    dampen.scalar = 0.0f;
    lifetimeLoss.scalar = 0.0f;
    dampen.RebuildPolynomial();
    lifetimeLoss.RebuildPolynomial();
}

void CollisionModule::Seed(const ParticleSystemReadOnlyState& rs)
{
    random.Seed(ModuleRandomSeed(rs.randomSeed));
}
