#include <gtest/gtest.h>

#include <limits>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ColliderHandles.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

using namespace physics_tests;
using physkit::PxFilterData;
using physkit::PxShapeFlag;

namespace
{
using ColliderTest = PhysicsWorld;

// The one static actor's pose.
physkit::PxTransform StaticPose()
{
    std::vector<physkit::PxRigidActor*> actors = StaticActors();
    return actors.size() == 1 ? actors[0]->getGlobalPose() : physkit::PxTransform();
}
} // namespace

TEST_F(ColliderTest, FilterWordsNameTheLayerReportsColliderAndActorKind)
{
    struct Case
    {
        const char* name;
        uint32_t mask;
        uint32_t reportBits;
    };
    const Case cases[] = {
        {"no collision handler", 0, 0},
        {"an OnCollisionStay handler", 0x1, 0x21C00},
        {"OnCollisionEnter only", 0x2, 0x21400},
        {"both", 0x3, 0x21C00},
        {"OnTriggerStay is no contact report", 0x200, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = MakeGameObject("Crate", nullptr, 9);
        AddMessageMask(gameObject, c.mask);
        BoxCollider& box = Add<BoxCollider>(gameObject);
        gameObject.Activate();
        ASSERT_NE(box.GetShape(), nullptr);
        const PxFilterData simulation = box.GetShape()->getSimulationFilterData();
        EXPECT_EQ(simulation, PxFilterData(9 | c.reportBits, box.GetHandle(), 1, 0));
        EXPECT_EQ(box.GetShape()->getQueryFilterData(), PxFilterData(9 | c.reportBits, box.GetHandle(), 0, 0));
        EXPECT_EQ(ColliderHandles::Find(simulation.word1), &box);
        EXPECT_EQ(box.GetShape()->userData, &box);
        DestroyObjectWithChecks(&gameObject, true);
    }
}

TEST_F(ColliderTest, LayerAndScriptChangesRewriteWordZero)
{
    GameObject& gameObject = MakeGameObject("Crate", nullptr, 4);
    MessageMaskComponent& scripts = AddMessageMask(gameObject, 0);
    BoxCollider& box = Add<BoxCollider>(gameObject);
    gameObject.Activate();

    scripts.mask = 0x2;
    gameObject.UpdateMessageMask();
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word0, 4u | 0x21400);
    gameObject.SetLayer(31);
    EXPECT_EQ(box.GetShape()->getSimulationFilterData(), PxFilterData(31 | 0x21400, box.GetHandle(), 1, 0));
    EXPECT_EQ(box.GetShape()->getQueryFilterData(), PxFilterData(31 | 0x21400, box.GetHandle(), 0, 0));
    scripts.mask = 0x1;
    gameObject.UpdateMessageMask();
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word0, 31u | 0x21C00);
}

TEST_F(ColliderTest, ShapeFlagsOffsetsAndMaterial)
{
    GameObject& gameObject = MakeGameObject("Crate");
    BoxCollider& box = Add<BoxCollider>(gameObject);
    // A reference that names no physic material leaves the shape on the default material.
    box.SetMaterial(PPtr<PhysicMaterial>(m_Manager->GetInstanceID()));
    gameObject.Activate();
    physkit::PxShape* shape = box.GetShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getFlags(), PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eVISUALIZATION);
    EXPECT_EQ(shape->getContactOffset(), 0.01f);
    EXPECT_EQ(shape->getRestOffset(), 0.0f);
    physkit::PxMaterial* material = nullptr;
    ASSERT_EQ(shape->getMaterials(&material, 1), 1u);
    EXPECT_EQ(material, PhysicsManager::GetKitDefaultMaterial());

    // A trigger has no simulation bit and keeps visualization; the same shape changes in place.
    box.SetIsTrigger(true);
    EXPECT_EQ(box.GetShape(), shape);
    EXPECT_EQ(shape->getFlags(), PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eVISUALIZATION);
    box.SetIsTrigger(false);
    EXPECT_EQ(shape->getFlags(), PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eVISUALIZATION);
}

TEST_F(ColliderTest, EnablingAndActivationMakeAndReleaseTheShape)
{
    GameObject& gameObject = MakeGameObject("Crate");
    BoxCollider& box = Add<BoxCollider>(gameObject);
    // Enabling on an inactive GameObject makes nothing.
    box.SetEnabled(false);
    box.SetEnabled(true);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_TRUE(StaticActors().empty());

    gameObject.Activate();
    EXPECT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(StaticActors().size(), 1u);
    box.SetEnabled(false);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_TRUE(StaticActors().empty());
    box.SetEnabled(true);
    EXPECT_NE(box.GetShape(), nullptr);
    gameObject.Deactivate(0);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_TRUE(StaticActors().empty());
    gameObject.Activate();
    EXPECT_EQ(StaticActors().size(), 1u);
}

TEST_F(ColliderTest, AColliderDeletedWithoutDeactivationTakesItsShapeAndNameAlong)
{
    BoxCollider& a = MakeActiveBox("One");
    BoxCollider& b = MakeActiveBox("Two");
    GameObject& one = a.GetGameObject();
    Collider::IgnoreCollision(a, b, true);
    const uint32_t handle = a.GetHandle();
    ASSERT_NE(ColliderHandles::Find(handle), nullptr);
    ASSERT_TRUE(b.IgnoresCollider(a));
    // Only the address is compared once it is gone.
    const Collider* gone = &a;

    GameObject::Container& components = one.GetComponentContainerInternal();
    components.erase(components.begin() + one.GetComponentIndex(&a));
    Object::DeleteObjectNow(&a);
    EXPECT_EQ(StaticActors().size(), 1u);
    EXPECT_EQ(ColliderHandles::Find(handle), nullptr);
    EXPECT_FALSE(b.IgnoresCollider(*gone));
}

TEST_F(ColliderTest, StaticPoseFollowsTheTransformAndRefusesNonFinitePoses)
{
    GameObject& gameObject = MakeGameObject("Crate");
    Add<BoxCollider>(gameObject);
    TransformOf(gameObject).SetPosition(Vector3f(1, 2, 3));
    gameObject.Activate();
    EXPECT_EQ(StaticPose().p, physkit::PxVec3(1, 2, 3));

    TransformOf(gameObject).SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(StaticPose().p, physkit::PxVec3(4, 5, 6));

    LogCapture log;
    TransformOf(gameObject).SetPosition(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    EXPECT_EQ(CountContaining(log, "Infinity or NaN floating point numbers appear when calculating the transform matrix for a "
                        "Collider. Scene hierarchy path \"Crate\""),
              1);
    EXPECT_EQ(StaticPose().p, physkit::PxVec3(4, 5, 6));
}

TEST_F(ColliderTest, BoundsAreThePositionWithoutAShapeAndTheShapesBoxWithOne)
{
    GameObject& gameObject = MakeGameObject("Crate");
    BoxCollider& box = Add<BoxCollider>(gameObject);
    box.SetSize(Vector3f(2, 4, 6));
    TransformOf(gameObject).SetPosition(Vector3f(1, 2, 3));
    AABB bounds = box.GetBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(bounds.m_Extent, Vector3f::zero);

    gameObject.Activate();
    // A quarter turn about Z swaps the box's X and Y extents.
    TransformOf(gameObject).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f));
    bounds = box.GetBounds();
    EXPECT_TRUE(CompareApproximately(bounds.m_Center, Vector3f(1, 2, 3), 1e-5f));
    EXPECT_TRUE(CompareApproximately(bounds.m_Extent, Vector3f(2, 1, 3), 1e-5f));
}
