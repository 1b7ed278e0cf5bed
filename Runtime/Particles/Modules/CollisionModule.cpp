#include "Runtime/Particles/Modules/CollisionModule.h"

CollisionModule::CollisionModule() : ParticleSystemModule(false)
{
    dampen.scalar = 0.0f;
    lifetimeLoss.scalar = 0.0f;
    dampen.RebuildPolynomial();
    lifetimeLoss.RebuildPolynomial();
}
