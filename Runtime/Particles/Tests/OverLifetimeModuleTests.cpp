// The size, rotation and velocity modules against values written out from their curves' keys
// (Hermite values and quadrature integrals in double precision), over seeded random particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/Tests/CurveTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSeedOffsets.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using particle_tests::AddParticle;
using particle_tests::PlainSystemWorld;

namespace
{
MinMaxCurve WithScalar(MinMaxCurve c, float scalar)
{
    c.scalar = scalar;
    c.RebuildPolynomial();
    return c;
}

struct CurveCase
{
    const char* what;
    MinMaxCurve curve;
    bool polynomial; // the case runs on the polynomial forms
};

// Every mode, each curve mode on both the polynomial and the general (five keys) path.
std::vector<CurveCase> CurveCases()
{
    const AnimationCurve three =
        MakeCurve({Key(0.0f, 0.5f, 0.0f, 2.0f), Key(0.4f, 1.5f, 1.0f, 1.0f), Key(1.0f, -0.5f, -3.0f, 0.0f)});
    const AnimationCurve low = MakeCurve({Key(0.0f, -0.2f, 0.5f, 0.5f), Key(1.0f, 0.8f, 1.0f, 1.0f)});
    const AnimationCurve five = MakeCurve({Key(0.0f, 1.0f), Key(0.2f, 2.0f, 1.0f, 1.0f), Key(0.5f, 0.3f),
                                           Key(0.7f, 1.2f, -2.0f, -2.0f), Key(1.0f, 0.4f)});
    return {
        {"constant", CurveWith(CurveModeScalar, 1.7f), true},
        {"negative constant", CurveWith(CurveModeScalar, -2.0f), true},
        {"curve, polynomial", CurveWith(CurveModeCurve, 2.0f, three), true},
        {"curve, general", CurveWith(CurveModeCurve, 2.0f, five), false},
        {"range, polynomial", CurveWith(CurveModeCurveRange, 1.5f, three, low), true},
        {"range, general", CurveWith(CurveModeCurveRange, 1.5f, five, low), false},
        {"scalar range, polynomial", CurveWith(CurveModeScalarRange, 2.0f, three, low), true},
    };
}

double H(const AnimationCurve& curve, double t)
{
    return HermiteValue(curve, t);
}

double Mix(double a, double b, double r)
{
    return a + (b - a) * r;
}

// The procedural value: as StepValue, but mode 3 between its curves' first keys.
double ProceduralValue(const MinMaxCurve& c, double t, double r)
{
    if (c.minMaxState == CurveModeScalarRange)
        return Mix(c.scalar * c.minCurve.GetKey(0).value, c.scalar * c.maxCurve.GetKey(0).value, r);
    return ReferenceStepValue(c, t, r);
}

void ExpectClose(double actual, double expected, const char* what)
{
    EXPECT_NEAR(actual, expected, 1e-5 * std::max(1.0, std::fabs(expected))) << what;
}

class OverLifetimeModules : public PlainSystemWorld
{
protected:
    // Particles of random ages, speeds and sizes.
    void SetUp() override
    {
        PlainSystemWorld::SetUp();
        XorShift128 random(2024);
        for (int i = 0; i < kCount; ++i)
        {
            const Vector3f v(Uniform(random, -2, 2), Uniform(random, -2, 2), Uniform(random, -2, 2));
            const size_t k = AddParticle(*m_System, Vector3f::zero, v, Uniform(random, 1.0f, 6.0f));
            Particles().agePercent[k] = Uniform(random, 0.0f, 100.0f);
            Particles().size[k] = Uniform(random, 0.5f, 2.0f);
            Particles().randomSeed[k] = random.NextUInt();
        }
    }

    ParticleSystemParticles& Particles() { return m_System->GetParticles(); }

    double Age(size_t i) { return Particles().agePercent[i] * 0.01; }
    double SpeedTime(size_t i, const Vector2f& range)
    {
        const double speed = Magnitude(Particles().velocity[i] + Particles().animatedVelocity[i]);
        return std::clamp((speed - range.x) / (range.y - range.x), 0.0, 1.0);
    }
    float Draw(size_t i, uint32_t offset, int index = 0)
    {
        XorShift128 random(Particles().randomSeed[i] + offset);
        float r = random.NextFloat();
        for (int k = 0; k < index; ++k)
            r = random.NextFloat();
        return r;
    }
    float Sign(size_t i)
    {
        const float q = Draw(i, particle_seed_offsets::kRotationDirection);
        return m_System->GetInitialModule().randomizeRotationDirection < q ? 1.0f : -1.0f;
    }

    static constexpr int kCount = 48;
};
} // namespace

TEST_F(OverLifetimeModules, SizesFollowTheirCurvesOnEveryPathInTheRenderCopyOnly)
{
    const Vector2f range(0.5f, 3.0f);
    m_System->GetSizeBySpeedModule().range = range;
    const std::vector<float> stored(Particles().size.begin(), Particles().size.end());
    for (const CurveCase& c : CurveCases())
        for (const bool bySpeed : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.what << (bySpeed ? ", by speed" : ", over life"));
            ASSERT_EQ(c.curve.isPolynomial, c.polynomial);
            m_System->GetSizeModule().enabled = !bySpeed;
            m_System->GetSizeModule().curve = c.curve;
            m_System->GetSizeBySpeedModule().enabled = bySpeed;
            m_System->GetSizeBySpeedModule().curve = c.curve;
            // From particle 5 on: the copies are indexed from the first particle asked for.
            const size_t from = 5;
            std::vector<float> sizes(kCount - from);
            std::vector<ColorRGBA32> colors(sizes.size());
            ParticleSystem::EvaluateRenderModules(m_System->GetRenderModules(), Particles(),
                                                  ParticleRenderOutput{colors.data(), sizes.data(), nullptr},
                                                  from, kCount);
            for (size_t i = from; i < kCount; ++i)
            {
                const double t = bySpeed ? SpeedTime(i, range) : Age(i);
                const float r =
                    Draw(i, bySpeed ? particle_seed_offsets::kSizeBySpeed : particle_seed_offsets::kSize);
                const double expected = stored[i] * std::max(ReferenceStepValue(c.curve, t, r), 0.0);
                ExpectClose(sizes[i - from], expected, "size");
                EXPECT_GE(sizes[i - from], 0.0f);
                EXPECT_EQ(Particles().size[i], stored[i]);
            }
        }
}

TEST_F(OverLifetimeModules, RotationAddsItsCurvesToEachAxisWithTheParticlesSign)
{
    Particles().SetUsesAngularVelocity();
    Particles().SetUses3DRotation();
    m_System->GetInitialModule().randomizeRotationDirection = 0.5f;
    const Vector2f range(0.5f, 3.0f);
    m_System->GetRotationBySpeedModule().range = range;
    const MinMaxCurve ignored = CurveWith(CurveModeScalar, 9.0f);
    const MinMaxCurve y = CurveWith(CurveModeScalar, 0.3f);
    for (const CurveCase& c : CurveCases())
        for (const bool bySpeed : {false, true})
            for (const bool separate : {true, false})
            {
                SCOPED_TRACE(testing::Message() << c.what << (bySpeed ? ", by speed" : ", over life")
                                                << (separate ? ", separate axes" : ", Z curve"));
                RotationModule& rotation = m_System->GetRotationModule();
                RotationBySpeedModule& rotationBySpeed = m_System->GetRotationBySpeedModule();
                rotation.enabled = !bySpeed;
                rotationBySpeed.enabled = bySpeed;
                for (MinMaxCurve* target : {&rotation.x, &rotationBySpeed.x})
                    *target = separate ? WithScalar(c.curve, -c.curve.scalar) : ignored;
                for (MinMaxCurve* target : {&rotation.y, &rotationBySpeed.y})
                    *target = separate ? y : ignored;
                rotation.curve = rotationBySpeed.curve = c.curve;
                rotation.separateAxes = rotationBySpeed.separateAxes = separate;
                // A whole step's modules: the initial module clears the angular velocities first.
                Particles().angularVelocity[0] = 100.0f;
                m_System->UpdateModules(m_System->GetParticles(), 0, kCount, 0.01f);
                for (size_t i = 0; i < kCount; ++i)
                {
                    const double t = bySpeed ? SpeedTime(i, range) : Age(i);
                    const float r = Draw(i, bySpeed ? particle_seed_offsets::kRotationBySpeed
                                                    : particle_seed_offsets::kRotation);
                    const double z = Sign(i) * ReferenceStepValue(c.curve, t, r);
                    ExpectClose(Particles().angularVelocity[i], z, "z");
                    ExpectClose(Particles().angularVelocityX[i], separate ? -z : z, "x");
                    ExpectClose(Particles().angularVelocityY[i], separate ? Sign(i) * 0.3 : z, "y");
                }
            }
}

TEST_F(OverLifetimeModules, HalfTheParticlesTurnBackwardsAndKeepTheirWayForLife)
{
    Particles().SetUsesAngularVelocity();
    m_System->GetInitialModule().randomizeRotationDirection = 0.5f;
    for (int i = 0; i < 352; ++i)
        AddParticle(*m_System, Vector3f::zero, Vector3f::zero, 100.0f);
    RotationModule& rotation = m_System->GetRotationModule();
    rotation.enabled = true;
    rotation.curve = CurveWith(CurveModeCurve, 2.0f, MakeCurve({Key(0, 1, 1, 1), Key(1, 2, 1, 1)}));
    const size_t count = Particles().GetParticleCount();
    m_System->UpdateModules(m_System->GetParticles(), 0, count, 0.01f);
    std::vector<float> first(Particles().angularVelocity.begin(), Particles().angularVelocity.end());
    const size_t backwards =
        size_t(std::count_if(first.begin(), first.end(), [](float w) { return w < 0.0f; }));
    EXPECT_GT(backwards, count * 2 / 5);
    EXPECT_LT(backwards, count * 3 / 5);
    // Older on later frames: the speed changes, the way does not.
    for (int frame = 0; frame < 3; ++frame)
    {
        for (float& age : Particles().agePercent)
            age = std::min(age + 20.0f, 100.0f);
        m_System->UpdateModules(m_System->GetParticles(), 0, count, 0.01f);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(Particles().angularVelocity[i] < 0.0f, first[i] < 0.0f) << i;
    }
}

TEST_F(OverLifetimeModules, WithoutAngularVelocitiesTheRotationPassesDoNothing)
{
    RotationModule& rotation = m_System->GetRotationModule();
    rotation.enabled = true;
    m_System->GetRotationBySpeedModule().enabled = true;
    // The angular-velocity arrays are absent: a pass writing them would leave the arrays' bounds.
    ASSERT_FALSE(Particles().usesAngularVelocity);
    const std::vector<float> before(Particles().rotation.begin(), Particles().rotation.end());
    m_System->UpdateModules(m_System->GetParticles(), 0, kCount, 0.01f);
    EXPECT_EQ(std::vector<float>(Particles().rotation.begin(), Particles().rotation.end()), before);
}

TEST_F(OverLifetimeModules, ProceduralRotationIsTheCurvesIntegralOverTheLife)
{
    Particles().SetUses3DRotation();
    m_System->GetInitialModule().randomizeRotationDirection = 0.3f;
    for (const CurveCase& c : CurveCases())
        for (const bool separate : {true, false})
        {
            SCOPED_TRACE(testing::Message() << c.what << (separate ? ", separate axes" : ", Z curve"));
            RotationModule& rotation = m_System->GetRotationModule();
            rotation.x = WithScalar(c.curve, 0.5f * c.curve.scalar);
            rotation.y = CurveWith(CurveModeScalar, 0.3f);
            rotation.curve = c.curve;
            rotation.separateAxes = separate;
            for (size_t i = 0; i < kCount; ++i)
                Particles().rotation[i] = Particles().rotationX[i] = Particles().rotationY[i] = 0.25f;
            rotation.UpdateProcedural(m_System->GetState(), Particles(), 0.3f);
            for (size_t i = 0; i < kCount; ++i)
            {
                const double t = Age(i), life = 1.0 / Particles().invStartLifetime[i];
                const float r = Draw(i, particle_seed_offsets::kRotation);
                const double turn = Sign(i) * life;
                ExpectClose(Particles().rotation[i], 0.25 + turn * ReferenceCurveIntegral(c.curve, t, r), "z");
                ExpectClose(Particles().rotationX[i],
                            separate ? 0.25 + turn * ReferenceCurveIntegral(rotation.x, t, r) : 0.25, "x");
                ExpectClose(Particles().rotationY[i], separate ? 0.25 + turn * 0.3 * t : 0.25, "y");
            }
        }
}

TEST_F(OverLifetimeModules, VelocityFollowsItsCurvesOnEveryPath)
{
    VelocityModule& velocity = m_System->GetVelocityModule();
    velocity.enabled = true;
    // The system turned and scaled, both in local space: no conversion.
    TransformOf(*m_Object).SetRotation(AxisAngleToQuaternion(Vector3f::zAxis, 1.0f));
    m_System->ComputeEmitterSpace();
    std::vector<CurveCase> cases = CurveCases();
    // A constant beside curves is read from its max polynomial.
    const AnimationCurve ramp = MakeCurve({Key(0, 1, 2, 2), Key(1, 3, 2, 2)});
    cases.push_back({"constant beside curves", CurveWith(CurveModeScalar, 2.0f, ramp), true});
    for (const CurveCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const bool mixed = c.curve.minMaxState == CurveModeScalar && c.curve.maxCurve.GetKeyCount() == 2 &&
                           c.curve.maxCurve.GetKey(1).value == 3.0f;
        velocity.x = c.curve;
        velocity.y =
            mixed ? CurveWith(CurveModeCurve, 1.0f, ramp) : WithScalar(c.curve, -0.5f * c.curve.scalar);
        velocity.z =
            mixed ? CurveWith(CurveModeCurve, -1.0f, ramp) : WithScalar(c.curve, 2.0f * c.curve.scalar);
        m_System->UpdateModules(m_System->GetParticles(), 0, kCount, 0.01f);
        for (size_t i = 0; i < kCount; ++i)
        {
            const double t = Age(i);
            const Vector3f& v = Particles().animatedVelocity[i];
            if (mixed)
            {
                ExpectClose(v.x, 2.0 * H(ramp, t), "x");
                ExpectClose(v.y, H(ramp, t), "y");
                continue;
            }
            ExpectClose(v.x, ReferenceStepValue(velocity.x, t, Draw(i, particle_seed_offsets::kVelocity, 0)),
                        "x");
            ExpectClose(v.y, ReferenceStepValue(velocity.y, t, Draw(i, particle_seed_offsets::kVelocity, 1)),
                        "y");
            ExpectClose(v.z, ReferenceStepValue(velocity.z, t, Draw(i, particle_seed_offsets::kVelocity, 2)),
                        "z");
        }
    }
}

TEST_F(OverLifetimeModules, VelocityIsTakenIntoTheSimulationSpace)
{
    VelocityModule& velocity = m_System->GetVelocityModule();
    velocity.enabled = true;
    velocity.x = CurveWith(CurveModeScalar, 0.0f);
    velocity.y = CurveWith(CurveModeScalar, 2.0f);
    velocity.z = CurveWith(CurveModeScalar, 0.0f);
    Transform& transform = TransformOf(*m_Object);
    transform.SetRotation(AxisAngleToQuaternion(Vector3f::zAxis, 1.5707964f));
    transform.SetLocalScale(Vector3f(2, 2, 2));
    struct Case
    {
        bool simulateInWorld, inWorldSpace;
        Vector3f expected;
    } cases[] = {
        {false, false, Vector3f(0, 2, 0)}, // local on local: as it is
        {true, false, Vector3f(-4, 0, 0)}, // local on world: turned and doubled
        {true, true, Vector3f(0, 2, 0)},   // world on world: as it is
        {false, true, Vector3f(1, 0, 0)},  // world on local: turned back and halved
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.simulateInWorld << c.inWorldSpace);
        m_System->GetReadOnlyState().moveWithTransform = !c.simulateInWorld;
        velocity.inWorldSpace = c.inWorldSpace;
        m_System->ComputeEmitterSpace();
        m_System->UpdateModules(m_System->GetParticles(), 0, kCount, 0.01f);
        for (size_t i = 0; i < kCount; ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(Particles().animatedVelocity[i][a], c.expected[a], 1e-5f) << i << " axis " << a;
    }
    // Local on local moves the particle exactly along local +Y.
    m_System->GetReadOnlyState().moveWithTransform = true;
    velocity.inWorldSpace = false;
    Particles().position[0] = Vector3f::zero;
    Particles().velocity[0] = Vector3f::zero;
    m_System->UpdateModules(m_System->GetParticles(), 0, 1, 0.25f);
    m_System->AgeAndIntegrate(m_System->GetParticles(), 0, 0.25f);
    EXPECT_EQ(Particles().position[0], Vector3f(0.0f, 0.5f, 0.0f));
}

TEST_F(OverLifetimeModules, ProceduralVelocityDisplacesByTheIntegral)
{
    VelocityModule& velocity = m_System->GetVelocityModule();
    // A constant c moves a particle by c × its age in seconds.
    velocity.x = CurveWith(CurveModeScalar, 1.5f);
    velocity.y = CurveWith(CurveModeScalar, -2.0f);
    velocity.z = CurveWith(CurveModeScalar, 0.5f);
    ParticleSystemParticles& ps = Particles();
    for (size_t i = 0; i < kCount; ++i)
        ps.position[i] = ps.animatedVelocity[i] = Vector3f::zero;
    velocity.UpdateProcedural(m_System->GetReadOnlyState(), m_System->GetState(), ps);
    for (size_t i = 0; i < kCount; ++i)
    {
        const float age = ps.agePercent[i] * 0.01f / ps.invStartLifetime[i];
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(ps.position[i][a], Vector3f(1.5f, -2.0f, 0.5f)[a] * age, 1e-5f) << i;
        EXPECT_EQ(ps.animatedVelocity[i], Vector3f(1.5f, -2.0f, 0.5f));
    }
    for (const CurveCase& c : CurveCases())
    {
        SCOPED_TRACE(c.what);
        velocity.x = c.curve;
        velocity.y = WithScalar(c.curve, -0.5f * c.curve.scalar);
        velocity.z = WithScalar(c.curve, 2.0f * c.curve.scalar);
        for (size_t i = 0; i < kCount; ++i)
            ps.position[i] = ps.animatedVelocity[i] = Vector3f::zero;
        velocity.UpdateProcedural(m_System->GetReadOnlyState(), m_System->GetState(), ps);
        const MinMaxCurve* axes[3] = {&velocity.x, &velocity.y, &velocity.z};
        for (size_t i = 0; i < kCount; ++i)
            for (int a = 0; a < 3; ++a)
            {
                const double t = Age(i), life = 1.0 / ps.invStartLifetime[i];
                const float r = Draw(i, particle_seed_offsets::kVelocity, a);
                ExpectClose(ps.position[i][a], ReferenceCurveIntegral(*axes[a], t, r) * life, "displacement");
                ExpectClose(ps.animatedVelocity[i][a], ProceduralValue(*axes[a], t, r), "velocity");
            }
    }
}

TEST(VelocityModule, BoundsAreTheIntegralRangeOverTheDuration)
{
    VelocityModule velocity;
    // ∫ 2t = t² over [0, 1]: [0, 1]; ∫ −3 = −3t: [−3, 0]; a range between −1 and 1: [−1, 1].
    velocity.x = CurveWith(CurveModeCurve, 1.0f, MakeCurve({Key(0, 0, 2, 2), Key(1, 2, 2, 2)}));
    velocity.y = CurveWith(CurveModeScalar, -3.0f);
    velocity.z = CurveWith(CurveModeCurveRange, 1.0f, MakeCurve({Key(0, 1), Key(1, 1)}),
                           MakeCurve({Key(0, -1), Key(1, -1)}));
    const Matrix4x4f turn = Matrix4x4f::MakeTranslationRotation(
        Vector3f(10, 0, 0), AxisAngleToQuaternion(Vector3f::zAxis, 1.5707964f));
    struct Case
    {
        bool inWorldSpace;
        Vector3f min, max;
    } cases[] = {
        {false, Vector3f(0, -12, -4), Vector3f(4, 0, 4)},
        // Turned a quarter about Z, the translation left out: (x, y) → (−y, x).
        {true, Vector3f(0, 0, -4), Vector3f(12, 4, 4)},
    };
    for (const Case& c : cases)
    {
        velocity.inWorldSpace = c.inWorldSpace;
        MinMaxAABB box;
        velocity.CalculateBounds(box, turn, 4.0f);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(box.m_Min[a], c.min[a], 1e-4f) << c.inWorldSpace << " axis " << a;
            EXPECT_NEAR(box.m_Max[a], c.max[a], 1e-4f) << c.inWorldSpace << " axis " << a;
        }
    }
}
