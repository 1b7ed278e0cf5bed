#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Settings/TimeManager.h"

using namespace physics_tests;

namespace
{
// One message a recording component received.
struct Received
{
    std::string message;
    std::string receiver;
    std::string other;
    int reversed;
    uint32_t events;
    // Of a collision: the record's impulse sum and its number of contact points.
    Vector3f impulse;
    size_t contacts;
};
std::vector<Received> gReceived;
// A GameObject whose recorder destroys it at once from "OnCollisionEnter".
std::string gDestroyImmediatelyOnEnter;

const char* NameOf(const Tovra::Component* component)
{
    return component != nullptr && component->GetGameObjectPtr() != nullptr ? component->GetGameObject().GetName() : "";
}

void RecordTrigger(Object* receiver, int messageID, MessageData& data)
{
    gReceived.push_back({GetMessageHandlerRegistry().GetMessageName(messageID),
                         NameOf(static_cast<Tovra::Component*>(receiver)),
                         NameOf(static_cast<Collider*>(data.GetObject())), -1, 0, Vector3f::zero, 0});
}

void RecordCollision(Object* receiver, int messageID, MessageData& data)
{
    const Collision& collision = *data.GetRecord<Collision>();
    const Collider* other = collision.reversed == 0 ? collision.colliderB : collision.colliderA;
    Tovra::Component* component = static_cast<Tovra::Component*>(receiver);
    gReceived.push_back({GetMessageHandlerRegistry().GetMessageName(messageID), NameOf(component),
                         NameOf(other), collision.reversed, collision.events, collision.impulse,
                         collision.contacts.size()});
    if (messageID == kCollisionEnter.messageID && gDestroyImmediatelyOnEnter == NameOf(component))
        DestroyObjectWithChecks(&component->GetGameObject(), true);
}

class ReportTest : public PhysicsWorld
{
protected:
    static void SetUpTestSuite()
    {
        // The mask component records the six messages.
        const int recorder = MessageMaskComponent::kMaskClassID;
        for (const MessageIdentifier* message : {&kTriggerEnter, &kTriggerStay, &kTriggerExit})
            RegisterMessageHandler(recorder, *message, &RecordTrigger, Collider::kClassID);
        for (const MessageIdentifier* message : {&kCollisionEnter, &kCollisionStay, &kCollisionExit})
            RegisterMessageHandler(recorder, *message, &RecordCollision, kMessageParameterCollision);
        BuildMessageHandlerTable();
    }
    void SetUp() override
    {
        PhysicsWorld::SetUp();
        m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Time->Reset();
        m_Time->SetFixedDeltaTime(0.02f);
        m_Time->ResetClocks(true);
        SetGlobalManagerSlot(kTimeManager, m_Time);
        gReceived.clear();
        gDestroyImmediatelyOnEnter.clear();
    }
    void TearDown() override
    {
        PhysicsWorld::TearDown();
        SetGlobalManagerSlot(kTimeManager, nullptr);
        Object::DeleteObjectNow(m_Time);
    }
    // A box of the size at the position, recording what it receives; with a body when asked.
    BoxCollider& MakeRecordedBox(const char* name, const Vector3f& position, const Vector3f& size, bool body,
                                 uint32_t mask = kMessageMaskCollisionEnterExit, Transform* parent = nullptr)
    {
        GameObject& gameObject = MakeGameObject(name, parent);
        TransformOf(gameObject).SetPosition(position);
        BoxCollider& box = Add<BoxCollider>(gameObject);
        box.SetSize(size);
        if (body)
            Add<Rigidbody>(gameObject);
        AddMessageMask(gameObject, mask);
        if (parent == nullptr)
            gameObject.Activate();
        return box;
    }
    static int Count(const std::string& message, const std::string& receiver)
    {
        int count = 0;
        for (const Received& r : gReceived)
            count += r.message == message && r.receiver == receiver;
        return count;
    }
    static Rigidbody& BodyOf(Collider& collider) { return *collider.GetRigidbody(); }
    TimeManager* m_Time = nullptr;
};
} // namespace

// Boxes of half-height 0.5, 0.25 and 1 dropped from 2, 4 and 6 m onto a ground box.
TEST_F(ReportTest, BoxesFallFreelyThenRestOnTheGroundAndSleep)
{
    struct Drop
    {
        const char* name;
        float halfHeight;
        float height;
    };
    const Drop drops[] = {{"Half", 0.5f, 2.0f}, {"Quarter", 0.25f, 4.0f}, {"One", 1.0f, 6.0f}};
    MakeRecordedBox("Ground", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(40.0f, 1.0f, 40.0f), false);
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < 3; ++i)
        bodies.push_back(&BodyOf(MakeRecordedBox(drops[i].name, Vector3f(4.0f * float(i), drops[i].height, 0.0f),
                                                 Vector3f(1.0f, 2.0f * drops[i].halfHeight, 1.0f), true)));

    const float dt = 0.02f, gravity = -9.81f, contactOffset = m_Manager->GetDefaultContactOffset();
    float velocity[3] = {0, 0, 0}, expected[3] = {drops[0].height, drops[1].height, drops[2].height};
    bool falling[3] = {true, true, true};
    for (int step = 0; step < 300; ++step)
    {
        m_Manager->FixedUpdate();
        for (size_t i = 0; i < 3; ++i)
        {
            if (!falling[i])
                continue;
            velocity[i] += gravity * dt;
            expected[i] += velocity[i] * dt;
            // Free fall holds while the box stays clear of the ground's contact range.
            if (expected[i] - drops[i].halfHeight <= 2.0f * contactOffset + std::fabs(velocity[i]) * dt)
            {
                falling[i] = false;
                continue;
            }
            const float height = TransformOf(bodies[i]->GetGameObject()).GetPosition().y;
            ASSERT_NEAR(height, expected[i], 1e-4f) << drops[i].name << " at step " << step;
        }
    }
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(drops[i].name);
        EXPECT_NEAR(TransformOf(bodies[i]->GetGameObject()).GetPosition().y, drops[i].halfHeight, contactOffset);
        EXPECT_TRUE(bodies[i]->GetActor()->isSleeping());
        EXPECT_EQ(Count("OnCollisionEnter", drops[i].name), 1);
    }
    EXPECT_EQ(Count("OnCollisionEnter", "Ground"), 3);
}

TEST_F(ReportTest, ARigidbodyAgainstAStaticColliderIsSideAThenSideB)
{
    MakeRecordedBox("Ground", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(10.0f, 1.0f, 10.0f), false);
    MakeRecordedBox("Box", Vector3f(0.0f, 0.49f, 0.0f), Vector3f::one, true);
    m_Manager->FixedUpdate();
    ASSERT_EQ(gReceived.size(), 2u);
    EXPECT_EQ(gReceived[0].message, "OnCollisionEnter");
    EXPECT_EQ(gReceived[0].receiver, "Box");
    EXPECT_EQ(gReceived[0].other, "Ground");
    EXPECT_EQ(gReceived[0].reversed, 0);
    EXPECT_EQ(gReceived[1].receiver, "Ground");
    EXPECT_EQ(gReceived[1].other, "Box");
    EXPECT_EQ(gReceived[1].reversed, 1);
}

TEST_F(ReportTest, RecordedPairsFollowTheKitsEventsAndSkipRemovedShapes)
{
    BoxCollider& a = MakeRecordedBox("A", Vector3f(0.0f, 5.0f, 0.0f), Vector3f::one, true);
    BoxCollider& b = MakeRecordedBox("B", Vector3f(5.0f, 5.0f, 0.0f), Vector3f::one, false);
    physkit::PxContactPairHeader header;
    header.actors[0] = a.GetShape()->getActor();
    header.actors[1] = b.GetShape()->getActor();
    struct Case
    {
        const char* name;
        physkit::PxU16 flags;
        physkit::PxPairFlags events;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"found and lost in one step", 0, physkit::PxPairFlag::eNOTIFY_TOUCH_FOUND | physkit::PxPairFlag::eNOTIFY_TOUCH_LOST,
         {"OnCollisionEnter", "OnCollisionEnter", "OnCollisionExit", "OnCollisionExit"}},
        {"persisting", 0, physkit::PxPairFlag::eNOTIFY_TOUCH_PERSISTS, {"OnCollisionStay", "OnCollisionStay"}},
        {"removed shape", physkit::PxContactPairFlag::eREMOVED_SHAPE_1, physkit::PxPairFlag::eNOTIFY_TOUCH_LOST, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gReceived.clear();
        physkit::PxContactPair pair;
        pair.shapes[0] = a.GetShape();
        pair.shapes[1] = b.GetShape();
        pair.flags = c.flags;
        pair.events = c.events;
        m_Manager->onContact(header, &pair, 1);
        m_Manager->DispatchReports();
        std::vector<std::string> sent;
        for (const Received& r : gReceived)
            sent.push_back(r.message);
        EXPECT_EQ(sent, c.sent);
    }
    // A header naming a removed actor records nothing at all.
    gReceived.clear();
    header.flags = physkit::PxContactPairHeaderFlag::eREMOVED_ACTOR_0;
    physkit::PxContactPair pair;
    pair.shapes[0] = a.GetShape();
    pair.shapes[1] = b.GetShape();
    pair.events = physkit::PxPairFlag::eNOTIFY_TOUCH_FOUND;
    m_Manager->onContact(header, &pair, 1);
    m_Manager->DispatchReports();
    EXPECT_TRUE(gReceived.empty());
}

TEST_F(ReportTest, ATriggerOnARigidbodysChildReachesBothGameObjects)
{
    GameObject& parent = MakeGameObject("Body");
    TransformOf(parent).SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(parent);
    AddMessageMask(parent, 0);
    BoxCollider& trigger = MakeRecordedBox("Sensor", Vector3f(0.0f, 5.0f, 0.0f), Vector3f::one, false, 0,
                                           &TransformOf(parent));
    trigger.SetIsTrigger(true);
    parent.Activate();
    body.SetUseGravity(false);
    MakeRecordedBox("Wall", Vector3f(0.5f, 5.0f, 0.0f), Vector3f::one, false, 0);
    ASSERT_EQ(trigger.GetRigidbody(), &body);

    m_Manager->FixedUpdate();
    EXPECT_EQ(Count("OnTriggerEnter", "Sensor"), 1);
    EXPECT_EQ(Count("OnTriggerEnter", "Body"), 1);
    EXPECT_EQ(Count("OnTriggerEnter", "Wall"), 1);
    // Nobody wants stays: the pair is silent.
    EXPECT_EQ(m_Manager->GetSilentTriggerPairCount(), 1u);
    EXPECT_EQ(m_Manager->GetStayTriggerPairCount(), 0u);
}

TEST_F(ReportTest, SilentPairsEndWhenDisabledAndMoveWhenAHandlerWantsStays)
{
    BoxCollider& trigger = MakeRecordedBox("Sensor", Vector3f(0.0f, 5.0f, 0.0f), Vector3f::one, true, 0);
    trigger.SetIsTrigger(true);
    BodyOf(trigger).SetUseGravity(false);
    BoxCollider& wall = MakeRecordedBox("Wall", Vector3f(0.5f, 5.0f, 0.0f), Vector3f::one, false, 0);
    m_Manager->FixedUpdate();
    ASSERT_EQ(m_Manager->GetSilentTriggerPairCount(), 1u);
    m_Manager->FixedUpdate();
    EXPECT_EQ(Count("OnTriggerStay", "Sensor"), 0);

    // The wall's GameObject starts to want stays: the pair moves and reports them.
    MessageMaskComponent& wants = *static_cast<MessageMaskComponent*>(
        wall.GetGameObject().QueryComponentExactClassID(MessageMaskComponent::kMaskClassID));
    wants.mask = kMessageMaskTriggerStay;
    wall.GetGameObject().UpdateMessageMask();
    EXPECT_EQ(m_Manager->GetStayTriggerPairCount(), 1u);
    m_Manager->FixedUpdate();
    EXPECT_EQ(Count("OnTriggerStay", "Sensor"), 1);
    EXPECT_EQ(Count("OnTriggerStay", "Wall"), 1);

    // Disabling ends the pair in both maps without further messages.
    gReceived.clear();
    trigger.SetEnabled(false);
    m_Manager->FixedUpdate();
    EXPECT_TRUE(gReceived.empty());
    EXPECT_EQ(m_Manager->GetSilentTriggerPairCount(), 0u);
    EXPECT_EQ(m_Manager->GetStayTriggerPairCount(), 0u);
}

TEST_F(ReportTest, ImmediateDestructionIsRefusedDuringTheDispatch)
{
    MakeRecordedBox("Ground", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(10.0f, 1.0f, 10.0f), false);
    BoxCollider& box = MakeRecordedBox("Box", Vector3f(0.0f, 0.49f, 0.0f), Vector3f::one, true);
    const int instanceID = box.GetGameObject().GetInstanceID();
    gDestroyImmediatelyOnEnter = "Box";
    LogCapture log;
    m_Manager->FixedUpdate();
    EXPECT_EQ(CountContaining(log, "Destroying GameObjects immediately is not permitted during physics trigger/contact"), 1);
    EXPECT_NE(FindInstanceIDInMap(instanceID), nullptr);
    // The ground still got its side, and destruction works again after the dispatch.
    EXPECT_EQ(Count("OnCollisionEnter", "Ground"), 1);
    EXPECT_FALSE(GetDisallowDestroyImmediate());
}

// A box of 3 kg dropped onto the ground: each step's reported impulse is the momentum the contact
// took from it along the normal, m (v after - v before - g dt), pointing from the ground up into
// the box (side A); the ground's record carries the same sum. Steps without a record are free
// fall. A trigger the box passes on its way reports no collision at all.
TEST_F(ReportTest, TheImpulseSumOfALandingIsTheMomentumTheBoxLoses)
{
    const float mass = 3.0f, dt = 0.02f, gravity = -9.81f;
    const uint32_t everyCollision = kMessageMaskCollisionStay | kMessageMaskCollisionEnterExit;
    MakeRecordedBox("Ground", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f), false,
                    everyCollision);
    BoxCollider& sensor = MakeRecordedBox("Sensor", Vector3f(0.0f, 1.5f, 0.0f), Vector3f(4.0f, 0.5f, 4.0f),
                                          false, everyCollision);
    sensor.SetIsTrigger(true);
    Rigidbody& box =
        BodyOf(MakeRecordedBox("Box", Vector3f(0.0f, 3.0f, 0.0f), Vector3f::one, true, everyCollision));
    box.SetMass(mass);

    Vector3f reportedSum, lostSum;
    int touchingSteps = 0, sensorEnters = 0;
    for (int step = 0; step < 80; ++step)
    {
        SCOPED_TRACE(testing::Message() << "step " << step);
        gReceived.clear();
        const Vector3f before = box.GetVelocity();
        m_Manager->FixedUpdate();
        const Vector3f after = box.GetVelocity();
        const Vector3f lost = (after - before - Vector3f(0.0f, gravity * dt, 0.0f)) * mass;
        const Received* own = nullptr;
        const Received* ground = nullptr;
        for (const Received& r : gReceived)
        {
            sensorEnters += r.message == "OnTriggerEnter" && r.receiver == "Sensor";
            if (r.message.rfind("OnCollision", 0) != 0) continue;
            ASSERT_TRUE(r.other != "Sensor" && r.receiver != "Sensor") << "a trigger reports no collision";
            if (r.message != "OnCollisionExit") (r.receiver == "Box" ? own : ground) = &r;
        }
        if (own == nullptr)
        {
            // A sleeping box lies still on the ground, which holds its weight unreported.
            if (!box.GetActor()->isSleeping())
            {
                EXPECT_NEAR(lost.y, 0.0f, 1e-4f) << "an impulse went unreported";
            }
            continue;
        }
        ++touchingSteps;
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(own->reversed, 0);
        EXPECT_GT(own->contacts, 0u);
        // Friction's sideways pushes are no part of the sum: the ground's normal is straight up.
        EXPECT_NEAR(own->impulse.x, 0.0f, 1e-5f);
        EXPECT_NEAR(own->impulse.y, lost.y, 1e-3f * std::max(1.0f, std::fabs(lost.y)));
        EXPECT_NEAR(own->impulse.z, 0.0f, 1e-5f);
        EXPECT_EQ(ground->impulse, own->impulse);
        reportedSum += own->impulse;
        lostSum += lost;
    }
    EXPECT_EQ(sensorEnters, 1);
    ASSERT_GT(touchingSteps, 1);
    // Over the landing the ground pushed up: it stopped the fall and then held the weight.
    EXPECT_GT(reportedSum.y, 0.0f);
    EXPECT_NEAR(reportedSum.y, lostSum.y, 1e-3f * std::fabs(lostSum.y));
    EXPECT_NEAR(box.GetVelocity().y, 0.0f, 1e-3f);
}

// The kit may name the static actor first: its normals then point from the body towards the
// ground, and the record still holds the impulse on side A, the body. Without the kit's impulse
// flag the contacts are kept and the sum stays zero.
TEST_F(ReportTest, ContactImpulsesAreSummedTowardsSideAAndZeroWithoutTheKitsImpulses)
{
    BoxCollider& body = MakeRecordedBox("Body", Vector3f(0.0f, 5.0f, 0.0f), Vector3f::one, true);
    BoxCollider& wall = MakeRecordedBox("Wall", Vector3f(5.0f, 5.0f, 0.0f), Vector3f::one, false);
    struct Case
    {
        const char* name;
        bool staticFirst;
        bool impulses;
        Vector3f expected;
    };
    // Two contacts of the pushes 1.5 and 2.5 along a unit normal (0, 0.6, 0.8) towards the body.
    const Case cases[] = {
        {"body first", false, true, Vector3f(0.0f, 0.6f * 4.0f, 0.8f * 4.0f)},
        {"static first", true, true, Vector3f(0.0f, 0.6f * 4.0f, 0.8f * 4.0f)},
        {"no impulses", false, false, Vector3f::zero},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gReceived.clear();
        const float towardsFirst = c.staticFirst ? -1.0f : 1.0f;
        const physkit::PxVec3 normal(0.0f, 0.6f * towardsFirst, 0.8f * towardsFirst);
        physkit::PxContactPairPoint points[2];
        const float pushes[2] = {1.5f, 2.5f};
        for (int i = 0; i < 2; ++i)
        {
            points[i].position = physkit::PxVec3(float(i), 5.0f, 0.0f);
            points[i].normal = normal;
            points[i].impulse =
                physkit::PxVec3(normal.x * pushes[i], normal.y * pushes[i], normal.z * pushes[i]);
        }
        physkit::PxContactPairHeader header;
        header.actors[0] = (c.staticFirst ? wall : body).GetShape()->getActor();
        header.actors[1] = (c.staticFirst ? body : wall).GetShape()->getActor();
        physkit::PxContactPair pair;
        pair.shapes[0] = (c.staticFirst ? wall : body).GetShape();
        pair.shapes[1] = (c.staticFirst ? body : wall).GetShape();
        pair.events = physkit::PxPairFlag::eNOTIFY_TOUCH_FOUND;
        pair.flags = c.impulses ? physkit::PxU16(physkit::PxContactPairFlag::eINTERNAL_HAS_IMPULSES) : 0;
        pair.contactCount = 2;
        pair.contacts = points;
        m_Manager->onContact(header, &pair, 1);
        m_Manager->DispatchReports();
        ASSERT_EQ(gReceived.size(), 2u);
        EXPECT_EQ(gReceived[0].receiver, "Body");
        for (const Received& r : gReceived)
        {
            EXPECT_EQ(r.contacts, 2u);
            EXPECT_NEAR(r.impulse.x, c.expected.x, 1e-5f);
            EXPECT_NEAR(r.impulse.y, c.expected.y, 1e-5f);
            EXPECT_NEAR(r.impulse.z, c.expected.z, 1e-5f);
        }
    }
}
