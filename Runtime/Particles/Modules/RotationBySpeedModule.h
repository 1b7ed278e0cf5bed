#pragma once
#include <cstddef>
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// Angular velocity by each particle's speed, mapped from range.
class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() : ParticleSystemModule(false) {}

    MinMaxCurve x, y;
    MinMaxCurve curve; // about Z
    bool separateAxes = false;
    Vector2f range = Vector2f(0.0f, 1.0f); // units per second

    // Adds the angular velocity at the particle's speed (mapped from range) to particles [from, to) on every axis they carry, each
    // particle turning the way its seed chose (randomizeRotationDirection of the initial module).
    void Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st, ParticleSystemParticles& ps,
                float randomizeRotationDirection, size_t from, size_t to) const;

    static const char* GetTypeString() { return "RotationBySpeedModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        transfer.Transfer(range, "range", kRangeMetaFlags);
    }
};
