#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Particles/ParticleCollisionEvents.h"

// The particles of one system as a structure of arrays: index i is the same particle in every
// present array, and every present array is as long as the container. The optional arrays exist
// only once a feature switched them on; a switch is never switched off again, so modules may keep
// testing the switch instead of the array.
class ParticleSystemParticles
{
public:
    static constexpr int kMaxEmitAccumulators = 2;

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> emitterVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotationX;
    dynamic_array<float> rotationY;
    dynamic_array<float> rotation;
    dynamic_array<float> angularVelocityX;
    dynamic_array<float> angularVelocityY;
    dynamic_array<float> angularVelocity;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float> agePercent;       // dead above 100
    dynamic_array<float> invStartLifetime; // 1 / start lifetime in seconds
    dynamic_array<float> emitAccumulator[kMaxEmitAccumulators];

    bool usesAxisOfRotation = false;
    bool usesAngularVelocity = false;
    bool uses3DRotation = false;
    bool usesEmitterVelocity = false;
    int32_t emitAccumulatorCount = 0;
    // Every animatedVelocity entry is known to be zero: set by the birth module's reset of the
    // whole container, cleared by the modules that add to it. While it holds, the step needs
    // neither the reset nor the array's read in the integration, which at this size is most of
    // what a step costs beyond the plain motion. Code writing the array directly clears it.
    bool animatedVelocityZero = false;
    ParticleCollisionEventBuffer collisionEvents;

    // Held by the owning system and by each renderer job still reading the particles.
    std::atomic<int32_t> refCount{1};

    size_t GetParticleCount() const { return position.size(); }

    void Reserve(size_t count);
    // Arrays whose capacity is below count grow to exactly count.
    void Resize(size_t count);
    void CopyParticle(size_t dst, size_t src);
    void Swap(size_t a, size_t b);
    // Copies every particle of other to at, at + 1, ...; the caller has resized this container.
    void AppendFrom(const ParticleSystemParticles& other, size_t at, bool copyAxis, bool copyAccumulators);

    // Living particles get (0, 1, 0); particles born later get (0, 0, 1).
    void SetUsesAxisOfRotation();
    void SetUsesAngularVelocity();
    void SetUses3DRotation();
    void SetUsesEmitterVelocity();
    // Switching off forgets the recorded collisions.
    void SetUsesCollisionEvents(bool on);
    bool GetUsesCollisionEvents() const { return m_UsesCollisionEvents; }
    // Accumulators beyond count are kept but no longer counted.
    void SetEmitAccumulatorCount(int32_t count);

private:
    // Calls f on every present array, in declaration order.
    template <class F>
    void ForEachArray(F&& f);

    bool m_UsesCollisionEvents = false;
};

// Reference holding for whoever reads particles past the owning component's life.
void RetainParticles(ParticleSystemParticles& particles);
// True when this was the last reference: the caller then destroys what the references kept alive.
bool ReleaseParticles(ParticleSystemParticles& particles);
