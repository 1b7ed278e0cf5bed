#pragma once
#include <cstdint>

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

// What an emitting context carries between emission calls; zero is a valid start.
struct EmissionAccumulator
{
    float timePerParticle = 0.0f;
    float fraction = 0.0f; // the part of a particle not yet emitted, in [0, 1)
};

struct ParticleSystemReadOnlyState;

// What one emission call gives: every new particle, and how many of them come from the rate (the
// first ones; the rest are bursts).
struct EmissionCount
{
    int32_t total = 0;
    int32_t continuous = 0;
};

// A continuous rate plus up to four bursts per cycle.
class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxBursts = 4;

    EmissionModule() : ParticleSystemModule(true) {}

    int32_t m_Type = 0; // 0: per second of system time; otherwise per unit of emitter travel
    MinMaxCurve rate;
    float time[kMaxBursts] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint16_t cnt[kMaxBursts] = {30, 30, 30, 30};    // minimum count of each burst
    uint16_t cntmax[kMaxBursts] = {30, 30, 30, 30}; // maximum count of each burst
    uint8_t m_BurstCount = 0;                       // bursts in use; only four are stored
    XorShift128 random;

    int GetBurstCount() const { return m_BurstCount < kMaxBursts ? m_BurstCount : kMaxBursts; }

    // The particles to emit over [t0, t1) of the cycle (t1 < t0: the span wrapped over the cycle's
    // end). settings are this module's or a sub-emitter's copy; generator is the emitting module's.
    static EmissionCount Emit(EmissionAccumulator& accumulator, const EmissionModule& settings,
                              XorShift128& generator, const Vector3f& emitterVelocity, float t0, float t1, float dt,
                              float cycleLength);
    // The particles of the bursts whose time lies in [from, to).
    static int32_t CountBursts(const EmissionModule& settings, XorShift128& generator, float from, float to);
    void Reseed(const ParticleSystemReadOnlyState& rs);
    void CheckConsistency();

    static const char* GetTypeString() { return "EmissionModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kCountNames[kMaxBursts] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kMaxCountNames[kMaxBursts] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
        static const char* const kTimeNames[kMaxBursts] = {"time0", "time1", "time2", "time3"};
        transfer.SetVersion(2);
        TransferEnabled(transfer);
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(rate, "rate");
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(cnt[i], kCountNames[i]);
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(cntmax[i], kMaxCountNames[i]);
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(time[i], kTimeNames[i]);
        transfer.Transfer(m_BurstCount, "m_BurstCount");
        transfer.Align();
        // Older data had one count per burst.
        if constexpr (TransferFunction::IsReading())
            if (transfer.IsStoredVersionAtMost(1))
                for (int i = 0; i < kMaxBursts; ++i)
                    cntmax[i] = cnt[i];
    }
};
