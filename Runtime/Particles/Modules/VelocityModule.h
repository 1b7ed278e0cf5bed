#pragma once
#include <cstddef>

#include "Runtime/Math/AABB.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// A velocity over each particle's life, added to its animated velocity every step.
class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() : ParticleSystemModule(false) {}

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;

    // Adds the curves' velocity at each particle's age to animatedVelocity of [from, to), taken
    // into the simulation space.
    void Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st, ParticleSystemParticles& ps,
                size_t from, size_t to) const;
    // The procedural path's closed form: adds the curves' integral over each particle's age to
    // its position and their value to its animated velocity.
    void UpdateProcedural(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                          ParticleSystemParticles& ps) const;
    // How far the curves can carry a particle in duration seconds; a world-space module's box is
    // taken through matrix (its rotation and scale).
    void CalculateBounds(MinMaxAABB& box, const Matrix4x4f& matrix, float duration) const;

    static const char* GetTypeString() { return "VelocityModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }
};
