#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

struct Matrix4x4f;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct ProceduralEmitBatch;
class ParticleSystemParticles;

// The start values of new particles and the hard limit of live particles.
class InitialModule : public ParticleSystemModule
{
public:
    InitialModule() : ParticleSystemModule(true) {}

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotationX; // used only with rotation3D
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    float randomizeRotationDirection = 0.0f; // probability that a start rotation is negated
    float gravityModifier = 0.0f;
    int32_t maxNumParticles = 1000;
    bool rotation3D = false;
    XorShift128 random;
    // The first form kept inherited velocity here; the system turns a positive value into its
    // inherit-velocity module after the read.
    float firstFormInheritVelocity = 0.0f;

    // Particles [from, count) of ps get their start state. emitterMatrix is the identity for a
    // system simulated in local space, else its local-to-world matrix; time is the emission's
    // system time.
    void Start(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st, ParticleSystemParticles& ps,
               const Matrix4x4f& emitterMatrix, size_t from, float time);
    // Appends the particles of batch still alive after its age, aged accordingly. Those already
    // dead append nothing but still advance the generator.
    void StartBatch(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st, ParticleSystemParticles& ps,
                    const Matrix4x4f& emitterMatrix, const ProceduralEmitBatch& batch);
    // First pass of a step: gravity, and the per-step accumulators cleared for the later passes.
    void Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st, ParticleSystemParticles& ps,
                size_t from, size_t to, float dt, bool rotates) const;
    // Gravity times the modifier, in simulation space.
    Vector3f GetGravity(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st) const;
    void Reseed(const ParticleSystemReadOnlyState& rs);
    void CheckConsistency();

    static const char* GetTypeString() { return "InitialModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // This module cannot be switched off; whatever was stored, it reads as on.
        enabled = true;
        transfer.SetVersion(2);
        TransferEnabled(transfer);
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(startSpeed, "startSpeed");
        transfer.Transfer(startColor, "startColor");
        transfer.Transfer(startSize, "startSize");
        transfer.Transfer(startRotationX, "startRotationX");
        transfer.Transfer(startRotationY, "startRotationY");
        transfer.Transfer(startRotation, "startRotation");
        transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
        transfer.Transfer(gravityModifier, "gravityModifier");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
        transfer.Transfer(rotation3D, "rotation3D");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            if (transfer.IsStoredVersionAtMost(1))
                transfer.Transfer(firstFormInheritVelocity, "inheritVelocity");
    }
};
