#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/ParticleSystemManager.h"
#include "Runtime/Particles/Tests/CurveTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSeedOffsets.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using particle_tests::AddParticle;
using particle_tests::MakePlain;
using particle_tests::PlainSystemWorld;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const Vector3f kGravity(0.0f, -9.81f, 0.0f);

class ParticleSimulation : public PlainSystemWorld
{
protected:
    ParticleSystemState& State() { return m_System->GetState(); }
    ParticleSystemParticles& Particles() { return m_System->GetParticles(); }
    // One frame as the frame update runs it for this system.
    void Step(float dt)
    {
        m_System->PrepareUpdate();
        m_System->Update(dt, false, false, 0);
    }
};
} // namespace

TEST_F(ParticleSimulation, StepSizeCutsFramesIntoEqualStepsOfAtMostThirtyMilliseconds)
{
    struct Case
    {
        float scaledDt;
        float step;
    };
    for (const Case& c : {Case{0.1f, 0.1f / 4.0f}, Case{0.03f, 0.03f}, Case{0.02f, 0.02f}, Case{0.031f, 0.031f / 2.0f},
                          Case{1.0f, 1.0f / 34.0f}, Case{0.0f, 0.0f}})
    {
        SCOPED_TRACE(c.scaledDt);
        const float step = ParticleSystem::StepSize(false, c.scaledDt);
        EXPECT_EQ(step, c.step);
        EXPECT_LE(step, ParticleSystem::kMaxStepSize);
    }
}

TEST_F(ParticleSimulation, ATenthOfASecondRunsAsFourStepsUnderGravity)
{
    // Gravity, if it is taken from the default, warns once per process; the value is the same.
    m_System->GetInitialModule().gravityModifier = 1.0f;
    AddParticle(*m_System, Vector3f::zero, Vector3f::zero, 5.0f);
    m_System->Play(true);
    Step(0.1f);

    // Each step adds g·h to the velocity, then moves by the velocity over h.
    const float h = 0.1f / 4.0f;
    Vector3f position = Vector3f::zero, velocity = Vector3f::zero;
    for (int i = 0; i < 4; ++i)
    {
        velocity += kGravity * h;
        position += velocity * h;
    }
    ASSERT_EQ(Particles().GetParticleCount(), 1u);
    EXPECT_NEAR(Particles().position[0].y, position.y, 1e-6f);
    EXPECT_NEAR(Particles().velocity[0].y, velocity.y, 1e-6f);
    EXPECT_NEAR(State().t, 0.1f, 1e-6f);
    EXPECT_NEAR(Particles().agePercent[0], 0.1f / 5.0f * 100.0f, 1e-4f);
}

TEST_F(ParticleSimulation, FramesThatCannotStepLeaveParticlesAndBoundsAlone)
{
    struct Case
    {
        const char* name;
        float dt;
        float speed;
    };
    for (const Case& c : {Case{"speed 0", 0.1f, 0.0f}, Case{"NaN delta", kNaN, 1.0f}, Case{"NaN speed", 0.1f, kNaN},
                          Case{"step below 1e-5 s", 0.000005f, 1.0f}})
    {
        SCOPED_TRACE(c.name);
        Particles().Resize(0);
        State().t = 0.0f;
        State().accumulatedDt = 0.0f;
        m_System->GetReadOnlyState().speed = c.speed;
        m_System->GetEmissionModule().enabled = true;
        m_System->GetEmissionModule().rate.scalar = 1000.0f;
        m_System->GetEmissionModule().rate.RebuildPolynomial();
        AddParticle(*m_System, Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 0.0f, 0.0f), 5.0f);
        m_System->Play(true);
        const Vector3f sentinel(-7.0f, -7.0f, -7.0f);
        State().minBounds = sentinel;
        State().maxBounds = sentinel;
        Step(c.dt);
        ASSERT_EQ(Particles().GetParticleCount(), 1u);
        EXPECT_EQ(Particles().position[0], Vector3f(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(Particles().agePercent[0], 0.0f);
        EXPECT_EQ(State().t, 0.0f);
        EXPECT_EQ(State().accumulatedDt, 0.0f);
        EXPECT_EQ(State().minBounds, sentinel);
        EXPECT_EQ(State().maxBounds, sentinel);
    }
}

TEST_F(ParticleSimulation, BirthsOfOneFrameAreSpreadOverItsSteps)
{
    // Rate 100 over 0.1 s: ten particles. Each step emits what its rate gives; the k-th new
    // particle of a step is born l = timePerParticle · (k + fraction) of the step before its end
    // and is then carried to the frame's end by the later steps.
    MakePlain(*m_System, 100.0f);
    m_System->Play(true);
    Step(0.1f);

    const int steps = 4;
    const float h = 0.1f / float(steps);
    std::vector<float> expectedAges;
    float fraction = 0.0f;
    for (int s = 0; s < steps; ++s)
    {
        const float amount = h * 100.0f;
        const float timePerParticle = 1.0f / amount;
        const int born = int(amount + fraction);
        fraction = amount + fraction - float(born);
        for (int k = 0; k < born; ++k)
            expectedAges.push_back(timePerParticle * (float(k) + fraction) * h + float(steps - 1 - s) * h);
    }
    ASSERT_EQ(expectedAges.size(), 10u);
    ParticleSystemParticles& ps = Particles();
    ASSERT_EQ(ps.GetParticleCount(), 10u);
    std::vector<float> ages;
    for (size_t i = 0; i < ps.GetParticleCount(); ++i)
    {
        // Start speed 1 along Z: the distance travelled is the age.
        ages.push_back(ps.position[i].z);
        EXPECT_NEAR(ps.agePercent[i], ps.position[i].z / 5.0f * 100.0f, 1e-4f) << i;
    }
    std::sort(ages.begin(), ages.end());
    std::sort(expectedAges.begin(), expectedAges.end());
    for (size_t i = 0; i < ages.size(); ++i)
    {
        EXPECT_NEAR(ages[i], expectedAges[i], 1e-6f) << i;
        EXPECT_NEAR(ages[i], 0.01f * float(i), 1e-6f) << i;
    }
}

// Start speeds ranging from 1 to 3 (the first keys of the range's curves): each particle is born
// at 1 + 2 r, r the first draw of a generator seeded with its randomSeed + 0x96AA4DE3.
TEST_F(ParticleSimulation, ARangedStartSpeedIsEachParticlesOwnPointOfTheRange)
{
    m_System->GetInitialModule().startSpeed =
        CurveWith(CurveModeScalarRange, 1.0f, MakeCurve({Key(0.0f, 3.0f), Key(1.0f, 3.0f)}),
                  MakeCurve({Key(0.0f, 1.0f), Key(1.0f, 1.0f)}));
    m_System->Play(true);
    m_System->PrepareUpdate();
    m_System->Emit(8, 0.0f, 0.0f, 0, 0.0f);
    const ParticleSystemParticles& ps = Particles();
    ASSERT_EQ(ps.GetParticleCount(), 8u);
    float slowest = 3.0f, fastest = 1.0f;
    for (size_t i = 0; i < ps.GetParticleCount(); ++i)
    {
        XorShift128 random(ps.randomSeed[i] + particle_seed_offsets::kStartSpeed);
        const float speed = Magnitude(ps.velocity[i]);
        EXPECT_NEAR(speed, 1.0f + 2.0f * random.NextFloat(), 1e-5f) << i;
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
    }
    EXPECT_GT(fastest - slowest, 0.1f) << "every particle draws for itself";
}

TEST_F(ParticleSimulation, EmitterVelocityFollowsTheTransformOnlyInWorldSpace)
{
    for (const bool local : {false, true})
    {
        SCOPED_TRACE(local ? "local space" : "world space");
        m_System->GetReadOnlyState().moveWithTransform = local;
        TransformOf(*m_Object).SetPosition(Vector3f::zero);
        m_System->Play(true);
        Step(0.02f);
        TransformOf(*m_Object).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
        Step(0.02f);
        const Vector3f velocity = State().emitterVelocity;
        EXPECT_NEAR(velocity.x, local ? 0.0f : 50.0f, 1e-3f);
        EXPECT_EQ(velocity.y, 0.0f);
        EXPECT_EQ(velocity.z, 0.0f);
    }
}

TEST_F(ParticleSimulation, AStartDelayHoldsTheCycleForItsLength)
{
    MakePlain(*m_System, 50.0f);
    m_System->GetReadOnlyState().startDelay.scalar = 1.0f;
    m_System->GetReadOnlyState().startDelay.RebuildPolynomial();
    m_System->Play(true);
    for (int frame = 1; frame <= 4; ++frame)
    {
        Step(0.25f);
        EXPECT_EQ(State().t, 0.0f) << frame;
        EXPECT_EQ(Particles().GetParticleCount(), 0u) << frame;
    }
    Step(0.25f);
    EXPECT_NEAR(State().t, 0.25f, 1e-6f);
    EXPECT_EQ(Particles().GetParticleCount(), size_t(0.25f * 50.0f));
}

TEST_F(ParticleSimulation, ANonLoopingCycleStopsEmittingAtItsEndAndPlayingWithItsLastParticle)
{
    MakePlain(*m_System, 20.0f);
    m_System->GetInitialModule().startLifetime.scalar = 0.5f;
    m_System->GetInitialModule().startLifetime.RebuildPolynomial();
    ParticleSystemReadOnlyState& rs = m_System->GetReadOnlyState();
    rs.lengthInSec = 2.0f;
    rs.looping = false;
    m_System->Play(true);
    int frame = 0;
    while (!State().stopEmitting && frame < 30)
    {
        Step(0.1f);
        ParticleSystem::EndUpdateAll();
        ++frame;
    }
    EXPECT_GE(frame, 20);
    EXPECT_LE(frame, 21);
    EXPECT_EQ(State().t, 2.0f);
    EXPECT_TRUE(State().needRestart);
    EXPECT_TRUE(m_System->IsPlaying());
    size_t count = Particles().GetParticleCount();
    EXPECT_GT(count, 0u);

    // No more births: the count only falls, and the end step lets the system go with the last.
    for (int more = 0; more < 8 && m_System->IsPlaying(); ++more)
    {
        Step(0.1f);
        EXPECT_LE(Particles().GetParticleCount(), count);
        count = Particles().GetParticleCount();
        EXPECT_EQ(State().t, 2.0f);
        ParticleSystem::EndUpdateAll();
        EXPECT_EQ(m_System->IsPlaying(), count > 0);
    }
    EXPECT_FALSE(m_System->IsPlaying());
    EXPECT_FALSE(m_System->IsAlive());
    EXPECT_EQ(m_System->GetManagerIndex(), -1);
}

TEST_F(ParticleSimulation, DeadParticlesAreReplacedByTheLastAndTheRestMove)
{
    // Lifetimes 0.05 s die in the first step of 0.1 s; the others move by their velocity.
    const float lifetimes[] = {0.05f, 5.0f, 0.05f, 5.0f, 0.05f};
    for (int i = 0; i < 5; ++i)
        AddParticle(*m_System, Vector3f(float(i), 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), lifetimes[i]);
    m_System->Play(true);
    Step(0.1f);
    ParticleSystemParticles& ps = Particles();
    ASSERT_EQ(ps.GetParticleCount(), 2u);
    std::vector<float> xs = {ps.position[0].x, ps.position[1].x};
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{1.0f, 3.0f}));
    EXPECT_NEAR(ps.position[0].y, 0.1f, 1e-6f);
    EXPECT_NEAR(ps.position[1].y, 0.1f, 1e-6f);
}

TEST_F(ParticleSimulation, RenderModulesCopyColourAndSizeAndStartFramesAtZero)
{
    for (int i = 0; i < 3; ++i)
        AddParticle(*m_System, Vector3f::zero, Vector3f::zero, 5.0f);
    ParticleSystemParticles& ps = Particles();
    for (size_t i = 0; i < 3; ++i)
    {
        ps.size[i] = float(i) + 0.5f;
        ps.color[i] = ColorRGBA32(uint8_t(10 * i), 2, 3, 4);
    }
    ColorRGBA32 colors[2];
    float sizes[2];
    float frames[2] = {7.0f, 7.0f};
    ParticleRenderOutput out;
    out.color = colors;
    out.size = sizes;
    out.frame = frames;
    ParticleSystem::EvaluateRenderModules(m_System->GetRenderModules(), ps, out, 1, 3);
    EXPECT_EQ(sizes[0], 1.5f);
    EXPECT_EQ(sizes[1], 2.5f);
    EXPECT_EQ(colors[0].r, 10);
    EXPECT_EQ(colors[1].r, 20);
    EXPECT_EQ(frames[0], 0.0f);
    EXPECT_EQ(frames[1], 0.0f);
}

TEST_F(ParticleSimulation, AnimatedVelocityIsResetOnceItsModuleStopsAndNewParticlesStartWithNone)
{
    const float dt = 0.01f;
    const Vector3f velocity(1.0f, 0.0f, 0.0f), animated(0.0f, 2.0f, 0.0f);
    AddParticle(*m_System, Vector3f::zero, velocity, 5.0f);
    VelocityModule& module = m_System->GetVelocityModule();
    module.enabled = true;
    for (MinMaxCurve* axis : {&module.x, &module.y, &module.z})
        axis->minMaxState = CurveModeScalar;
    module.x.scalar = animated.x;
    module.y.scalar = animated.y;
    module.z.scalar = animated.z;
    m_System->Play(true);
    Step(dt);
    ParticleSystemParticles& ps = Particles();
    ASSERT_EQ(ps.GetParticleCount(), 1u);
    EXPECT_EQ(ps.animatedVelocity[0], animated);
    Vector3f expected = (velocity + animated) * dt;
    EXPECT_EQ(ps.position[0], expected);

    // Off: the next step drops the last step's contribution; a particle born meanwhile has none.
    module.enabled = false;
    Step(dt);
    expected += velocity * dt;
    EXPECT_EQ(ps.animatedVelocity[0], Vector3f::zero);
    EXPECT_EQ(ps.position[0], expected);
    const size_t born = AddParticle(*m_System, Vector3f::zero, velocity, 5.0f);
    EXPECT_EQ(ps.animatedVelocity[born], Vector3f::zero);
    Step(dt);
    expected += velocity * dt;
    EXPECT_EQ(ps.position[0], expected);
    EXPECT_EQ(ps.position[born], velocity * dt);

    // On again: the contribution comes back in the same step.
    module.enabled = true;
    Step(dt);
    EXPECT_EQ(ps.animatedVelocity[0], animated);
    EXPECT_EQ(ps.position[0], expected + (velocity + animated) * dt);
}
