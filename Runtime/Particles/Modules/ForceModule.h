#pragma once
#include <cstddef>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// A force over each particle's life, added to its velocity every step.
class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() : ParticleSystemModule(false) {}

    MinMaxCurve x, y, z; // units per second squared
    bool inWorldSpace = false;
    bool randomizePerFrame = false; // new random weights every step instead of per particle
    XorShift128 random;             // used only by randomizePerFrame; never reseeded

    // Adds dt × the force at each particle's age to the velocity of [from, to), taken into the
    // simulation space. A force that is not finite is left out.
    void Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st, ParticleSystemParticles& ps,
                size_t from, size_t to, float dt);
    // The procedural path's closed form: adds the force's double integral over each particle's
    // life so far to its position and its single integral to its velocity.
    void UpdateProcedural(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                          ParticleSystemParticles& ps) const;
    // How far the force can carry a particle over maxLifetime seconds; a world-space force's box is
    // taken through matrix (its rotation and scale).
    void CalculateBounds(MinMaxAABB& box, const Matrix4x4f& matrix, float maxLifetime) const;

    static const char* GetTypeString() { return "ForceModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }
};
