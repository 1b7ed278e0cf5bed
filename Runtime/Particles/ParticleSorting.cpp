#include "Runtime/Particles/ParticleSorting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
// The distance keys stay negative, so that the unsigned order of their bits is the order of
// their magnitude; everything at or behind the camera shares this key and is drawn last.
constexpr uint32_t kNearestDistanceKeyBits = 0xB4000000u; // -2^-23
// Pair arrays up to this many 16-byte blocks live on the stack.
constexpr size_t kMaxStackBlocks = 124;

uint32_t KeyBits(float key)
{
    uint32_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    return bits;
}

void FillKeys(const Matrix4x4f& particleToCamera, const Matrix4x4f& cameraToWorld,
              const ParticleSystemParticles& particles, int sortMode, ParticleSortKey* keys, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        keys[i].index = uint32_t(i);
    if (sortMode == kParticleSortDistance)
    {
        // The camera's z axis in particle space, and the plane through the camera across it.
        Vector3f axis(particleToCamera.Get(2, 0), particleToCamera.Get(2, 1), particleToCamera.Get(2, 2));
        axis = axis / Magnitude(axis);
        const float w = -Dot(axis, cameraToWorld.GetPosition());
        float nearest;
        std::memcpy(&nearest, &kNearestDistanceKeyBits, sizeof nearest);
        for (size_t i = 0; i < n; ++i)
            keys[i].key = std::min(Dot(axis, particles.position[i]) + w, nearest);
    }
    else if (sortMode == kParticleSortYoungestFirst)
        for (size_t i = 0; i < n; ++i)
            keys[i].key = 100.0f - particles.agePercent[i];
    else
        for (size_t i = 0; i < n; ++i)
            keys[i].key = particles.agePercent[i];
}

// The key fields, no longer needed once sorted, hold each particle's sorted position.
uint32_t TargetOf(const ParticleSortKey& pair)
{
    return KeyBits(pair.key);
}

void SetTarget(ParticleSortKey& pair, uint32_t target)
{
    std::memcpy(&pair.key, &target, sizeof target);
}

// keys[s].index is the particle that goes to s: swap along the cycles of that permutation.
void ApplyOrder(ParticleSortKey* keys, size_t n, ParticleSystemParticles& particles)
{
    for (size_t s = 0; s < n; ++s)
        SetTarget(keys[keys[s].index], uint32_t(s));
    for (size_t i = 0; i < n; ++i)
        while (TargetOf(keys[i]) != i)
        {
            const uint32_t j = TargetOf(keys[i]);
            particles.Swap(i, j);
            SetTarget(keys[i], TargetOf(keys[j]));
            SetTarget(keys[j], j);
        }
}
} // namespace

void SortParticles(const Matrix4x4f& particleToCamera, const Matrix4x4f& cameraToWorld,
                   ParticleSystemParticles& particles, int sortMode)
{
    if (sortMode < kParticleSortDistance || sortMode > kParticleSortOldestFirst)
        return;
    const size_t n = particles.GetParticleCount();
    if (n < 2)
        return;
    const size_t bytes = n * sizeof(ParticleSortKey);
    alignas(16) ParticleSortKey stackKeys[kMaxStackBlocks * 16 / sizeof(ParticleSortKey)];
    const bool onStack = (bytes + 15) / 16 <= kMaxStackBlocks;
    ParticleSortKey* keys = onStack ? stackKeys
                                    : static_cast<ParticleSortKey*>(TOVRA_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    FillKeys(particleToCamera, cameraToWorld, particles, sortMode, keys, n);
    std::sort(keys, keys + n, [](const ParticleSortKey& a, const ParticleSortKey& b) {
        return KeyBits(a.key) > KeyBits(b.key);
    });
    ApplyOrder(keys, n, particles);
    if (!onStack)
        TOVRA_FREE(kMemTempAlloc, keys);
}
