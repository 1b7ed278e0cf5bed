#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace physics2d_tests
{
namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

using Physics2DSettingsTest = Physics2DWorldTest;

// Stored values through the consistency rules: what each field becomes.
TEST_F(Physics2DSettingsTest, ConsistencyClampsEveryTuningValueAndKeepsIterationsPositive)
{
    struct Case
    {
        const char* name;
        int velocityIterations;
        int positionIterations;
        float penetration;
        float velocityThreshold;
        int expectedVelocityIterations;
        int expectedPositionIterations;
        float expectedPenetration;
        float expectedVelocityThreshold;
    };
    const Case cases[] = {
        {"zero iterations", 0, 0, 0.01f, 1.0f, 1, 1, 0.01f, 1.0f},
        {"negative iterations", -3, -3, 0.01f, 1.0f, 1, 1, 0.01f, 1.0f},
        {"penetration above its bound", 8, 3, 5.0f, 1.0f, 8, 3, 1.0f, 1.0f},
        {"penetration of zero", 8, 3, 0.0f, 1.0f, 8, 3, 0.0001f, 1.0f},
        {"threshold above its bound", 8, 3, 0.01f, 2e6f, 8, 3, 0.01f, 1000000.0f},
        {"not a number", 8, 3, kNaN, kNaN, 8, 3, 0.0001f, 0.0001f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Physics2DSettings source(kMemBaseObject);
        source.Reset();
        // The binary form carries the values as stored; the reader's consistency pass mends them.
        std::vector<UInt8> bytes = WriteStoredForm(source);
        Physics2DSettings target(kMemBaseObject);
        target.Reset();
        // Fields after the gravity and the material reference (4 + 4 + 8 bytes).
        const size_t iterations = 8 + 4 + 8;
        std::memcpy(&bytes[iterations], &c.velocityIterations, 4);
        std::memcpy(&bytes[iterations + 4], &c.positionIterations, 4);
        std::memcpy(&bytes[iterations + 8], &c.velocityThreshold, 4);
        std::memcpy(&bytes[iterations + 8 + 4 * 5], &c.penetration, 4);
        ReadStoredForm(target, bytes);
        target.CheckConsistency();
        EXPECT_EQ(target.GetVelocityIterations(), c.expectedVelocityIterations);
        EXPECT_EQ(target.GetPositionIterations(), c.expectedPositionIterations);
        EXPECT_FLOAT_EQ(target.GetMinPenetrationForPenalty(), c.expectedPenetration);
        EXPECT_FLOAT_EQ(target.GetVelocityThreshold(), c.expectedVelocityThreshold);
    }
}

TEST_F(Physics2DSettingsTest, ConsistencyRepairsAGravityThatIsNotANumberAndAShortMatrix)
{
    m_Settings->SetGravity(Vector2f(kNaN, 1.0f));
    m_Settings->CheckConsistency();
    EXPECT_EQ(m_Settings->GetGravity(), Vector2f(0.0f, -9.81f));
    // A stored matrix of three rows gains the missing ones, colliding with everything.
    Physics2DSettings source(kMemBaseObject);
    source.Reset();
    source.SetLayerCollisionMask(2, 0x5u);
    std::vector<UInt8> bytes = WriteStoredForm(source);
    const size_t count = bytes.size() - 32 * 4 - 4;
    const int rows = 3;
    std::memcpy(&bytes[count], &rows, 4);
    bytes.resize(count + 4 + rows * 4);
    Physics2DSettings target(kMemBaseObject);
    ReadStoredForm(target, bytes);
    target.CheckConsistency();
    EXPECT_EQ(target.GetLayerCollisionMask(2), 0x5u);
    EXPECT_EQ(target.GetLayerCollisionMask(31), 0xFFFFFFFFu);
}

TEST_F(Physics2DSettingsTest, OlderDataNamesTheQuerySwitchesAfterRaycastsAndTheCallbackSwitchAfterDeleting)
{
    Physics2DSettings source(kMemBaseObject);
    source.Reset();
    std::vector<UInt8> bytes = WriteStoredForm(source);
    Physics2DSettings stored(kMemBaseObject);
    stored.Reset();
    // Version 1 with both query switches off and the old callback switch on.
    bytes[bytes.size() - 32 * 4 - 4 - 4] = 0;
    bytes[bytes.size() - 32 * 4 - 4 - 3] = 0;
    bytes[bytes.size() - 32 * 4 - 4 - 2] = 1;
    ReadStoredForm(stored, bytes);
    ASSERT_FALSE(stored.GetQueriesHitTriggers());

    Physics2DSettings target(kMemBaseObject);
    target.Reset();
    ASSERT_TRUE(ReadAsOlderData(stored, target, "Physics2DSettings", 1,
                                {{"m_QueriesHitTriggers", "m_RaycastsHitTriggers"},
                                 {"m_QueriesStartInColliders", "m_RaycastsStartInColliders"},
                                 {"m_ChangeStopsCallbacks", "m_DeleteStopsCallbacks"}}));
    EXPECT_FALSE(target.GetQueriesHitTriggers());
    EXPECT_FALSE(target.GetQueriesStartInColliders());
    EXPECT_TRUE(target.GetChangeStopsCallbacks());
}

TEST_F(Physics2DSettingsTest, GravityWakesOnlyTheDynamicBodiesItPulls)
{
    TestRigidbody2D& pulled = MakeBall("Pulled", Vector3f(0, 0, 0), 0.5f);
    TestRigidbody2D& floating = MakeBall("Floating", Vector3f(3, 0, 0), 0.5f);
    floating.GetBody()->SetGravityScale(0.0f);
    struct Case
    {
        const char* name;
        Vector2f gravity;
        bool pulledWakes;
    };
    const Case cases[] = {{"zero", Vector2f(0, 0), false}, {"sideways", Vector2f(2, 0), true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pulled.GetBody()->SetAwake(false);
        floating.GetBody()->SetAwake(false);
        m_Settings->SetGravity(c.gravity);
        m_Settings->ApplyGravity();
        EXPECT_EQ(pulled.GetBody()->IsAwake(), c.pulledWakes);
        EXPECT_FALSE(floating.GetBody()->IsAwake());
        const b2Vec2 gravity = World().GetWorld()->GetGravity();
        EXPECT_EQ(Vector2f(gravity.x, gravity.y), c.gravity);
    }
}

TEST_F(Physics2DSettingsTest, TheMatrixIgnoresAPairOnlyInTheDirectionCleared)
{
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(3, 7));
    m_Settings->SetLayerCollisionMask(3, ~(1u << 7));
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(3, 7));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(7, 3));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(3, 6));

    for (const int layer : {32, -1})
    {
        LogCapture log;
        EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(layer, 0));
        EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(0, layer));
        ASSERT_EQ(log.Messages().size(), 2u);
        EXPECT_NE(log.Messages()[0].find("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"),
                  std::string::npos);
    }
    m_Settings->Reset();
    for (int layer = 0; layer < Physics2DSettings::kLayerCount; ++layer)
        EXPECT_EQ(m_Settings->GetLayerCollisionMask(layer), 0xFFFFFFFFu);
}

// The values the library takes at run time reach the world: the restitution threshold of every
// fixture and the iteration counts of each step, in radians where the settings hold degrees.
TEST_F(Physics2DSettingsTest, SolverSettingsReachTheWorldAndItsFixtures)
{
    CircleCollider2D& circle = MakeCircle("Circle", Vector3f(0, 0, 0), 1.0f);
    Physics2DSettings source(kMemBaseObject);
    source.Reset();
    std::vector<UInt8> bytes = WriteStoredForm(source);
    const float threshold = 3.5f, angularCorrection = 90.0f;
    const int iterations = 12;
    std::memcpy(&bytes[20], &iterations, 4);
    std::memcpy(&bytes[28], &threshold, 4);
    std::memcpy(&bytes[36], &angularCorrection, 4);
    ReadStoredForm(*m_Settings, bytes);
    m_Settings->CheckConsistency();
    m_Settings->AwakeAfterLoad(0);

    const Physics2DWorld::SolverSettings& solver = World().GetSolverSettings();
    EXPECT_EQ(solver.velocityIterations, 12);
    EXPECT_FLOAT_EQ(solver.velocityThreshold, 3.5f);
    EXPECT_FLOAT_EQ(solver.maxAngularCorrection, 90.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(solver.maxRotationSquared, solver.maxRotation * solver.maxRotation);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_FLOAT_EQ(circle.GetFixtures()[0]->GetRestitutionThreshold(), 3.5f);
    MakeCircle("Later", Vector3f(5, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(World().GetGroundBody()->GetFixtureList()->GetRestitutionThreshold(), 3.5f);
}
} // namespace
} // namespace physics2d_tests
