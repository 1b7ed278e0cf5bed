#pragma once
#include <cstddef>
#include <cstdint>

// The slots through which the engine reaches its optional modules. Each module implements one
// interface, creates its implementation at start-up, installs it with the setter and clears the
// slot at shut-down; everyone else asks the getter and treats null as "module absent".
// Slots are written on the main thread during start-up and shut-down only, so reads need no lock.
//
// The operations of each interface are the implementing module's; a module adds them here as it
// arrives. Interfaces whose modules hold a pointer to them elsewhere are not copyable.

#define TOVRA_MODULE_INTERFACE_NONCOPYABLE(Name) \
    Name() = default;                            \
    Name(const Name&) = delete;                  \
    Name& operator=(const Name&) = delete

class IParticleSystem
{
public:
    virtual ~IParticleSystem() {}
    // Waits for the particle jobs and applies their results; once per frame before rendering.
    virtual void SyncJobs() = 0;
};

namespace Tovra
{
class Component;
}

class Mesh;

class IPhysics
{
public:
    virtual ~IPhysics() {}
    virtual void SetCapsuleColliderHeight(Tovra::Component& capsuleCollider, float height) = 0;
    // The cooked physics mesh of a mesh (type 0 triangles, 1 convex) with default cooking
    // parameters, or null when it cannot be made. Modules without mesh colliders make none.
    virtual void* CreateMeshCollisionData(Mesh&, int /*type*/) { return nullptr; }
    // The same from the bytes a mesh stored when its physics mesh was baked ahead of time.
    virtual void* CreateMeshCollisionDataFromBaked(const void* /*bytes*/, size_t /*size*/, int /*type*/)
    {
        return nullptr;
    }
    virtual void ReleaseMeshCollisionData(void* /*collisionMesh*/) {}
};

class IRaycast
{
public:
    TOVRA_MODULE_INTERFACE_NONCOPYABLE(IRaycast);
    virtual ~IRaycast() {}
};

class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}
};

class IAudio
{
public:
    virtual ~IAudio() {}
    // The application-pause flag of the audio manager: paused sources keep the time out of the
    // audio clock.
    virtual void SetPause(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
};

// A loaded occlusion data set, a culling context, a visibility and its occlusion buffer; only the
// occlusion module looks inside.
struct OcclusionKitTome;
struct OcclusionKitCullingContext;
struct OcclusionKitVisibility;
struct OcclusionKitBuffer;
struct Sphere;
struct AABB;
struct Plane;
struct IndexList;
struct Matrix4x4f;
struct Vector3f;

// One entry of the scene's portal list: the caller passes null for an entry that does not
// resolve to an occlusion portal. The module records the portal's index in the data.
struct OcclusionPortalEntry
{
    bool open = true;
    int portalIndex = -1;
};

// A camera as the occlusion queries see it: the culling matrix (world to clip), the position and
// the culling planes (six frustum planes, then any extra ones).
struct OcclusionCameraParameters
{
    const Matrix4x4f* cullingMatrix = nullptr;
    const Vector3f* position = nullptr;
    const Plane* planes = nullptr;
    int planeCount = 0;
};

// What the scene culling hands the per-range occlusion calls.
struct OcclusionCullingJob
{
    const OcclusionKitTome* data = nullptr;
    const unsigned* portalStates = nullptr; // null: every portal open
    unsigned queryFlags = 0;
    OcclusionKitVisibility* visibility = nullptr; // null: no occlusion for this camera
    OcclusionCameraParameters camera;
    const Sphere* nodeSpheres = nullptr;        // per node
    const unsigned char* nodeClusterTest = nullptr; // per node: non-zero to test against visible clusters
    const AABB* const* groupBounds = nullptr;   // per culling group: the entries' boxes
    const int* groupBoundsCount = nullptr;
    int groupCount = 0;
};

// The output of combining visibilities: the caller's object array and the visibility it backs.
struct OcclusionCombinedVisibility
{
    int* objects = nullptr;
    int count = 0;
    int capacity = 0;
    OcclusionKitVisibility* visibility = nullptr;
};

class IOcclusionKit
{
public:
    TOVRA_MODULE_INTERFACE_NONCOPYABLE(IOcclusionKit);
    virtual ~IOcclusionKit() {}
    // Null for empty input and for data the kit refuses (logged).
    virtual OcclusionKitTome* LoadOcclusionData(const void* /*bytes*/, size_t /*size*/) { return nullptr; }
    virtual void UnloadOcclusionData(OcclusionKitTome* /*data*/) {}
    virtual size_t GetOcclusionDataSize(const OcclusionKitTome* /*data*/) { return 0; }
    virtual int GetStaticObjectCount(const OcclusionKitTome* data) = 0;
    // Index of static object i in the scene's object list; -1 when the data names none.
    virtual int GetStaticObjectUserID(const OcclusionKitTome* data, int index) = 0;
    virtual OcclusionKitCullingContext* CreateCullingContext() { return nullptr; }
    virtual void DestroyCullingContext(OcclusionKitCullingContext* /*context*/) {}
    virtual OcclusionKitBuffer* GetOcclusionBuffer(OcclusionKitVisibility* /*visibility*/) { return nullptr; }
    // `objectBuffer` (capacity = the data's static object count) is allocated when null.
    virtual OcclusionKitVisibility* CreateVisibility(const OcclusionKitTome* /*data*/, int* /*objectBuffer*/,
                                                     int /*memoryLabel*/)
    {
        return nullptr;
    }
    virtual void DestroyVisibility(OcclusionKitVisibility* /*visibility*/, bool /*freeObjectBuffer*/,
                                   int /*memoryLabel*/)
    {
    }
    // The visibility's object and cluster lists (null for none).
    virtual const int* GetVisibleObjects(const OcclusionKitVisibility* /*visibility*/, int& count)
    {
        count = 0;
        return nullptr;
    }
    virtual const int* GetVisibleClusters(const OcclusionKitVisibility* /*visibility*/, int& count)
    {
        count = 0;
        return nullptr;
    }
    virtual unsigned* SetPortalState(const OcclusionKitTome* /*data*/, unsigned* /*portalStates*/, int /*portalIndex*/,
                                     bool /*open*/)
    {
        return nullptr;
    }
    // One bit per portal (1 = open) in kMemPVS memory the caller frees; null without portals.
    virtual unsigned* BuildPortalStates(const OcclusionKitTome* /*data*/, OcclusionPortalEntry* const* /*scenePortals*/,
                                        int /*scenePortalCount*/)
    {
        return nullptr;
    }
    virtual void CullSceneNodes(const OcclusionCullingJob& /*job*/, IndexList& /*range*/) {}
    virtual int CullNodeBounds(const OcclusionCullingJob& /*job*/, IndexList& /*range*/, int /*cullingGroup*/)
    {
        return 0;
    }
    virtual void CombineVisibilities(OcclusionCombinedVisibility& /*output*/, const OcclusionKitTome* /*data*/,
                                     OcclusionKitVisibility* const* /*visibilities*/, int /*count*/)
    {
    }
    virtual bool QueryPortalVisibility(OcclusionKitVisibility* /*visibility*/, const OcclusionCullingJob& /*job*/,
                                       unsigned /*flags*/)
    {
        return false;
    }
    // Writes the indices of the casters whose shadow may fall into view; returns their count.
    virtual int QueryShadowCasters(int* /*output*/, const OcclusionKitVisibility* /*visibility*/,
                                   const OcclusionCullingJob& /*job*/, const Vector3f& /*direction*/,
                                   const Vector3f* /*casterMinMax*/, int /*boxCount*/)
    {
        return 0;
    }
    virtual void CullBounds(const AABB* /*bounds*/, const OcclusionKitBuffer* /*buffer*/, IndexList& /*list*/) {}
    virtual void CullBoundsToMask(const AABB* /*bounds*/, const OcclusionKitBuffer* /*buffer*/, int /*first*/,
                                  int /*end*/, unsigned char* /*flags*/, unsigned char /*bit*/, bool /*clear*/)
    {
    }
    // Light culling of one range of a camera's visible lights (indices into `spheres`): drops the
    // lights whose box (centre +- radius) the data shows hidden, keeps the shadow casters that the
    // kit's visibility query passes first and the others after them; rewrites `indices` in place
    // and updates `count`. Kits without light culling keep the list.
    virtual void CullLights(const OcclusionKitTome* /*data*/, const Sphere* /*spheres*/,
                            const unsigned char* /*castsShadows*/, int* /*indices*/, int& /*count*/)
    {
    }
};

// An animation curve's binding as generated from its attribute text, and the same bound to a
// target object.
struct GenericBinding
{
    uint32_t attribute = 0;
};
struct BoundCurve
{
    uint32_t attribute = 0;
    void* targetObject = nullptr;
};

// How the animation system reads and writes one kind of animated property of a component class.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() {}
    virtual float GetFloatValue(const BoundCurve& curve) const = 0;
    virtual void SetFloatValue(const BoundCurve& curve, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& curve, int instanceID) const = 0;
    virtual int GetPPtrValue(const BoundCurve& curve) const = 0;
    virtual bool GenerateBinding(const char* attribute, bool pptrCurve, GenericBinding& out) const = 0;
    // The value kind the curve carries (a class ID for object references).
    virtual int BindValue(void* targetObject, const GenericBinding& binding, BoundCurve& out) const = 0;
    virtual const char* SerializedPropertyPathToCurveAttribute(void* targetObject, const char* path) const = 0;
    virtual const char* CurveAttributeToSerializedPath(void* targetObject, const GenericBinding& binding) const = 0;
};

class IAnimation
{
public:
    TOVRA_MODULE_INTERFACE_NONCOPYABLE(IAnimation);
    virtual ~IAnimation() {}
    // Null forgets the binding of (class, kind).
    virtual void RegisterBinding(int /*classID*/, int /*kind*/, IAnimationBinding* /*binding*/) {}
};

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() {}
};

class IIMGUI
{
public:
    TOVRA_MODULE_INTERFACE_NONCOPYABLE(IIMGUI);
    virtual ~IIMGUI() {}
};

namespace TextRendering
{
class ITextRendering
{
public:
    virtual ~ITextRendering() {}
};
} // namespace TextRendering

class BaseRenderer;

class IGIKit
{
public:
    virtual ~IGIKit() {}
    // The renderer's emission colour changed; realtime lighting picks it up.
    virtual void UpdateRendererEmission(BaseRenderer& /*renderer*/, const float* /*rgba*/) {}
};

// Never installed in this program: their getters always answer null, and callers take the
// module-absent path.
class IAudioPauseAndGIHooks;
class ITerrain;
class ITimeStepGate;
class IVirtualRealityDevice;

#undef TOVRA_MODULE_INTERFACE_NONCOPYABLE

IParticleSystem* GetParticlesModule();
void SetParticlesModule(IParticleSystem* module);
IPhysics* GetPhysicsModule();
void SetPhysicsModule(IPhysics* module);
IRaycast* GetPhysicsKitRaycast();
void SetPhysicsKitRaycast(IRaycast* module);
IPhysics2D* GetPhysics2DManager();
void SetPhysics2DManager(IPhysics2D* module);
IAudio* GetAudioModule();
void SetAudioModule(IAudio* module);
IOcclusionKit* GetOcclusionKitModule();
void SetOcclusionKitModule(IOcclusionKit* module);
IAnimation* GetDizezidAnimation();
void SetDizezidAnimation(IAnimation* module);
IAnimationStateNetworkProvider* GetAnimationStateNetworkProvider();
void SetAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module);
IIMGUI* GetIMGUIModule();
void SetIMGUIModule(IIMGUI* module);
TextRendering::ITextRendering* GetTextRenderingModule();
void SetTextRenderingModule(TextRendering::ITextRendering* module);
IGIKit* GetGIKitRuntimeManager();
void SetGIKitRuntimeManager(IGIKit* module);

IAudioPauseAndGIHooks* GetAudioPauseAndGIHooks();
ITerrain* GetTerrainInterface();
ITimeStepGate* GetTimeStepGate();
IVirtualRealityDevice* GetVirtualRealityDevice();

// The pause state that takes effect for a requested one; without a virtual-reality device it is
// the requested state.
int AdjustPauseStateForVirtualReality(int requestedPauseState);
