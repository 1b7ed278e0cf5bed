#pragma once
#include <cstddef>
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;

// A factor on the render copy of each particle's size by its speed, mapped from range.
class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() : ParticleSystemModule(false) {}

    MinMaxCurve curve;
    Vector2f range = Vector2f(0.0f, 1.0f); // units per second

    // As SizeModule::Apply, with the curve at the particle's speed mapped from range.
    void Apply(const ParticleSystemParticles& ps, float* sizes, size_t from, size_t to) const;

    static const char* GetTypeString() { return "SizeBySpeedModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range", kRangeMetaFlags);
    }
};
