#pragma once
// Particle systems in the first stored layout (class version 1), every module on, for fixtures of
// the particle system's conversions: a plain float "startDelay", no "scalingMode", the inherited
// velocity inside the initial module, bursts with one count each, and the collision response as
// plain floats. The modules without versions are stored as the engine stores them.
#include <cstdint>

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/ColorBySpeedModule.h"
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/InheritVelocityModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/RotationBySpeedModule.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Modules/SizeBySpeedModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Serialize/PersistentReference.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

namespace sample_particles
{
inline constexpr SInt16 kParticleSystemClassID = 198;
// A sample file holds this many systems; the last one does not play on awake.
inline constexpr int kSampleSystemCount = 3;

struct GameObjectReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<GameObject>"; }
};
struct TransformReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Transform>"; }
};
struct ParticleSystemReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<ParticleSystem>"; }
};

struct StoredInitialModule
{
    InitialModule current;
    float inheritVelocity = 0.5f;
    static const char* GetTypeString() { return "InitialModule"; }
    template <class T> void Transfer(T& transfer)
    {
        current.Transfer(transfer);
        transfer.SetVersion(1);
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
};

struct StoredEmissionModule
{
    bool enabled = true;
    int32_t type = 0;
    MinMaxCurve rate;
    uint16_t counts[4] = {5, 6, 7, 8};
    float times[4] = {0.0f, 0.5f, 1.0f, 1.5f};
    uint8_t burstCount = 3;
    static const char* GetTypeString() { return "EmissionModule"; }
    template <class T> void Transfer(T& transfer)
    {
        static const char* const kCounts[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kTimes[4] = {"time0", "time1", "time2", "time3"};
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(rate, "rate");
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(counts[i], kCounts[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(times[i], kTimes[i]);
        transfer.Transfer(burstCount, "m_BurstCount");
        transfer.Align();
    }
};

struct StoredShapeModule
{
    ShapeModule current;
    static const char* GetTypeString() { return "ShapeModule"; }
    template <class T> void Transfer(T& transfer)
    {
        current.Transfer(transfer);
        transfer.SetVersion(1);
    }
};

struct StoredCollisionModule
{
    bool enabled = true;
    int32_t type = 1, collisionMode = 0;
    TransformReference planes[6];
    float minKillSpeed = 0.5f, radiusScale = 2.0f;
    BitField collidesWith = BitField(0x0000FF00u);
    int32_t maxCollisionShapes = 64, quality = 1;
    float voxelSize = 0.25f;
    bool collisionMessages = true, collidesWithDynamic = false, interiorCollisions = false;
    float dampen = 0.25f, bounce = 0.75f, energyLossOnCollision = 0.125f;
    static const char* GetTypeString() { return "CollisionModule"; }
    template <class T> void Transfer(T& transfer)
    {
        static const char* const kPlanes[6] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(collisionMode, "collisionMode");
        for (int i = 0; i < 6; ++i)
            transfer.Transfer(planes[i], kPlanes[i]);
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
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
    }
};

struct StoredSubModule
{
    bool enabled = true;
    ParticleSystemReference emitters[6];
    static const char* GetTypeString() { return "SubModule"; }
    template <class T> void Transfer(T& transfer)
    {
        static const char* const kNames[6] = {"subEmitterBirth",     "subEmitterBirth1", "subEmitterCollision",
                                              "subEmitterCollision1", "subEmitterDeath",  "subEmitterDeath1"};
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        for (int i = 0; i < 6; ++i)
            transfer.Transfer(emitters[i], kNames[i]);
    }
};

// A version-1 particle system; SampleParticleSystem gives each field a value off its default.
struct StoredParticleSystem
{
    GameObjectReference gameObject;
    float lengthInSec = 4.0f;
    float startDelay = 2.5f;
    float speed = 1.5f;
    uint32_t randomSeed = 0;
    bool looping = true, prewarm = false, playOnAwake = true, moveWithTransform = false;
    StoredInitialModule initial;
    StoredShapeModule shape;
    StoredEmissionModule emission;
    SizeModule size;
    RotationModule rotation;
    ColorModule color;
    UVModule uv;
    VelocityModule velocity;
    InheritVelocityModule inheritVelocity;
    ForceModule force;
    ExternalForcesModule externalForces;
    ClampVelocityModule clampVelocity;
    SizeBySpeedModule sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule colorBySpeed;
    StoredCollisionModule collision;
    StoredSubModule sub;

    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.SetVersion(1);
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
        transfer.Transfer(initial, "InitialModule");
        transfer.Transfer(shape, "ShapeModule");
        transfer.Transfer(emission, "EmissionModule");
        transfer.Transfer(size, "SizeModule");
        transfer.Transfer(rotation, "RotationModule");
        transfer.Transfer(color, "ColorModule");
        transfer.Transfer(uv, "UVModule");
        transfer.Transfer(velocity, "VelocityModule");
        transfer.Transfer(inheritVelocity, "InheritVelocityModule");
        transfer.Transfer(force, "ForceModule");
        transfer.Transfer(externalForces, "ExternalForcesModule");
        transfer.Transfer(clampVelocity, "ClampVelocityModule");
        transfer.Transfer(sizeBySpeed, "SizeBySpeedModule");
        transfer.Transfer(rotationBySpeed, "RotationBySpeedModule");
        transfer.Transfer(colorBySpeed, "ColorBySpeedModule");
        transfer.Transfer(collision, "CollisionModule");
        transfer.Transfer(sub, "SubModule");
    }
};

// System k of a sample file: every module on, values that differ per system.
inline StoredParticleSystem SampleParticleSystem(int k)
{
    StoredParticleSystem s;
    s.lengthInSec = 4.0f + float(k);
    s.randomSeed = uint32_t(100 + k);
    s.playOnAwake = k != kSampleSystemCount - 1;
    s.initial.current.maxNumParticles = 200 + k;
    s.initial.current.startSize.scalar = 0.5f;
    s.initial.current.rotation3D = true;
    s.shape.current.type = ShapeCone;
    s.shape.current.radius = 2.0f;
    s.size.curve.scalar = 3.0f;
    s.rotation.separateAxes = true;
    s.color.gradient.maxColor = ColorRGBA32(10, 20, 30, 255);
    s.uv.tilesX = 4;
    s.uv.tilesY = 2;
    s.velocity.inWorldSpace = true;
    s.force.randomizePerFrame = true;
    s.externalForces.multiplier = 0.5f;
    s.clampVelocity.dampen = 0.5f;
    s.sizeBySpeed.range = Vector2f(1.0f, 2.0f);
    s.rotationBySpeed.range = Vector2f(0.5f, 4.0f);
    s.colorBySpeed.range = Vector2f(0.0f, 8.0f);
    for (ParticleSystemModule* module : std::initializer_list<ParticleSystemModule*>{
             &s.shape.current, &s.size, &s.rotation, &s.color, &s.uv, &s.velocity, &s.force, &s.externalForces,
             &s.clampVelocity, &s.sizeBySpeed, &s.rotationBySpeed, &s.colorBySpeed})
        module->enabled = true;
    // The inherit-velocity module comes on from the initial module's value.
    s.inheritVelocity.enabled = false;
    return s;
}

inline void AddSampleParticleSystem(SerializedFileWriter& writer, SInt64 pathID, StoredParticleSystem& system)
{
    writer.AddObjectFromTransfer(pathID, kParticleSystemClassID, system, "ParticleSystem");
}
} // namespace sample_particles
