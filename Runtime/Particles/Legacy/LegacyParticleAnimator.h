#pragma once
#include "Runtime/Particles/Legacy/ParticleEmitter.h"

// Ages, colours, moves and grows the particles of the emitter on its game object, right after the
// emission; can destroy its game object once the emitter has run dry.
class LegacyParticleAnimator : public Tovra::Component
{
    DECLARE_OBJECT_CLASS(LegacyParticleAnimator, Tovra::Component, 12, "LegacyParticleAnimator")
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kColorKeyCount = 5;
    // Delay handed to the delayed-call manager: the destroy goes at its next pass.
    static constexpr float kSelfDestructDelay = -100.0f;

    explicit LegacyParticleAnimator(MemoryLabel label);

    static void InitializeClass();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Update(LegacyParticleArray& particles, LegacyParticleFrameInfo& frame, float dt);
    bool ShouldSelfDestruct(const LegacyParticleFrameInfo& frame) const;

    Vector3f m_RotationAxisWorld = Vector3f::zero;
    Vector3f m_RotationAxisLocal = Vector3f::zero;
    Vector3f m_RandomForce = Vector3f::zero;
    Vector3f m_ConstantForce = Vector3f::zero;
    float m_Damping = 1.0f;
    float m_SizeGrowth = 0.0f;
    ColorRGBA32 m_ColorKeys[kColorKeyCount];
    // 0 off, 1 armed, 2 armed and particles have existed.
    int32_t m_SelfDestructState = 0;
    bool m_AnimateColor = true;
    bool m_Frozen = false;
};

template <class TransferFunction> void LegacyParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_RotationAxisWorld, "m_RotationAxisWorld");
    transfer.Transfer(m_RotationAxisLocal, "m_RotationAxisLocal");
    transfer.Transfer(m_RandomForce, "m_RandomForce");
    transfer.Transfer(m_ConstantForce, "m_ConstantForce");
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_SizeGrowth, "m_SizeGrowth");
    transfer.Transfer(m_ColorKeys[0], "m_ColorKey0");
    transfer.Transfer(m_ColorKeys[1], "m_ColorKey1");
    transfer.Transfer(m_ColorKeys[2], "m_ColorKey2");
    transfer.Transfer(m_ColorKeys[3], "m_ColorKey3");
    transfer.Transfer(m_ColorKeys[4], "m_ColorKey4");
    transfer.Transfer(m_SelfDestructState, "m_SelfDestructState");
    transfer.Transfer(m_AnimateColor, "m_AnimateColor");
    transfer.Transfer(m_Frozen, "m_Frozen");
    transfer.Align();
}

// The animators' own generator for the random force: seeded with 2 at start-up, never again.
XorShift128& GetLegacyAnimatorRandom();
