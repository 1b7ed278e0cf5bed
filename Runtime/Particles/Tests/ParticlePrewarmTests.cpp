#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "Runtime/Objects/DestroyObject.h"

#include <algorithm>
#include <limits>

#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

using particle_tests::MakePlain;

namespace
{
const char* const kPrecisionMessage = "Precision issue while prewarming particle system - 'Duration' or 'Start "
                                      "Lifetime' is likely a too large value.";

void SetScalar(MinMaxCurve& curve, float value)
{
    curve.minMaxState = CurveModeScalar;
    curve.scalar = value;
    curve.RebuildPolynomial();
}

// A plain system emitting 10 particles a second over a 5 s cycle with 3 s lives, on an active
// game object with a renderer, under a time manager with 0.02 s fixed steps.
class ParticleFastForward : public particle_tests::ParticleFrameWorld
{
protected:
    void SetUp() override
    {
        ParticleFrameWorld::SetUp();
        m_Time->SetFixedDeltaTime(0.02f);
        m_Object = &MakeGameObject();
        m_System = &AddSystem(*m_Object);
        m_Renderer = &particle_tests::AddRenderer(*m_Object);
        m_Object->Activate();
        MakePlain(*m_System, 10.0f);
        m_System->GetReadOnlyState().lengthInSec = 5.0f;
        SetScalar(m_System->GetInitialModule().startLifetime, 3.0f);
    }

    ParticleSystemState& State() { return m_System->GetState(); }
    float OldestAge() const
    {
        ParticleSystemParticles& ps = m_System->GetParticles();
        float oldest = 0.0f;
        for (size_t i = 0; i < ps.GetParticleCount(); ++i)
            oldest = std::max(oldest, ps.agePercent[i] * 0.01f / ps.invStartLifetime[i]);
        return oldest;
    }
    // Lets game time pass without stepping the particles.
    void Wait(float seconds)
    {
        const double start = m_Time->GetCurTime();
        while (m_Time->GetCurTime() - start < double(seconds) - 1e-4)
            Tick(std::min(0.25f, float(double(seconds) - (m_Time->GetCurTime() - start))));
    }

    GameObject* m_Object = nullptr;
    ParticleSystem* m_System = nullptr;
    ParticleSystemRenderer* m_Renderer = nullptr;
};
} // namespace

TEST_F(ParticleFastForward, PrewarmSimulatesOneLifetimeEndingOnTheCycleAndPlaysFromZero)
{
    m_System->GetReadOnlyState().prewarm = true;
    float simulateTime = 0.0f;
    ASSERT_TRUE(m_System->Prewarm(simulateTime, 0.0f));
    EXPECT_FLOAT_EQ(simulateTime, 3.0f);
    EXPECT_FLOAT_EQ(State().t, 2.0f);

    m_System->Play(true);
    EXPECT_TRUE(m_System->IsPlaying());
    EXPECT_EQ(State().t, 0.0f);
    EXPECT_EQ(m_System->GetManagerIndex() >= 0, true);
    // Three seconds of ten a second, of every age up to the lifetime.
    const size_t count = m_System->GetParticles().GetParticleCount();
    EXPECT_GE(count, 29u);
    EXPECT_LE(count, 31u);
    EXPECT_GT(OldestAge(), 2.9f);
    EXPECT_LE(OldestAge(), 3.0f);
}

TEST_F(ParticleFastForward, PrewarmNeedsLoopingAndThePrewarmSetting)
{
    m_System->GetReadOnlyState().prewarm = true;
    m_System->GetReadOnlyState().looping = false;
    m_System->Play(true);
    EXPECT_EQ(m_System->GetParticles().GetParticleCount(), 0u);
    m_System->Stop();
    m_System->GetReadOnlyState().looping = true;
    m_System->GetReadOnlyState().prewarm = false;
    m_System->Play(true);
    EXPECT_EQ(m_System->GetParticles().GetParticleCount(), 0u);
}

TEST_F(ParticleFastForward, PrewarmBeyondFloatPrecisionWarnsAndPrewarmsNothing)
{
    // At 1e5 s floats are 0.0078 s apart: a 0.002 s step no longer moves the time.
    m_Time->SetFixedDeltaTime(0.002f);
    m_System->GetReadOnlyState().prewarm = true;
    m_System->GetReadOnlyState().lengthInSec = 100000.0f;
    SetScalar(m_System->GetInitialModule().startLifetime, 100000.0f);
    serialize_test::LogCapture log;
    m_System->Play(true);
    EXPECT_EQ(log.Count(kPrecisionMessage), 1);
    EXPECT_EQ(m_System->GetParticles().GetParticleCount(), 0u);
    EXPECT_TRUE(m_System->IsPlaying());
    EXPECT_EQ(State().t, 0.0f);
}

TEST_F(ParticleFastForward, PrewarmOfHugeOrBrokenLifetimesEndsWithTheWarning)
{
    m_System->GetReadOnlyState().prewarm = true;
    m_System->GetReadOnlyState().lengthInSec = 0.1f;
    for (const float lifetime : {1e30f, std::numeric_limits<float>::infinity()})
    {
        SetScalar(m_System->GetInitialModule().startLifetime, lifetime);
        serialize_test::LogCapture log;
        float simulateTime = 0.0f;
        EXPECT_FALSE(m_System->Prewarm(simulateTime, 0.0f)) << lifetime;
        EXPECT_EQ(log.Count(kPrecisionMessage), 1) << lifetime;
    }
}

TEST_F(ParticleFastForward, ChainLifetimeFollowsSubEmittersAndStopsAtCycles)
{
    GameObject& childObject = MakeGameObject(&TransformOf(*m_Object));
    ParticleSystem& child = AddSystem(childObject);
    MakePlain(child, 0.0f);
    SetScalar(child.GetInitialModule().startLifetime, 2.0f);
    GameObject& grandchildObject = MakeGameObject(&TransformOf(childObject));
    ParticleSystem& grandchild = AddSystem(grandchildObject);
    MakePlain(grandchild, 0.0f);
    SetScalar(grandchild.GetInitialModule().startLifetime, 1.5f);
    m_System->GetSubModule().subEmitterDeath = PPtr<ParticleSystem>(&child);
    child.GetSubModule().subEmitterBirth1 = PPtr<ParticleSystem>(&grandchild);
    EXPECT_FLOAT_EQ(ParticleSystem::MaxSubEmitterChainLifetime(*m_System, 3.0f), 6.5f);
    // Back to the first system: the search ends after a bounded depth.
    grandchild.GetSubModule().subEmitterCollision = PPtr<ParticleSystem>(m_System);
    EXPECT_GT(ParticleSystem::MaxSubEmitterChainLifetime(*m_System, 3.0f), 6.5f);
}

// Every reference that resolves counts, in birth, collision, death order: one on the system's own
// game object too (it lengthens the chain as any other), a destroyed one not, the system itself is
// passed over.
TEST_F(ParticleFastForward, AllSubEmittersInTheModulesOrderGiveThePrewarmsChain)
{
    auto system = [&](GameObject& owner, float lifetime) -> ParticleSystem& {
        ParticleSystem& made = AddSystem(owner);
        MakePlain(made, 0.0f);
        SetScalar(made.GetInitialModule().startLifetime, lifetime);
        return made;
    };
    GameObject& deathObject = MakeGameObject(&TransformOf(*m_Object));
    ParticleSystem& death = system(deathObject, 4.0f);
    GameObject& birthObject = MakeGameObject(&TransformOf(*m_Object));
    ParticleSystem& birth = system(birthObject, 1.0f);
    GameObject& goneObject = MakeGameObject(&TransformOf(*m_Object));
    ParticleSystem& gone = system(goneObject, 50.0f);
    SubModule& module = m_System->GetSubModule();
    module.subEmitterDeath1 = PPtr<ParticleSystem>(&death);
    module.subEmitterBirth1 = PPtr<ParticleSystem>(&birth);
    module.subEmitterCollision = PPtr<ParticleSystem>(m_System);
    module.subEmitterDeath = PPtr<ParticleSystem>(&gone);
    DestroyObjectWithChecks(&goneObject, true);

    ParticleSystem* all[SubModule::kMaxSubEmitters];
    std::fill(std::begin(all), std::end(all), &birth);
    ASSERT_EQ(module.GetAllSubEmitters(all), 3);
    EXPECT_EQ(all[0], &birth);
    EXPECT_EQ(all[1], m_System);
    EXPECT_EQ(all[2], &death);
    for (int k = 3; k < SubModule::kMaxSubEmitters; ++k)
        EXPECT_EQ(all[k], nullptr) << k;
    // The longest chain: 3 of the system's own and 4 of the death sub-emitter's.
    EXPECT_FLOAT_EQ(ParticleSystem::MaxSubEmitterChainLifetime(*m_System, 3.0f), 7.0f);

    // A sub-emitter on the system's own game object lengthens the chain as well.
    ParticleSystem& beside = system(*m_Object, 9.0f);
    module.subEmitterBirth = PPtr<ParticleSystem>(&beside);
    EXPECT_FLOAT_EQ(ParticleSystem::MaxSubEmitterChainLifetime(*m_System, 3.0f), 12.0f);
}

TEST_F(ParticleFastForward, SimulateAdvancesAndLeavesTheSystemPaused)
{
    m_System->Simulate(1.0f, false);
    EXPECT_FALSE(m_System->IsPlaying());
    EXPECT_FALSE(State().needRestart);
    EXPECT_LT(m_System->GetManagerIndex(), 0);
    EXPECT_NEAR(State().t, 1.0f, 1e-3f);
    const size_t count = m_System->GetParticles().GetParticleCount();
    EXPECT_GE(count, 9u);
    EXPECT_LE(count, 11u);
}

TEST_F(ParticleFastForward, LoopingSystemCulledForTwelveAndAHalfSecondsCatchesUpTwoAndAHalf)
{
    m_System->Play(true);
    ASSERT_TRUE(m_System->IsProcedural());
    m_Renderer->SetSceneHandle(0);
    m_Renderer->BecameInvisible();
    ASSERT_TRUE(State().culled);
    EXPECT_LT(m_System->GetManagerIndex(), 0);
    Wait(12.5f);
    m_Renderer->BecameVisible();
    m_Renderer->SetSceneHandle(-1);
    EXPECT_FALSE(State().culled);
    EXPECT_TRUE(m_System->IsPlaying());
    EXPECT_GE(m_System->GetManagerIndex(), 0);
    EXPECT_NEAR(State().t, 2.5f, 0.03f);
    // The first particle of a rate of 10 is born 0.1 s in.
    EXPECT_NEAR(OldestAge(), 2.4f, 0.03f);
}

TEST_F(ParticleFastForward, CulledSystemBoundsFollowTheTransform)
{
    m_System->Play(true);
    Frame(0.5f);
    ASSERT_GT(m_System->GetParticles().GetParticleCount(), 0u);
    m_Renderer->SetSceneHandle(0);
    m_Renderer->BecameInvisible();
    ASSERT_TRUE(State().culled);
    const Vector3f before = m_Renderer->GetStoredWorldBounds().m_Center;
    const Matrix4x4f space = State().localToWorld;
    TransformOf(*m_Object).SetPosition(Vector3f(10, 0, 0));
    const Vector3f after = m_Renderer->GetStoredWorldBounds().m_Center;
    EXPECT_NEAR(after.x - before.x, 10.0f, 1e-3f);
    EXPECT_EQ(State().localToWorld.GetPosition(), space.GetPosition());
    m_Renderer->SetSceneHandle(-1);
}

TEST_F(ParticleFastForward, NonLoopingSystemCulledPastItsEndIsFoundFinished)
{
    m_System->GetReadOnlyState().looping = false;
    m_System->GetReadOnlyState().lengthInSec = 2.0f;
    SetScalar(m_System->GetInitialModule().startLifetime, 1.0f);
    m_System->Play(true);
    m_Renderer->SetSceneHandle(0);
    m_Renderer->BecameInvisible();
    ASSERT_TRUE(State().culled);
    Wait(5.0f);
    m_Renderer->BecameVisible();
    m_Renderer->SetSceneHandle(-1);
    EXPECT_FALSE(State().culled);
    EXPECT_TRUE(State().stopEmitting);
    EXPECT_TRUE(State().needRestart);
    EXPECT_EQ(m_System->GetParticles().GetParticleCount(), 0u);
    EXPECT_LT(m_System->GetManagerIndex(), 0);
}

TEST_F(ParticleFastForward, OnlyProceduralSystemsInTheRendererSceneAreCulled)
{
    m_System->Play(true);
    // Not in the renderer scene.
    m_Renderer->BecameInvisible();
    EXPECT_FALSE(State().culled);
    m_Renderer->SetSceneHandle(0);
    for (const bool collision : {true, false})
    {
        m_System->GetCollisionModule().enabled = collision;
        m_System->GetSubModule().enabled = !collision;
        m_System->Play(true);
        m_Renderer->BecameInvisible();
        EXPECT_FALSE(State().culled) << collision;
        EXPECT_GE(m_System->GetManagerIndex(), 0) << collision;
    }
    m_Renderer->SetSceneHandle(-1);
}
