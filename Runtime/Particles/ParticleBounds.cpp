// The box around a system's particles in simulation space, and its world form for culling.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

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

static_assert(sizeof(Vector3f) == 3 * sizeof(float), "positions are packed floats");

// Four floats that the compiler keeps in one vector register.
typedef float FourLanes __attribute__((vector_size(16)));

FourLanes LoadLanes(const float* p)
{
    FourLanes v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

FourLanes MinLanes(FourLanes a, FourLanes b)
{
    return b < a ? b : a;
}

FourLanes MaxLanes(FourLanes a, FourLanes b)
{
    return b > a ? b : a;
}

// Four positions (twelve floats, three registers) at a time, each float against the lane of its
// axis; the lanes of an axis are folded at the end.
MinMaxAABB PositionBounds(const Vector3f* positions, size_t count)
{
    constexpr size_t kBlockFloats = 12;
    const float* p = &positions[0].x;
    MinMaxAABB box(positions[0], positions[0]);
    const size_t blocks = count / 4;
    if (blocks > 0)
    {
        FourLanes lo[3] = {LoadLanes(p), LoadLanes(p + 4), LoadLanes(p + 8)};
        FourLanes hi[3] = {lo[0], lo[1], lo[2]};
        for (size_t b = 1; b < blocks; ++b)
        {
            const float* block = p + b * kBlockFloats;
            for (int r = 0; r < 3; ++r)
            {
                const FourLanes v = LoadLanes(block + 4 * r);
                lo[r] = MinLanes(lo[r], v);
                hi[r] = MaxLanes(hi[r], v);
            }
        }
        for (size_t k = 0; k < kBlockFloats; ++k)
        {
            const int axis = int(k % 3);
            box.m_Min[axis] = std::min(box.m_Min[axis], lo[k / 4][k % 4]);
            box.m_Max[axis] = std::max(box.m_Max[axis], hi[k / 4][k % 4]);
        }
    }
    for (size_t i = blocks * 4; i < count; ++i)
        box.Encapsulate(positions[i]);
    return box;
}

float UpperEnd(const MinMaxCurve& curve)
{
    const FloatRange range = curve.GetValueRange();
    return std::max(range.first, range.second);
}
} // namespace

MinMaxAABB ParticleSystem::ProceduralBounds() const
{
    const ParticleSystemState& st = *m_State;
    const InitialModule& initial = *m_RenderModules.initial;
    const FloatRange lifetime = initial.startLifetime.GetValueRange();
    const float T = std::max(lifetime.first, lifetime.second);
    const FloatRange speed = initial.startSpeed.GetValueRange();
    const Vector2f travel(speed.first * T, speed.second * T);
    MinMaxAABB box(Vector3f::zero, Vector3f::zero);
    box.Encapsulate(Vector3f::zAxis * travel.x);
    box.Encapsulate(Vector3f::zAxis * travel.y);
    if (m_ShapeModule.enabled)
    {
        MinMaxAABB shaped;
        m_ShapeModule.CalculateBounds(shaped, st.shapeScale, travel);
        box.Encapsulate(shaped.m_Min);
        box.Encapsulate(shaped.m_Max);
    }
    const Vector3f fall = initial.GetGravity(*m_ReadOnlyState, st) * (0.5f * T * T);
    for (int axis = 0; axis < 3; ++axis)
    {
        box.m_Max[axis] += std::max(fall[axis], 0.0f);
        box.m_Min[axis] += std::min(fall[axis], 0.0f);
    }
    // The modules' displacement ranges over a whole life, the lower corner to the lower one.
    const auto addRange = [&box](const MinMaxAABB& range) {
        box.m_Min += range.m_Min;
        box.m_Max += range.m_Max;
    };
    if (m_VelocityModule->enabled)
    {
        MinMaxAABB range;
        m_VelocityModule->CalculateBounds(range, st.worldToLocal, T);
        addRange(range);
    }
    if (m_ForceModule->enabled)
    {
        MinMaxAABB range;
        m_ForceModule->CalculateBounds(range, st.worldToLocal, T);
        addRange(range);
    }
    return box;
}

void ParticleSystem::ComputeBounds()
{
    const ParticleSystemParticles& ps = *m_Particles;
    const size_t count = ps.GetParticleCount();
    const ParticleSystemRenderer* rendererComponent = FindRenderer();
    const ParticleSystemRendererData* renderer = rendererComponent != nullptr ? &rendererComponent->GetData() : nullptr;
    const bool procedural = IsProcedural();
    MinMaxAABB box(Vector3f::zero, Vector3f::zero);
    if (procedural)
        box = ProceduralBounds();
    else if (count > 0)
        box = PositionBounds(ps.position.data(), count);
    if (!procedural && renderer != nullptr && renderer->m_RenderMode == kParticleRenderStretch)
        for (size_t i = 0; i < count; ++i)
        {
            const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
            const float speedSqr = SqrMagnitude(v);
            if (!(speedSqr > kMinTailSpeedSqr))
                continue;
            const float invLength = (1.0f / std::sqrt(speedSqr)) * kTailLengthScale;
            box.Encapsulate(ps.position[i] -
                            v * (renderer->m_VelocityScale + renderer->m_LengthScale * ps.size[i] * invLength));
        }

    float margin = kSizeMarginPerSize * UpperEnd(m_RenderModules.initial->startSize);
    if (m_RenderModules.size->enabled)
        margin *= UpperEnd(m_RenderModules.size->curve);
    if (m_RenderModules.sizeBySpeed->enabled)
        margin *= UpperEnd(m_RenderModules.sizeBySpeed->curve);
    margin = margin > 0.0f ? margin : 0.0f;
    if (renderer != nullptr)
    {
        if (renderer->m_RenderMode == kParticleRenderMesh)
            margin *= renderer->maxMeshExtent;
        const Vector3f& pivot = renderer->m_Pivot;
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

void ParticleSystem::RefreshRendererBounds()
{
    ComputeBounds();
    if (ParticleSystemRenderer* renderer = FindRenderer())
        renderer->SetWorldBounds(GetWorldBounds());
}
