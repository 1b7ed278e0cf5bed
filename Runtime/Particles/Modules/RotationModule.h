#pragma once
#include <cstddef>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// Angular velocity over each particle's life, radians per second.
class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() : ParticleSystemModule(false) {}

    MinMaxCurve x, y;
    MinMaxCurve curve; // about Z
    bool separateAxes = false;

    // Adds the module's angular velocity to particles [from, to) on every axis they carry, each
    // particle turning the way its seed chose (randomizeRotationDirection of the initial module).
    void Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st, ParticleSystemParticles& ps,
                float randomizeRotationDirection, size_t from, size_t to) const;
    // The procedural path's closed form: adds to every particle's rotation the curve's integral
    // over its age (the curves of all three axes with separateAxes, else `curve` about Z).
    void UpdateProcedural(const ParticleSystemState& st, ParticleSystemParticles& ps,
                          float randomizeRotationDirection) const;

    static const char* GetTypeString() { return "RotationModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }
};
