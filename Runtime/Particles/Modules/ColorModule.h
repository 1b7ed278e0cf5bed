#pragma once
#include <cstddef>
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;

// Tints a render copy of each particle's colour over its life.
class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() : ParticleSystemModule(false) {}

    MinMaxGradient gradient;

    // Multiplies colors[i] for i in [from, to) (indexed like the particle arrays) by the module's
    // colour of particle i; the particles keep their start colours.
    void Apply(const ParticleSystemParticles& ps, ColorRGBA32* colors, size_t from, size_t to) const;

    static const char* GetTypeString() { return "ColorModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
    }
};
