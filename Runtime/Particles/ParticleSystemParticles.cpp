#include "Runtime/Particles/ParticleSystemParticles.h"

#include <algorithm>
#include <utility>

namespace
{
// A newly switched-on array: the container's length, every particle holding value.
template <class T>
void FillParticles(dynamic_array<T>& array, size_t count, const T& value)
{
    array.clear();
    array.resize_initialized(count, value);
}

template <class T>
void CopyParticlesInto(dynamic_array<T>& dst, const dynamic_array<T>& src, size_t at)
{
    std::copy(src.begin(), src.end(), dst.begin() + at);
}
} // namespace

template <class F>
void ParticleSystemParticles::ForEachArray(F&& f)
{
    f(position);
    f(velocity);
    f(animatedVelocity);
    if (usesEmitterVelocity)
        f(emitterVelocity);
    if (usesAxisOfRotation)
        f(axisOfRotation);
    if (uses3DRotation)
    {
        f(rotationX);
        f(rotationY);
    }
    f(rotation);
    if (usesAngularVelocity)
    {
        if (uses3DRotation)
        {
            f(angularVelocityX);
            f(angularVelocityY);
        }
        f(angularVelocity);
    }
    f(size);
    f(color);
    f(randomSeed);
    f(agePercent);
    f(invStartLifetime);
    for (int32_t k = 0; k < emitAccumulatorCount; ++k)
        f(emitAccumulator[k]);
}

void ParticleSystemParticles::Reserve(size_t count)
{
    ForEachArray([count](auto& array) { array.reserve(count); });
}

void ParticleSystemParticles::Resize(size_t count)
{
    const size_t previous = GetParticleCount();
    ForEachArray([count](auto& array) { array.resize_uninitialized(count); });
    if (animatedVelocityZero)
        for (size_t i = previous; i < count; ++i)
            animatedVelocity[i] = Vector3f::zero;
    // The birth module writes every other array of a new particle; the axis is the renderer's.
    if (usesAxisOfRotation)
        for (size_t i = previous; i < count; ++i)
            axisOfRotation[i] = Vector3f(0.0f, 0.0f, 1.0f);
}

void ParticleSystemParticles::CopyParticle(size_t dst, size_t src)
{
    ForEachArray([dst, src](auto& array) { array[dst] = array[src]; });
}

void ParticleSystemParticles::Swap(size_t a, size_t b)
{
    ForEachArray([a, b](auto& array) { std::swap(array[a], array[b]); });
}


void ParticleSystemParticles::AppendFrom(const ParticleSystemParticles& other, size_t at, bool copyAxis,
                                         bool copyAccumulators)
{
    CopyParticlesInto(position, other.position, at);
    CopyParticlesInto(velocity, other.velocity, at);
    CopyParticlesInto(animatedVelocity, other.animatedVelocity, at);
    animatedVelocityZero = animatedVelocityZero && other.animatedVelocityZero;
    CopyParticlesInto(rotation, other.rotation, at);
    if (uses3DRotation)
    {
        CopyParticlesInto(rotationX, other.rotationX, at);
        CopyParticlesInto(rotationY, other.rotationY, at);
    }
    if (usesAngularVelocity)
    {
        if (uses3DRotation)
        {
            CopyParticlesInto(angularVelocityX, other.angularVelocityX, at);
            CopyParticlesInto(angularVelocityY, other.angularVelocityY, at);
        }
        CopyParticlesInto(angularVelocity, other.angularVelocity, at);
    }
    if (usesEmitterVelocity)
        CopyParticlesInto(emitterVelocity, other.emitterVelocity, at);
    CopyParticlesInto(size, other.size, at);
    CopyParticlesInto(color, other.color, at);
    CopyParticlesInto(randomSeed, other.randomSeed, at);
    CopyParticlesInto(agePercent, other.agePercent, at);
    CopyParticlesInto(invStartLifetime, other.invStartLifetime, at);
    if (copyAxis)
        CopyParticlesInto(axisOfRotation, other.axisOfRotation, at);
    if (copyAccumulators)
        for (int32_t k = 0; k < emitAccumulatorCount; ++k)
            CopyParticlesInto(emitAccumulator[k], other.emitAccumulator[k], at);
}

void ParticleSystemParticles::SetUsesAxisOfRotation()
{
    usesAxisOfRotation = true;
    FillParticles(axisOfRotation, GetParticleCount(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleSystemParticles::SetUsesAngularVelocity()
{
    usesAngularVelocity = true;
    const size_t count = GetParticleCount();
    if (uses3DRotation)
    {
        FillParticles(angularVelocityX, count, 0.0f);
        FillParticles(angularVelocityY, count, 0.0f);
    }
    FillParticles(angularVelocity, count, 0.0f);
}

void ParticleSystemParticles::SetUses3DRotation()
{
    uses3DRotation = true;
    const size_t count = GetParticleCount();
    FillParticles(rotationX, count, 0.0f);
    FillParticles(rotationY, count, 0.0f);
    if (usesAngularVelocity)
    {
        FillParticles(angularVelocityX, count, 0.0f);
        FillParticles(angularVelocityY, count, 0.0f);
        FillParticles(angularVelocity, count, 0.0f);
    }
}

void ParticleSystemParticles::SetUsesEmitterVelocity()
{
    usesEmitterVelocity = true;
    FillParticles(emitterVelocity, GetParticleCount(), Vector3f(0.0f, 0.0f, 0.0f));
}

void ParticleSystemParticles::SetUsesCollisionEvents(bool on)
{
    if (on == m_UsesCollisionEvents)
        return;
    m_UsesCollisionEvents = on;
    if (!on)
        collisionEvents.Release();
}

void ParticleSystemParticles::SetEmitAccumulatorCount(int32_t count)
{
    for (int32_t k = emitAccumulatorCount; k < count && k < kMaxEmitAccumulators; ++k)
        FillParticles(emitAccumulator[k], GetParticleCount(), 0.0f);
    emitAccumulatorCount = count < kMaxEmitAccumulators ? count : kMaxEmitAccumulators;
}

void RetainParticles(ParticleSystemParticles& particles)
{
    particles.refCount.fetch_add(1, std::memory_order_relaxed);
}

bool ReleaseParticles(ParticleSystemParticles& particles)
{
    return particles.refCount.fetch_sub(1, std::memory_order_acq_rel) == 1;
}
