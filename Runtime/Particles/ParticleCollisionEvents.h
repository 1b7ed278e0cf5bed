#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector3f.h"

class ParticleSystem;

// One collision of a particle, as the collision module records it.
struct ParticleCollisionEvent
{
    Vector3f intersection; // world space
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID = 0;
    int32_t receiverInstanceID = 0; // the component whose game object is told; the sort key
};

// The collisions of this frame's simulation and those of the frame before, whose messages the
// main thread sends after the jobs: the job writes one array while the other is read.
class ParticleCollisionEventBuffer
{
public:
    // The simulation job's side: the current array only.
    void Add(const ParticleCollisionEvent& event);
    void Sort();
    // Main thread, after the jobs: the recorded array becomes the one messages are sent from, and
    // the other is emptied with its memory.
    void Swap();
    // "OnParticleCollision" once per receiver, to the system's game object (with the receiver's as
    // the argument) and to the receiver's (with the system's).
    void DispatchMessages(ParticleSystem& system) const;
    void Release();

    const dynamic_array<ParticleCollisionEvent>& GetCurrent() const { return m_Events[m_Current]; }
    const dynamic_array<ParticleCollisionEvent>& GetPrevious() const { return m_Events[1 - m_Current]; }

private:
    dynamic_array<ParticleCollisionEvent> m_Events[2];
    int32_t m_Current = 0;
};
