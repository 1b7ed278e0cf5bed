#pragma once
// Particle systems in the first stored layout (class version 1), every module on, for fixtures of
// the particle system's conversions: a plain float "startDelay", no "scalingMode", the inherited
// velocity inside the initial module, bursts with one count each, and the collision response as
// plain floats. The modules without versions are stored as the engine stores them. A sample scene
// puts each system on a game object of its own, in either byte order.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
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
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/StoredByteOrder.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "tools/serialized_file_writer/LocalFileReferences.h"
#include "tools/serialized_file_writer/SampleRenderers.h"

namespace sample_particles
{
inline constexpr SInt16 kGameObjectClassID = 1;
inline constexpr SInt16 kTransformClassID = 4;
inline constexpr SInt16 kParticleSystemClassID = 198;
inline constexpr SInt16 kParticleSystemRendererClassID = 199;
inline constexpr SInt16 kCameraClassID = 20;
// A sample file holds this many systems; the last one does not play on awake.
inline constexpr int kSampleSystemCount = 3;

// A reference as a file stores it: an object of the same file (fileID 0) by its path identifier;
// path 0 is none.
struct StoredReference
{
    SInt32 fileID = 0;
    SInt64 pathID = 0;
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
    }
};
struct GameObjectReference : StoredReference
{
    static const char* GetTypeString() { return "PPtr<GameObject>"; }
};
struct ComponentReference : StoredReference
{
    static const char* GetTypeString() { return "PPtr<Component>"; }
};
struct TransformReference : StoredReference
{
    static const char* GetTypeString() { return "PPtr<Transform>"; }
};
struct RenderTextureReference : StoredReference
{
    static const char* GetTypeString() { return "PPtr<RenderTexture>"; }
};
struct ParticleSystemReference : StoredReference
{
    static const char* GetTypeString() { return "PPtr<ParticleSystem>"; }
};

struct StoredComponentPair
{
    SInt32 classID = 0;
    ComponentReference component;
    static const char* GetTypeString() { return "pair"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(classID, "first");
        transfer.Transfer(component, "second");
    }
};

struct StoredGameObject
{
    std::vector<StoredComponentPair> components;
    UInt32 layer = 0;
    std::string name;
    UInt16 tag = 0;
    bool isActive = true;
    static const char* GetTypeString() { return "GameObject"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(components, "m_Component", 0x10041);
        transfer.Transfer(layer, "m_Layer");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(tag, "m_Tag");
        transfer.Transfer(isActive, "m_IsActive");
    }
};

struct StoredTransform
{
    GameObjectReference gameObject;
    Quaternionf localRotation = Quaternionf::identity();
    Vector3f localPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f localScale = Vector3f(1.0f, 1.0f, 1.0f);
    std::vector<TransformReference> children;
    TransformReference father;
    static const char* GetTypeString() { return "Transform"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(localRotation, "m_LocalRotation");
        transfer.Transfer(localPosition, "m_LocalPosition");
        transfer.Transfer(localScale, "m_LocalScale");
        transfer.Transfer(children, "m_Children", 0x10041);
        transfer.Transfer(father, "m_Father", 0x10001);
    }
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

// A system for birth fixtures: particles from inside a sphere of radius 2 at 50 per second over a
// half-second cycle, a burst of 7 at 0.25 s, random colours, lifetimes, sizes and rotations, and a
// fixed seed.
inline StoredParticleSystem BirthSampleSystem()
{
    StoredParticleSystem s;
    s.lengthInSec = 0.5f;
    s.startDelay = 0.0f;
    s.randomSeed = 4242;
    s.moveWithTransform = true;
    s.initial.inheritVelocity = 0.0f;
    InitialModule& initial = s.initial.current;
    initial.maxNumParticles = 1000;
    initial.startColor.minMaxState = GradientModeColorRange;
    initial.startColor.minColor = ColorRGBA32(255, 32, 0, 255);
    initial.startColor.maxColor = ColorRGBA32(0, 64, 255, 96);
    const auto between = [](MinMaxCurve& curve, float lo, float hi) {
        curve.minMaxState = CurveModeScalarRange;
        curve.minCurve = AnimationCurve();
        curve.maxCurve = AnimationCurve();
        curve.minCurve.AddKey(Keyframe(0.0f, lo));
        curve.maxCurve.AddKey(Keyframe(0.0f, hi));
        curve.RebuildPolynomial();
    };
    between(initial.startLifetime, 0.5f, 1.5f);
    between(initial.startSize, 0.1f, 0.4f);
    between(initial.startRotation, -3.0f, 3.0f);
    initial.randomizeRotationDirection = 0.3f;
    s.shape.current.type = ShapeSphere;
    s.shape.current.radius = 2.0f;
    s.emission.rate.scalar = 50.0f;
    s.emission.rate.RebuildPolynomial();
    s.emission.burstCount = 1;
    s.emission.times[0] = 0.25f;
    s.emission.counts[0] = 7;
    return s;
}

// Adds data in the file's byte order (the writer takes big-endian object bytes as given).
// With kTransferFileReferences in flags, reference fields go through the installed persistent
// manager (LocalFileReferences).
template <class T>
bool AddInByteOrder(SerializedFileWriter& writer, bool bigEndian, SInt64 pathID, SInt16 classID, T& data,
                    const char* className, UInt32 flags = 0)
{
    writer.AddObjectFromTransfer(pathID, classID, data, className, flags);
    if (!bigEndian)
        return true;
    TypeTree tree;
    GenerateTypeTree(data, className, tree, 0);
    dynamic_array<UInt8> written(kMemTempAlloc);
    MemoryCacheWriter cache(written);
    BinaryWriteTransfer transfer;
    transfer.SetFlags(flags);
    transfer.SetupWrite(cache);
    transfer.TransferRoot(data, className);
    transfer.CompleteWriting();
    std::vector<uint8_t> bytes(written.begin(), written.end());
    if (!SwapStoredBytes(tree, bytes))
        return false;
    writer.AddObject(pathID, classID, bytes.data(), bytes.size(), classID);
    return true;
}

// Path identifiers of sample system k's objects in a scene that starts at firstPathID.
inline SInt64 SampleGameObjectPath(SInt64 firstPathID, int k)
{
    return firstPathID + 3 * k;
}
inline SInt64 SampleTransformPath(SInt64 firstPathID, int k)
{
    return firstPathID + 3 * k + 1;
}
inline SInt64 SampleParticleSystemPath(SInt64 firstPathID, int k)
{
    return firstPathID + 3 * k + 2;
}

// The sample systems as a scene: each on an active root game object of its own ("Particles k")
// with a Transform, all in the file's byte order.
inline bool AddSampleParticleScene(SerializedFileWriter& writer, bool bigEndian, SInt64 firstPathID)
{
    bool ok = true;
    for (int k = 0; k < kSampleSystemCount; ++k)
    {
        StoredGameObject gameObject;
        gameObject.name = "Particles " + std::to_string(k);
        gameObject.components.resize(2);
        gameObject.components[0].classID = kTransformClassID;
        gameObject.components[0].component.pathID = SampleTransformPath(firstPathID, k);
        gameObject.components[1].classID = kParticleSystemClassID;
        gameObject.components[1].component.pathID = SampleParticleSystemPath(firstPathID, k);
        StoredTransform transform;
        transform.gameObject.pathID = SampleGameObjectPath(firstPathID, k);
        transform.localPosition = Vector3f(float(k), 0.0f, 0.0f);
        StoredParticleSystem system = SampleParticleSystem(k);
        system.gameObject.pathID = SampleGameObjectPath(firstPathID, k);
        ok = ok &&
             AddInByteOrder(writer, bigEndian, SampleGameObjectPath(firstPathID, k), kGameObjectClassID, gameObject,
                            "GameObject") &&
             AddInByteOrder(writer, bigEndian, SampleTransformPath(firstPathID, k), kTransformClassID, transform,
                            "Transform") &&
             AddInByteOrder(writer, bigEndian, SampleParticleSystemPath(firstPathID, k), kParticleSystemClassID,
                            system, "ParticleSystem");
    }
    return ok;
}
// One drawn system per quad render mode (Billboard, Stretch, HorizontalBillboard,
// VerticalBillboard), each renderer sorting by distance: system k at firstPathID + 2k, its renderer
// right after it.
inline constexpr int kDrawnSystemCount = 4;
inline SInt64 DrawnSystemPath(SInt64 firstPathID, int k)
{
    return firstPathID + 2 * k;
}
inline SInt64 DrawnRendererPath(SInt64 firstPathID, int k)
{
    return firstPathID + 2 * k + 1;
}

inline sample_renderers::StoredParticleSystemRenderer SampleParticleRenderer(int k)
{
    sample_renderers::StoredParticleSystemRenderer r;
    r.renderMode = uint16_t(k);
    r.sortMode = 1;
    r.velocityScale = 0.0f;
    r.lengthScale = 1.0f;
    r.normalDirection = 0.0f;
    r.materials.resize(1);
    return r;
}

inline bool AddSampleDrawnSystems(SerializedFileWriter& writer, bool bigEndian, SInt64 firstPathID)
{
    bool ok = true;
    for (int k = 0; k < kDrawnSystemCount; ++k)
    {
        StoredParticleSystem system = SampleParticleSystem(0);
        system.playOnAwake = false;
        sample_renderers::StoredParticleSystemRenderer renderer = SampleParticleRenderer(k);
        ok = ok &&
             AddInByteOrder(writer, bigEndian, DrawnSystemPath(firstPathID, k), kParticleSystemClassID, system,
                            "ParticleSystem") &&
             AddInByteOrder(writer, bigEndian, DrawnRendererPath(firstPathID, k), kParticleSystemRendererClassID,
                            renderer, "ParticleSystemRenderer");
    }
    return ok;
}

// A camera in its stored layout (version 2), drawing the whole screen over a solid clear.
struct StoredCamera
{
    GameObjectReference gameObject;
    uint8_t enabled = 1;
    uint32_t clearFlags = 2;
    ColorRGBAf background = ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f);
    Rectf viewport = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    float nearClip = 0.5f, farClip = 100.0f, fieldOfView = 60.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f, depth = 0.0f;
    BitField cullingMask = BitField(0xFFFFFFFFu);
    int32_t renderingPath = -1;
    RenderTextureReference targetTexture;
    int32_t targetDisplay = 0, targetEye = 3;
    bool hdr = false, occlusionCulling = true;
    float stereoConvergence = 10.0f, stereoSeparation = 0.022f;
    bool stereoMirrorMode = false;
    static const char* GetTypeString() { return "Camera"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(enabled, "m_Enabled", 0x101);
        transfer.Align();
        transfer.SetVersion(2);
        transfer.Transfer(clearFlags, "m_ClearFlags", 2048);
        transfer.Transfer(background, "m_BackGroundColor", 2048);
        transfer.Transfer(viewport, "m_NormalizedViewPortRect");
        transfer.Transfer(nearClip, "near clip plane");
        transfer.Transfer(farClip, "far clip plane");
        transfer.Transfer(fieldOfView, "field of view", 2048);
        transfer.Transfer(orthographic, "orthographic");
        transfer.Align();
        transfer.Transfer(orthographicSize, "orthographic size");
        transfer.Transfer(depth, "m_Depth");
        transfer.Transfer(cullingMask, "m_CullingMask");
        transfer.Transfer(renderingPath, "m_RenderingPath");
        transfer.Transfer(targetTexture, "m_TargetTexture");
        transfer.Transfer(targetDisplay, "m_TargetDisplay");
        transfer.Transfer(targetEye, "m_TargetEye");
        transfer.Transfer(hdr, "m_HDR");
        transfer.Transfer(occlusionCulling, "m_OcclusionCulling");
        transfer.Align();
        transfer.Transfer(stereoConvergence, "m_StereoConvergence");
        transfer.Transfer(stereoSeparation, "m_StereoSeparation");
        transfer.Transfer(stereoMirrorMode, "m_StereoMirrorMode");
    }
};

// The drawn systems as a scene: system k on an active root "Drawn k" at (k, 0, 0) with a
// Transform, its ParticleSystem and its ParticleSystemRenderer (material materialPathID, 0 for
// none), and a "Particle Camera" at (1.5, 0, -10) looking along +Z. Objects of system k start at
// DrawnScenePath(firstPathID, k); the camera's game object, transform and camera follow them.
inline constexpr int kDrawnSceneObjectsPerSystem = 4;
inline SInt64 DrawnScenePath(SInt64 firstPathID, int k)
{
    return firstPathID + kDrawnSceneObjectsPerSystem * k;
}
inline SInt64 DrawnCameraPath(SInt64 firstPathID)
{
    return DrawnScenePath(firstPathID, kDrawnSystemCount);
}
inline constexpr int kDrawnSceneObjectCount = kDrawnSceneObjectsPerSystem * kDrawnSystemCount + 3;

inline bool AddSampleDrawnScene(SerializedFileWriter& writer, bool bigEndian, SInt64 firstPathID,
                                SInt64 materialPathID)
{
    // The renderers' references are written through stand-in instance identifiers: each object's
    // own path identifier.
    std::vector<std::pair<SInt32, SInt64>> identity;
    for (int i = 0; i < kDrawnSceneObjectCount; ++i)
        identity.push_back({SInt32(firstPathID + i), firstPathID + i});
    if (materialPathID != 0)
        identity.push_back({SInt32(materialPathID), materialPathID});
    LocalFileReferences references(identity);
    const auto addGameObject = [&](SInt64 path, const std::string& name,
                                   std::initializer_list<std::pair<SInt16, SInt64>> components) {
        StoredGameObject gameObject;
        gameObject.name = name;
        for (const auto& [classID, componentPath] : components)
        {
            StoredComponentPair pair;
            pair.classID = classID;
            pair.component.pathID = componentPath;
            gameObject.components.push_back(pair);
        }
        return AddInByteOrder(writer, bigEndian, path, kGameObjectClassID, gameObject, "GameObject");
    };
    const auto addTransform = [&](SInt64 path, SInt64 gameObjectPath, const Vector3f& position) {
        StoredTransform transform;
        transform.gameObject.pathID = gameObjectPath;
        transform.localPosition = position;
        return AddInByteOrder(writer, bigEndian, path, kTransformClassID, transform, "Transform");
    };
    bool ok = true;
    for (int k = 0; k < kDrawnSystemCount; ++k)
    {
        const SInt64 first = DrawnScenePath(firstPathID, k);
        StoredParticleSystem system = SampleParticleSystem(0);
        system.playOnAwake = false;
        system.gameObject.pathID = first;
        sample_renderers::StoredParticleSystemRenderer renderer = SampleParticleRenderer(k);
        renderer.gameObject.SetInstanceID(SInt32(first));
        renderer.materials[0].SetInstanceID(SInt32(materialPathID));
        ok = ok &&
             addGameObject(first, "Drawn " + std::to_string(k),
                           {{kTransformClassID, first + 1},
                            {kParticleSystemClassID, first + 2},
                            {kParticleSystemRendererClassID, first + 3}}) &&
             addTransform(first + 1, first, Vector3f(float(k), 0.0f, 0.0f)) &&
             AddInByteOrder(writer, bigEndian, first + 2, kParticleSystemClassID, system, "ParticleSystem") &&
             AddInByteOrder(writer, bigEndian, first + 3, kParticleSystemRendererClassID, renderer,
                            "ParticleSystemRenderer", kTransferFileReferences);
    }
    const SInt64 camera = DrawnCameraPath(firstPathID);
    StoredCamera stored;
    stored.gameObject.pathID = camera;
    return ok &&
           addGameObject(camera, "Particle Camera", {{kTransformClassID, camera + 1}, {kCameraClassID, camera + 2}}) &&
           addTransform(camera + 1, camera, Vector3f(1.5f, 0.0f, -10.0f)) &&
           AddInByteOrder(writer, bigEndian, camera + 2, kCameraClassID, stored, "Camera");
}
} // namespace sample_particles
