#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Particles/ParticleSystemManager.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using particle_tests::ParticleWorld;

namespace
{
class ParticleSystemLifecycle : public ParticleWorld
{
protected:
    void SetUp() override
    {
        m_Object = &MakeGameObject();
        m_System = &AddSystem(*m_Object);
        m_Object->Activate();
    }
    ParticleSystemState& State() { return m_System->GetState(); }
    bool IsListed() const
    {
        const int index = m_System->GetManagerIndex();
        return index >= 0 && GetParticleSystemManagerPtr()->systems[size_t(index)] == m_System;
    }

    GameObject* m_Object = nullptr;
    ParticleSystem* m_System = nullptr;
};
} // namespace

TEST_F(ParticleSystemLifecycle, PlayMakesANewSystemAliveAndPlaying)
{
    EXPECT_FALSE(m_System->IsAlive());
    EXPECT_FALSE(m_System->IsPlaying());
    m_System->Play(true);
    EXPECT_TRUE(m_System->IsAlive());
    EXPECT_TRUE(m_System->IsPlaying());
    EXPECT_TRUE(IsListed());
}

TEST_F(ParticleSystemLifecycle, StopLetsParticlesFinish)
{
    m_System->Play(true);
    State().cullTime = 4.0;
    m_System->Stop();
    EXPECT_TRUE(State().needRestart);
    EXPECT_TRUE(State().stopEmitting);
    EXPECT_EQ(State().cullTime, 0.0);
    EXPECT_TRUE(m_System->IsPlaying());
}

TEST_F(ParticleSystemLifecycle, PauseKeepsTheCycleForTheNextPlay)
{
    m_System->Play(true);
    State().t = 2.0f;
    m_System->Pause();
    EXPECT_FALSE(m_System->IsPlaying());
    EXPECT_TRUE(m_System->IsAlive());
    EXPECT_EQ(m_System->GetParticles().GetParticleCount(), 0u);
    EXPECT_FALSE(IsListed());
    m_System->Play(true);
    EXPECT_EQ(State().t, 2.0f);
    EXPECT_TRUE(IsListed());
}

TEST_F(ParticleSystemLifecycle, EveryPlayRestartsTimeAndStartDelay)
{
    MinMaxCurve& delay = m_System->GetReadOnlyState().startDelay;
    delay.scalar = 1.5f;
    delay.RebuildPolynomial();
    for (int call = 0; call < 2; ++call)
    {
        State().t = 3.0f;
        State().delayT = 0.0f;
        State().numLoops = 2;
        m_System->Play(true);
        EXPECT_EQ(State().t, 0.0f) << call;
        EXPECT_EQ(State().delayT, 1.5f) << call;
        EXPECT_EQ(State().numLoops, 0) << call;
        EXPECT_TRUE(State().needRestart) << call;
    }
}

TEST_F(ParticleSystemLifecycle, PlayOnAnInactiveGameObjectDoesNothing)
{
    m_Object->Deactivate(0);
    m_System->Play(true);
    EXPECT_FALSE(m_System->IsPlaying());
    EXPECT_FALSE(IsListed());
}

TEST_F(ParticleSystemLifecycle, DeactivateClearsAndLeavesTheList)
{
    m_System->Play(true);
    m_System->AddParticles(m_System->GetParticles(), 12);
    m_System->GetStagingParticles().Resize(3);
    m_Object->Deactivate(0);
    EXPECT_EQ(m_System->GetParticles().GetParticleCount(), 0u);
    EXPECT_EQ(m_System->GetStagingParticles().GetParticleCount(), 0u);
    EXPECT_FALSE(m_System->IsPlaying());
    EXPECT_FALSE(IsListed());
    EXPECT_EQ(m_System->GetManagerIndex(), -1);
}

TEST_F(ParticleSystemLifecycle, ListRemovalMovesTheLastSystem)
{
    GameObject& other = MakeGameObject();
    ParticleSystem& second = AddSystem(other);
    other.Activate();
    m_System->Play(true);
    second.Play(true);
    const int firstIndex = m_System->GetManagerIndex();
    m_System->Pause();
    EXPECT_EQ(second.GetManagerIndex(), firstIndex);
    EXPECT_EQ(GetParticleSystemManagerPtr()->systems[size_t(firstIndex)], &second);
}

TEST_F(ParticleSystemLifecycle, AwakeOnActivationPlaysOnlyWithPlayOnAwake)
{
    for (const bool playOnAwake : {true, false})
    {
        GameObject& gameObject = MakeGameObject();
        ParticleSystem& system = AddSystem(gameObject);
        system.GetReadOnlyState().playOnAwake = playOnAwake;
        gameObject.Activate();
        EXPECT_EQ(system.IsPlaying(), playOnAwake);
    }
}

TEST_F(ParticleSystemLifecycle, AccessorsRebuildTheirCurves)
{
    m_System->SetEmissionRate(25.0f);
    EXPECT_EQ(m_System->GetEmissionRate(), 25.0f);
    EXPECT_EQ(m_System->GetEmissionModule().rate.Evaluate(0.5f, 0.0f), 25.0f);
    EXPECT_TRUE(State().invalidateProcedural);
    m_System->SetStartSize(3.0f);
    EXPECT_EQ(m_System->GetStartSize(), 3.0f);
    EXPECT_EQ(m_System->GetInitialModule().startSize.Evaluate(0.5f, 0.0f), 3.0f);

    int x = 0, y = 0;
    UVModule& uv = m_System->GetUVModule();
    uv.tilesX = 4;
    uv.tilesY = 2;
    m_System->GetUVTiles(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    uv.enabled = true;
    m_System->GetUVTiles(x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 2);
}

TEST_F(ParticleWorld, PlayOnAwakeFollowsTheHierarchyOfSystems)
{
    // root (system) -> middle (system) -> leaf (system); root -> gap (none) -> hidden (system)
    GameObject& root = MakeGameObject();
    ParticleSystem& rootSystem = AddSystem(root);
    GameObject& middle = MakeGameObject(&TransformOf(root));
    ParticleSystem& middleSystem = AddSystem(middle);
    GameObject& leaf = MakeGameObject(&TransformOf(middle));
    ParticleSystem& leafSystem = AddSystem(leaf);
    GameObject& gap = MakeGameObject(&TransformOf(root));
    GameObject& hidden = MakeGameObject(&TransformOf(gap));
    ParticleSystem& hiddenSystem = AddSystem(hidden);

    EXPECT_EQ(leafSystem.FindRootSystem(), &rootSystem);
    EXPECT_EQ(hiddenSystem.FindRootSystem(), &hiddenSystem);

    rootSystem.SetPlayOnAwakeRecursive(true);
    EXPECT_TRUE(rootSystem.GetReadOnlyState().playOnAwake);
    EXPECT_TRUE(middleSystem.GetReadOnlyState().playOnAwake);
    EXPECT_TRUE(leafSystem.GetReadOnlyState().playOnAwake);
    EXPECT_FALSE(hiddenSystem.GetReadOnlyState().playOnAwake);
}

TEST_F(ParticleWorld, ReparentingUnderASystemTakesTheRootsPlayOnAwake)
{
    GameObject& root = MakeGameObject();
    ParticleSystem& rootSystem = AddSystem(root);
    rootSystem.GetReadOnlyState().playOnAwake = true;
    GameObject& loose = MakeGameObject();
    ParticleSystem& looseSystem = AddSystem(loose);
    TransformOf(loose).SetParent(&TransformOf(root), false);
    EXPECT_TRUE(looseSystem.GetReadOnlyState().playOnAwake);
}

// ---- The particle container through the system ----

namespace
{
class ParticleContainer : public ParticleWorld
{
protected:
    void SetUp() override
    {
        m_Object = &MakeGameObject();
        m_System = &AddSystem(*m_Object);
    }
    GameObject* m_Object = nullptr;
    ParticleSystem* m_System = nullptr;
};
} // namespace

TEST_F(ParticleContainer, AddParticlesRespectsTheLimit)
{
    struct Case
    {
        size_t before;
        size_t added;
        int32_t maxNumParticles;
        size_t firstNew;
        size_t after;
    };
    const Case cases[] = {
        {995, 10, 1000, 995, 1000}, // capped
        {1200, 5, 1000, 1000, 1000}, // a lowered limit shrinks the container
        {0, 3, 1000, 0, 3},
        {10, 4, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        ParticleSystemParticles particles;
        particles.Resize(c.before);
        m_System->GetInitialModule().maxNumParticles = c.maxNumParticles;
        EXPECT_EQ(m_System->AddParticles(particles, c.added), c.firstNew) << c.before;
        EXPECT_EQ(particles.GetParticleCount(), c.after) << c.before;
        if (c.after > c.before)
        {
            EXPECT_EQ(particles.size.capacity() % 64, 0u) << c.before;
        }
    }
}

TEST_F(ParticleContainer, KillParticleMovesTheLastOne)
{
    ParticleSystemParticles& particles = m_System->GetParticles();
    m_System->AddParticles(particles, 5);
    for (size_t i = 0; i < 5; ++i)
        particles.randomSeed[i] = uint32_t(100 + i);
    size_t count = 5;
    m_System->KillParticle(m_System->GetParticles(), 3, count);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(particles.randomSeed[3], 104u);
}

TEST_F(ParticleContainer, StagedParticlesFollowTheLiveOnes)
{
    ParticleSystemParticles& live = m_System->GetParticles();
    ParticleSystemParticles& staged = m_System->GetStagingParticles();
    m_System->AddParticles(live, 10);
    m_System->AddParticles(staged, 3);
    for (size_t i = 0; i < 3; ++i)
        staged.randomSeed[i] = uint32_t(50 + i);
    m_System->MergeStagingParticles();
    EXPECT_EQ(live.GetParticleCount(), 13u);
    EXPECT_EQ(staged.GetParticleCount(), 0u);
    EXPECT_EQ(live.randomSeed[10], 50u);
    EXPECT_EQ(live.randomSeed[12], 52u);
}

TEST_F(ParticleContainer, EstimateCountsRateAndOverlappingBursts)
{
    InitialModule& initial = m_System->GetInitialModule();
    EmissionModule& emission = m_System->GetEmissionModule();
    initial.startLifetime.scalar = 2.0f;
    initial.startLifetime.RebuildPolynomial();
    emission.rate.scalar = 10.5f;
    emission.rate.RebuildPolynomial();
    // Bursts at 0, 1 and 3 s with 2 s lives: 0 and 1 overlap (12), and so do 1 and 3, the window
    // including its end (16).
    emission.m_BurstCount = 3;
    const float times[] = {0.0f, 1.0f, 3.0f};
    const uint16_t maxima[] = {5, 7, 9};
    for (int i = 0; i < 3; ++i)
    {
        emission.time[i] = times[i];
        emission.cntmax[i] = maxima[i];
    }
    EXPECT_EQ(m_System->EstimateMaxParticleCount(), 21u + 16u);
}

TEST_F(ParticleContainer, PlayReservesNoMoreThanTheCap)
{
    m_Object->Activate();
    InitialModule& initial = m_System->GetInitialModule();
    initial.maxNumParticles = 1000000;
    initial.startLifetime.scalar = 100.0f;
    initial.startLifetime.RebuildPolynomial();
    m_System->SetEmissionRate(10000.0f);
    m_System->Play(true);
    EXPECT_GT(m_System->EstimateMaxParticleCount(), ParticleSystem::kMaxReservedParticles);
    EXPECT_EQ(m_System->GetParticles().size.capacity(), ParticleSystem::kMaxReservedParticles);
}

TEST_F(ParticleContainer, AJobsReferenceOutlivesTheComponent)
{
    // What a renderer's geometry job holds: one reference and the modules it reads.
    ParticleSystem& system = AddSystem(MakeGameObject());
    ParticleSystemParticles* particles = &system.GetParticles();
    const ParticleRenderModules modules = system.GetRenderModules();
    RetainParticles(*particles);
    system.AddParticles(*particles, 4);
    DestroyObjectWithChecks(&system, true);
    // Read after the component is gone: AddressSanitizer fails here if they were freed.
    EXPECT_EQ(particles->GetParticleCount(), 4u);
    EXPECT_EQ(modules.initial->maxNumParticles, 1000);
    EXPECT_FALSE(modules.uv->enabled);
    ReleaseParticleRenderData(particles, modules);
}
