#include "Runtime/Particles/Legacy/LegacyParticleWorldCollider.h"

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Steps shorter than this (a particle at rest) are not cast.
constexpr float kMinCastStep = 0.00001f;
// Triggers as the physics settings say.
constexpr int kQueryTriggersAsSettings = 0;

void SendLegacyParticleCollision(Tovra::GameObject& to, Tovra::GameObject& other)
{
    MessageData data;
    data.SetObject(&other, kParticleCollision.parameterClassID);
    to.DispatchMessage(kParticleCollision, data);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(LegacyParticleWorldCollider)

void LegacyParticleWorldCollider::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(LegacyParticleWorldCollider, Tovra::Component, &ProduceHelper<LegacyParticleWorldCollider>,
                          false);
}

void LegacyParticleWorldCollider::Update(LegacyParticleArray& particles, LegacyParticleFrameInfo& frame, float dt)
{
    const IRaycast* raycast = GetPhysicsKitRaycast();
    if (raycast == nullptr)
        return;
    const float killSpeedSquared = m_KillSpeed * m_KillSpeed;
    Tovra::GameObject& self = GetGameObject();
    Matrix4x4f localToWorld, worldToLocal;
    if (!frame.worldSpace)
    {
        const Transform* transform = static_cast<const Transform*>(self.QueryTransform());
        transform->GetLocalToWorldMatrixNoScale(localToWorld);
        transform->GetWorldToLocalMatrixNoScale(worldToLocal);
    }

    for (size_t i = 0; i < particles.size();)
    {
        Particle& particle = particles[i];
        Vector3f p = particle.position;
        Vector3f v = particle.velocity;
        if (!frame.worldSpace)
        {
            p = localToWorld.MultiplyPoint3(p);
            v = localToWorld.MultiplyVector3(v);
        }
        const Vector3f d = v * dt;
        const float length = Magnitude(d);
        RaycastHit hit;
        if (!(length >= kMinCastStep) ||
            !raycast->Raycast(Ray(p - d, d / length), length + particle.size * 0.5f, static_cast<uint32_t>(m_LayerMask),
                              kQueryTriggersAsSettings, hit))
        {
            ++i;
            continue;
        }
        const Vector3f b = v * m_BounceFactor;
        v = b - 2.0f * Dot(b, hit.normal) * hit.normal;
        p = hit.point + hit.normal * (0.51f * particle.size);
        if (!frame.worldSpace)
        {
            p = worldToLocal.MultiplyPoint3(p);
            v = worldToLocal.MultiplyVector3(v);
        }
        particle.position = p;
        particle.velocity = v;

        if (m_SendMessages)
            if (Tovra::GameObject* other = raycast->GetHitGameObject(hit))
            {
                SendLegacyParticleCollision(self, *other);
                SendLegacyParticleCollision(*other, self);
            }

        // A handler may have emitted or cleared: the array is read afresh.
        if (i >= particles.size())
            break;
        Particle& hitParticle = particles[i];
        hitParticle.energy -= m_EnergyLoss;
        if (!(hitParticle.energy > 0.0f) || SqrMagnitude(v) < killSpeedSquared)
        {
            particles[i] = particles.back();
            particles.pop_back();
            continue;
        }
        frame.boundsMin = Min(frame.boundsMin, p);
        frame.boundsMax = Max(frame.boundsMax, p);
        ++i;
    }
}
