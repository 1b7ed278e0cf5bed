// The clamp-velocity and inherit-velocity passes, alone and inside the step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Particles/Tests/CurveTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSeedOffsets.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using particle_tests::AddParticle;
using particle_tests::PlainSystemWorld;

namespace
{
class VelocityLimits : public PlainSystemWorld
{
protected:
    ParticleSystemParticles& Particles() { return m_System->GetParticles(); }
    ClampVelocityModule& Clamp() { return m_System->GetClampVelocityModule(); }
    InheritVelocityModule& Inherit() { return m_System->GetInheritVelocityModule(); }
    // One particle with the given velocity and animated velocity; the pass runs once over dt.
    Vector3f ClampOnce(const Vector3f& velocity, const Vector3f& animated, float dt)
    {
        Particles().Resize(0);
        const size_t i = AddParticle(*m_System, Vector3f::zero, velocity, 5.0f);
        Particles().animatedVelocity[i] = animated;
        Clamp().Update(m_System->GetReadOnlyState(), m_System->GetState(), Particles(), 0, 1, dt);
        return Particles().velocity[i];
    }
    void InheritOnce()
    {
        Inherit().Update(m_System->GetReadOnlyState(), m_System->GetState(), Particles(), 0,
                         Particles().GetParticleCount());
    }
};
} // namespace

TEST_F(VelocityLimits, SpeedMovesTowardsTheLimitByTheFrameRateIndependentDamping)
{
    struct Damping
    {
        float dampen;
        float dt;
        float speed;
        float limit;
        float expected;
    };
    // k = 1 − (1 − dampen)^(30·dt) of the excess goes: 0.5 at 1/30 s, 0.75 at 1/15 s.
    for (const Damping& c :
         {Damping{1.0f, 1.0f / 30.0f, 10.0f, 4.0f, 4.0f}, Damping{1.0f, 0.001f, 10.0f, 4.0f, 4.0f},
          Damping{1.0f, 0.5f, 100.0f, 0.25f, 0.25f}, Damping{0.5f, 1.0f / 30.0f, 10.0f, 4.0f, 7.0f},
          Damping{0.5f, 1.0f / 15.0f, 10.0f, 4.0f, 5.5f}, Damping{0.0f, 0.1f, 10.0f, 4.0f, 10.0f},
          Damping{0.5f, 1.0f / 30.0f, 3.0f, 4.0f, 3.0f}})
    {
        SCOPED_TRACE(testing::Message() << "dampen " << c.dampen << ", dt " << c.dt << ", speed " << c.speed);
        Clamp().dampen = c.dampen;
        Clamp().magnitude = CurveWith(CurveModeScalar, c.limit);
        // The total velocity keeps its direction; the animated part is taken out again.
        const Vector3f direction = Normalize(Vector3f(3, -4, 12));
        const Vector3f animated(0.5f, 0.25f, -1.0f);
        const Vector3f v = ClampOnce(direction * c.speed - animated, animated, c.dt);
        const Vector3f total = v + animated;
        EXPECT_NEAR(Magnitude(total), c.expected, 1e-5f * c.expected);
        EXPECT_TRUE(CompareApproximately(total / Magnitude(total), direction, 1e-5f));
    }
}

TEST_F(VelocityLimits, ASpeedTooSmallForADirectionEndsAtRest)
{
    Clamp().magnitude = CurveWith(CurveModeScalar, 0.0f);
    const Vector3f animated(0.3f, 0.0f, -0.2f);
    const Vector3f v = ClampOnce(Vector3f(-0.3f + 5e-6f, 0.0f, 0.2f), animated, 0.02f);
    EXPECT_EQ(v + animated, Vector3f::zero);
    EXPECT_EQ(v, Vector3f(-0.3f, 0.0f, 0.2f));
}

TEST_F(VelocityLimits, SeparateAxesKeepEachSignInTheModulesSpace)
{
    Clamp().separateAxis = true;
    Clamp().x = CurveWith(CurveModeScalar, 5.0f);
    Clamp().y = CurveWith(CurveModeScalar, 5.0f);
    Clamp().z = CurveWith(CurveModeScalar, 5.0f);
    EXPECT_TRUE(CompareApproximately(ClampOnce(Vector3f(-10, 2, 0), Vector3f::zero, 0.02f),
                                     Vector3f(-5, 2, 0), 1e-6f));

    // Turned 90° about Z, local (−10, 2, 0) is world (−2, −10, 0): world limits (5, 1) make it
    // (−2, −1, 0), local (−1, 2, 0). The same limits along local axes give (−5, 1, 0).
    TransformOf(*m_Object).SetRotation(AxisAngleToQuaternion(Vector3f::zAxis, 1.5707964f));
    m_System->ComputeEmitterSpace();
    Clamp().y = CurveWith(CurveModeScalar, 1.0f);
    Clamp().inWorldSpace = true;
    EXPECT_TRUE(CompareApproximately(ClampOnce(Vector3f(-10, 2, 0), Vector3f::zero, 0.02f),
                                     Vector3f(-1, 2, 0), 1e-5f));
    Clamp().inWorldSpace = false;
    EXPECT_TRUE(CompareApproximately(ClampOnce(Vector3f(-10, 2, 0), Vector3f::zero, 0.02f),
                                     Vector3f(-5, 1, 0), 1e-5f));
}

TEST_F(VelocityLimits, LimitCurvesAreReadByAgeWithTheParticlesWeight)
{
    // A range of limits from 1 to 3: each particle's limit is its own weight's point between them.
    const AnimationCurve low = MakeCurve({Key(0.0f, 1.0f), Key(1.0f, 1.0f)});
    const AnimationCurve high = MakeCurve({Key(0.0f, 3.0f), Key(1.0f, 3.0f)});
    for (bool polynomial : {true, false})
    {
        SCOPED_TRACE(polynomial);
        Clamp().magnitude = CurveWith(CurveModeCurveRange, 1.0f, high, low);
        if (!polynomial) Clamp().magnitude.isPolynomial = false;
        for (uint32_t seed : {1u, 99u, 12345u})
        {
            Particles().Resize(0);
            const size_t i = AddParticle(*m_System, Vector3f::zero, Vector3f(10, 0, 0), 5.0f);
            Particles().randomSeed[i] = seed;
            Clamp().Update(m_System->GetReadOnlyState(), m_System->GetState(), Particles(), 0, 1, 0.02f);
            XorShift128 random(seed + particle_seed_offsets::kClampVelocity);
            EXPECT_NEAR(Particles().velocity[i].x, 1.0f + 2.0f * random.NextFloat(), 1e-5f);
        }
    }
}

TEST_F(VelocityLimits, TheCheckKeepsDampenInRangeAndLimitsAtLeastZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Stored
    {
        float dampen;
        float limit;
        float dampenRead;
        float limitRead;
    };
    for (const Stored& c : {Stored{2.0f, -3.0f, 1.0f, 0.0f}, Stored{-1.0f, 2.0f, 0.0f, 2.0f},
                            Stored{nan, nan, 0.0f, 0.0f}, Stored{0.25f, 0.5f, 0.25f, 0.5f}})
    {
        Clamp().dampen = c.dampen;
        for (MinMaxCurve* curve : {&Clamp().x, &Clamp().y, &Clamp().z, &Clamp().magnitude})
            curve->scalar = c.limit;
        Clamp().CheckConsistency();
        EXPECT_EQ(Clamp().dampen, c.dampenRead);
        for (MinMaxCurve* curve : {&Clamp().x, &Clamp().y, &Clamp().z, &Clamp().magnitude})
            EXPECT_EQ(curve->scalar, c.limitRead);
    }
    // A limit curve below 0 never turns a speed round.
    Clamp().dampen = 1.0f;
    Clamp().magnitude = CurveWith(CurveModeCurve, 1.0f, MakeCurve({Key(0.0f, -2.0f), Key(1.0f, -2.0f)}));
    EXPECT_EQ(ClampOnce(Vector3f(4, 0, 0), Vector3f::zero, 0.1f), Vector3f::zero);
}

TEST_F(VelocityLimits, TheLimitHoldsForTheStepsWholeVelocityAfterTheForces)
{
    // A force of (2, 0, 0) against a limit of 1 with dampen 1: every step ends at speed 1.
    m_System->GetForceModule().enabled = true;
    m_System->GetForceModule().x = CurveWith(CurveModeScalar, 2.0f);
    m_System->GetForceModule().y = CurveWith(CurveModeScalar, 0.0f);
    m_System->GetForceModule().z = CurveWith(CurveModeScalar, 0.0f);
    Clamp().enabled = true;
    Clamp().magnitude = CurveWith(CurveModeScalar, 1.0f);
    AddParticle(*m_System, Vector3f::zero, Vector3f(0, 0, 3), 5.0f);
    m_System->Play(true);
    for (int frame = 0; frame < 10; ++frame)
    {
        m_System->PrepareUpdate();
        m_System->Update(0.02f, false, false, 0);
        EXPECT_NEAR(Magnitude(Particles().velocity[0]), 1.0f, 1e-5f) << frame;
    }
    // The force turns the velocity towards +X step by step.
    EXPECT_GT(Particles().velocity[0].x, 0.3f);
}

TEST_F(VelocityLimits, InheritingInLocalSimulationDoesNothing)
{
    Inherit().m_Mode = InheritVelocityModule::kInheritCurrent;
    Inherit().m_Curve = CurveWith(CurveModeScalar, 1.0f);
    m_System->GetState().emitterVelocity = Vector3f(3, 0, 0);
    AddParticle(*m_System, Vector3f::zero, Vector3f(0, 1, 0), 5.0f);
    InheritOnce();
    EXPECT_EQ(Particles().animatedVelocity[0], Vector3f::zero);
}

TEST_F(VelocityLimits, TheCurrentEmitterVelocityIsAddedByTheCurveOverTheLife)
{
    m_System->GetReadOnlyState().moveWithTransform = false;
    Inherit().m_Mode = InheritVelocityModule::kInheritCurrent;
    const AnimationCurve ramp = MakeCurve({Key(0.0f, 0.0f, 1.0f, 1.0f), Key(1.0f, 1.0f, 1.0f, 1.0f)});
    Inherit().m_Curve = CurveWith(CurveModeCurve, 2.0f, ramp);
    m_System->GetState().emitterVelocity = Vector3f(3, 0, -1);
    for (float age : {0.0f, 25.0f, 80.0f})
    {
        const size_t i = AddParticle(*m_System, Vector3f::zero, Vector3f::zero, 5.0f);
        Particles().agePercent[i] = age;
    }
    InheritOnce();
    for (size_t i = 0; i < Particles().GetParticleCount(); ++i)
        EXPECT_TRUE(CompareApproximately(Particles().animatedVelocity[i],
                                         Vector3f(3, 0, -1) * (2.0f * Particles().agePercent[i] * 0.01f),
                                         1e-5f));
}

// A range of shares from 0.5 to 1.5 of the current emitter velocity: each particle inherits its
// own point of it, weighted by its randomSeed + 0x0033E627's first draw.
TEST_F(VelocityLimits, ARangeOfInheritedSharesWeighsEachParticleByItsOwnDraw)
{
    m_System->GetReadOnlyState().moveWithTransform = false;
    Inherit().m_Mode = InheritVelocityModule::kInheritCurrent;
    const AnimationCurve low = MakeCurve({Key(0.0f, 0.5f), Key(1.0f, 0.5f)});
    const AnimationCurve high = MakeCurve({Key(0.0f, 1.5f), Key(1.0f, 1.5f)});
    const Vector3f emitter(2, 0, -4);
    m_System->GetState().emitterVelocity = emitter;
    for (bool polynomial : {true, false})
    {
        SCOPED_TRACE(polynomial);
        Inherit().m_Curve = CurveWith(CurveModeCurveRange, 1.0f, high, low);
        if (!polynomial) Inherit().m_Curve.isPolynomial = false;
        Particles().Resize(0);
        const uint32_t seeds[] = {1u, 99u, 12345u};
        for (uint32_t seed : seeds)
        {
            const size_t i = AddParticle(*m_System, Vector3f::zero, Vector3f::zero, 5.0f);
            Particles().randomSeed[i] = seed;
        }
        InheritOnce();
        for (size_t i = 0; i < 3; ++i)
        {
            XorShift128 random(seeds[i] + particle_seed_offsets::kInheritVelocity);
            EXPECT_TRUE(CompareApproximately(Particles().animatedVelocity[i],
                                             emitter * (0.5f + random.NextFloat()), 1e-5f))
                << seeds[i];
        }
    }
}

TEST_F(VelocityLimits, InheritingAtBirthUsesEachParticlesEmitterVelocity)
{
    // A constant is applied once at birth: steps after it change nothing while the emitter moves.
    m_System->GetReadOnlyState().moveWithTransform = false;
    Inherit().enabled = true;
    Inherit().m_Mode = InheritVelocityModule::kInheritAtBirth;
    Inherit().m_Curve = CurveWith(CurveModeScalar, 0.5f);
    m_System->GetEmissionModule().enabled = true;
    m_System->GetEmissionModule().rate = CurveWith(CurveModeScalar, 0.0f);
    m_System->Play(true);
    m_System->PrepareUpdate();
    m_System->GetState().emitterVelocity = Vector3f(4, 0, 0);
    m_System->Emit(1, 0.0f, 0.0f, 0, 0.0f);
    ASSERT_EQ(Particles().GetParticleCount(), 1u);
    const Vector3f born = Particles().velocity[0];
    EXPECT_TRUE(CompareApproximately(born, Vector3f(2, 0, 1), 1e-5f));
    for (int frame = 1; frame <= 3; ++frame)
    {
        TransformOf(*m_Object).SetPosition(Vector3f(float(frame), 0, 0));
        m_System->PrepareUpdate();
        m_System->Update(0.02f, false, false, 0);
        EXPECT_EQ(Particles().animatedVelocity[0], Vector3f::zero);
        EXPECT_EQ(Particles().velocity[0], born);
    }

    // A curve keeps the velocity each particle was born with and scales it over the life.
    Inherit().m_Curve = CurveWith(CurveModeCurve, 1.0f, MakeCurve({Key(0.0f, 2.0f), Key(1.0f, 2.0f)}));
    Particles().Resize(0);
    // A frame without time only switches on the arrays the settings need.
    m_System->Update(0.0f, false, false, 0);
    ASSERT_TRUE(Particles().usesEmitterVelocity);
    m_System->GetState().emitterVelocity = Vector3f(0, 1, 0);
    m_System->Emit(1, 0.0f, 0.0f, 0, 0.0f);
    m_System->GetState().emitterVelocity = Vector3f(0, 7, 0);
    Particles().animatedVelocity[0] = Vector3f::zero;
    InheritOnce();
    EXPECT_TRUE(CompareApproximately(Particles().animatedVelocity[0], Vector3f(0, 2, 0), 1e-6f));
}
