#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/ProceduralEmitBatch.h"
#include "Runtime/Particles/Tests/BirthReference.h"
#include "Runtime/Particles/Tests/CurveTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSeedOffsets.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Settings/ModuleInterfaces.h"

using particle_tests::ParticleWorld;

namespace
{
const char* const kStrippedPhysicsMessage = "The ParticleSystem uses a gravityModifier, but the Physics Module is "
                                            "stripped, so using a default value for gravity.";

// A physics module that only reports its gravity, installed while it lives.
class GravityPhysics : public IPhysics
{
public:
    explicit GravityPhysics(const Vector3f& gravity) : m_Gravity(gravity), m_Previous(GetPhysicsModule())
    {
        SetPhysicsModule(this);
    }
    ~GravityPhysics() override { SetPhysicsModule(m_Previous); }
    void SetCapsuleHeight(Tovra::Component&, float) override {}
    Vector3f GetGravity() const override { return m_Gravity; }

private:
    Vector3f m_Gravity;
    IPhysics* m_Previous;
};

void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = CurveModeScalar;
    curve.scalar = value;
    curve.RebuildPolynomial();
}

// Between lo and hi by each particle's weight.
void SetRandomBetween(MinMaxCurve& curve, float lo, float hi)
{
    curve.minMaxState = CurveModeScalarRange;
    curve.scalar = 1.0f;
    curve.minCurve = MakeCurve({Key(0.0f, lo)});
    curve.maxCurve = MakeCurve({Key(0.0f, hi)});
    curve.RebuildPolynomial();
}

// Between two rising lines over the cycle.
void SetCurveRange(MinMaxCurve& curve, float scalar)
{
    curve.minMaxState = CurveModeCurveRange;
    curve.scalar = scalar;
    curve.minCurve = MakeCurve({Key(0.0f, 0.0f, 1.0f, 1.0f), Key(1.0f, 1.0f, 1.0f, 1.0f)});
    curve.maxCurve = MakeCurve({Key(0.0f, 1.0f, 2.0f, 2.0f), Key(1.0f, 3.0f, 2.0f, 2.0f)});
    curve.RebuildPolynomial();
}

InitialModule RandomInitialModule()
{
    InitialModule initial;
    SetRandomBetween(initial.startLifetime, 0.5f, 2.0f);
    SetCurveRange(initial.startSize, 0.5f);
    SetRandomBetween(initial.startRotation, -1.0f, 1.0f);
    initial.startColor.minMaxState = GradientModeColorRange;
    initial.startColor.minColor = ColorRGBA32(255, 0, 0, 255);
    initial.startColor.maxColor = ColorRGBA32(0, 0, 255, 128);
    initial.randomizeRotationDirection = 0.5f;
    initial.random.Seed(2024);
    return initial;
}

void StartParticles(InitialModule& initial, ParticleSystemParticles& ps, size_t from, size_t to, float time,
                    const Matrix4x4f& emitter = Matrix4x4f::MakeIdentity(), float lengthInSec = 5.0f)
{
    ParticleSystemReadOnlyState rs;
    rs.lengthInSec = lengthInSec;
    ParticleSystemState st;
    ps.Resize(to);
    initial.Start(rs, st, ps, emitter, from, time);
}
} // namespace

TEST(InitialModule, StartDrawsFiveValuesPerParticleInOrder)
{
    struct Case
    {
        const char* name;
        float time, lengthInSec;
    };
    const Case cases[] = {{"start of the cycle", 0.0f, 5.0f}, {"mid cycle", 1.5f, 4.0f}, {"end", 3.0f, 3.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InitialModule initial = RandomInitialModule();
        XorShift128 reference = initial.random;
        ParticleSystemParticles ps;
        // Particles before `from` are not touched.
        ps.Resize(2);
        ps.size[0] = ps.size[1] = -7.0f;
        StartParticles(initial, ps, 2, 200, c.time, Matrix4x4f::MakeIdentity(), c.lengthInSec);
        EXPECT_EQ(ps.size[0], -7.0f);
        const float tn = c.time / c.lengthInSec;
        for (size_t i = 2; i < 200; ++i)
        {
            const birth_reference::StartedParticle expected = birth_reference::Start(initial, reference, tn);
            ASSERT_EQ(ps.randomSeed[i], expected.seed) << i;
            EXPECT_EQ(ps.color[i], expected.color) << i;
            EXPECT_EQ(ps.size[i], expected.size) << i;
            EXPECT_EQ(ps.invStartLifetime[i], expected.invStartLifetime) << i;
            EXPECT_EQ(ps.rotation[i], expected.rotation) << i;
            EXPECT_EQ(ps.agePercent[i], 0.0f);
            EXPECT_EQ(ps.position[i], Vector3f::zero);
            EXPECT_EQ(ps.velocity[i], Vector3f::zAxis);
            EXPECT_EQ(ps.animatedVelocity[i], Vector3f::zero);
        }
        EXPECT_EQ(initial.random.NextUInt(), reference.NextUInt());
    }
}

TEST(InitialModule, StartTakesPositionAndDirectionFromTheEmitter)
{
    struct Case
    {
        const char* name;
        Matrix4x4f emitter;
        Vector3f position, direction;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {"moved", Matrix4x4f::MakeTranslation(Vector3f(1.0f, 2.0f, 3.0f)), Vector3f(1.0f, 2.0f, 3.0f), Vector3f::zAxis},
        // The direction is normalised: the emitter's scale does not reach the speed.
        {"turned and scaled",
         Matrix4x4f::MakeTRS(Vector3f(0.0f, 5.0f, 0.0f), Quaternionf(h, 0.0f, 0.0f, h), Vector3f(3.0f, 3.0f, 3.0f)),
         Vector3f(0.0f, 5.0f, 0.0f),
         NormalizeSafe(Matrix4x4f::MakeTRS(Vector3f::zero, Quaternionf(h, 0.0f, 0.0f, h), Vector3f(3.0f, 3.0f, 3.0f))
                           .MultiplyVector3(Vector3f::zAxis))},
        {"flattened to nothing", Matrix4x4f::MakeScale(Vector3f(1.0f, 1.0f, 0.0f)), Vector3f::zero, Vector3f::zero},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InitialModule initial;
        ParticleSystemParticles ps;
        StartParticles(initial, ps, 0, 3, 0.0f, c.emitter);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(ps.position[i], c.position);
            EXPECT_EQ(ps.velocity[i], c.direction);
        }
    }
    EXPECT_NEAR(cases[1].direction.y, -1.0f, 1e-6f);
}

TEST(InitialModule, StartFillsTheArraysTheContainerKeeps)
{
    InitialModule initial;
    initial.rotation3D = true;
    SetConstant(initial.startRotationX, 0.25f);
    SetConstant(initial.startRotationY, 0.5f);
    ParticleSystemParticles ps;
    ps.SetUsesAxisOfRotation();
    ps.SetUsesAngularVelocity();
    ps.SetUses3DRotation();
    ps.SetUsesEmitterVelocity();
    ps.SetEmitAccumulatorCount(2);
    ps.Resize(4);
    for (size_t i = 0; i < 4; ++i)
    {
        ps.axisOfRotation[i] = Vector3f(9.0f, 9.0f, 9.0f);
        ps.angularVelocity[i] = ps.angularVelocityX[i] = ps.angularVelocityY[i] = 9.0f;
        ps.emitAccumulator[0][i] = ps.emitAccumulator[1][i] = 9.0f;
    }
    ParticleSystemReadOnlyState rs;
    ParticleSystemState st;
    st.emitterVelocity = Vector3f(1.0f, -2.0f, 3.0f);
    initial.Start(rs, st, ps, Matrix4x4f::MakeIdentity(), 0, 0.0f);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ps.axisOfRotation[i], Vector3f::zAxis);
        EXPECT_EQ(ps.angularVelocity[i], 0.0f);
        EXPECT_EQ(ps.angularVelocityX[i], 0.0f);
        EXPECT_EQ(ps.angularVelocityY[i], 0.0f);
        EXPECT_EQ(ps.emitterVelocity[i], st.emitterVelocity);
        EXPECT_EQ(ps.emitAccumulator[0][i], 0.0f);
        EXPECT_EQ(ps.emitAccumulator[1][i], 0.0f);
        EXPECT_EQ(ps.rotationX[i], 0.25f);
        EXPECT_EQ(ps.rotationY[i], 0.5f);
    }
}

TEST(InitialModule, RotationSignFollowsTheProbabilityAndEachSeed)
{
    struct Case
    {
        float probability;
        int expectedNegative; // of 1000 particles; -1: as each seed's draw says
    };
    const Case cases[] = {{0.0f, 0}, {1.0f, 1000}, {0.5f, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.probability);
        InitialModule initial;
        initial.random.Seed(31);
        initial.randomizeRotationDirection = c.probability;
        initial.rotation3D = true;
        SetConstant(initial.startRotation, 2.0f);
        SetConstant(initial.startRotationX, 3.0f);
        SetConstant(initial.startRotationY, 4.0f);
        ParticleSystemParticles ps;
        ps.SetUses3DRotation();
        StartParticles(initial, ps, 0, 1000, 0.0f);
        int negative = 0, expected = 0;
        for (size_t i = 0; i < 1000; ++i)
        {
            const float sign = ps.rotation[i] / 2.0f;
            ASSERT_EQ(std::fabs(sign), 1.0f);
            EXPECT_EQ(ps.rotationX[i], sign * 3.0f);
            EXPECT_EQ(ps.rotationY[i], sign * 4.0f);
            negative += sign < 0.0f;
            XorShift128 signRandom(ps.randomSeed[i] + particle_seed_offsets::kRotationDirection);
            expected += !(c.probability < signRandom.NextFloat());
        }
        EXPECT_EQ(negative, c.expectedNegative < 0 ? expected : c.expectedNegative);
        if (c.expectedNegative < 0)
        {
            EXPECT_GT(negative, 400);
            EXPECT_LT(negative, 600);
        }
    }
}

TEST(InitialModule, WithoutRotation3DTheXAndYRotationsStayZero)
{
    InitialModule initial;
    SetConstant(initial.startRotationX, 3.0f);
    SetConstant(initial.startRotationY, 4.0f);
    ParticleSystemParticles ps;
    ps.SetUses3DRotation();
    StartParticles(initial, ps, 0, 50, 0.0f);
    for (size_t i = 0; i < 50; ++i)
    {
        EXPECT_EQ(ps.rotationX[i], 0.0f);
        EXPECT_EQ(ps.rotationY[i], 0.0f);
    }
}

TEST(InitialModule, ShortOrBrokenLifetimesKillInTheFirstStepAndNaNStartsNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(MinMaxCurve&)> set;
        float inverse;
    };
    const Case cases[] = {
        // The scalar is kept at 0.05 or more, but a curve may still evaluate to 0.
        {"curve at 0",
         [](MinMaxCurve& c) {
             c.minMaxState = CurveModeCurve;
             c.scalar = 1.0f;
             c.maxCurve = MakeCurve({Key(0.0f, 0.0f), Key(1.0f, 0.0f)});
             c.RebuildPolynomial();
         },
         100000.0f},
        {"negative range", [](MinMaxCurve& c) { SetRandomBetween(c, -2.0f, -1.0f); }, 100000.0f},
        {"NaN", [](MinMaxCurve& c) { SetRandomBetween(c, birth_reference::kNaN, birth_reference::kNaN); }, 100000.0f},
        {"two seconds", [](MinMaxCurve& c) { SetConstant(c, 2.0f); }, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InitialModule initial;
        c.set(initial.startLifetime);
        SetRandomBetween(initial.startSize, birth_reference::kNaN, birth_reference::kNaN);
        SetRandomBetween(initial.startRotation, birth_reference::kNaN, 1.0f);
        ParticleSystemParticles ps;
        StartParticles(initial, ps, 0, 10, 1.0f);
        for (size_t i = 0; i < 10; ++i)
        {
            EXPECT_EQ(ps.invStartLifetime[i], c.inverse);
            EXPECT_EQ(ps.size[i], 0.0f);
            EXPECT_EQ(ps.rotation[i], 0.0f);
            // The age grows by dt × 100 × inverse per step: a millisecond is past 100 percent.
            if (c.inverse == 100000.0f)
            {
                EXPECT_GT(0.001f * 100.0f * ps.invStartLifetime[i], 100.0f);
            }
        }
    }
}

TEST(InitialModule, StartBatchAgesItsParticlesAndSkipsTheDead)
{
    InitialModule initial = RandomInitialModule();
    SetConstant(initial.startLifetime, 0.6f);
    ProceduralEmitBatch batch;
    batch.t = 2.0f;
    batch.age = 0.5f;
    batch.fractionOffset = 0.25f;
    batch.birthSpacing = 0.1f;
    batch.count = 5;
    batch.continuousCount = 3;
    // The batch keeps the emitter's scale in the direction.
    const Matrix4x4f emitter = Matrix4x4f::MakeTRS(Vector3f(1.0f, 0.0f, 0.0f), Quaternionf::identity(),
                                                   Vector3f(2.0f, 2.0f, 2.0f));
    XorShift128 reference = initial.random;
    ParticleSystemParticles ps;
    ps.Resize(1);
    ParticleSystemReadOnlyState rs;
    rs.lengthInSec = 4.0f;
    ParticleSystemState st;
    initial.StartBatch(rs, st, ps, emitter, batch);

    size_t next = 1;
    for (int k = 0; k < batch.count; ++k)
    {
        const uint32_t u1 = reference.NextUInt();
        reference.NextFloat();
        reference.NextFloat();
        reference.NextFloat();
        float age = batch.age;
        if (k < batch.continuousCount)
            age += (float(k) + batch.fractionOffset) * batch.birthSpacing;
        const float remaining = 0.6f - age;
        if (remaining <= 0.0f)
            continue;
        ASSERT_LT(next, ps.GetParticleCount());
        EXPECT_EQ(ps.randomSeed[next], reference.NextUInt()) << k;
        EXPECT_EQ(ps.color[next], initial.startColor.Evaluate(0.5f, int((u1 >> 15) & 0xFFu))) << k;
        EXPECT_EQ(ps.agePercent[next], (1.0f - remaining / 0.6f) * 100.0f) << k;
        EXPECT_EQ(ps.invStartLifetime[next], 1.0f / 0.6f) << k;
        EXPECT_EQ(ps.position[next], Vector3f(1.0f, 0.0f, 0.0f)) << k;
        EXPECT_EQ(ps.velocity[next], Vector3f(0.0f, 0.0f, 2.0f)) << k;
        ++next;
    }
    // Ages 0.525, 0.625, 0.725 for the rate's particles, 0.5 for the bursts: three live on.
    EXPECT_EQ(next, 4u);
    EXPECT_EQ(ps.GetParticleCount(), 4u);
    EXPECT_EQ(initial.random.NextUInt(), reference.NextUInt());
}

TEST(InitialModule, UpdateAddsGravityAndClearsTheStepAccumulators)
{
    InitialModule initial;
    initial.gravityModifier = 1.0f;
    GravityPhysics physics(Vector3f(0.0f, -1.0f, 0.0f));
    ParticleSystemReadOnlyState rs;
    rs.moveWithTransform = false;
    ParticleSystemState st;
    struct Case
    {
        float dt;
        bool rotates;
        float velocityY;
        float angularVelocity;
    };
    // A step shorter than 1e-4 in length is skipped.
    const Case cases[] = {{0.00009f, true, 0.0f, 0.0f}, {0.00011f, false, -0.00011f, 5.0f}, {0.5f, true, -0.5f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dt);
        ParticleSystemParticles ps;
        ps.SetUsesAngularVelocity();
        ps.SetUses3DRotation();
        ps.Resize(3);
        for (size_t i = 0; i < 3; ++i)
        {
            ps.velocity[i] = Vector3f::zero;
            ps.animatedVelocity[i] = Vector3f(1.0f, 1.0f, 1.0f);
            ps.angularVelocity[i] = ps.angularVelocityX[i] = ps.angularVelocityY[i] = 5.0f;
        }
        initial.Update(rs, st, ps, 1, 3, c.dt, c.rotates);
        // Outside [from, to) nothing changes.
        EXPECT_EQ(ps.animatedVelocity[0], Vector3f(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(ps.angularVelocity[0], 5.0f);
        for (size_t i = 1; i < 3; ++i)
        {
            EXPECT_EQ(ps.velocity[i], Vector3f(0.0f, c.velocityY, 0.0f));
            EXPECT_EQ(ps.animatedVelocity[i], Vector3f::zero);
            EXPECT_EQ(ps.angularVelocity[i], c.angularVelocity);
            EXPECT_EQ(ps.angularVelocityX[i], c.angularVelocity);
            EXPECT_EQ(ps.angularVelocityY[i], c.angularVelocity);
        }
    }
}

TEST(InitialModule, GravityComesFromThePhysicsModuleInSimulationSpace)
{
    const float h = std::sqrt(0.5f);
    const Matrix4x4f turned = Matrix4x4f::MakeTRS(Vector3f(5.0f, 5.0f, 5.0f), Quaternionf(0.0f, 0.0f, h, h),
                                                  Vector3f::one);
    struct Case
    {
        const char* name;
        float modifier;
        bool local;
        Vector3f expected;
    };
    const Vector3f world = Vector3f(0.0f, -20.0f, 0.0f) * 0.25f;
    const Case cases[] = {
        {"modifier 0", 0.0f, true, Vector3f::zero},
        {"world space", 0.25f, false, world},
        // Rotated into the system's space, without its translation.
        {"local space", 0.25f, true, turned.MultiplyVector3(world)},
    };
    GravityPhysics physics(Vector3f(0.0f, -20.0f, 0.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InitialModule initial;
        initial.gravityModifier = c.modifier;
        ParticleSystemReadOnlyState rs;
        rs.moveWithTransform = c.local;
        ParticleSystemState st;
        st.worldToLocal = turned;
        EXPECT_EQ(initial.GetGravity(rs, st), c.expected);
    }
    EXPECT_NEAR(cases[2].expected.x, 5.0f, 1e-5f);
}

using InitialModuleDeathTest = ::testing::Test;

TEST_F(InitialModuleDeathTest, StrippedPhysicsGivesDefaultGravityAndOneMessagePerProcess)
{
    // In a process of its own, so that the process-wide message has not been given yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetPhysicsModule(nullptr);
            LogCapture log;
            ParticleSystemReadOnlyState rs;
            rs.moveWithTransform = false;
            ParticleSystemState st;
            bool ok = true;
            // Two systems, several steps each.
            for (int system = 0; system < 2; ++system)
            {
                InitialModule initial;
                initial.gravityModifier = 0.5f;
                ParticleSystemParticles ps;
                ps.Resize(1);
                ps.velocity[0] = Vector3f::zero;
                float expectedY = 0.0f;
                for (int step = 0; step < 3; ++step)
                {
                    initial.Update(rs, st, ps, 0, 1, 1.0f, false);
                    expectedY += -9.81f * 0.5f;
                    ok = ok && ps.velocity[0] == Vector3f(0.0f, expectedY, 0.0f);
                }
                ok = ok && initial.GetGravity(rs, st) == Vector3f(0.0f, -4.905f, 0.0f);
            }
            std::exit(ok && log.Count(kStrippedPhysicsMessage) == 1 && log.Total() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ParticleWorld, ReseedingGivesEachModuleItsOwnAutoSeed)
{
    ParticleSystem& first = AddSystem(MakeGameObject());
    ParticleSystem& second = AddSystem(MakeGameObject());
    first.GetReadOnlyState().randomSeed = 0;
    second.GetReadOnlyState().randomSeed = 0;
    first.AwakeAfterLoad(0);
    second.AwakeAfterLoad(0);
    // The counter gave both systems four consecutive values, in module order.
    const uint32_t next = NextAutoRandomSeed();
    std::vector<XorShift128*> generators = {
        &first.GetInitialModule().random, &first.GetEmissionModule().random, &first.GetShapeModule().random,
        &first.GetCollisionModule().random, &second.GetInitialModule().random, &second.GetEmissionModule().random,
        &second.GetShapeModule().random, &second.GetCollisionModule().random};
    for (size_t k = 0; k < generators.size(); ++k)
    {
        XorShift128 expected(next - uint32_t(generators.size()) + uint32_t(k));
        EXPECT_EQ(generators[k]->NextUInt(), expected.NextUInt()) << k;
    }

    // A fixed seed seeds all four alike and leaves the counter alone.
    ParticleSystem& fixed = AddSystem(MakeGameObject());
    fixed.GetReadOnlyState().randomSeed = 77;
    const uint32_t before = NextAutoRandomSeed();
    fixed.AwakeAfterLoad(0);
    EXPECT_EQ(NextAutoRandomSeed(), before + 1);
    for (XorShift128* generator : {&fixed.GetInitialModule().random, &fixed.GetEmissionModule().random,
                                   &fixed.GetShapeModule().random, &fixed.GetCollisionModule().random})
    {
        XorShift128 expected(77);
        EXPECT_EQ(generator->NextUInt(), expected.NextUInt());
    }
}

TEST(InitialModule, ConsistencyCheckBringsSettingsIntoRange)
{
    struct Case
    {
        const char* name;
        std::function<void(InitialModule&)> set;
        std::function<bool(const InitialModule&)> holds;
    };
    const Case cases[] = {
        {"lifetime below 0.05", [](InitialModule& m) { m.startLifetime.scalar = 0.01f; },
         [](const InitialModule& m) { return m.startLifetime.scalar == 0.05f && m.startLifetime.Evaluate(0.0f, 0.0f) == 0.05f; }},
        {"lifetime NaN", [](InitialModule& m) { m.startLifetime.scalar = birth_reference::kNaN; },
         [](const InitialModule& m) { return m.startLifetime.scalar == 0.05f; }},
        {"lifetime 200000", [](InitialModule& m) { m.startLifetime.scalar = 200000.0f; },
         [](const InitialModule& m) { return m.startLifetime.scalar == 100000.0f; }},
        {"negative size", [](InitialModule& m) { m.startSize.scalar = -1.0f; },
         [](const InitialModule& m) { return m.startSize.scalar == 0.0f && m.startSize.Evaluate(0.0f, 0.0f) == 0.0f; }},
        {"negative limit", [](InitialModule& m) { m.maxNumParticles = -5; },
         [](const InitialModule& m) { return m.maxNumParticles == 0; }},
        {"probability 2", [](InitialModule& m) { m.randomizeRotationDirection = 2.0f; },
         [](const InitialModule& m) { return m.randomizeRotationDirection == 1.0f; }},
        {"probability NaN", [](InitialModule& m) { m.randomizeRotationDirection = birth_reference::kNaN; },
         [](const InitialModule& m) { return m.randomizeRotationDirection == 0.0f; }},
        {"infinite gravity modifier", [](InitialModule& m) { m.gravityModifier = -std::numeric_limits<float>::infinity(); },
         [](const InitialModule& m) { return m.gravityModifier == 0.0f; }},
        {"settings in range stay",
         [](InitialModule& m) {
             m.startLifetime.scalar = 3.0f;
             m.gravityModifier = -2.0f;
             m.randomizeRotationDirection = 0.25f;
         },
         [](const InitialModule& m) {
             return m.startLifetime.scalar == 3.0f && m.gravityModifier == -2.0f && m.randomizeRotationDirection == 0.25f;
         }},
    };
    for (const Case& c : cases)
    {
        InitialModule initial;
        c.set(initial);
        initial.CheckConsistency();
        EXPECT_TRUE(c.holds(initial)) << c.name;
    }
}
