#include <gtest/gtest.h>

#include "Managed/TovraEngine/Physics.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Collision.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

using namespace physics_tests;

namespace
{
using ScriptingCollisionTest = ManagedPhysicsWorld;

int InstanceIDOf(TovraEngine::Object* managed)
{
    return managed != nullptr ? managed->instanceID : 0;
}
} // namespace

// Each side sees the other side and the contacts from its own point of view.
TEST_F(ScriptingCollisionTest, EachSideSeesTheOtherSide)
{
    BoxCollider& ground = MakeActiveBox("Ground");
    BoxCollider& crate = MakeActiveBox("Crate");

    Collision record;
    record.colliderA = &crate;
    record.colliderB = &ground;
    record.impulse = Vector3f(0, 5, 0);
    record.relativeVelocity = Vector3f(1, -2, 3);
    record.contacts.push_back(ContactPoint{&crate, &ground, Vector3f(0, 0.5f, 0), Vector3f(0, 1, 0)});
    record.contacts.push_back(ContactPoint{&crate, nullptr, Vector3f(1, 0.5f, 0), Vector3f(0, 0, 1)});

    struct Case
    {
        uint8_t reversed;
        Collider* other;
        Vector3f relativeVelocity;
        float normalSign;
        int thisID;
        int otherID;
    };
    const Case cases[] = {
        {0, &ground, Vector3f(-1, 2, -3), 1.0f, crate.GetInstanceID(), ground.GetInstanceID()},
        {1, &crate, Vector3f(1, -2, 3), -1.0f, ground.GetInstanceID(), crate.GetInstanceID()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.reversed));
        record.reversed = c.reversed;
        auto* managed = reinterpret_cast<TovraEngine::Collision*>(CreateScriptingCollision(record));
        ASSERT_NE(managed, nullptr);
        EXPECT_EQ(managed->impulse.y, 5.0f);
        EXPECT_EQ(managed->relativeVelocity.x, c.relativeVelocity.x);
        EXPECT_EQ(managed->relativeVelocity.y, c.relativeVelocity.y);
        EXPECT_EQ(managed->relativeVelocity.z, c.relativeVelocity.z);
        EXPECT_EQ(managed->rigidbody, nullptr);
        EXPECT_EQ(InstanceIDOf(managed->collider), c.other->GetInstanceID());
        EXPECT_EQ(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(managed->collider)), c.other);

        ASSERT_NE(managed->contacts, nullptr);
        ASSERT_EQ(managed->contacts->GetLength(), 2u);
        const TovraEngine::ContactPoint& first = (*managed->contacts)[0];
        EXPECT_EQ(first.m_Point.y, 0.5f);
        EXPECT_EQ(first.m_Normal.y, c.normalSign);
        EXPECT_EQ(first.m_ThisColliderInstanceID, c.thisID);
        EXPECT_EQ(first.m_OtherColliderInstanceID, c.otherID);
        // A missing collider is instance ID 0 on whichever side it falls.
        const TovraEngine::ContactPoint& second = (*managed->contacts)[1];
        EXPECT_EQ(second.m_Normal.z, c.normalSign);
        EXPECT_EQ(c.reversed == 0 ? second.m_OtherColliderInstanceID : second.m_ThisColliderInstanceID, 0);
    }
}
