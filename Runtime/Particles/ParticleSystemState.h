#pragma once
#include <cstdint>
#include <limits>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/ProceduralEmitBatch.h"

// The serialized main settings of a system; never written while its simulation job runs.
struct ParticleSystemReadOnlyState
{
    static constexpr float kMinLengthInSec = 0.1f;
    static constexpr float kMaxLengthInSec = 100000.0f;

    ParticleSystemReadOnlyState();

    MinMaxCurve startDelay; // seconds before the first cycle; its scalar is kept >= 0
    float lengthInSec = 5.0f;
    float speed = 1.0f;
    uint32_t randomSeed = 0; // 0: every reseed draws the process-wide counter
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true; // simulated in the system's local space
    int32_t scalingMode = 1;       // 0 hierarchy, 1 local, 2 shape

    // Brings loaded or scripted values into range and rebuilds the start delay's derived form.
    void CheckConsistency();
};

// One wind source as the external-forces module reads it this frame.
struct WindSourceRecord
{
    Vector3f position;
    Vector3f direction; // the Z axis of the source's transform, not normalised
    float mode;         // 0 directional, 1 spherical
    float radius;
    float strength;     // pulsed for this frame
};

class ParticleSystem;

// The kinds of sub-emitter: where a parent particle makes another system emit.
enum SubEmitterKind
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
    kSubEmitterKindCount = 3
};

// What a parent holds of one sub-emitter for a frame, taken on the main thread when the frame is
// prepared, so that the parent's job never reads the sub-emitter, which may be stepping in a job
// of its own. The copied emission settings carry this parent's own generator, seeded from the
// sub-emitter's: the parent's job draws from it alone, and what is emitted depends only on the
// order in which the parents were prepared.
struct SubEmitterEmissionState
{
    EmissionModule emission; // the sub-emitter's type, rate and bursts
    float startLifetime = 0.0f; // birth only: the sub-emitter's start-lifetime scalar
    float startDelay = 0.0f;    // birth only: drawn once per frame
    float cycleLength = 0.0f;   // birth only: the sub-emitter's length, or the largest float when it loops
    ParticleSystem* system = nullptr;
};

// One emission a parent's job asks of a sub-emitter, carried out on the main thread after the
// jobs.
struct SubEmitterEmitRequest
{
    EmissionAccumulator emitState;
    Vector3f position; // where the parent particle was, in world space
    Vector3f velocity; // its velocity, in world space
    int32_t kind = kSubEmitterBirth;
    int32_t index = 0; // within the kind's list
    int32_t count = 0;
    int32_t continuousCount = 0;
    float dt = 0.0f;
    float t = 0.0f;   // in the sub-emitter's cycle
    float age = 0.0f; // time simulated since the request was made
};

// The run-time state of a system; nothing of it is stored.
struct ParticleSystemState
{
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    float accumulatedDt = 0.0f;
    float delayT = 0.0f;
    bool playing = false;
    bool needRestart = true; // the next play restarts time, loops and start delay
    bool stopEmitting = false;
    int32_t raycastBudget = 0;
    bool isSubEmitter = false;
    bool useJobs = false;
    bool supportsProcedural = true;
    bool invalidateProcedural = false;
    bool transformNeedsUpdate = false; // a load changed the scaling mode
    bool culled = false;
    bool needsStartDelay = true;
    double cullTime = 0.0; // game time at which culling paused the system; 0 when not culled
    int32_t numLoops = 0;

    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f previousEmitterPosition = Vector3f::zero;
    Vector3f emitterVelocity = Vector3f::zero;
    Vector3f shapeScale = Vector3f::one;
    Vector3f emitterScale = Vector3f::one;
    Vector3f minBounds = Vector3f(kInfinity, kInfinity, kInfinity);
    Vector3f maxBounds = Vector3f(-kInfinity, -kInfinity, -kInfinity);
    float t = 0.0f; // time within the current cycle

    EmissionAccumulator emissionState;
    // The emitting sub-steps of the procedural path, until all their particles are dead (under the
    // arrays' default label, "DynamicArray").
    dynamic_array<ProceduralEmitBatch> proceduralBatches;

    // The collision module's planes of this frame (temporary memory) and the particle where its
    // world collisions go on next frame.
    Plane* collisionPlanes = nullptr;
    int32_t collisionPlaneCount = 0;
    int32_t collisionCursor = 0;
    // The external-forces module's wind records of this frame (temporary memory).
    WindSourceRecord* windSources = nullptr;
    int32_t windSourceCount = 0;

    // This frame's sub-emitters by kind and the requests the job queued for them, in the job
    // temporary memory (a system may be destroyed on another thread): never more requests than
    // the capacity sized before the job, so the job never allocates.
    dynamic_array<SubEmitterEmissionState> subEmitters[kSubEmitterKindCount] = {
        dynamic_array<SubEmitterEmissionState>(kMemTempJobAlloc), dynamic_array<SubEmitterEmissionState>(kMemTempJobAlloc),
        dynamic_array<SubEmitterEmissionState>(kMemTempJobAlloc)};
    dynamic_array<SubEmitterEmitRequest> subEmitterRequests = dynamic_array<SubEmitterEmitRequest>(kMemTempJobAlloc);
    size_t subEmitterRequestCapacity = 0;
    // Set while requests are carried out into this system: emission that comes back to it through
    // a cycle of sub-emitters stops there.
    bool emittingFromRequest = false;
};
