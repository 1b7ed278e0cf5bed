#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// Adds the emitter's velocity, scaled over the particle's life.
class InheritVelocityModule : public ParticleSystemModule
{
public:
    InheritVelocityModule() : ParticleSystemModule(false) {}

    int32_t m_Mode = 0; // 0: emitter velocity at birth; 1: the current emitter velocity
    MinMaxCurve m_Curve;

    // Adds the emitter velocity (at birth or current) times the curve at each particle's age to the
    // animated velocity of [from, to); only in world simulation. A constant inheritance at birth is
    // applied once by the system when the particles start.
    void Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st, ParticleSystemParticles& ps,
                size_t from, size_t to) const;
    // Whether the inheritance at birth is one constant (applied when the particles start) rather
    // than a curve over the life (which needs each particle's emitter velocity).
    bool InheritsConstantAtBirth() const
    {
        return m_Mode == kInheritAtBirth && !(m_Curve.minMaxState == CurveModeCurve ||
                                              m_Curve.minMaxState == CurveModeCurveRange);
    }

    static constexpr int32_t kInheritAtBirth = 0;
    static constexpr int32_t kInheritCurrent = 1;

    static const char* GetTypeString() { return "InheritVelocityModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Curve, "m_Curve");
    }
};
