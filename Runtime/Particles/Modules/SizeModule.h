#pragma once
#include <cstddef>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;

// A factor on the render copy of each particle's size over its life.
class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() : ParticleSystemModule(false) {}

    MinMaxCurve curve;

    // Multiplies sizes[i] for i in [from, to) (indexed like the particle arrays) by the curve at
    // the particle's age, never by less than 0; the particles keep their sizes.
    void Apply(const ParticleSystemParticles& ps, float* sizes, size_t from, size_t to) const;

    static const char* GetTypeString() { return "SizeModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
    }
};
