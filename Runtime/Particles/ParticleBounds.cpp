// The box around a system's particles in simulation space, and its world form for culling.
#include <algorithm>
#include <cmath>

#include "Runtime/Particles/ParticleSystem.h"

namespace
{
// Particles with no more speed than this have no stretched tail.
constexpr float kMinTailSpeedSqr = 0.00001f;
// Keeps the tail at least as long as the stretched geometry, which is built from a slightly low
// estimate of the inverse length.
constexpr float kTailLengthScale = 1.0019569f;
// A particle's reach from its centre per unit of size (a little over half the diagonal of a
// unit quad).
constexpr float kSizeMarginPerSize = 0.71f;

float UpperEnd(const MinMaxCurve& curve)
{
    const FloatRange range = curve.GetValueRange();
    return std::max(range.first, range.second);
}
} // namespace

void ParticleSystem::ComputeBounds()
{
    const ParticleSystemParticles& ps = *m_Particles;
    const size_t count = ps.GetParticleCount();
    MinMaxAABB box(Vector3f::zero, Vector3f::zero);
    if (count > 0)
    {
        box = MinMaxAABB();
        for (size_t i = 0; i < count; ++i)
            box.Encapsulate(ps.position[i]);
    }
    const ParticleRendererBounds* renderer = m_RendererBounds ? &*m_RendererBounds : nullptr;
    if (renderer != nullptr && renderer->renderMode == ParticleRendererBounds::kRenderModeStretch)
        for (size_t i = 0; i < count; ++i)
        {
            const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
            const float speedSqr = SqrMagnitude(v);
            if (!(speedSqr > kMinTailSpeedSqr))
                continue;
            const float invLength = (1.0f / std::sqrt(speedSqr)) * kTailLengthScale;
            box.Encapsulate(ps.position[i] -
                            v * (renderer->velocityScale + renderer->lengthScale * ps.size[i] * invLength));
        }

    float margin = kSizeMarginPerSize * UpperEnd(m_RenderModules.initial->startSize);
    if (m_RenderModules.size->enabled)
        margin *= UpperEnd(m_RenderModules.size->curve);
    if (m_RenderModules.sizeBySpeed->enabled)
        margin *= UpperEnd(m_RenderModules.sizeBySpeed->curve);
    margin = margin > 0.0f ? margin : 0.0f;
    if (renderer != nullptr)
    {
        if (renderer->renderMode == ParticleRendererBounds::kRenderModeMesh)
            margin *= renderer->maxMeshExtent;
        const Vector3f& pivot = renderer->pivot;
        margin += std::max({std::fabs(pivot.x), std::fabs(pivot.y), std::fabs(pivot.z)});
    }
    const Vector3f grow(margin, margin, margin);
    m_State->minBounds = box.m_Min - grow;
    m_State->maxBounds = box.m_Max + grow;
}

AABB ParticleSystem::GetWorldBounds() const
{
    const ParticleSystemState& st = *m_State;
    const AABB box = AABB::FromMinMax(st.minBounds, st.maxBounds);
    return m_ReadOnlyState->moveWithTransform ? TransformAABB(box, st.localToWorld) : box;
}
