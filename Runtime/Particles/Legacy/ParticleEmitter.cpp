#include "Runtime/Particles/Legacy/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Particles/Legacy/LegacyParticleAnimator.h"
#include "Runtime/Particles/Legacy/LegacyParticleWorldCollider.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr uint32_t kEmissionSeed = 5;
// Frames shorter than this update no emitter.
constexpr float kMinFrameDelta = 0.0001f;
// Steps shorter than this emit with an inverse delta of 1.
constexpr float kMinEmissionDelta = 0.00001f;
// Just below 1: a product that is a hair above a whole number reserves one more. Added in double:
// in float it would round a whole product of 8 or more up to the next number.
constexpr double kReserveRoundUp = 0.99999994;

XorShift128 g_LegacyEmissionRandom(kEmissionSeed);

// The truncated count of a value that settings steer: NaN and negative values are none, and
// anything past the particle limit is one more than it (cut later), so no conversion overflows.
int WholeCount(double value)
{
    if (!(value >= 1.0))
        return 0;
    if (value >= ParticleEmitter::kMaxParticles + 1)
        return ParticleEmitter::kMaxParticles + 1;
    return static_cast<int>(value);
}
List<ParticleEmitter> g_LegacyEmitters;

Transform* TransformOf(const Tovra::Component& component)
{
    Tovra::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)

XorShift128& GetLegacyEmissionRandom()
{
    return g_LegacyEmissionRandom;
}

void ResetEmissionRandom()
{
    g_LegacyEmissionRandom.Seed(kEmissionSeed);
}

void UpdateAllLegacyEmitters()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    const float dt = time->GetDeltaTime();
    if (!(dt >= kMinFrameDelta))
        return;
    g_LegacyEmitters.ForEach([dt](ParticleEmitter& emitter) { emitter.Update(dt); });
}

void ParticleEmitter::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(ParticleEmitter, Tovra::Component, nullptr, true);
}

void ParticleEmitter::InitializeClass()
{
    ResetEmissionRandom();
    // Reseeded before the emitters take their update right after a load.
    GetGlobalCallbacks().sceneLoadIntegrated.Register(&ResetEmissionRandom);
    GetGlobalCallbacks().sceneLoadIntegrated.Register(&UpdateAllLegacyEmitters);
    GetPlayerLoopCallbacks().LegacyParticleUpdate = &UpdateAllLegacyEmitters;
}

void ParticleEmitter::CleanupClass()
{
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    if (loop.LegacyParticleUpdate == &UpdateAllLegacyEmitters)
        loop.LegacyParticleUpdate = nullptr;
    GetGlobalCallbacks().sceneLoadIntegrated.Unregister(&UpdateAllLegacyEmitters);
    GetGlobalCallbacks().sceneLoadIntegrated.Unregister(&ResetEmissionRandom);
}

ParticleEmitter::ParticleEmitter(MemoryLabel label)
    : Tovra::Component(label), m_Particles(kMemParticles), m_ListNode(this)
{
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::SetListed(bool listed)
{
    if (listed == m_ListNode.IsInList())
        return;
    if (listed)
        g_LegacyEmitters.push_back(m_ListNode);
    else
        m_ListNode.RemoveFromList();
}

void ParticleEmitter::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_Emit)
    {
        ListByActivity();
        ResetPositions();
    }
}

void ParticleEmitter::ListByActivity()
{
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    SetListed(gameObject != nullptr && gameObject->IsActiveInHierarchy());
}

void ParticleEmitter::SetEmit(bool on)
{
    if (m_Emit == on)
        return;
    m_Emit = on;
    ListByActivity();
    if (on)
        ResetPositions();
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    ListByActivity();
}

Vector3f ParticleEmitter::WorldPosition() const
{
    const Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

void ParticleEmitter::ResetPositions()
{
    const Vector3f position = m_UseWorldSpace ? WorldPosition() : Vector3f::zero;
    m_CurrentPosition = position;
    m_PreviousPosition = position;
}

void ParticleEmitter::Update(float dt)
{
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || !m_Enabled)
        return;
    m_FrameInfo.maxSizeAtBirth = m_MaxSize;
    m_FrameInfo.maxSizeOverLife = m_MaxSize;
    m_FrameInfo.maxEnergy = std::clamp(m_MaxEnergy, 0.0f, 1e20f);
    m_FrameInfo.worldSpace = m_UseWorldSpace;
    if (m_Emit)
        m_FrameInfo.hasEmitted = true;
    m_FrameInfo.emitting = m_Emit;

    auto* animator = static_cast<LegacyParticleAnimator*>(gameObject->QueryComponentDerivedFrom(kAnimatorClassID));
    if (m_Emit)
    {
        const bool spent = animator != nullptr && m_OneShot && m_Particles.size() == 0 &&
                           animator->ShouldSelfDestruct(m_FrameInfo);
        if (!spent)
            UpdateEmission(dt);
    }
    if (animator != nullptr)
        animator->Update(m_Particles, m_FrameInfo, dt);
    if (auto* collider = static_cast<LegacyParticleWorldCollider*>(
            gameObject->QueryComponentDerivedFrom(kWorldColliderClassID)))
        collider->Update(m_Particles, m_FrameInfo, dt);
    if (auto* renderer = dynamic_cast<Renderer*>(gameObject->QueryComponentDerivedFrom(kParticleRendererClassID)))
        renderer->SetPendingUpdate(true);
}

void ParticleEmitter::UpdateEmission(float dt)
{
    int reserved;
    if (m_OneShot)
        reserved = m_MaxEmission > kMaxParticles ? kMaxParticles : WholeCount(m_MaxEmission + 0.5f);
    else
        reserved = WholeCount(static_cast<double>(m_MaxEmission * m_MaxEnergy) + kReserveRoundUp);
    if (static_cast<size_t>(reserved) > m_Particles.capacity())
        m_Particles.reserve(reserved);

    const float r = g_LegacyEmissionRandom.NextFloat();
    const float rate = std::min(m_MinEmission * r + m_MaxEmission * (1.0f - r), static_cast<float>(reserved));

    int count = 0;
    if (m_OneShot)
        count = m_Particles.size() == 0 ? WholeCount(rate + 0.5f) : 0;
    else
    {
        const float accumulated = rate * dt + m_EmissionAccumulator;
        const float whole = std::trunc(accumulated);
        count = WholeCount(whole);
        // A NaN or infinite rate must not stick in the accumulator.
        m_EmissionAccumulator = std::isfinite(accumulated) ? accumulated - whole : 0.0f;
    }
    count = std::min(count, static_cast<int>(m_Particles.capacity() - m_Particles.size()));

    if (m_UseWorldSpace)
    {
        m_PreviousPosition = m_CurrentPosition;
        m_CurrentPosition = WorldPosition();
    }
    else
        m_CurrentPosition = m_PreviousPosition = Vector3f::zero;

    if (count >= 1)
        EmitParticles(count, dt > kMinEmissionDelta ? 1.0f / dt : 1.0f);
}

void ParticleEmitter::EmitParticles(int count, float inverseDelta)
{
    if (count <= 0)
        return;
    if (m_ResetPositionsPending)
    {
        ResetPositions();
        m_ResetPositionsPending = false;
    }
    const int oldCount = GetParticleCount();
    const int newCount = std::min(oldCount + count, static_cast<int>(kMaxParticles));
    if (newCount == oldCount)
        return;
    m_Particles.resize_initialized(newCount, Particle());

    const Transform* transform = TransformOf(*this);
    const Quaternionf worldRotation = transform != nullptr ? transform->GetRotation() : Quaternionf();
    Matrix3x3f rotation;
    Vector3f offset;
    if (!m_UseWorldSpace)
        offset = m_LocalVelocity + RotateVectorByQuat(Inverse(worldRotation), m_WorldVelocity);
    else
    {
        m_CurrentPosition = WorldPosition();
        rotation = Matrix3x3f::MakeFromQuaternion(worldRotation);
        offset = rotation.MultiplyVector3(m_LocalVelocity) + m_WorldVelocity +
                 m_EmitterVelocityScale * inverseDelta * (m_CurrentPosition - m_PreviousPosition);
    }
    InitializeNewParticles(m_Particles, offset, rotation, oldCount);
}
