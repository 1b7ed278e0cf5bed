#include "Runtime/Particles/Modules/ExternalForcesModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Particles/Modules/ParticleSampling.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/TreeWind.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
constexpr int kDirectionalWind = 0;
constexpr int kSphericalWind = 1;
// A particle this close to a sphere's centre has no direction to it.
constexpr float kMinWindDistance = 0.00001f;

// The zone's main strength pulsed by three cosines of the game time.
float PulsedStrength(const WindZoneRecord& zone, float time)
{
    const float theta = time * 3.1415927f * zone.windPulseFrequency;
    return zone.windMain *
           (1.0f + zone.windPulseMagnitude *
                       (std::cos(theta) + std::cos(0.375f * theta) + std::cos(0.05f * theta)) * 0.333f);
}
} // namespace

void ExternalForcesModule::PrepareWindSources(ParticleSystemState& st)
{
    ReleaseWindSources(st);
    const size_t count = GetWindZones().size();
    if (count == 0) return;
    st.windSources = static_cast<WindSourceRecord*>(
        MallocWithLabel(sizeof(WindSourceRecord) * count, alignof(WindSourceRecord), kMemTempAlloc));
    st.windSourceCount = int32_t(count);
}

void ExternalForcesModule::FillWindSources(ParticleSystemState& st)
{
    const dynamic_array<WindZoneRecord*>& zones = GetWindZones();
    // Zones registered after the count was taken wait for the next frame.
    const size_t count = std::min(size_t(st.windSourceCount), zones.size());
    st.windSourceCount = int32_t(count);
    const TimeManager* timeManager = GetTimeManagerPtr();
    const float time = timeManager != nullptr ? float(timeManager->GetCurTime()) : 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const WindZoneRecord& zone = *zones[i];
        WindSourceRecord& record = st.windSources[i];
        record.position = zone.position;
        record.direction = zone.forward;
        record.mode = float(zone.mode);
        record.radius = zone.radius;
        record.strength = PulsedStrength(zone, time);
    }
}

void ExternalForcesModule::ReleaseWindSources(ParticleSystemState& st)
{
    if (st.windSources != nullptr) FreeWithLabel(st.windSources, kMemTempAlloc);
    st.windSources = nullptr;
    st.windSourceCount = 0;
}

void ExternalForcesModule::Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                                  ParticleSystemParticles& ps, size_t from, size_t to, float dt) const
{
    const AABB bounds = AABB::FromMinMax(st.minBounds, st.maxBounds);
    const Matrix4x4f toSimulation = rs.moveWithTransform ? st.worldToLocal : Matrix4x4f::MakeIdentity();
    for (int32_t w = 0; w < st.windSourceCount; ++w)
    {
        const WindSourceRecord& record = st.windSources[w];
        const float s = record.strength * multiplier;
        // A damaged zone or multiplier moves nothing.
        if (!std::isfinite(s)) continue;
        if (record.mode == float(kDirectionalWind))
        {
            const Vector3f pull = toSimulation.MultiplyVector3(record.direction) * (dt * s);
            if (!IsFinite(pull)) continue;
            for (size_t i = from; i < to; ++i)
                ps.velocity[i] += pull;
        }
        else if (record.mode == float(kSphericalWind))
        {
            const Vector3f centre = toSimulation.MultiplyPoint3(record.position);
            if (!(record.radius > 0.0f) || !IsFinite(centre) ||
                !SphereIntersectsAABB(bounds, Sphere(centre, record.radius)))
                continue;
            const float invRadius = 1.0f / record.radius;
            for (size_t i = from; i < to; ++i)
            {
                const Vector3f v = centre - ps.position[i];
                const float n = Magnitude(v);
                const Vector3f u = n > kMinWindDistance ? v / n : Vector3f::zero;
                const float k = std::clamp(n * invRadius, 0.0f, 1.0f);
                ps.velocity[i] += u * (dt * s * (1.0f - k * k));
            }
        }
    }
}
