#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsKitJobDispatcher.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Settings/TimeManager.h"

using namespace physics_tests;

namespace
{
// The stored form after the name: dynamic friction, static friction, bounciness, the friction and
// the bounce combine modes.
struct StoredMaterial
{
    float dynamicFriction = 0.6f, staticFriction = 0.6f, bounciness = 0.0f;
    int32_t frictionCombine = 0, bounceCombine = 0;

    std::vector<UInt8> Bytes() const
    {
        std::vector<UInt8> bytes = {0, 0, 0, 0}; // an empty name
        const auto add = [&](const void* value)
        {
            const UInt8* at = static_cast<const UInt8*>(value);
            bytes.insert(bytes.end(), at, at + 4);
        };
        for (const void* value : {static_cast<const void*>(&dynamicFriction), static_cast<const void*>(&staticFriction),
                                  static_cast<const void*>(&bounciness), static_cast<const void*>(&frictionCombine),
                                  static_cast<const void*>(&bounceCombine)})
            add(value);
        return bytes;
    }
};

class PhysicMaterialTest : public PhysicsWorld
{
protected:
    void SetUp() override
    {
        PhysicsWorld::SetUp();
        m_Clock.emplace();
    }
    void TearDown() override
    {
        for (int id : m_Materials)
            if (Object* material = FindInstanceIDInMap(id))
                DestroyObjectWithChecks(material, true);
        PhysicsWorld::TearDown();
        m_Clock.reset();
    }
    PhysicMaterial& MakeMaterial(float bounciness, int bounceCombine)
    {
        auto* material = static_cast<PhysicMaterial*>(
            Object::Produce(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->bounciness = bounciness;
        material->bounceCombine = bounceCombine;
        material->AwakeAfterLoad(0);
        m_Materials.push_back(material->GetInstanceID());
        return *material;
    }
    std::optional<FixedStepClock> m_Clock;
    std::vector<int> m_Materials;
};

// The same drop built on the kit alone: a static ground box of the kit's default material and a
// unit box of the given bounce on a scene with the engine's settings.
class KitDrop
{
public:
    KitDrop(float restitution, physkit::PxCombineMode::Enum mode, float height, const PhysicsManager& manager)
    {
        physkit::PxPhysics& physics = *PhysicsManager::GetKitPhysics();
        physkit::PxSceneDesc desc(physics.getTolerancesScale());
        desc.gravity = physkit::PxVec3(0, -9.81f, 0);
        desc.filterShader = &physkit::PxDefaultSimulationFilterShader;
        desc.cpuDispatcher = &GetPhysicsKitJobDispatcher();
        desc.flags = physkit::PxSceneFlag::eENABLE_CCD;
        m_Scene = physics.createScene(desc);
        m_Scene->setBounceThresholdVelocity(manager.GetBounceThreshold());
        m_Material = physics.createMaterial(0.6f, 0.6f, restitution);
        m_Material->setRestitutionCombineMode(mode);
        physkit::PxMaterial* ground = PhysicsManager::GetKitDefaultMaterial();
        physkit::PxRigidStatic* floor = physics.createRigidStatic(physkit::PxTransform(physkit::PxVec3(0, -0.5f, 0)));
        floor->createShape(physkit::PxBoxGeometry(20, 0.5f, 20), *ground)->setContactOffset(0.01f);
        m_Scene->addActor(*floor);
        m_Box = physics.createRigidDynamic(physkit::PxTransform(physkit::PxVec3(0, height, 0)));
        physkit::PxShape* shape = m_Box->createShape(physkit::PxBoxGeometry(0.5f, 0.5f, 0.5f), *m_Material);
        shape->setContactOffset(0.01f);
        shape->setRestOffset(0.0f);
        physkit::PxRigidBodyExt::setMassAndUpdateInertia(*m_Box, 1.0f);
        m_Box->setSolverIterationCounts(physkit::PxU32(manager.GetSolverIterationCount()), 1);
        m_Box->setSleepThreshold(manager.GetSleepThreshold());
        m_Box->setAngularDamping(0.05f);
        m_Scene->addActor(*m_Box);
    }
    ~KitDrop()
    {
        m_Scene->release();
        m_Material->release();
    }
    float Step(float dt)
    {
        m_Scene->simulate(dt);
        m_Scene->fetchResults(true);
        return m_Box->getGlobalPose().p.y;
    }

private:
    physkit::PxScene* m_Scene = nullptr;
    physkit::PxMaterial* m_Material = nullptr;
    physkit::PxRigidDynamic* m_Box = nullptr;
};
} // namespace

TEST_F(PhysicMaterialTest, StoredValuesReadBackAndOutOfRangeOnesAreClampedWithAMessage)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        StoredMaterial stored;
        float dynamicFriction, staticFriction, bounciness;
        int frictionCombine, bounceCombine;
        int rangeMessages, damagedMessages;
    };
    const Case cases[] = {
        {"in range", {0.25f, 0.75f, 0.5f, 3, 1}, 0.25f, 0.75f, 0.5f, 3, 1, 0, 0},
        {"negative frictions", {-1.0f, -0.5f, 0.5f, 0, 0}, 0.0f, 0.0f, 0.5f, 0, 0, 2, 0},
        {"bounce above 1", {0.6f, 0.6f, 1.5f, 0, 0}, 0.6f, 0.6f, 1.0f, 0, 0, 1, 0},
        {"bounce below 0", {0.6f, 0.6f, -0.2f, 0, 0}, 0.6f, 0.6f, 0.0f, 0, 0, 1, 0},
        {"unknown combine modes", {0.6f, 0.6f, 0.0f, 4, -1}, 0.6f, 0.6f, 0.0f, 0, 0, 2, 0},
        {"a friction that is no number", {nan, 0.6f, 0.3f, 2, 2}, 0.1f, 0.2f, 0.3f, 1, 1, 0, 1},
        {"an endless bounce", {0.6f, 0.6f, INFINITY, 2, 2}, 0.1f, 0.2f, 0.3f, 1, 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PhysicMaterial material(kMemBaseObject);
        // What a damaged form keeps.
        material.dynamicFriction = 0.1f;
        material.staticFriction = 0.2f;
        material.bounciness = 0.3f;
        material.frictionCombine = 1;
        material.bounceCombine = 1;
        LogCapture log;
        const std::vector<UInt8> bytes = c.stored.Bytes();
        EXPECT_EQ(ReadStoredForm(material, bytes), bytes.size());
        EXPECT_EQ(material.dynamicFriction, c.dynamicFriction);
        EXPECT_EQ(material.staticFriction, c.staticFriction);
        EXPECT_EQ(material.bounciness, c.bounciness);
        EXPECT_EQ(material.frictionCombine, c.frictionCombine);
        EXPECT_EQ(material.bounceCombine, c.bounceCombine);
        EXPECT_EQ(CountContaining(log, "is out of range"), c.rangeMessages);
        EXPECT_EQ(CountContaining(log, "The stored PhysicMaterial is damaged"), c.damagedMessages);
    }
    // Writing gives the read form back.
    PhysicMaterial material(kMemBaseObject);
    const StoredMaterial stored{0.25f, 0.75f, 0.5f, 3, 1};
    ReadStoredForm(material, stored.Bytes());
    EXPECT_EQ(WriteStoredForm(material), stored.Bytes());
}

TEST_F(PhysicMaterialTest, AwokenMaterialsReachTheShapesThatNameThemAndTheManagersDefault)
{
    PhysicMaterial& bouncy = MakeMaterial(0.5f, physkit::PxCombineMode::eMAX);
    physkit::PxMaterial* own = bouncy.GetKitMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getRestitution(), 0.5f);
    EXPECT_EQ(own->getRestitutionCombineMode(), physkit::PxCombineMode::eMAX);
    EXPECT_NE(own, PhysicsManager::GetKitDefaultMaterial());

    GameObject& gameObject = MakeGameObject("Crate");
    BoxCollider& box = Add<BoxCollider>(gameObject);
    box.SetMaterial(PPtr<PhysicMaterial>(&bouncy));
    gameObject.Activate();
    physkit::PxMaterial* used = nullptr;
    ASSERT_EQ(box.GetShape()->getMaterials(&used, 1), 1u);
    EXPECT_EQ(used, own);

    // A value changed and awoken again reaches the same kit material.
    bouncy.dynamicFriction = 0.125f;
    bouncy.AwakeAfterLoad(0);
    EXPECT_EQ(own->getDynamicFriction(), 0.125f);

    // The manager's default material writes its values into the kit's first.
    PhysicMaterial& slippery = MakeMaterial(0.0f, 0);
    slippery.staticFriction = 0.05f;
    slippery.dynamicFriction = 0.04f;
    m_Manager->SetDefaultMaterial(PPtr<PhysicMaterial>(&slippery));
    EXPECT_EQ(PhysicsManager::GetKitDefaultMaterial()->getStaticFriction(), 0.05f);
    EXPECT_EQ(PhysicsManager::GetKitDefaultMaterial()->getDynamicFriction(), 0.04f);
    m_Manager->SetDefaultMaterial(PPtr<PhysicMaterial>());
    EXPECT_EQ(PhysicsManager::GetKitDefaultMaterial()->getStaticFriction(), 0.6f);

    // Destroying the material gives its kit material up; the shape keeps what it holds.
    const physkit::PxU32 before = PhysicsManager::GetKitPhysics()->getNbMaterials();
    DestroyObjectWithChecks(&bouncy, true);
    EXPECT_EQ(PhysicsManager::GetKitPhysics()->getNbMaterials(), before - 1);

    // A scene made again for an unload that left it empty: the materials give their kit materials
    // up with the old scene and wake with new ones.
    DestroyObjectWithChecks(&gameObject, true);
    const physkit::PxScene* scene = PhysicsManager::GetKitScene();
    ASSERT_NE(slippery.GetKitMaterial(), nullptr);
    physkit::PxMaterial* made = slippery.GetKitMaterial();
    made->setStaticFriction(0.5f);
    PhysicsManager::RecreateSceneIfEmpty();
    ASSERT_NE(PhysicsManager::GetKitScene(), scene);
    ASSERT_NE(slippery.GetKitMaterial(), nullptr);
    EXPECT_EQ(slippery.GetKitMaterial()->getStaticFriction(), 0.05f);
    EXPECT_EQ(PhysicsManager::GetKitPhysics()->getNbMaterials(), before - 1);
}

// A unit box dropped onto the ground rebounds as the kit's own solver makes the same box rebound:
// the bounce of its physic material (combined by the larger mode) reaches the contact.
TEST_F(PhysicMaterialTest, ABoxRestitutionIsTheKitsForTheMaterialsBounce)
{
    struct Case
    {
        float bounciness;
        physkit::PxCombineMode::Enum mode;
        bool rebounds;
    };
    const Case cases[] = {
        {0.5f, physkit::PxCombineMode::eMAX, true},
        {0.5f, physkit::PxCombineMode::eAVERAGE, true},
        {0.0f, physkit::PxCombineMode::eMAX, false},
    };
    const float height = 3.0f, dt = m_Clock->GetTimeManager().GetFixedDeltaTime();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bounciness << " mode " << c.mode);
        GameObject& ground = MakeGameObject("Ground");
        TransformOf(ground).SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
        Add<BoxCollider>(ground).SetSize(Vector3f(40.0f, 1.0f, 40.0f));
        ground.Activate();
        GameObject& crate = MakeGameObject("Crate");
        TransformOf(crate).SetPosition(Vector3f(0.0f, height, 0.0f));
        Add<BoxCollider>(crate).SetMaterial(PPtr<PhysicMaterial>(&MakeMaterial(c.bounciness, c.mode)));
        Add<Rigidbody>(crate);
        crate.Activate();

        KitDrop kit(c.bounciness, c.mode, height, *m_Manager);
        float lowest = height, highestAfter = -1.0f;
        bool fell = false;
        for (int step = 0; step < 120; ++step)
        {
            m_Manager->FixedUpdate();
            const float expected = kit.Step(dt);
            const float y = TransformOf(crate).GetPosition().y;
            ASSERT_NEAR(y, expected, 1e-4f) << "step " << step;
            if (y < lowest)
                lowest = y;
            else if (y > lowest + 1e-3f)
                fell = true;
            if (fell)
                highestAfter = std::max(highestAfter, y);
        }
        // The box reaches the ground at about 7.7 m/s; a bounce of 0.5 sends it back up by a
        // quarter of its fall, one of 0 not at all.
        if (c.rebounds)
            EXPECT_GT(highestAfter, 0.5f + 0.1f);
        else
            EXPECT_LT(highestAfter, 0.5f + 0.01f);
        DestroyObjectWithChecks(&crate, true);
        DestroyObjectWithChecks(&ground, true);
    }
}
