#pragma once
#include "Runtime/Particles/Legacy/ParticleEmitter.h"

// Casts each particle's last step of the emitter on its game object against the physics scene:
// hits bounce, lose energy and may die, and can be reported as "OnParticleCollision" messages.
class LegacyParticleWorldCollider : public Tovra::Component
{
    DECLARE_OBJECT_CLASS(LegacyParticleWorldCollider, Tovra::Component, 76, "LegacyParticleWorldCollider")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit LegacyParticleWorldCollider(MemoryLabel label) : Tovra::Component(label) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Update(LegacyParticleArray& particles, LegacyParticleFrameInfo& frame, float dt);

    float m_KillSpeed = 0.0f;
    float m_BounceFactor = 0.5f;
    float m_EnergyLoss = 0.0f; // seconds of life taken per hit
    int32_t m_LayerMask = -1;
    bool m_SendMessages = false;
};

template <class TransferFunction> void LegacyParticleWorldCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_KillSpeed, "m_KillSpeed");
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_EnergyLoss, "m_EnergyLoss");
    transfer.Transfer(m_LayerMask, "m_LayerMask");
    transfer.Transfer(m_SendMessages, "m_SendMessages");
    transfer.Align();
}
