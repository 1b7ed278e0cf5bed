#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "Kits/PhysicsKit/PxFiltering.h"
#include "Kits/PhysicsKit/PxSimulationEventCallback.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/Collision.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsQuery.h"

namespace physkit
{
class PxCooking;
class PxMaterial;
class PxPhysics;
class PxScene;
}
class Collider;
class Rigidbody;
class SkinnedMeshRenderer;

// One interpolated Rigidbody's pose before the last fixed step. Skipped until the next fixed step
// after it is made or its body is teleported.
struct RigidbodyInterpolationInfo
{
    explicit RigidbodyInterpolationInfo(Rigidbody& body) : node(this), rigidbody(&body) {}

    ListNode<RigidbodyInterpolationInfo> node;
    Vector3f previousPosition = Vector3f::zero;
    Quaternionf previousRotation = Quaternionf::identity();
    Rigidbody* rigidbody;
    bool skip = true;
};

// The project's 3D physics settings and the owner of the physics kit's process-wide objects and
// of the one scene every collider and rigidbody lives in: it starts and stops the kit, steps the
// scene once per fixed step and writes the simulated poses back into transforms, parents first.
class PhysicsManager : public GlobalGameManager, public physkit::PxSimulationEventCallback
{
    DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager, 55, "PhysicsManager")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        kLayerCount = 32,
        kDepthBucketCount = 64,
        kMinSolverIterations = 1,
        kMaxSolverIterations = 100,
    };

    explicit PhysicsManager(MemoryLabel label);

    // Kit start-up and shut-down: the class's initialisation and clean-up.
    static void InitializeClass();
    static void CleanupClass();
    // Null while the kit is absent (a failed start-up or before it).
    static physkit::PxPhysics* GetKitPhysics();
    static physkit::PxScene* GetKitScene();
    static physkit::PxCooking* GetKitCooking();
    // The kit's first material: shapes without a material of their own use it.
    static physkit::PxMaterial* GetKitDefaultMaterial();
    static void CreateScene(bool adaptiveForce);
    // Releases the cloth scene first; its cloths' owners give their kit cloths up.
    static void ReleaseScene();
    // The scene cloths live in, made on first use with the manager's gravity; null while the kit
    // is absent.
    static physkit::PxScene* GetClothScene();
    // The cloth scene when one was made, else null.
    static physkit::PxScene* FindClothScene();
    // After a scene unload: an empty scene is made again, with the stored adaptive-force switch.
    static void RecreateSceneIfEmpty();
    // Every loaded physic material gives its kit material up; the materials, to wake again.
    static dynamic_array<Object*> ReleaseLoadedKitMaterials();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The player-loop hooks: one simulation step, the first fixed step's undoing of interpolated
    // poses, and the interpolation after the frame's fixed steps.
    void FixedUpdate();
    void ResetInterpolatedTransforms();
    void Interpolate();
    // The cloth hook: the cloth renderers are skinned and handed to their cloths, the cloth scene
    // steps by the frame's time while the application plays and the cloths write back; then the
    // renderers take the simulated vertices. A cloth scene without cloths is released.
    void UpdateClothScene();
    void FinishClothUpdate();

    void SetupDefaultMaterial();
    // The material whose values the kit's default material takes, written into it at once.
    void SetDefaultMaterial(PPtr<PhysicMaterial> material)
    {
        m_DefaultMaterial = material;
        SetupDefaultMaterial();
    }
    // A value that is not above zero is refused with a message.
    void SetDefaultContactOffset(float offset);
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    const Vector3f& GetGravity() const { return m_Gravity; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { m_QueriesHitTriggers = hit; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    double GetSimulatedTime() const { return m_SimulatedTime; }

    // Word `layer` of the layer collision matrix: bit j set when the layer collides with layer j.
    uint32_t GetLayerCollisionMask(int layer) const { return m_LayerCollisionMatrix[layer]; }
    void SetLayerCollisionMask(int layer, uint32_t mask) { m_LayerCollisionMatrix[layer] = mask; }
    // True when the matrix keeps the two layers apart; layers outside 0..31 are logged and answer
    // false. Safe from the kit's simulation threads.
    bool GetIgnoreCollision(int layerA, int layerB) const;
    // True when the colliders named by word 1 of the two filter data ignore each other.
    static bool GetIgnoreCollisionPair(const physkit::PxFilterData& a, const physkit::PxFilterData& b);

    // Switches every collider class's handling of "OnTransformChanged" off or on.
    void SetColliderTransformMessages(bool on);
    bool GetColliderTransformMessages() const { return m_ColliderTransformMessages; }
    // Moves the link into the write-back bucket of the hierarchy depth (63 takes every deeper one).
    void AddToDepthBucket(int depth, ListNode<Rigidbody>& link);
    List<RigidbodyInterpolationInfo>& GetInterpolatedBodies() { return m_InterpolatedBodies; }
    // A collider's configuration error, logged with its scene and mesh context at the next fixed step.
    void AddDeferredColliderError(const char* message, const Collider& collider);
    void RemoveDeferredColliderErrors(const Collider& collider);
    size_t GetDeferredColliderErrorCount() const { return m_DeferredColliderErrors.size(); }

    // The scripts' ray queries (unit directions).
    bool RaycastTest(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                     int queryTriggerInteraction)
    {
        return PhysicsQuery::RaycastTest(origin, direction, maxDistance, layerMask, queryTriggerInteraction);
    }
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask, int queryTriggerInteraction)
    {
        return PhysicsQuery::Raycast(origin, direction, maxDistance, hit, layerMask, queryTriggerInteraction);
    }
    const dynamic_array<RaycastHit>& RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                                                uint32_t layerMask, int queryTriggerInteraction)
    {
        return m_Query.RaycastAll(origin, direction, maxDistance, layerMask, queryTriggerInteraction);
    }

    // The kit's reports of a step, recorded during the fetch and sent as messages afterwards.
    void onContact(const physkit::PxContactPairHeader& header, const physkit::PxContactPair* pairs,
                   physkit::PxU32 count) override;
    void onTrigger(physkit::PxTriggerPair* pairs, physkit::PxU32 count) override;
    // Sends the recorded trigger, trigger-stay and collision messages; immediate destruction is
    // refused meanwhile, so handlers cannot pull a collider out from under the walk.
    void DispatchReports();
    void PurgeRemovedTriggerPairs();
    // A GameObject started to want "OnTriggerStay": its silent trigger pairs start reporting stays.
    void MoveColliderTriggerPairsToStayMap(const Collider& collider);
    void MoveRigidbodyTriggerPairsToStayMap(const Rigidbody& body);
    // The collider or body left the simulation: its trigger pairs end without an exit.
    void RemoveColliderTriggerPairs(const Collider& collider);
    void RemoveRigidbodyTriggerPairs(const Rigidbody& body);
    void ClearTriggerPairs();
    size_t GetStayTriggerPairCount() const { return m_StayTriggerPairs.size(); }
    size_t GetSilentTriggerPairCount() const { return m_SilentTriggerPairs.size(); }

private:
    struct TriggerEvent
    {
        uint32_t status;
        Collider* trigger;
        Collider* other;
    };
    typedef std::pair<const physkit::PxShape*, const physkit::PxShape*> TriggerPairKey;
    struct TriggerPairEntry
    {
        bool removed = false;
        Collider* trigger = nullptr;
        Collider* other = nullptr;
    };
    typedef std::map<TriggerPairKey, TriggerPairEntry> TriggerPairMap;
    // Marks the pair's live entry of the map removed and queues its key; false without one.
    static bool MarkTriggerPairRemoved(TriggerPairMap& map, dynamic_array<TriggerPairKey>& removed,
                                       const TriggerPairKey& key, TriggerPairEntry* found);
    template <class Names>
    void RemoveTriggerPairsNaming(Names names);
    void DispatchTriggerEvents();
    void DispatchTriggerStays();
    void DispatchCollisions();

    struct DeferredColliderError
    {
        std::string message;
        int colliderInstanceID;
    };
    // What a stored form sets; kept aside while one is read, so a damaged one changes nothing.
    struct StoredSettings
    {
        Vector3f gravity;
        PPtr<PhysicMaterial> defaultMaterial;
        float bounceThreshold;
        float sleepThreshold;
        float defaultContactOffset;
        int solverIterationCount;
        bool queriesHitTriggers;
        bool enableAdaptiveForce;
    };
    StoredSettings GetStoredSettings() const;
    void ApplyStoredSettings(const StoredSettings& stored, const dynamic_array<UInt32>& matrix);

    void LogDeferredColliderErrors();
    void WritePosesBack();
    static void ReleaseClothScene();

    // The renderers skinned for their cloths this frame, between the two cloth hooks.
    dynamic_array<SkinnedMeshRenderer*> m_ClothRenderers = dynamic_array<SkinnedMeshRenderer*>(kMemPhysics);

    Vector3f m_Gravity;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    float m_BounceThreshold;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    bool m_ColliderTransformMessages;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    int m_SolverIterationCount;
    dynamic_array<int> m_ColliderClassIDs;
    List<RigidbodyInterpolationInfo> m_InterpolatedBodies;
    List<Rigidbody> m_DepthBuckets[kDepthBucketCount];
    // The bodies in the order the last write-back met them: addresses to prefetch the next one's
    // from without waiting on each link of the buckets, never read through (a body may be gone).
    dynamic_array<const void*> m_WriteBackTrail = dynamic_array<const void*>(kMemPhysics);
    dynamic_array<DeferredColliderError> m_DeferredColliderErrors;
    dynamic_array<TriggerEvent> m_TriggerEvents;
    dynamic_array<Collision> m_Collisions;
    TriggerPairMap m_StayTriggerPairs;
    TriggerPairMap m_SilentTriggerPairs;
    dynamic_array<TriggerPairKey> m_RemovedStayKeys;
    dynamic_array<TriggerPairKey> m_RemovedSilentKeys;
    uint32_t m_LayerCollisionMatrix[kLayerCount];
    PhysicsQuery m_Query;
    double m_SimulatedTime;
    bool m_RigidbodyClassPresent;
};

// Null before the settings load.
PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();

template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    StoredSettings stored = GetStoredSettings();
    dynamic_array<UInt32> matrix(kMemTempAlloc);
    matrix.assign(m_LayerCollisionMatrix, m_LayerCollisionMatrix + kLayerCount);
    transfer.Transfer(stored.gravity, "m_Gravity", 0x200800);
    transfer.Transfer(stored.defaultMaterial, "m_DefaultMaterial", 0x800);
    transfer.Transfer(stored.bounceThreshold, "m_BounceThreshold", 0x800);
    transfer.Transfer(stored.sleepThreshold, "m_SleepThreshold");
    transfer.Transfer(stored.defaultContactOffset, "m_DefaultContactOffset");
    transfer.Transfer(stored.solverIterationCount, "m_SolverIterationCount");
    // Data of version 1 names it after raycasts.
    const char* queriesHitTriggers = "m_QueriesHitTriggers";
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsStoredVersion(1))
            queriesHitTriggers = "m_RaycastsHitTriggers";
    transfer.Transfer(stored.queriesHitTriggers, queriesHitTriggers);
    transfer.Transfer(stored.enableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    transfer.Transfer(matrix, "m_LayerCollisionMatrix", 1);
    if constexpr (TransferFunction::IsReading())
        ApplyStoredSettings(stored, matrix);
    else
        m_DefaultMaterial = stored.defaultMaterial; // the remapping transfer rewrites references
}
