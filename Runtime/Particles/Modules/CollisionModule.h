#pragma once
#include <cstdint>

#include "Runtime/Core/CollisionPlaneCache.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Transform/Transform.h"

class ParticleSystem;
class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// What a step found for one particle: the surface its last movement crossed.
struct ParticleCollisionResult
{
    static constexpr float kNoCollision = 3.4028235e38f;
    static constexpr uint32_t kExactFlag = 1u; // the plane comes from a ray cast, not from the cache

    Vector3f normal;
    float distance = kNoCollision; // the surface is Dot(normal, x) + distance = 0
    uint32_t flags = 0;            // bit 0 kExactFlag, bits 1-31 the hit collider's instance ID
    int32_t receiverInstanceID = -1;

    // Read back arithmetically, so that run-time colliders (negative IDs) keep theirs.
    int32_t GetColliderInstanceID() const { return int32_t(flags) >> 1; }
};

// What one collision step did, for the ray budget and for tests.
struct ParticleCollisionCounters
{
    int32_t raysCast = 0;
    int32_t cached = 0;
    int32_t planeHits = 0;
};

// Collisions of particles with up to six planes, or with the physics world by ray casts.
class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxPlanes = 6;

    CollisionModule();

    CollisionPlaneCache collisionCache;
    int32_t type = 0;          // 0 planes, otherwise the world
    int32_t collisionMode = 0; // world: 0 the 3D physics, 1 the 2D physics, else none
    MinMaxCurve dampen;        // share of the speed lost per collision
    MinMaxCurve bounce;        // factor on the speed along the normal
    MinMaxCurve lifetimeLoss;  // share of the start lifetime taken per collision
    float minKillSpeed = 0.0f;
    float radiusScale = 1.0f;
    bool collidesWithDynamic = true;
    bool interiorCollisions = true;
    int32_t maxCollisionShapes = 256;
    BitField collidesWith = BitField(0xFFFFFFFFu);
    int32_t quality = 0; // above 0: the voxel cache and the frame's ray budget
    float voxelSize = 0.5f;
    bool collisionMessages = false;
    PPtr<Transform> planes[kMaxPlanes];
    XorShift128 random;

    // Entries beyond this make the cache start over, so that a long session does not grow it
    // without bound.
    static constexpr size_t kMaxCacheEntries = 65536;

    void Seed(const ParticleSystemReadOnlyState& rs);
    void CheckConsistency();

    // Main thread, around a frame: the planes of the transforms that resolve, in world space.
    void BuildPlanes(ParticleSystemState& st) const;
    static void FreePlanes(ParticleSystemState& st);
    // In the job, before the steps: the planes taken into a local-space system's space.
    void PlanesToLocal(const ParticleSystemReadOnlyState& rs, ParticleSystemState& st) const;
    // The step pass over particles [from, count) after integration: detection, then the response
    // (reflection, damping, lifetime loss, kills, collision sub-emitters and events).
    ParticleCollisionCounters Update(ParticleSystem& system, const ParticleSystemReadOnlyState& rs,
                                     ParticleSystemState& st, ParticleSystemParticles& ps, size_t from, float dt);

    static const char* GetTypeString() { return "CollisionModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kPlaneNames[kMaxPlanes] = {"plane0", "plane1", "plane2",
                                                            "plane3", "plane4", "plane5"};
        transfer.SetVersion(2);
        TransferEnabled(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(collisionMode, "collisionMode");
        for (int i = 0; i < kMaxPlanes; ++i)
            transfer.Transfer(planes[i], kPlaneNames[i]);
        transfer.Transfer(dampen, "m_Dampen");
        transfer.Transfer(bounce, "m_Bounce");
        transfer.Transfer(lifetimeLoss, "m_EnergyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(radiusScale, "radiusScale");
        transfer.Transfer(collidesWith, "collidesWith", BitField::kBitsMetaFlags);
        transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
        transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
        transfer.Transfer(interiorCollisions, "interiorCollisions");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            if (transfer.IsStoredVersionAtMost(1))
                TransferFirstForm(transfer);
    }

private:
    void DetectPlanes(const ParticleSystemState& st, const ParticleSystemParticles& ps, size_t from,
                      ParticleCollisionResult* results, ParticleCollisionCounters& counters) const;
    void DetectWorld(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                     const ParticleSystemParticles& ps, size_t from, size_t cursor, int32_t budget, float dt,
                     ParticleCollisionResult* results, ParticleCollisionCounters& counters);
    void Respond(ParticleSystem& system, const ParticleSystemReadOnlyState& rs, ParticleSystemState& st,
                 ParticleSystemParticles& ps, size_t from, float dt, bool world,
                 dynamic_array<ParticleCollisionResult>& results);

    // The first form kept the three response values as plain floats.
    template <class TransferFunction>
    void TransferFirstForm(TransferFunction& transfer)
    {
        TransferScalarInto(transfer, dampen, "dampen");
        TransferScalarInto(transfer, bounce, "bounce");
        TransferScalarInto(transfer, lifetimeLoss, "energyLossOnCollision");
    }

    template <class TransferFunction>
    static void TransferScalarInto(TransferFunction& transfer, MinMaxCurve& curve, const char* name)
    {
        transfer.Transfer(curve.scalar, name);
        curve.RebuildPolynomial();
    }
};
