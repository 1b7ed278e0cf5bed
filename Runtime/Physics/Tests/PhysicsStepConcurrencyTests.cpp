#include <gtest/gtest.h>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

using namespace physics_tests;

namespace
{
// Worker threads for the kit's step, a fixed step of 1/50 s.
class PhysicsManagerConcurrency : public PhysicsWorld
{
protected:
    void SetUp() override
    {
        CreateJobSystem();
        PhysicsWorld::SetUp();
        m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Time->Reset();
        m_Time->SetFixedDeltaTime(0.02f);
        SetGlobalManagerSlot(kTimeManager, m_Time);
    }
    void TearDown() override
    {
        SetGlobalManagerSlot(kTimeManager, nullptr);
        Object::DeleteObjectNow(m_Time);
        PhysicsWorld::TearDown();
        DestroyJobSystem();
    }

    // A falling unit box of the kit whose filter words say it is the given collider's.
    static physkit::PxRigidDynamic* DropBox(const physkit::PxVec3& from, const Collider* posingAs)
    {
        physkit::PxRigidDynamic* body = PhysicsManager::GetKitPhysics()->createRigidDynamic(physkit::PxTransform(from));
        physkit::PxShape* shape = body->createShape(physkit::PxBoxGeometry(0.5f, 0.5f, 0.5f),
                                                    *PhysicsManager::GetKitDefaultMaterial());
        shape->setSimulationFilterData(
            physkit::PxFilterData(0, posingAs != nullptr ? posingAs->GetHandle() : 0, kFilterDynamicActor, 0));
        PhysicsManager::GetKitScene()->addActor(*body);
        return body;
    }

    ScopedProcessorCount m_Processors{4};
    TimeManager* m_Time = nullptr;
};
} // namespace

// The pair filter runs on the workers during the step and finds colliders and their ignored sets
// through the handle table the main thread set up before it: a box posing as a collider that
// ignores the ground falls through it, a plain one comes to rest on it.
TEST_F(PhysicsManagerConcurrency, IgnoredPairsPassThroughOnWorkerSteps)
{
    ASSERT_EQ(GetWorkerThreadCount(), 3);
    BoxCollider& ground = MakeActiveBox("Ground");
    BoxCollider& ghost = MakeActiveBox("Ghost");
    ground.SetSize(Vector3f(20, 1, 20));
    TransformOf(ground.GetGameObject()).SetPosition(Vector3f(0, -0.5f, 0));
    TransformOf(ghost.GetGameObject()).SetPosition(Vector3f(50, 0, 0));
    Collider::IgnoreCollision(ground, ghost, true);

    physkit::PxRigidDynamic* passing = DropBox(physkit::PxVec3(-3, 2, 0), &ghost);
    physkit::PxRigidDynamic* resting = DropBox(physkit::PxVec3(3, 2, 0), nullptr);
    for (int step = 0; step < 100; ++step)
        m_Manager->FixedUpdate();
    EXPECT_LT(passing->getGlobalPose().p.y, -5.0f);
    EXPECT_NEAR(resting->getGlobalPose().p.y, 0.5f, 0.02f);
    EXPECT_NEAR(m_Manager->GetSimulatedTime(), 2.0, 1e-6);
}
