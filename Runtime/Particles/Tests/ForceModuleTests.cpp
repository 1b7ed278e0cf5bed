// The force module's step loops, closed forms and bounds against values written out from the
// curves' keys (Hermite values and quadrature integrals in double precision), over seeded random
// particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/Modules/ParticleSampling.h"
#include "Runtime/Particles/Tests/CurveTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSeedOffsets.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Rendering/TreeWind.h"

using particle_tests::AddParticle;
using particle_tests::MakePlain;
using particle_tests::PlainSystemWorld;

namespace
{
const AnimationCurve& ThreeKeyRise()
{
    static const AnimationCurve curve =
        MakeCurve({Key(0.0f, 0.2f, 0.0f, 1.5f), Key(0.6f, 1.0f, 0.5f, 0.5f), Key(1.0f, -0.4f, -2.0f, 0.0f)});
    return curve;
}

const AnimationCurve& TwoKeyLow()
{
    static const AnimationCurve curve =
        MakeCurve({Key(0.0f, -0.5f, 0.3f, 0.3f), Key(1.0f, 0.6f, 2.0f, 2.0f)});
    return curve;
}

const AnimationCurve& FlatOne()
{
    static const AnimationCurve curve = MinMaxCurve().maxCurve;
    return curve;
}

// Five keys: past the two-segment form, so the step takes the general loop.
const AnimationCurve& FiveKeyWave()
{
    static const AnimationCurve curve =
        MakeCurve({Key(0.0f, 0.5f), Key(0.25f, 1.8f, 1.0f, 1.0f), Key(0.5f, -0.7f),
                   Key(0.8f, 1.1f, -1.5f, -1.5f), Key(1.0f, 0.3f)});
    return curve;
}

struct ForcePathCase
{
    const char* what;
    int16_t mode;
    const AnimationCurve* maxCurve;
    bool polynomial;
};

class ForceModules : public PlainSystemWorld
{
protected:
    void SetUp() override
    {
        PlainSystemWorld::SetUp();
        XorShift128 random(515);
        for (int i = 0; i < kForceParticles; ++i)
        {
            const size_t k =
                AddParticle(*m_System, Vector3f::zero, Vector3f::zero, Uniform(random, 0.5f, 6.0f));
            Particles().agePercent[k] = Uniform(random, 0.0f, 100.0f);
            Particles().randomSeed[k] = random.NextUInt();
        }
        Force().enabled = true;
    }

    ParticleSystemParticles& Particles() { return m_System->GetParticles(); }
    ForceModule& Force() { return m_System->GetForceModule(); }
    double Age(size_t i) { return Particles().agePercent[i] * 0.01; }
    // The particle's weight for an axis (0 x, 1 y, 2 z).
    float Weight(size_t i, int axis)
    {
        XorShift128 random(Particles().randomSeed[i] + particle_seed_offsets::kForce);
        float r = random.NextFloat();
        for (int k = 0; k < axis; ++k)
            r = random.NextFloat();
        return r;
    }
    void ClearMotion()
    {
        for (size_t i = 0; i < Particles().GetParticleCount(); ++i)
            Particles().velocity[i] = Particles().position[i] = Vector3f::zero;
    }
    void Step(float dt)
    {
        const size_t n = Particles().GetParticleCount();
        Force().Update(m_System->GetReadOnlyState(), m_System->GetState(), Particles(), 0, n, dt);
    }

    static constexpr int kForceParticles = 40;
};

void ExpectRelative(double actual, double expected, double tolerance, const char* what)
{
    EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::fabs(expected))) << what;
}
} // namespace

TEST_F(ForceModules, EveryLoopFollowsTheCurvesOverSeededSystems)
{
    const std::vector<ForcePathCase> cases = {
        {"constant", CurveModeScalar, &ThreeKeyRise(), true},
        {"polynomial range", CurveModeCurveRange, &ThreeKeyRise(), true},
        {"polynomial scalar range", CurveModeScalarRange, &ThreeKeyRise(), true},
        {"polynomial curve", CurveModeCurve, &ThreeKeyRise(), true},
        {"general curve", CurveModeCurve, &FiveKeyWave(), false},
        {"general range", CurveModeCurveRange, &FiveKeyWave(), false},
        {"general scalar range", CurveModeScalarRange, &FiveKeyWave(), false},
    };
    constexpr float dt = 0.5f;
    for (uint32_t seed : {3u, 44u, 901u})
        for (const ForcePathCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << ", seed " << seed);
            XorShift128 random(seed);
            Force().x = CurveWith(c.mode, Uniform(random, -4.0f, 4.0f), *c.maxCurve, TwoKeyLow());
            Force().y = CurveWith(c.mode, Uniform(random, -4.0f, 4.0f), *c.maxCurve, TwoKeyLow());
            Force().z = CurveWith(c.mode, Uniform(random, -4.0f, 4.0f), *c.maxCurve, TwoKeyLow());
            ASSERT_EQ(Force().x.isPolynomial, c.polynomial);
            for (size_t i = 0; i < Particles().GetParticleCount(); ++i)
                Particles().randomSeed[i] = random.NextUInt();
            ClearMotion();
            Step(dt);
            for (size_t i = 0; i < Particles().GetParticleCount(); ++i)
            {
                const Vector3f v = Particles().velocity[i];
                ExpectRelative(v.x, dt * ReferenceStepValue(Force().x, Age(i), Weight(i, 0)), 1e-5, "x");
                ExpectRelative(v.y, dt * ReferenceStepValue(Force().y, Age(i), Weight(i, 1)), 1e-5, "y");
                ExpectRelative(v.z, dt * ReferenceStepValue(Force().z, Age(i), Weight(i, 2)), 1e-5, "z");
            }
        }
}

TEST_F(ForceModules, MixedModesAreReadTheWayTheChosenLoopReadsThem)
{
    // A constant axis beside curves takes its scalar times its max curve, and a range axis beside
    // a single curve on the polynomial loop reads its max curve only.
    struct Mixed
    {
        const char* what;
        const AnimationCurve* curves;
    };
    for (const Mixed& c : {Mixed{"general", &FiveKeyWave()}, Mixed{"polynomial", &ThreeKeyRise()}})
    {
        SCOPED_TRACE(c.what);
        Force().x = CurveWith(CurveModeScalar, 2.0f, *c.curves);
        Force().y = CurveWith(CurveModeCurve, -1.5f, *c.curves);
        Force().z = CurveWith(CurveModeCurveRange, 3.0f, *c.curves, TwoKeyLow());
        ClearMotion();
        Step(1.0f);
        for (size_t i = 0; i < Particles().GetParticleCount(); ++i)
        {
            const double t = Age(i);
            const double shape = HermiteValue(*c.curves, t);
            const double zLow = HermiteValue(TwoKeyLow(), t);
            const double z =
                c.curves == &FiveKeyWave() ? 3.0 * (zLow + (shape - zLow) * Weight(i, 2)) : 3.0 * shape;
            ExpectRelative(Particles().velocity[i].x, 2.0 * shape, 1e-5, "x");
            ExpectRelative(Particles().velocity[i].y, -1.5 * shape, 1e-5, "y");
            ExpectRelative(Particles().velocity[i].z, z, 1e-5, "z");
        }
    }
}

TEST_F(ForceModules, TheForceIsTurnedIntoTheSimulationSpace)
{
    // The system turned 90° about Z: local (0, −1, 0) is world +X, world (0, −1, 0) is local −X.
    TransformOf(*m_Object).SetRotation(AxisAngleToQuaternion(Vector3f::zAxis, 1.5707964f));
    struct Spaces
    {
        bool simulateInWorld;
        bool forceInWorld;
        Vector3f perSecond;
    };
    for (const Spaces& c : {Spaces{true, false, Vector3f(1, 0, 0)}, Spaces{false, true, Vector3f(-1, 0, 0)},
                            Spaces{true, true, Vector3f(0, -1, 0)}, Spaces{false, false, Vector3f(0, -1, 0)}})
    {
        SCOPED_TRACE(testing::Message() << c.simulateInWorld << c.forceInWorld);
        m_System->GetReadOnlyState().moveWithTransform = !c.simulateInWorld;
        m_System->ComputeEmitterSpace();
        Force().x = CurveWith(CurveModeScalar, 0.0f);
        Force().y = CurveWith(CurveModeScalar, -1.0f);
        Force().z = CurveWith(CurveModeScalar, 0.0f);
        Force().inWorldSpace = c.forceInWorld;
        ClearMotion();
        const float dt = 0.02f;
        Step(dt);
        EXPECT_TRUE(CompareApproximately(Particles().velocity[0], c.perSecond * dt, 1e-6f));
        Step(dt);
        EXPECT_TRUE(CompareApproximately(Particles().velocity[0], c.perSecond * (2.0f * dt), 1e-6f));
    }
}

TEST_F(ForceModules, PerFrameRandomnessDrawsThreeValuesPerParticleInOrder)
{
    Force().randomizePerFrame = true;
    const size_t n = Particles().GetParticleCount();
    XorShift128 reference(0);

    // Constants ignore the draws, but the generator still moves on by three per particle.
    Force().x = CurveWith(CurveModeScalar, 1.0f);
    Force().y = CurveWith(CurveModeScalar, 2.0f);
    Force().z = CurveWith(CurveModeScalar, 3.0f);
    ClearMotion();
    Step(0.5f);
    for (size_t i = 0; i < n; ++i)
    {
        EXPECT_EQ(Particles().velocity[i], Vector3f(0.5f, 1.0f, 1.5f));
        for (int k = 0; k < 3; ++k)
            reference.NextFloat();
    }

    // A scalar range reads the next draws as x, y, z weights, particle by particle, frame by frame.
    const AnimationCurve low = MakeCurve({Key(0.0f, -1.0f), Key(1.0f, -1.0f)});
    const AnimationCurve high = MakeCurve({Key(0.0f, 3.0f), Key(1.0f, 3.0f)});
    Force().x = Force().y = Force().z = CurveWith(CurveModeScalarRange, 1.0f, high, low);
    for (int frame = 0; frame < 2; ++frame)
    {
        ClearMotion();
        Step(1.0f);
        for (size_t i = 0; i < n; ++i)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_FLOAT_EQ(Particles().velocity[i][axis], -1.0f + 4.0f * reference.NextFloat())
                    << i << axis;
    }
    EXPECT_EQ(Force().random.NextUInt(), reference.NextUInt());
}

TEST_F(ForceModules, ProceduralOffsetsAreTheIntegralsOverTheLifeSoFar)
{
    for (const ForcePathCase& c : {ForcePathCase{"polynomial", CurveModeCurveRange, &ThreeKeyRise(), true},
                                   ForcePathCase{"segmented", CurveModeCurveRange, &FiveKeyWave(), false},
                                   ForcePathCase{"constant", CurveModeScalar, &FlatOne(), true}})
    {
        SCOPED_TRACE(c.what);
        Force().x = CurveWith(c.mode, 1.5f, *c.maxCurve, TwoKeyLow());
        Force().y = CurveWith(c.mode, -2.0f, *c.maxCurve, TwoKeyLow());
        Force().z = CurveWith(c.mode, 0.5f, *c.maxCurve, TwoKeyLow());
        ClearMotion();
        Force().UpdateProcedural(m_System->GetReadOnlyState(), m_System->GetState(), Particles());
        for (size_t i = 0; i < Particles().GetParticleCount(); ++i)
        {
            const double lifetime = 1.0 / double(Particles().invStartLifetime[i]);
            const MinMaxCurve* axes[3] = {&Force().x, &Force().y, &Force().z};
            for (int axis = 0; axis < 3; ++axis)
            {
                const double r = Weight(i, axis);
                ExpectRelative(Particles().position[i][axis],
                               lifetime * lifetime * ReferenceCurveIntegral(*axes[axis], Age(i), r, true),
                               1e-4, "position");
                ExpectRelative(Particles().velocity[i][axis],
                               lifetime * ReferenceCurveIntegral(*axes[axis], Age(i), r), 1e-4, "velocity");
            }
        }
    }
}

TEST(ForceModule, BoundsAreTheDoubleIntegralRangeOverTheLongestLife)
{
    ForceModule force;
    force.x = CurveWith(CurveModeScalar, 2.0f);
    force.y = CurveWith(CurveModeScalar, -1.0f);
    force.z = CurveWith(CurveModeScalar, 0.5f);
    Matrix4x4f turn = Matrix4x4f::MakeTranslationRotation(Vector3f(50, 60, 70),
                                                          AxisAngleToQuaternion(Vector3f::zAxis, 1.5707964f));
    // A constant c travels c·T²/2 over a life of T.
    MinMaxAABB box;
    force.CalculateBounds(box, turn, 3.0f);
    EXPECT_TRUE(CompareApproximately(box.m_Min, Vector3f(0.0f, -4.5f, 0.0f), 1e-4f));
    EXPECT_TRUE(CompareApproximately(box.m_Max, Vector3f(9.0f, 0.0f, 2.25f), 1e-4f));

    // In world space the box turns with the matrix, its translation left out: x' = −y, y' = x.
    force.inWorldSpace = true;
    force.CalculateBounds(box, turn, 3.0f);
    EXPECT_TRUE(CompareApproximately(box.m_Min, Vector3f(0.0f, 0.0f, 0.0f), 1e-4f));
    EXPECT_TRUE(CompareApproximately(box.m_Max, Vector3f(4.5f, 9.0f, 2.25f), 1e-4f));

    // A force that is not finite adds nothing to the box.
    force.inWorldSpace = false;
    force.x = CurveWith(CurveModeScalar, std::nanf(""));
    force.CalculateBounds(box, turn, 3.0f);
    EXPECT_EQ(box.m_Min.x, 0.0f);
    EXPECT_EQ(box.m_Max.x, 0.0f);
    EXPECT_TRUE(std::isfinite(box.m_Min.y) && std::isfinite(box.m_Max.z));
}

namespace
{
class DamagedForceSettings : public PlainSystemWorld
{
};
} // namespace

TEST_F(DamagedForceSettings, NoNonFiniteForceLimitOrWindReachesAPosition)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Damage
    {
        const char* what;
        std::function<void(ParticleSystem&, WindZoneRecord&)> apply;
    };
    const std::vector<Damage> cases = {
        {"force NaN", [nan](ParticleSystem& s, WindZoneRecord&) { s.GetForceModule().x.scalar = nan; }},
        {"force infinite", [inf](ParticleSystem& s, WindZoneRecord&) { s.GetForceModule().y.scalar = -inf; }},
        {"force curve key NaN",
         [nan](ParticleSystem& s, WindZoneRecord&) {
             s.GetForceModule().z =
                 CurveWith(CurveModeCurve, 1.0f, MakeCurve({Key(0.0f, 1.0f), Key(1.0f, nan)}));
         }},
        {"force per frame NaN",
         [nan](ParticleSystem& s, WindZoneRecord&)
         {
             s.GetForceModule().randomizePerFrame = true;
             s.GetForceModule().x.scalar = nan;
         }},
        {"limit NaN",
         [nan](ParticleSystem& s, WindZoneRecord&) { s.GetClampVelocityModule().magnitude.scalar = nan; }},
        {"limit curve −inf",
         [inf](ParticleSystem& s, WindZoneRecord&)
         {
             s.GetClampVelocityModule().magnitude =
                 CurveWith(CurveModeCurve, 1.0f, MakeCurve({Key(0.0f, -inf), Key(1.0f, 1.0f)}));
         }},
        {"dampen NaN",
         [nan](ParticleSystem& s, WindZoneRecord&) { s.GetClampVelocityModule().dampen = nan; }},
        {"wind multiplier infinite",
         [inf](ParticleSystem& s, WindZoneRecord&) { s.GetExternalForcesModule().multiplier = inf; }},
        {"wind strength NaN", [nan](ParticleSystem&, WindZoneRecord& zone) { zone.windMain = nan; }},
        {"wind radius NaN",
         [nan](ParticleSystem&, WindZoneRecord& zone)
         {
             zone.mode = 1;
             zone.radius = nan;
         }},
        {"wind direction infinite", [inf](ParticleSystem&, WindZoneRecord& zone) { zone.forward.x = inf; }},
    };
    for (const Damage& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_System->FullReset();
        MakePlain(*m_System, 200.0f);
        m_System->GetForceModule().enabled = true;
        m_System->GetClampVelocityModule().enabled = true;
        m_System->GetExternalForcesModule().enabled = true;
        WindZoneRecord zone;
        c.apply(*m_System, zone);
        // As after a read.
        m_System->GetClampVelocityModule().CheckConsistency();
        RegisterWindZone(&zone);
        m_System->Clear(false, false);
        m_System->Play(true);
        for (int frame = 0; frame < 10; ++frame)
        {
            m_System->PrepareUpdate();
            m_System->Update(0.02f, false, false, 0);
            m_System->FinishUpdate();
        }
        UnregisterWindZone(&zone);
        const ParticleSystemParticles& ps = m_System->GetParticles();
        ASSERT_GT(ps.GetParticleCount(), 0u);
        for (size_t i = 0; i < ps.GetParticleCount(); ++i)
            ASSERT_TRUE(IsFinite(ps.position[i])) << i;
        EXPECT_TRUE(IsFinite(m_System->GetState().minBounds) && IsFinite(m_System->GetState().maxBounds));
    }
}
