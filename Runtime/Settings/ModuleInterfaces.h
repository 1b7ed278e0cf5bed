#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/ScriptingObjectInterface.h"
#include "Runtime/Threads/JobTypes.h"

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
class Rigidbody;
class Collider;
struct Matrix4x4f;
struct AABB;
struct Collision;

// A body's pose and motion as one record.
struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation = Quaternionf::identity();
    Vector3f velocity;
    Vector3f angularVelocity;
};

// The parts of the 3D physics the rest of the engine reaches. Operations a module does not have
// answer neutrally (no mesh, no cloth, no state).
class IPhysics
{
public:
    virtual ~IPhysics() {}
    // The position goes in as root motion would put it: a kinematic body's target and pose, a
    // dynamic body's teleport with this step's interpolation skipped.
    virtual void SetRigidbodyState(Rigidbody& /*body*/, const RigidbodyState& /*state*/) {}
    virtual void GetRigidbodyState(Rigidbody& /*body*/, RigidbodyState& /*state*/) {}
    virtual Vector3f GetRigidbodyVelocity(Rigidbody& /*body*/) { return Vector3f::zero; }
    // The world gravity; read from particle jobs, so it only reads what the module stores.
    virtual Vector3f GetGravity() const = 0;
    virtual void SetCapsuleHeight(Tovra::Component& capsuleCollider, float height) = 0;
    // The managed Collision the receiving side of a reported pair gets; null without the classes.
    virtual ScriptingObjectPtr CreateScriptingCollision(const Collision& /*collision*/) { return nullptr; }
    // Instance IDs of the referenced assets (0 for none).
    virtual int GetColliderMaterial(Collider& /*collider*/) { return 0; }
    virtual int GetMeshColliderMesh(Tovra::Component& /*meshCollider*/) { return 0; }
    // The kit mesh of a mesh (triangles, or its convex hull), baked with the given matrix and
    // transform flags; null when it cannot be made. Modules without mesh colliders make none.
    virtual void* CreateCollisionMesh(Mesh& /*mesh*/, bool /*convex*/, const Matrix4x4f& /*matrix*/,
                                      int /*transformFlags*/)
    {
        return nullptr;
    }
    // The baked bytes of a mesh for ahead-of-time storage; false when none were made.
    virtual bool CookCollisionMeshToBuffer(Mesh& /*mesh*/, bool /*convex*/, int /*targetPlatform*/,
                                           dynamic_array<uint8_t>& /*bytes*/)
    {
        return false;
    }
    // A skinned renderer's cloth receives the renderer's skinned vertices (positions at the start
    // of each stride; normals and tangents when the vertices carry them), first when it is attached
    // or its mesh changes, then every frame before the simulation. The cloth writes its simulated
    // vertices back into them: at once the first time, after the simulation otherwise. Modules
    // without cloth ignore it.
    virtual void UpdateCloth(void* /*cloth*/, void* /*vertices*/, void* /*normals*/, void* /*tangents*/,
                             int /*stride*/, bool /*firstTime*/)
    {
    }
    // The cloth's world bounds after the simulation; false when it has none.
    virtual bool GetClothWorldBounds(void* /*cloth*/, AABB& /*bounds*/) { return false; }
    // A kit actor: released, and made as a static actor at a position.
    virtual void ReleaseKitObject(void* /*kitObject*/) {}
    virtual void* CreateKitObject(const Vector3f& /*position*/) { return nullptr; }
    virtual void ReleaseTriangleMesh(void* /*triangleMesh*/) {}
    virtual void ReleaseConvexMesh(void* /*convexMesh*/) {}
    // The kit mesh from the bytes a mesh stored when its physics mesh was baked ahead of time.
    virtual void* CreateMeshFromCookedData(bool /*convex*/, const void* /*bytes*/, size_t /*size*/) { return nullptr; }
    // Frees a block the module handed out (null is ignored).
    virtual void FreeCookedData(void* block) { ::operator delete(block); }
};

namespace Tovra
{
class GameObject;
}

// One ray hit, laid out as the managed struct scripts receive.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    // The triangle's index in the source mesh; 0xFFFFFFFF for primitive shapes.
    uint32_t faceID = 0xFFFFFFFFu;
    float distance = 0.0f;
    Vector2f uv;
    Collider* collider = nullptr;
};

// One segment of a batched raycast; the outer words are the caller's.
struct RaycastSegment
{
    int32_t leading = 0;
    Vector3f start;
    Vector3f end;
    int32_t trailing = 0;
};

// The nearest hit along one segment of a batch.
struct BatchedRaycastHit
{
    int segmentIndex = 0;
    Vector3f point;
    Vector3f normal;
    int colliderInstanceID = 0;
    // Of the collider's rigidbody, or of the collider when it has none.
    int bodyInstanceID = 0;
};

// The 3D physics' ray queries. Query-trigger interaction: 0 the physics setting, 1 ignore
// triggers, 2 hit triggers. Raycast and BatchedRaycast are safe from worker jobs (lens flares and
// particles cast there) while no fixed step runs; RaycastAll and GetHitGameObject are for the
// main thread.
class IRaycast
{
public:
    TOVRA_MODULE_INTERFACE_NONCOPYABLE(IRaycast);
    virtual ~IRaycast() {}
    // The nearest hit of each segment against the shapes near the segments, at most
    // candidateCapacity of them; answers the number of hits appended.
    virtual int BatchedRaycast(const dynamic_array<RaycastSegment>& segments, dynamic_array<BatchedRaycastHit>& hits,
                               uint32_t layerMask, bool includeDynamic, int candidateCapacity,
                               int queryTriggerInteraction, bool acceptStartingHits) const = 0;
    // The closest hit along the ray (unit direction) within maxDistance.
    virtual bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, int queryTriggerInteraction,
                         RaycastHit& hit) const = 0;
    virtual void RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, int queryTriggerInteraction,
                            dynamic_array<RaycastHit>& hits) const = 0;
    // The GameObject of the hit collider's rigidbody, else of the collider; null without one.
    virtual Tovra::GameObject* GetHitGameObject(const RaycastHit& hit) const = 0;
};

class Collider2D;
struct ContactRecord2D;
// A 2D hit, laid out as the managed struct scripts receive (the collider there is its managed
// object).
struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    Collider2D* collider = nullptr;
};

// One circle cast of a batch (a particle's path this frame): from start to end with the radius.
struct CircleCastSegment2D
{
    int32_t identifier;
    Vector2f start;
    float unused;
    Vector2f end;
    float z;
    float radius;
};

// A batch cast's hit: the circle's centre at impact pushed out by the contact skin, the surface
// normal, and the instance IDs of the collider and of its body (the collider's again without one).
struct CircleCastHit2D
{
    int32_t identifier;
    Vector2f position;
    float z;
    Vector2f normal;
    float zero;
    int32_t colliderInstanceID;
    int32_t bodyInstanceID;
};

// The 2D physics as the rest of the engine sees it. The queries answer neutrally (no hit) in a
// module without them.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}
    // The world step, once per fixed step, and the poses of interpolated bodies once per frame.
    virtual void FixedUpdate() = 0;
    virtual void Interpolate() = 0;
    // The managed Collision2D of a 2D contact report, from the side it is delivered to.
    virtual ScriptingObjectPtr ConvertContactToCollision(const ContactRecord2D& /*report*/) { return nullptr; }
    // The first collider the 3D ray meets within distance, each collider taken in the plane of its
    // world z.
    virtual bool Raycast(const Ray& /*ray*/, float /*distance*/, uint32_t /*layerMask*/, RaycastHit2D& /*hit*/) const
    {
        return false;
    }
    // The GameObject of the hit collider's attached rigidbody, else of the collider; null without one.
    virtual Tovra::GameObject* GetRaycastHitGameObject(const RaycastHit2D& /*hit*/) const { return nullptr; }
    // Each segment's first hit, at most `limit` of them written; answers the number written.
    virtual int CircleCastSegments(const dynamic_array<CircleCastSegment2D>& /*segments*/, CircleCastHit2D* /*hits*/,
                                   uint32_t /*layerMask*/, int /*limit*/) const
    {
        return 0;
    }
};

class QorvaxBehaviour;
// A script's custom audio filter: the audio module's record around the script's OnAudioFilterRead.
class AudioCustomFilter;
class WWW;
class Object;

// The audio subsystem as the rest of the engine sees it. Callers reach the operations by their
// place, so their order is fixed.
class IAudio
{
public:
    virtual ~IAudio() {}
    virtual void SetListenerPause(bool /*paused*/) {}
    // The application-pause flag of the audio manager: paused sources keep the time out of the
    // audio clock.
    virtual void SetPause(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    // The registered video textures at player shut-down, once per rendered frame, at a scene
    // change, and two operations nothing calls yet.
    virtual void ShutdownVideoTextures() {}
    virtual void UpdateVideoTextures() {}
    virtual void SceneChangeVideoTextures() {}
    virtual void PauseVideoTextures() {}
    virtual void ResumeVideoTextures() {}
    // A clip decoding the download (the flags go to AudioClip::InitFromWWW), or null when refused.
    virtual Object* CreateAudioClipFromWWW(WWW& /*request*/, bool /*stream*/, bool /*passThrough*/, int /*audioType*/)
    {
        return nullptr;
    }
    virtual bool IsSupportedAudioExtension(const char* /*extension*/) { return false; }
    // The custom filter of a script with OnAudioFilterRead and its DSP (made at the first request
    // after the filter); null when the module has no filters. The filter's DSP, the bypass of a
    // filter DSP, and the filter's release with the behaviour.
    virtual void* GetOrCreateAudioCustomFilterDSP(AudioCustomFilter* /*filter*/) { return nullptr; }
    virtual AudioCustomFilter* CreateAudioCustomFilter(QorvaxBehaviour& /*behaviour*/) { return nullptr; }
    virtual void ReleaseAudioCustomFilter(AudioCustomFilter* /*filter*/) {}
    virtual void* GetAudioCustomFilterDSP(AudioCustomFilter* /*filter*/) { return nullptr; }
    virtual void SetDSPBypass(void* /*dsp*/, bool /*bypass*/) {}
    // The audio settings applied again, as after their load.
    virtual void ReapplyAudioSettings(int /*mode*/) {}
    // Output devices by their 16-byte id (null: the default).
    virtual bool SelectOutputDriver(const uint8_t* /*id*/) { return false; }
    virtual const uint8_t* SetOutputDeviceId(const uint8_t* /*id*/) { return nullptr; }
};

// A loaded occlusion data set; only the occlusion module looks inside.
struct OcclusionKitTome;
// A camera's occlusion query result: its visible static objects and its occlusion buffer.
struct OcclusionKitVisibility;
struct AABB;
struct Plane;
struct Sphere;
struct Matrix4x4f;

// The view an occlusion query is run for.
struct OcclusionQueryCamera
{
    const Matrix4x4f* cullingMatrix;
    const float* position; // x, y, z
    const Plane* planes;
    int planeCount;
};

class IOcclusionKit
{
public:
    TOVRA_MODULE_INTERFACE_NONCOPYABLE(IOcclusionKit);
    virtual ~IOcclusionKit() {}
    virtual int GetStaticObjectCount(const OcclusionKitTome* data) = 0;
    // Index of static object i in the scene's object list; -1 when the data names none.
    virtual int GetStaticObjectUserID(const OcclusionKitTome* data, int index) = 0;
    // Light culling of one range of a camera's visible lights (indices into `spheres`): drops the
    // lights whose box (centre +- radius) the data shows hidden, keeps the shadow casters that the
    // kit's visibility query passes first and the others after them; rewrites `indices` in place
    // and updates `count`. Kits without light culling keep the list.
    virtual void CullLights(const OcclusionKitTome* /*data*/, const Sphere* /*spheres*/,
                            const unsigned char* /*castsShadows*/, int* /*indices*/, int& /*count*/)
    {
    }

    // Loading refuses damaged or outdated bytes with a logged message and answers null; empty
    // input answers null silently. A loaded data set's own bytes start at its handle.
    virtual const OcclusionKitTome* LoadOcclusionData(const void* /*bytes*/, size_t /*size*/) { return nullptr; }
    virtual void UnloadOcclusionData(const OcclusionKitTome* /*data*/) {}
    virtual size_t GetOcclusionDataSize(const OcclusionKitTome* /*data*/) { return 0; }

    // A visibility for the data; its visible-object list is written into `objectBuffer` (room for
    // GetStaticObjectCount entries) or, when null, into a buffer of its own. Safe from jobs.
    virtual OcclusionKitVisibility* CreateVisibility(const OcclusionKitTome* /*data*/, int* /*objectBuffer*/)
    {
        return nullptr;
    }
    // Frees the object buffer too when asked (never a buffer the caller handed in).
    virtual void DestroyVisibility(OcclusionKitVisibility* /*visibility*/, bool /*freeObjectBuffer*/) {}
    // The visible static objects (indices into the scene's static nodes); answers their count.
    virtual int GetVisibleObjects(const OcclusionKitVisibility* /*visibility*/, const int** indices)
    {
        *indices = nullptr;
        return 0;
    }
    // Merges visibilities 1 to count - 1 into visibility 0, without duplicate objects.
    virtual void CombineVisibilities(OcclusionKitVisibility* const* /*visibilities*/, int /*count*/) {}
    // Runs part `part` of `partCount` of the camera's query into the visibility; true when the
    // query could not be made for this view (the caller then culls without occlusion).
    virtual bool QueryPortalVisibility(const OcclusionKitTome* /*data*/, OcclusionKitVisibility* /*visibility*/,
                                       const OcclusionQueryCamera& /*camera*/, int /*part*/, int /*partCount*/)
    {
        return false;
    }
    // Keeps, in order, the indices whose box passes the culling planes and occlusion buffer of the
    // visibility's query.
    virtual void CullBounds(const OcclusionKitVisibility* /*visibility*/, const AABB* /*bounds*/, int* /*indices*/,
                            int& /*count*/)
    {
    }
    // Spheres [first, end) that pass the same tests get `bit` in their flag byte; the others
    // lose it when `clear` is set.
    virtual void CullSpheresToMask(const OcclusionKitVisibility* /*visibility*/, const Sphere* /*spheres*/,
                                   int /*first*/, int /*end*/, unsigned char* /*flags*/, unsigned char /*bit*/,
                                   bool /*clear*/)
    {
    }
};

class Object;

// An animation curve's binding as generated from its path and attribute text, and the same bound
// to a target object.
struct GenericBinding
{
    uint32_t path = 0; // CRC-32 of the transform path; 0 for the animator's own values
    // Transform (class 4): 1 position, 2 rotation, 3 scale; otherwise the property's identifier.
    uint32_t attribute = 0;
    PPtr<Object> script; // of a script property
    uint16_t classID = 0;
    uint8_t customType = 0;
    // The curve animates an object reference rather than a float.
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
};
class IAnimationBinding;

// What binding an animated property resolved to: a plain field's address with its kind, or the
// custom binding that reads and writes it.
struct BoundCurve
{
    enum Kind : int
    {
        kFloatField = 5,
        kBoolField = 6,
        kActiveFlag = 7,
        kScriptReference = 9,
    };
    void* valueAddress = nullptr;
    // One of Kind; any other value (a custom binding's type) goes through customBinding.
    int kind = 0;
    const IAnimationBinding* customBinding = nullptr;
    void* targetObject = nullptr;
    // A custom binding's own key to the property (a channel, a slot, a property identifier).
    uint32_t attribute = 0;
};

// Results of resolving a binding, besides the referenced class ID of an object-reference curve.
enum AnimationBindingResult
{
    kAnimationBindingFailed = -1,
    kAnimationBindingBool = 100001,
    kAnimationBindingFloat = 100002,
};

// How the animation system reads and writes one kind of animated property of a component class.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() {}
    virtual float ReadFloat(const BoundCurve& curve) const = 0;
    virtual void WriteFloat(const BoundCurve& curve, float value) const = 0;
    virtual void WriteReference(const BoundCurve& curve, int instanceID) const = 0;
    virtual int ReadReference(const BoundCurve& curve) const = 0;
    // Whether the attribute of a float curve (or, with the flag, an object curve) is this
    // binding's; may set the binding's attribute to a value of its own.
    virtual bool MatchAttribute(const char* attribute, bool isReference, GenericBinding& out) const = 0;
    // An AnimationBindingResult, or for object-reference curves the referenced class ID.
    virtual int ResolveTarget(void* targetObject, const GenericBinding& binding, BoundCurve& out) const = 0;
    virtual const char* SerializedPropertyPathToCurveAttribute(void* targetObject, const char* path) const = 0;
    virtual const char* CurveAttributeToSerializedPath(void* targetObject, const GenericBinding& binding) const = 0;
};

// A binding of float curves alone: object-reference curves read 0 and write nothing, and no
// serialized path maps to an attribute unless the binding says so.
class FloatAnimationBinding : public IAnimationBinding
{
public:
    void WriteReference(const BoundCurve&, int) const override {}
    int ReadReference(const BoundCurve&) const override { return 0; }
    const char* SerializedPropertyPathToCurveAttribute(void*, const char*) const override { return ""; }
    const char* CurveAttributeToSerializedPath(void*, const GenericBinding&) const override { return ""; }
};

// A binding of object-reference curves alone: float curves read 0 and write nothing.
class ReferenceAnimationBinding : public IAnimationBinding
{
public:
    float ReadFloat(const BoundCurve&) const override { return 0.0f; }
    void WriteFloat(const BoundCurve&, float) const override {}
    const char* SerializedPropertyPathToCurveAttribute(void*, const char*) const override { return ""; }
    const char* CurveAttributeToSerializedPath(void*, const GenericBinding&) const override { return ""; }
};

class IAnimation
{
public:
    TOVRA_MODULE_INTERFACE_NONCOPYABLE(IAnimation);
    virtual ~IAnimation() {}
    // The skeleton node index of each bone identifier of an Animator without a transform
    // hierarchy, up to the first unknown one (given -1); false when one is unknown.
    virtual bool BindSkeletonBones(Tovra::Component& /*animator*/, const uint32_t* /*ids*/, int /*count*/,
                                   uint16_t* /*indices*/)
    {
        return false;
    }
    // The binding stays owned by the caller, which keeps it until shut-down; null forgets the
    // binding of (class, kind).
    virtual void RegisterBinding(int /*classID*/, int /*kind*/, IAnimationBinding* /*binding*/) {}
    // Jobs that read the Animator's pose are scheduled after this fence and stored into it: the
    // Animator waits for it before it changes or releases the pose. Null for no Animator.
    virtual JobGroupHandle* GetAnimatorFence(Tovra::Component& /*animator*/) { return nullptr; }
};

// The legacy peer networking's view of an Animation component's states: per state 12 bytes, its
// enabled flag (one byte, three of padding), weight and time (32-bit floats).
class IAnimationStateNetworkProvider
{
public:
    enum { kStateRecordSize = 12 };
    virtual ~IAnimationStateNetworkProvider() {}
    // Each builds the component's states first; `animation` is an Animation component.
    virtual int GetStateCount(Object& animation) = 0;
    // Writes the first `count` states, no more than there are and than the buffer holds; answers
    // how many it wrote.
    virtual int WriteStates(Object& animation, uint8_t* buffer, size_t size, int count) = 0;
    // Applies the records of the first `count` states, no more than the component has and than
    // the buffer holds (the count comes from the network); answers how many it applied.
    virtual int ReadStates(Object& animation, const uint8_t* buffer, size_t size, int count) = 0;
};

struct ScriptingMethod;
typedef ScriptingMethod* ScriptingMethodPtr;
class OnGUIObjectState;

class IIMGUI
{
public:
    TOVRA_MODULE_INTERFACE_NONCOPYABLE(IIMGUI);
    virtual ~IIMGUI() {}
    // Runs a component's OnGUI for the current event of the display; true when the event ended up
    // used.
    virtual bool DoOnGUI(int /*display*/, OnGUIObjectState* /*state*/, int /*layoutFlag*/, int /*skinMode*/,
                         ScriptingMethodPtr /*method*/, int /*instanceID*/)
    {
        return false;
    }
    // Whether the module's developer console shows; scripts read and set it.
    virtual bool GetDeveloperConsoleVisible() const { return false; }
    virtual void SetDeveloperConsoleVisible(bool /*visible*/) {}
    // Moves the component's node to the end of the module's list of components with OnGUI; the
    // component leaves the list by unlinking the node.
    virtual void AddGUIBehaviour(ListNode<QorvaxBehaviour>& /*node*/) {}
    // The managed class of the module's styles; script fields of this class are stored as styles.
    virtual ScriptingClassPtr GetGUIStyleClass() = 0;
    // The displays (one bit each) whose GUI calls the class's OnGUI; 1 when its attribute names none.
    virtual int GetGUITargetDisplayMask(ScriptingClassPtr /*klass*/) { return 1; }
    // A component's identifier and focus record, and its release.
    virtual OnGUIObjectState* CreateGUIState() { return nullptr; }
    virtual void DestroyGUIState(OnGUIObjectState* /*state*/) {}
};

class UTF16String;
namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;
struct TextMeshSettings;
} // namespace TextRenderingPrivate

namespace TextRendering
{
class ITextRendering
{
public:
    virtual ~ITextRendering() {}
    // The cached laid-out text for these settings, made on a miss; look it up again each frame.
    virtual TextRenderingPrivate::TextMeshGenerator& GetTextMeshGenerator(
        const TextRenderingPrivate::TextMeshSettings& settings) = 0;
    virtual Vector2f GetCursorPosition(const TextRenderingPrivate::TextMeshGenerator& generator, const Rectf& rect,
                                       int index) = 0;
    virtual int GetCursorIndex(const TextRenderingPrivate::TextMeshGenerator& generator, const Rectf& rect,
                               const Vector2f& point) = 0;
    // Drops every cached text mesh generator: the glyphs they were made of moved.
    virtual void FlushTextMeshGenerators() = 0;
    // How many leading characters fit in the width; -1 when one has no advance.
    virtual int CountCharactersInWidth(TextRenderingPrivate::Font& font, const UTF16String& text, float width,
                                       int fontSize, int fontStyle) = 0;
};
} // namespace TextRendering

class BaseRenderer;
struct ColorRGBAf;

// The realtime global-illumination module: its systems follow the scenes' GI mapping.
class IGIKit
{
public:
    // The renderer's (null counts as instance ID 0) emission colour changed; true when its system's
    // emission took the colour and the system was queued to send it.
    virtual bool UpdateRendererEmission(BaseRenderer* renderer, const ColorRGBAf& colour) = 0;
    // The renderer's materials changed; true when its system was queued for re-rendering.
    virtual bool UpdateRendererMaterials(int32_t rendererInstanceID) = 0;
    // The scene's lightmap settings were merged in: its GI data is loaded from the scene's GI folder.
    virtual void SceneLoaded(int sceneHandle) = 0;
    // Brings the GI systems and probe sets in line with the current mapping and light probes; data the
    // cache lacks is loaded from the folder (empty: beside nothing).
    virtual void LoadSceneData(const char* folder) = 0;
    virtual void UpdateAllMaterials() = 0;

protected:
    ~IGIKit() = default;
};

// An optional module the threaded device asks at the start of each frame.
class IAuxModule
{
public:
    virtual ~IAuxModule() {}
    // True when the module has the next frame ready: the device need not wait for the last present.
    virtual bool IsFrameReady() = 0;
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
IAuxModule* GetAuxModuleInterface();
void SetAuxModuleInterface(IAuxModule* module);
IGIKit* GetGIKitRuntimeManager();
void SetGIKitRuntimeManager(IGIKit* module);

IAudioPauseAndGIHooks* GetAudioPauseAndGIHooks();
ITerrain* GetTerrainInterface();
ITimeStepGate* GetTimeStepGate();
IVirtualRealityDevice* GetVirtualRealityDevice();

// The pause state that takes effect for a requested one; without a virtual-reality device it is
// the requested state.
int AdjustPauseStateForVirtualReality(int requestedPauseState);
