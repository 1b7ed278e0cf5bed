#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics/ErrorStream.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/PhysicsKitAllocator.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/FieldRenameRegistry.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Settings/TimeManager.h"

using namespace physics_tests;

namespace
{
// The stored form of version 2, field by field as the format lays it out.
struct StoredManager
{
    float gravity[3] = {0.0f, -9.81f, 0.0f};
    int32_t materialFileID = 0;
    int64_t materialPathID = 0;
    float bounceThreshold = 2.0f;
    float sleepThreshold = 0.005f;
    float contactOffset = 0.01f;
    int32_t solverIterations = 6;
    uint8_t queriesHitTriggers = 1;
    uint8_t enableAdaptiveForce = 0;
    std::vector<uint32_t> matrix = std::vector<uint32_t>(32, 0xFFFFFFFFu);

    std::vector<UInt8> Bytes() const
    {
        std::vector<UInt8> bytes;
        auto put = [&bytes](const void* data, size_t size) {
            const UInt8* p = static_cast<const UInt8*>(data);
            bytes.insert(bytes.end(), p, p + size);
        };
        put(gravity, sizeof(gravity));
        put(&materialFileID, 4);
        put(&materialPathID, 8);
        put(&bounceThreshold, 4);
        put(&sleepThreshold, 4);
        put(&contactOffset, 4);
        put(&solverIterations, 4);
        put(&queriesHitTriggers, 1);
        put(&enableAdaptiveForce, 1);
        bytes.resize(bytes.size() + 2, 0);
        const uint32_t count = uint32_t(matrix.size());
        put(&count, 4);
        put(matrix.data(), matrix.size() * 4);
        return bytes;
    }
};

class PhysicsManagerTest : public PhysicsWorld
{
protected:
    // A manager outside the slot, as loading makes it before the slot is filled.
    PhysicsManager& Fresh()
    {
        PhysicsManager* manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Fresh.push_back(manager->GetInstanceID());
        return *manager;
    }
    void TearDown() override
    {
        for (int id : m_Fresh)
            if (Object* manager = FindInstanceIDInMap(id))
                Object::DeleteObjectNow(manager);
        PhysicsWorld::TearDown();
    }
    std::vector<int> m_Fresh;
};
} // namespace

TEST_F(PhysicsManagerTest, FreshManagerHasTheDefaultSettings)
{
    PhysicsManager& manager = Fresh();
    EXPECT_EQ(manager.GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    EXPECT_EQ(manager.GetBounceThreshold(), 2.0f);
    EXPECT_EQ(manager.GetSleepThreshold(), 0.005f);
    EXPECT_EQ(manager.GetDefaultContactOffset(), 0.01f);
    EXPECT_EQ(manager.GetSolverIterationCount(), 6);
    EXPECT_TRUE(manager.GetQueriesHitTriggers());
    EXPECT_FALSE(manager.GetEnableAdaptiveForce());
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_EQ(manager.GetLayerCollisionMask(layer), 0xFFFFFFFFu);
}

TEST_F(PhysicsManagerTest, VersionTwoIsWrittenByteForByte)
{
    // Hand-written: gravity, a null material, 2, 0.005, 0.01, 6, true, false, two pad bytes, 32 rows.
    std::vector<UInt8> golden = {0x00, 0x00, 0x00, 0x00, 0xC3, 0xF5, 0x1C, 0xC1, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x40, 0x0A, 0xD7, 0xA3, 0x3B, 0x0A, 0xD7, 0x23, 0x3C,
                                 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00};
    for (int row = 0; row < 32; ++row)
        golden.insert(golden.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(WriteStoredForm(Fresh()), golden);

    // What a stored form sets comes back out unchanged.
    StoredManager stored;
    stored.gravity[1] = -3.5f;
    stored.bounceThreshold = 0.75f;
    stored.contactOffset = 0.02f;
    stored.solverIterations = 12;
    stored.queriesHitTriggers = 0;
    stored.enableAdaptiveForce = 1;
    stored.matrix[8] = ~(1u << 9);
    PhysicsManager& loaded = Fresh();
    EXPECT_EQ(ReadStoredForm(loaded, stored.Bytes()), stored.Bytes().size());
    EXPECT_EQ(WriteStoredForm(loaded), stored.Bytes());
    EXPECT_TRUE(loaded.GetIgnoreCollision(8, 9));
}

TEST_F(PhysicsManagerTest, LoadingClampsIterationsAndRefusesAContactOffsetOfZero)
{
    struct Case
    {
        int32_t iterations;
        float contactOffset;
        int expectedIterations;
        float expectedOffset;
        int offsetMessages;
    };
    const Case cases[] = {
        {0, 0.02f, 1, 0.02f, 0},
        {250, 0.02f, 100, 0.02f, 0},
        {-7, 0.02f, 1, 0.02f, 0},
        {6, 0.0f, 6, 0.01f, 1},
        {6, -1.0f, 6, 0.01f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.iterations);
        StoredManager stored;
        stored.solverIterations = c.iterations;
        stored.contactOffset = c.contactOffset;
        LogCapture log;
        PhysicsManager& manager = Fresh();
        ReadStoredForm(manager, stored.Bytes());
        EXPECT_EQ(manager.GetSolverIterationCount(), c.expectedIterations);
        EXPECT_EQ(manager.GetDefaultContactOffset(), c.expectedOffset);
        EXPECT_EQ(CountContaining(log, "The default contact offset must be greater than zero"), c.offsetMessages);
    }
}

TEST_F(PhysicsManagerTest, OlderFieldNamesAreReadUnderTheCurrentOnes)
{
    RegisterEngineFieldRenames();
    struct Case
    {
        const char* name;
        int version;
        const char* currentName;
        const char* storedName;
    };
    // Version 1 names the trigger query field after raycasts; older data misspells the bounce
    // threshold.
    const Case cases[] = {
        {"version 1", 1, "m_QueriesHitTriggers", "m_RaycastsHitTriggers"},
        {"misspelt bounce threshold", 2, "m_BounceThreshold", "m_BounceTreshold"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsManager& layout = Fresh();
        TypeTree tree;
        GenerateTypeTree(layout, "PhysicsManager", tree, 0);
        tree.GetNode(0).m_Version = c.version;
        bool renamed = false;
        for (size_t i = 0; i < tree.GetNodeCount(); ++i)
            if (std::strcmp(TypeTreeIterator(&tree, i).GetName(), c.currentName) == 0)
            {
                tree.GetNode(i).m_NameStrOffset = tree.AddString(c.storedName);
                renamed = true;
            }
        ASSERT_TRUE(renamed);

        StoredManager stored;
        stored.queriesHitTriggers = 0;
        stored.bounceThreshold = 5.0f;
        const std::vector<UInt8> bytes = stored.Bytes();
        dynamic_array<UInt8> data(kMemTempAlloc);
        data.assign(bytes.begin(), bytes.end());
        MemoryCacheReader reader(data);
        TypeTreeReadTransfer transfer(0);
        transfer.SetupRead(reader, tree.Root(), 0, data.size());
        PhysicsManager& manager = Fresh();
        manager.TransferTypeTreeRead(transfer);
        EXPECT_EQ(transfer.EndReading(), data.size());
        EXPECT_FALSE(manager.GetQueriesHitTriggers());
        EXPECT_EQ(manager.GetBounceThreshold(), 5.0f);
    }
}

TEST_F(PhysicsManagerTest, DamagedStoredFormsKeepTheDefaults)
{
    struct Case
    {
        const char* name;
        void (*damage)(StoredManager&);
    };
    const Case cases[] = {
        {"gravity not a number", [](StoredManager& s) { s.gravity[0] = std::numeric_limits<float>::quiet_NaN(); }},
        {"infinite bounce threshold", [](StoredManager& s) { s.bounceThreshold = INFINITY; }},
        {"negative sleep threshold", [](StoredManager& s) { s.sleepThreshold = -1.0f; }},
        {"contact offset not a number", [](StoredManager& s) { s.contactOffset = std::numeric_limits<float>::quiet_NaN(); }},
        {"31 matrix rows", [](StoredManager& s) { s.matrix.pop_back(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredManager stored;
        stored.solverIterations = 20;
        stored.gravity[1] = -1.0f;
        c.damage(stored);
        LogCapture log;
        PhysicsManager& manager = Fresh();
        ReadStoredForm(manager, stored.Bytes());
        EXPECT_EQ(CountContaining(log, "The stored PhysicsManager is damaged"), 1);
        EXPECT_EQ(manager.GetSolverIterationCount(), 6);
        EXPECT_EQ(manager.GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
        EXPECT_EQ(manager.GetLayerCollisionMask(31), 0xFFFFFFFFu);
    }
}

TEST_F(PhysicsManagerTest, SceneCreationSetsTheFirstMaterialAndTheManagerItsDefault)
{
    physkit::PxMaterial* material = PhysicsManager::GetKitDefaultMaterial();
    ASSERT_NE(material, nullptr);
    // The manager in the slot has set it up: no default material is named.
    EXPECT_EQ(material->getStaticFriction(), 0.6f);
    EXPECT_EQ(material->getDynamicFriction(), 0.6f);
    EXPECT_EQ(material->getRestitution(), 0.0f);

    PhysicsManager::ReleaseScene();
    PhysicsManager::CreateScene(false);
    EXPECT_EQ(PhysicsManager::GetKitDefaultMaterial(), material);
    EXPECT_EQ(material->getStaticFriction(), 1.0f);
    EXPECT_EQ(material->getDynamicFriction(), 1.0f);
    EXPECT_EQ(material->getRestitution(), 0.01f);
    EXPECT_EQ(PhysicsManager::GetKitScene()->getFlags(), physkit::PxU32(physkit::PxSceneFlag::eENABLE_CCD));
    EXPECT_EQ(PhysicsManager::GetKitScene()->getFilterShader(), &PhysicsFilterShader);

    // A reference that does not name a physic material leaves the defaults.
    StoredManager stored;
    stored.materialFileID = m_Manager->GetInstanceID();
    ReadStoredForm(*m_Manager, stored.Bytes());
    m_Manager->AwakeAfterLoad(0);
    EXPECT_EQ(material->getStaticFriction(), 0.6f);
    EXPECT_EQ(material->getRestitution(), 0.0f);
}

TEST_F(PhysicsManagerTest, AwakeAfterLoadPushesGravityAndBounceThresholdToTheScene)
{
    StoredManager stored;
    stored.gravity[1] = -3.0f;
    stored.bounceThreshold = 0.5f;
    ReadStoredForm(*m_Manager, stored.Bytes());
    m_Manager->AwakeAfterLoad(0);
    EXPECT_EQ(PhysicsManager::GetKitScene()->getGravity().y, -3.0f);
    EXPECT_EQ(PhysicsManager::GetKitScene()->getBounceThresholdVelocity(), 0.5f);
}

TEST_F(PhysicsManagerTest, AnUnloadRecreatesOnlyAnEmptyScene)
{
    StoredManager stored;
    stored.enableAdaptiveForce = 1;
    ReadStoredForm(*m_Manager, stored.Bytes());

    GameObject& ground = MakeGameObject("Ground");
    Add<BoxCollider>(ground);
    ground.Activate();
    physkit::PxScene* scene = PhysicsManager::GetKitScene();
    GetGlobalCallbacks().singleLoadWorldCleanupFinished.Invoke();
    EXPECT_EQ(PhysicsManager::GetKitScene(), scene);
    EXPECT_EQ(scene->getNbActors(physkit::PxActorTypeFlag::eRIGID_STATIC), 1u);
    EXPECT_EQ(scene->getFlags() & physkit::PxSceneFlag::eADAPTIVE_FORCE, 0u);

    ground.Deactivate(0);
    GetGlobalCallbacks().singleLoadWorldCleanupFinished.Invoke();
    scene = PhysicsManager::GetKitScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getNbActors(physkit::PxActorTypeFlag::eRIGID_STATIC), 0u);
    EXPECT_NE(scene->getFlags() & physkit::PxSceneFlag::eADAPTIVE_FORCE, 0u);
    // The new scene has the manager's settings; a collider made now lives in it.
    EXPECT_EQ(scene->getGravity().y, -9.81f);
    ground.Activate();
    EXPECT_EQ(scene->getNbActors(physkit::PxActorTypeFlag::eRIGID_STATIC), 1u);
}

TEST_F(PhysicsManagerTest, FixedStepLogsDeferredColliderErrorsOnceAndSimulates)
{
    TimeManager* time =
        static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    time->Reset();
    time->SetFixedDeltaTime(0.02f);
    SetGlobalManagerSlot(kTimeManager, time);

    GameObject& root = MakeGameObject("Level");
    GameObject& child = MakeGameObject("Wall", &TransformOf(root));
    BoxCollider& wall = Add<BoxCollider>(child);
    root.Activate();
    m_Manager->AddDeferredColliderError("The mesh has no triangles.", wall);

    {
        LogCapture log;
        m_Manager->FixedUpdate();
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], "The mesh has no triangles. Scene hierarchy path \"Level/Wall\"");
        EXPECT_NEAR(m_Manager->GetSimulatedTime(), 0.02, 1e-9);
    }
    {
        LogCapture log;
        m_Manager->FixedUpdate();
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_NEAR(m_Manager->GetSimulatedTime(), 0.04, 1e-9);
    }
    // The collider's transform handling is on again after the step.
    EXPECT_TRUE(m_Manager->GetColliderTransformMessages());
    EXPECT_TRUE(GetMessageHandlerRegistry().HasMessage(BoxCollider::kClassID, kTransformChanged.messageID));

    SetGlobalManagerSlot(kTimeManager, nullptr);
    Object::DeleteObjectNow(time);
}

TEST_F(PhysicsManagerTest, ColliderTransformMessagesSwitchEveryColliderClass)
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    m_Manager->SetColliderTransformMessages(false);
    EXPECT_FALSE(registry.HasMessage(BoxCollider::kClassID, kTransformChanged.messageID));
    EXPECT_FALSE(registry.HasMessage(136, kTransformChanged.messageID));
    m_Manager->SetColliderTransformMessages(true);
    EXPECT_TRUE(registry.HasMessage(BoxCollider::kClassID, kTransformChanged.messageID));
    EXPECT_TRUE(registry.HasMessage(136, kTransformChanged.messageID));
}

TEST_F(PhysicsManagerTest, DepthsFrom63OnShareTheLastBucketWithAMessage)
{
    ListNode<Rigidbody> shallow(nullptr), deep(nullptr), deeper(nullptr);
    LogCapture log;
    m_Manager->AddToDepthBucket(62, shallow);
    EXPECT_EQ(CountContaining(log, "Too deep hierarchy to perform rigidbody ordering."), 0);
    m_Manager->AddToDepthBucket(63, deep);
    m_Manager->AddToDepthBucket(90, deeper);
    EXPECT_EQ(CountContaining(log, "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"), 2);
    EXPECT_TRUE(shallow.IsInList() && deep.IsInList() && deeper.IsInList());
    // A link moves between buckets rather than joining a second one.
    m_Manager->AddToDepthBucket(0, deeper);
    EXPECT_TRUE(deeper.IsInList());
}

// With a foundation in place already the kit cannot start: the settings still load and every
// physics operation does nothing.
TEST(PhysicsKitAbsent, FailedStartUpLogsAndEveryOperationDoesNothing)
{
    PhysicsKitAllocator allocator;
    physkit::PxFoundation* other =
        physkit::PxCreateFoundation(physkit::PX_PHYSICS_VERSION, allocator, GetPhysicsErrorStream());
    ASSERT_NE(other, nullptr);
    LogCapture log;
    PhysicsManager::InitializeClass();
    EXPECT_EQ(CountContaining(log, "Couldn't load physics"), 1);
    EXPECT_EQ(PhysicsManager::GetKitPhysics(), nullptr);
    EXPECT_EQ(PhysicsManager::GetKitScene(), nullptr);

    PhysicsManager* manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManagerSlot(kPhysicsManager, manager);
    StoredManager stored;
    stored.contactOffset = 0.05f;
    ReadStoredForm(*manager, stored.Bytes());
    EXPECT_EQ(manager->GetDefaultContactOffset(), 0.05f);
    manager->AwakeAfterLoad(0);
    manager->FixedUpdate();
    manager->Interpolate();
    manager->ResetInterpolatedTransforms();
    PhysicsManager::RecreateSceneIfEmpty();
    EXPECT_EQ(PhysicsManager::GetKitScene(), nullptr);

    GameObject* gameObject =
        static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->Reset();
    gameObject->AddComponentInternal(
        static_cast<Component*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    BoxCollider* box =
        static_cast<BoxCollider*>(Object::Produce(BoxCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    box->Reset();
    gameObject->AddComponentInternal(box);
    gameObject->Activate();
    EXPECT_EQ(box->GetShape(), nullptr);
    EXPECT_EQ(CountContaining(log, "Could not create actor"), 0);

    DestroyObjectWithChecks(gameObject, true);
    SetGlobalManagerSlot(kPhysicsManager, nullptr);
    Object::DeleteObjectNow(manager);
    PhysicsManager::CleanupClass();
    other->release();
}
