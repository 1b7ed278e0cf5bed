#pragma once
#include <cstdint>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

// Adds the emitter's velocity, scaled over the particle's life.
class InheritVelocityModule : public ParticleSystemModule
{
public:
    InheritVelocityModule() : ParticleSystemModule(false) {}

    int32_t m_Mode = 0; // 0: emitter velocity at birth; 1: the current emitter velocity
    MinMaxCurve m_Curve;

    static const char* GetTypeString() { return "InheritVelocityModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Curve, "m_Curve");
    }
};
