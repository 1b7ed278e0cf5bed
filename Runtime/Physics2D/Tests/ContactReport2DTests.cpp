#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <string>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace physics2d_tests
{
namespace
{
// A component that records the 2D contact messages its GameObject hears.
class ContactRecorder2D : public Component
{
public:
    // A listed class without an implementation of its own (ParticleEmitter).
    enum { kRecorderClassID = 88 };
    explicit ContactRecorder2D(MemoryLabel label) : Component(label) {}
    int GetClassID() const override { return kRecorderClassID; }
};

struct Received
{
    std::string message;
    std::string receiver;
    std::string other;
    // As the receiver sees it: pointing away from the other collider, and its velocity minus the other's.
    Vector2f normal;
    Vector2f relativeVelocity;
    bool destroyRefused;
};
std::vector<Received> gReceived;
// The receiver that disables this collider when it hears "OnCollisionEnter2D".
std::string gDisablerOnEnter;
Collider2D* gDisabledOnEnter = nullptr;

std::string NameOf(const Component* component)
{
    return component != nullptr && component->GetGameObjectPtr() != nullptr ? component->GetGameObject().GetName() : "";
}

void RecordTrigger(Object* receiver, int messageID, MessageData& data)
{
    gReceived.push_back({GetMessageHandlerRegistry().GetMessageName(messageID),
                         NameOf(static_cast<Component*>(receiver)), NameOf(static_cast<Collider2D*>(data.GetObject())),
                         Vector2f(), Vector2f(), GetDisallowDestroyImmediate()});
}

void RecordCollision(Object* receiver, int messageID, MessageData& data)
{
    const ContactRecord2D& report = *data.GetRecord<ContactRecord2D>();
    const bool toA = report.side != 0;
    const std::string name = NameOf(static_cast<Component*>(receiver));
    gReceived.push_back({GetMessageHandlerRegistry().GetMessageName(messageID), name,
                         NameOf(toA ? report.colliderB : report.colliderA), toA ? -report.normal : report.normal,
                         toA ? -report.relativeVelocity : report.relativeVelocity, GetDisallowDestroyImmediate()});
    if (messageID == kCollisionEnter2D.messageID && name == gDisablerOnEnter && gDisabledOnEnter != nullptr)
        gDisabledOnEnter->SetEnabled(false);
}

class ContactReport2DTest : public Physics2DWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        for (const MessageIdentifier* message : {&kTriggerEnter2D, &kTriggerStay2D, &kTriggerExit2D})
            RegisterMessageHandler(ContactRecorder2D::kRecorderClassID, *message, &RecordTrigger, Collider2D::kClassID);
        for (const MessageIdentifier* message : {&kCollisionEnter2D, &kCollisionStay2D, &kCollisionExit2D})
            RegisterMessageHandler(ContactRecorder2D::kRecorderClassID, *message, &RecordCollision,
                                   kMessageParameterCollision2D);
        BuildMessageHandlerTable();
    }
    void SetUp() override
    {
        Physics2DWorldTest::SetUp();
        m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
        m_Settings->ApplyGravity();
        gReceived.clear();
        gDisablerOnEnter.clear();
        gDisabledOnEnter = nullptr;
    }
    void TearDown() override
    {
        for (b2Fixture* fixture : m_ExtraFixtures)
            fixture->GetBody()->DestroyFixture(fixture);
        Physics2DWorldTest::TearDown();
    }

    static void Record(GameObject& gameObject)
    {
        ContactRecorder2D* recorder = NewObjectWithLabel<ContactRecorder2D>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(recorder);
        gameObject.AddComponentInternal(recorder);
    }
    TestRigidbody2D& RecordedBall(const char* name, const Vector2f& at, float radius, const Vector2f& velocity)
    {
        TestRigidbody2D& ball = MakeBall(name, Vector3f(at.x, at.y, 0), radius);
        Record(ball.GetGameObject());
        ball.GetBody()->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
        return ball;
    }
    CircleCollider2D& RecordedCircle(const char* name, const Vector2f& at, float radius, bool trigger = false)
    {
        GameObject& gameObject = MakeGameObject(name, Vector3f(at.x, at.y, 0));
        CircleCollider2D& circle = Add<CircleCollider2D>(gameObject);
        circle.SetRadius(radius);
        circle.SetIsTrigger(trigger);
        Record(gameObject);
        gameObject.Activate();
        return circle;
    }
    // A second fixture of the collider on its body, at the offset.
    void AddFixture(Collider2D& collider, b2Body& body, const Vector2f& offset, float radius)
    {
        b2CircleShape shape;
        shape.m_p.Set(offset.x, offset.y);
        shape.m_radius = radius;
        b2FixtureDef definition;
        definition.shape = &shape;
        definition.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
        m_ExtraFixtures.push_back(body.CreateFixture(&definition));
    }
    static void MoveTo(TestRigidbody2D& ball, const Vector2f& at)
    {
        ball.GetBody()->SetTransform(b2Vec2(at.x, at.y), 0.0f);
        ball.GetBody()->SetLinearVelocity(b2Vec2(0, 0));
    }
    // Steps the library only, leaving its contact callbacks for one later dispatch.
    void StepLibraryOnly() { World().GetWorld()->Step(0.02f, 8, 3); }
    void Dispatch() { World().GetListener().ReportCollisions(); }

    static int Count(const std::string& message, const std::string& receiver = "")
    {
        int count = 0;
        for (const Received& r : gReceived)
            count += r.message == message && (receiver.empty() || r.receiver == receiver);
        return count;
    }
    static std::vector<std::string> Sequence(const std::string& receiver)
    {
        std::vector<std::string> messages;
        for (const Received& r : gReceived)
            if (r.receiver == receiver)
                messages.push_back(r.message);
        return messages;
    }

    std::vector<b2Fixture*> m_ExtraFixtures;
};

// Two balls driven into each other: each hears Enter once, with the normal away from the other and
// its velocity relative to the other's; Stay while they touch and a body is awake, none once both
// sleep; Exit after they are pushed apart. Nothing may be destroyed immediately meanwhile.
TEST_F(ContactReport2DTest, TwoBallsEnterStayWhileAwakeAndExitAfterSeparating)
{
    const float speed = 5.0f;
    TestRigidbody2D& left = RecordedBall("Left", Vector2f(-2, 0), 0.5f, Vector2f(speed, 0));
    TestRigidbody2D& right = RecordedBall("Right", Vector2f(2, 0), 0.5f, Vector2f(-speed, 0));
    int steps = 0;
    while (Count("OnCollisionEnter2D") == 0 && steps < 100)
    {
        Step();
        ++steps;
    }
    ASSERT_EQ(Count("OnCollisionEnter2D", "Left"), 1);
    ASSERT_EQ(Count("OnCollisionEnter2D", "Right"), 1);
    for (const Received& r : gReceived)
    {
        SCOPED_TRACE(r.receiver);
        const float sign = r.receiver == "Left" ? 1.0f : -1.0f;
        EXPECT_EQ(r.other, r.receiver == "Left" ? "Right" : "Left");
        EXPECT_NEAR(r.normal.x, -sign, 1e-5f);
        EXPECT_NEAR(r.normal.y, 0.0f, 1e-5f);
        EXPECT_NEAR(r.relativeVelocity.x, sign * 2.0f * speed, 1e-4f);
        EXPECT_NEAR(r.relativeVelocity.y, 0.0f, 1e-4f);
        EXPECT_TRUE(r.destroyRefused);
    }
    EXPECT_FALSE(GetDisallowDestroyImmediate());

    // Without restitution the two come to rest against each other and fall asleep.
    gReceived.clear();
    Step(3);
    EXPECT_EQ(Sequence("Left"), std::vector<std::string>(3, "OnCollisionStay2D"));
    EXPECT_EQ(Count("OnCollisionStay2D", "Right"), 3);
    int awakeSteps = 0;
    while ((left.GetBody()->IsAwake() || right.GetBody()->IsAwake()) && awakeSteps < 200)
    {
        Step();
        ++awakeSteps;
    }
    ASSERT_FALSE(left.GetBody()->IsAwake());
    gReceived.clear();
    Step(5);
    EXPECT_TRUE(gReceived.empty());

    left.GetBody()->SetLinearVelocity(b2Vec2(-speed, 0));
    right.GetBody()->SetLinearVelocity(b2Vec2(speed, 0));
    Step(3);
    EXPECT_EQ(Count("OnCollisionExit2D", "Left"), 1);
    EXPECT_EQ(Count("OnCollisionExit2D", "Right"), 1);
    EXPECT_EQ(Count("OnCollisionEnter2D"), 0);
}

// A touch that begins and ends before one dispatch goes out as Enter, then Exit.
TEST_F(ContactReport2DTest, TouchingAndSeparatingBeforeADispatchGivesEnterThenExit)
{
    TestRigidbody2D& ball = RecordedBall("Ball", Vector2f(0.8f, 0), 0.5f, Vector2f(0, 0));
    RecordedCircle("Post", Vector2f(0, 0), 0.5f);
    StepLibraryOnly();
    MoveTo(ball, Vector2f(5, 0));
    StepLibraryOnly();
    Dispatch();
    EXPECT_EQ(Sequence("Ball"), (std::vector<std::string>{"OnCollisionEnter2D", "OnCollisionExit2D"}));
    EXPECT_EQ(Sequence("Post"), (std::vector<std::string>{"OnCollisionEnter2D", "OnCollisionExit2D"}));
    Step();
    EXPECT_EQ(gReceived.size(), 4u);
}

// Reports nobody has a handler for are not sent, yet their pairs go on as if they were: a recorder
// added after the touch began hears Stay and Exit, never the Enter that went unheard. A heard pair
// in the same dispatches hears all of its messages.
TEST_F(ContactReport2DTest, AnUnheardPairMovesOnAsIfItsReportsWereSent)
{
    TestRigidbody2D& quiet = MakeBall("Quiet", Vector3f(10.8f, 0, 0), 0.5f);
    GameObject& post = MakeGameObject("QuietPost", Vector3f(10, 0, 0));
    Add<CircleCollider2D>(post).SetRadius(0.5f);
    post.Activate();
    TestRigidbody2D& heard = RecordedBall("Heard", Vector2f(0.8f, 0), 0.5f, Vector2f(0, 0));
    RecordedCircle("Post", Vector2f(0, 0), 0.5f);
    Step();
    EXPECT_EQ(Sequence("Heard"), std::vector<std::string>{"OnCollisionEnter2D"});
    EXPECT_EQ(Count("OnCollisionEnter2D"), 2);

    Record(quiet.GetGameObject());
    Record(post);
    Step();
    EXPECT_EQ(Sequence("Quiet"), std::vector<std::string>{"OnCollisionStay2D"});
    EXPECT_EQ(Sequence("QuietPost"), std::vector<std::string>{"OnCollisionStay2D"});
    MoveTo(quiet, Vector2f(20, 5));
    MoveTo(heard, Vector2f(-5, 5));
    Step();
    EXPECT_EQ(Sequence("Quiet"), (std::vector<std::string>{"OnCollisionStay2D", "OnCollisionExit2D"}));
    EXPECT_EQ(Sequence("QuietPost"), (std::vector<std::string>{"OnCollisionStay2D", "OnCollisionExit2D"}));
    EXPECT_EQ(Sequence("Heard"),
              (std::vector<std::string>{"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"}));
}

// A pair touching through two fixture pairs is one pair: one Enter, Exit only at the last separation.
TEST_F(ContactReport2DTest, SeveralFixturePairsMakeOneContact)
{
    TestRigidbody2D& ball = RecordedBall("Ball", Vector2f(0, 0.9f), 0.5f, Vector2f(0, 0));
    CircleCollider2D& circle = *static_cast<CircleCollider2D*>(ball.GetGameObject().QueryComponentExactClassID(CircleCollider2D::kClassID));
    AddFixture(circle, *ball.GetBody(), Vector2f(0.3f, -0.3f), 0.3f);
    RecordedCircle("Post", Vector2f(0, 0), 0.5f);
    Step();
    EXPECT_EQ(Sequence("Ball"), std::vector<std::string>{"OnCollisionEnter2D"});
    // Only the second fixture touches now.
    MoveTo(ball, Vector2f(-0.3f, 1.0f));
    Step(2);
    EXPECT_EQ(Count("OnCollisionEnter2D"), 2);
    EXPECT_EQ(Count("OnCollisionExit2D"), 0);
    MoveTo(ball, Vector2f(5, 5));
    Step();
    EXPECT_EQ(Count("OnCollisionExit2D", "Ball"), 1);
    EXPECT_EQ(Count("OnCollisionExit2D", "Post"), 1);
}

// Disabling a collider ends its pairs without an Exit; enabling it again while it overlaps
// starts a new Enter.
TEST_F(ContactReport2DTest, DisablingEndsSilentlyAndReenablingEntersAgain)
{
    RecordedBall("Ball", Vector2f(0.8f, 0), 0.5f, Vector2f(0, 0));
    CircleCollider2D& post = RecordedCircle("Post", Vector2f(0, 0), 0.5f);
    Step();
    ASSERT_EQ(Count("OnCollisionEnter2D", "Ball"), 1);
    post.SetEnabled(false);
    Step(2);
    EXPECT_EQ(Count("OnCollisionExit2D"), 0);
    gReceived.clear();
    post.SetEnabled(true);
    Step();
    EXPECT_EQ(Count("OnCollisionEnter2D", "Ball"), 1);
    EXPECT_EQ(Count("OnCollisionEnter2D", "Post"), 1);
}

// A collider rebuilt while it touches goes on with Stay; rebuilt away from the other, it exits.
TEST_F(ContactReport2DTest, ARebuildInContactContinuesWithStay)
{
    TestRigidbody2D& ball = RecordedBall("Ball", Vector2f(0.8f, 0), 0.5f, Vector2f(0, 0));
    CircleCollider2D& circle = *static_cast<CircleCollider2D*>(ball.GetGameObject().QueryComponentExactClassID(CircleCollider2D::kClassID));
    RecordedCircle("Post", Vector2f(0, 0), 0.5f);
    Step();
    gReceived.clear();
    circle.ReCreate(1, nullptr);
    ball.GetBody()->SetAwake(true);
    Step();
    EXPECT_EQ(Sequence("Ball"), std::vector<std::string>{"OnCollisionStay2D"});
    EXPECT_EQ(Sequence("Post"), std::vector<std::string>{"OnCollisionStay2D"});

    gReceived.clear();
    circle.SetOffset(Vector2f(4, 0));
    circle.ReCreate(1, nullptr);
    Step();
    EXPECT_EQ(Sequence("Ball"), std::vector<std::string>{"OnCollisionExit2D"});
    EXPECT_EQ(Sequence("Post"), std::vector<std::string>{"OnCollisionExit2D"});
}

// Bodies with their colliders on children give four recipients: body A, collider A, body B,
// collider B. Disabling collider B in body A's Enter stops the rest of that report only while
// changes stop callbacks.
TEST_F(ContactReport2DTest, ChangeStopsCallbacksCutsTheRemainingRecipients)
{
    for (bool stops : {true, false})
    {
        SCOPED_TRACE(stops);
        m_Settings->SetChangeStopsCallbacks(stops);
        gReceived.clear();
        TestRigidbody2D* bodies[2];
        CircleCollider2D* circles[2];
        const char* bodyNames[] = {"BodyA", "BodyB"};
        const char* colliderNames[] = {"ColliderA", "ColliderB"};
        for (int i = 0; i < 2; ++i)
        {
            GameObject& parent = MakeGameObject(bodyNames[i], Vector3f(i == 0 ? 0.0f : 0.8f, 0, 0));
            GameObject& child = MakeGameObject(colliderNames[i], Vector3f::zero, &TransformOf(parent));
            circles[i] = &Add<CircleCollider2D>(child);
            circles[i]->SetRadius(0.5f);
            Record(parent);
            Record(child);
            parent.Activate();
            bodies[i] = &Add<TestRigidbody2D>(parent);
            bodies[i]->MakeBody();
        }
        // The record's A is the library's first fixture: find which body that is before arming.
        StepLibraryOnly();
        const ContactRecord2D* record = World().GetListener().FindContact(*circles[0], *circles[1]);
        ASSERT_NE(record, nullptr);
        const int a = record->colliderA == circles[0] ? 0 : 1;
        gDisablerOnEnter = bodyNames[a];
        gDisabledOnEnter = circles[1 - a];
        Dispatch();
        const std::vector<std::string> expected =
            stops ? std::vector<std::string>{bodyNames[a]}
                  : std::vector<std::string>{bodyNames[a], colliderNames[a], bodyNames[1 - a], colliderNames[1 - a]};
        std::vector<std::string> receivers;
        for (const Received& r : gReceived)
            if (r.message == "OnCollisionEnter2D")
                receivers.push_back(r.receiver);
        EXPECT_EQ(receivers, expected);
        gDisabledOnEnter = nullptr;
        for (TestRigidbody2D* body : bodies)
            DestroyObjectWithChecks(&body->GetGameObject(), true);
    }
}

// A trigger pair hands each side the other's collider, Enter, Stay while awake, then Exit.
TEST_F(ContactReport2DTest, ATriggerReceivesTheOtherCollider)
{
    TestRigidbody2D& ball = RecordedBall("Ball", Vector2f(-2, 0), 0.5f, Vector2f(10, 0));
    RecordedCircle("Zone", Vector2f(0, 0), 0.5f, true);
    Step(20);
    ASSERT_EQ(Count("OnTriggerEnter2D", "Ball"), 1);
    EXPECT_EQ(Count("OnTriggerEnter2D", "Zone"), 1);
    EXPECT_EQ(Count("OnTriggerExit2D", "Ball"), 1);
    EXPECT_EQ(Count("OnTriggerExit2D", "Zone"), 1);
    EXPECT_GT(Count("OnTriggerStay2D", "Ball"), 0);
    for (const Received& r : gReceived)
        EXPECT_EQ(r.other, r.receiver == "Ball" ? "Zone" : "Ball");
    EXPECT_EQ(Count("OnCollisionEnter2D"), 0);
    EXPECT_GT(ball.GetBody()->GetPosition().x, 1.0f);
}
} // namespace
} // namespace physics2d_tests
