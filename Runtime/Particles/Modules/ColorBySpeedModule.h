#pragma once
#include <cstddef>
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;

// Tints a render copy of each particle's colour by its speed, mapped from range.
class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule() : ParticleSystemModule(false) {}

    MinMaxGradient gradient;
    Vector2f range = Vector2f(0.0f, 1.0f); // the speeds at gradient times 0 and 1

    // Multiplies colors[i] for i in [from, to) (indexed like the particle arrays) by the module's
    // colour of particle i; the particles keep their start colours.
    void Apply(const ParticleSystemParticles& ps, ColorRGBA32* colors, size_t from, size_t to) const;

    static const char* GetTypeString() { return "ColorBySpeedModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range", kRangeMetaFlags);
    }
};
