#pragma once
#include <cstddef>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// Limits particle speed, as a whole or per axis, damping the excess.
class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule() : ParticleSystemModule(false) {}

    MinMaxCurve x, y, z; // per-axis limits, with separateAxis
    MinMaxCurve magnitude;
    bool inWorldSpace = false;
    bool separateAxis = false;
    float dampen = 1.0f; // share of the excess removed per 1/30 s

    // Pulls the total speed (velocity + animatedVelocity) of [from, to) towards the limits, writing
    // the result into velocity; k = 1 − (1 − dampen)^(30·dt) of the excess goes in one step.
    void Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st, ParticleSystemParticles& ps,
                size_t from, size_t to, float dt) const;
    // dampen into [0, 1], limits' scalars to at least 0, their derived forms rebuilt.
    void CheckConsistency();

    static const char* GetTypeString() { return "ClampVelocityModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        // The flags are stored in the other order than declared.
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }
};
