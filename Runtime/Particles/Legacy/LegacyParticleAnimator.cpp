#include "Runtime/Particles/Legacy/LegacyParticleAnimator.h"

#include <cmath>
#include <limits>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr uint32_t kAnimatorSeed = 2;
// The passes a delayed destroy runs in, as for a script's destroy.
constexpr uint32_t kAnimatorDestroyModes = DelayedCallModeFixedStep | DelayedCallModeFrame | DelayedCallModeRunOnClear;

XorShift128 g_LegacyAnimatorRandom(kAnimatorSeed);

uint8_t BlendChannel(uint8_t a, uint8_t b, int w)
{
    return static_cast<uint8_t>(a + (w * (static_cast<int>(b) - static_cast<int>(a))) / 256);
}

void RemoveBySwap(LegacyParticleArray& particles, size_t i)
{
    particles[i] = particles.back();
    particles.pop_back();
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(LegacyParticleAnimator)

XorShift128& GetLegacyAnimatorRandom()
{
    return g_LegacyAnimatorRandom;
}

void LegacyParticleAnimator::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(LegacyParticleAnimator, Tovra::Component, &ProduceHelper<LegacyParticleAnimator>, false);
}

void LegacyParticleAnimator::InitializeClass()
{
    g_LegacyAnimatorRandom.Seed(kAnimatorSeed);
}

LegacyParticleAnimator::LegacyParticleAnimator(MemoryLabel label) : Tovra::Component(label)
{
    for (ColorRGBA32& key : m_ColorKeys)
        key = ColorRGBA32(255, 255, 255, 255);
}

bool LegacyParticleAnimator::ShouldSelfDestruct(const LegacyParticleFrameInfo& frame) const
{
    if (m_SelfDestructState == 0 || !IsApplicationPlaying())
        return false;
    return m_SelfDestructState == 2 || (frame.hasEmitted && !frame.emitting);
}

void LegacyParticleAnimator::Update(LegacyParticleArray& particles, LegacyParticleFrameInfo& frame, float dt)
{
    if (particles.size() == 0)
    {
        DelayedCallManager* calls = GetDelayedCallManagerPtr();
        if (calls != nullptr && GetGameObjectPtr() != nullptr && ShouldSelfDestruct(frame))
            calls->ScheduleCall(&DelayedDestroyCall, GetGameObjectPtr()->GetInstanceID(), kSelfDestructDelay, nullptr,
                                0.0f, nullptr, kAnimatorDestroyModes);
        return;
    }
    if (m_SelfDestructState == 1)
        m_SelfDestructState = 2;
    if (m_Frozen)
        return;

    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    frame.boundsMin = Vector3f(kInfinity, kInfinity, kInfinity);
    frame.boundsMax = Vector3f(-kInfinity, -kInfinity, -kInfinity);

    Tovra::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    const Quaternionf worldRotation = transform != nullptr ? transform->GetRotation() : Quaternionf();
    const Vector3f axis = frame.worldSpace
                              ? m_RotationAxisWorld + RotateVectorByQuat(worldRotation, m_RotationAxisLocal)
                              : RotateVectorByQuat(Inverse(worldRotation), m_RotationAxisWorld) + m_RotationAxisLocal;
    const Vector3f axisStep = axis * dt;
    const float damping = std::pow(m_Damping, dt);
    const float growth = std::pow(1.0f + m_SizeGrowth, dt);

    for (size_t i = 0; i < particles.size();)
    {
        Particle& p = particles[i];
        p.energy -= dt;
        // NaN energy or size fails these tests too, so such a particle dies here.
        if (!(p.energy > 0.0f) || std::isnan(p.size))
        {
            RemoveBySwap(particles, i);
            continue;
        }
        if (m_AnimateColor)
        {
            float t = std::min(p.energy * 4.0f / p.startEnergy, 4.0f - 0.00001f);
            // A kind's negative or NaN start energy must not index past the keys.
            if (!(t >= 0.0f))
                t = 0.0f;
            const int n = static_cast<int>(t);
            const int w = static_cast<int>((t - static_cast<float>(n)) * 255.0f + 0.5f);
            const ColorRGBA32& a = m_ColorKeys[4 - n];
            const ColorRGBA32& b = m_ColorKeys[3 - n];
            p.color = ColorRGBA32(BlendChannel(a.r, b.r, w), BlendChannel(a.g, b.g, w), BlendChannel(a.b, b.b, w),
                                  BlendChannel(a.a, b.a, w));
        }
        const float rx = g_LegacyAnimatorRandom.NextFloat();
        const float ry = g_LegacyAnimatorRandom.NextFloat();
        const float rz = g_LegacyAnimatorRandom.NextFloat();
        Vector3f& v = p.velocity;
        v.x = damping * v.x + m_ConstantForce.x * dt + m_RandomForce.x * dt * (1.0f - 2.0f * rx);
        v.y = damping * v.y + m_ConstantForce.y * dt + m_RandomForce.y * dt * (1.0f - 2.0f * ry);
        v.z = damping * v.z + m_ConstantForce.z * dt + m_RandomForce.z * dt * (1.0f - 2.0f * rz);
        v = v + Cross(axisStep, v);
        p.position = p.position + v * dt;
        p.size *= growth;
        p.rotation += p.angularVelocity * dt;
        frame.boundsMin = Min(frame.boundsMin, p.position);
        frame.boundsMax = Max(frame.boundsMax, p.position);
        ++i;
    }
    frame.maxSizeOverLife =
        m_SizeGrowth >= 0.0f ? frame.maxSizeAtBirth * std::pow(1.0f + m_SizeGrowth, frame.maxEnergy) : frame.maxSizeAtBirth;
}
