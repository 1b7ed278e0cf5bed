#pragma once
#include "Runtime/Particles/Legacy/ParticleEmitter.h"

// The emitter kind that spawns inside an ellipsoid shell around the emitter: sizes, energies,
// spin and a random velocity drawn from its ranges, the velocity turned with the emitter in world
// space.
class EllipsoidParticleEmitter : public ParticleEmitter
{
    DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter, 15, "EllipsoidParticleEmitter")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit EllipsoidParticleEmitter(MemoryLabel label) : ParticleEmitter(label) {}

    void InitializeNewParticles(LegacyParticleArray& particles, const Vector3f& velocityOffset,
                                const Matrix3x3f& rotation, int firstNew) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float m_MinSize = 0.1f;
    float m_MinEnergy = 3.0f;
    Vector3f m_RndVelocity = Vector3f::zero;
    float m_AngularVelocity = 0.0f;
    float m_RndAngularVelocity = 0.0f;
    bool m_RndRotation = false;
    // The shell's axes (full lengths) and how far out of its centre particles start, 0 to 1.
    Vector3f m_Ellipsoid = Vector3f::one;
    float m_MinEmitterRange = 0.0f;

private:
    struct StoredValues
    {
        float minSize, minEnergy;
        Vector3f rndVelocity;
        float angularVelocity, rndAngularVelocity;
        bool rndRotation;
        Vector3f ellipsoid;
        float minEmitterRange;
    };
    void ApplyStoredValues(const StoredValues& stored);
};

template <class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    StoredValues stored{m_MinSize,           m_MinEnergy,   m_RndVelocity, m_AngularVelocity,
                        m_RndAngularVelocity, m_RndRotation, m_Ellipsoid,   m_MinEmitterRange};
    transfer.Transfer(stored.minSize, "m_MinSize");
    transfer.Transfer(stored.minEnergy, "m_MinEnergy");
    transfer.Transfer(stored.rndVelocity, "m_RndVelocity");
    transfer.Transfer(stored.angularVelocity, "m_AngularVelocity");
    transfer.Transfer(stored.rndAngularVelocity, "m_RndAngularVelocity");
    transfer.Transfer(stored.rndRotation, "m_RndRotation");
    transfer.Align();
    transfer.Transfer(stored.ellipsoid, "m_Ellipsoid");
    transfer.Transfer(stored.minEmitterRange, "m_MinEmitterRange");
    if constexpr (TransferFunction::IsReading())
        ApplyStoredValues(stored);
}
