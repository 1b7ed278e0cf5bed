#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Particles/Legacy/Tests/LegacyParticleTestSupport.h"

using legacy_particle_tests::LegacyWorld;
using legacy_particle_tests::TestEmitter;

namespace
{
constexpr float kFrame30 = 1.0f / 30.0f;

class LegacyEmitter : public LegacyWorld
{
protected:
    void SetUp() override
    {
        LegacyWorld::SetUp();
        m_Object = &MakeGameObject();
        m_Emitter = &AddEmitter(*m_Object);
    }
    TestEmitter& Emitter() { return *m_Emitter; }

    Tovra::GameObject* m_Object = nullptr;
    TestEmitter* m_Emitter = nullptr;
};

// The rate the n-th draw of a freshly seeded emission generator gives.
float RateOfDraw(int n, float minEmission, float maxEmission)
{
    XorShift128 random(5);
    float r = 0.0f;
    for (int i = 0; i <= n; ++i)
        r = random.NextFloat();
    return minEmission * r + maxEmission * (1.0f - r);
}
} // namespace

TEST_F(LegacyEmitter, TheLoopHookUpdatesListedEmittersOnlyForFramesOfAtLeastATenthMillisecond)
{
    ASSERT_EQ(GetPlayerLoopCallbacks().LegacyParticleUpdate, &UpdateAllLegacyEmitters);
    Emitter().m_MinEmission = Emitter().m_MaxEmission = 300.0f;
    Emitter().m_MaxEnergy = 1.0f;
    Emitter().SetEmit(true);
    ASSERT_TRUE(Emitter().IsListed());

    Tick(0.0f);
    GetPlayerLoopCallbacks().LegacyParticleUpdate();
    EXPECT_EQ(Emitter().GetParticleCount(), 0);
    EXPECT_EQ(Emitter().GetEmissionAccumulator(), 0.0f);
    EXPECT_FALSE(Emitter().GetFrameInfo().hasEmitted);

    Tick(kFrame30);
    GetPlayerLoopCallbacks().LegacyParticleUpdate();
    EXPECT_EQ(Emitter().GetParticleCount(), 10);
    EXPECT_TRUE(Emitter().GetFrameInfo().hasEmitted);
}

TEST_F(LegacyEmitter, ListingFollowsEmitClearAndActivity)
{
    Emitter().SetEmit(true);
    EXPECT_TRUE(Emitter().IsListed());
    m_Object->Deactivate(0);
    Emitter().ClearParticles();
    EXPECT_FALSE(Emitter().IsListed());
    Emitter().SetListed(false);
    EXPECT_FALSE(Emitter().IsListed());
    m_Object->Activate();
    Emitter().ClearParticles();
    EXPECT_TRUE(Emitter().IsListed());
    Emitter().SetEmit(false);
    EXPECT_TRUE(Emitter().IsListed()) << "switching off keeps an active emitter listed";
}

TEST_F(LegacyEmitter, AOneShotEmitsTheRoundedRateOnceAndAgainOnlyWhenEmpty)
{
    Emitter().m_OneShot = true;
    Emitter().m_MinEmission = 2.0f;
    Emitter().m_MaxEmission = 8.0f;
    Emitter().SetEmit(true);

    Emitter().Update(kFrame30);
    const int first = static_cast<int>(RateOfDraw(0, 2.0f, 8.0f) + 0.5f);
    ASSERT_EQ(Emitter().GetParticleCount(), first);
    EXPECT_EQ(Emitter().GetParticles().capacity(), 8u);
    for (int frame = 0; frame < 5; ++frame)
        Emitter().Update(kFrame30);
    EXPECT_EQ(Emitter().GetParticleCount(), first);

    Emitter().ClearParticles();
    Emitter().Update(kFrame30);
    // Each of the five full frames drew once as well.
    EXPECT_EQ(Emitter().GetParticleCount(), static_cast<int>(RateOfDraw(6, 2.0f, 8.0f) + 0.5f));
}

TEST_F(LegacyEmitter, ASteadyRateNeverPassesItsReservedCountAndCarriesOnlyTheFraction)
{
    Emitter().m_MinEmission = Emitter().m_MaxEmission = 10.0f;
    Emitter().m_MaxEnergy = 1.0f;
    Emitter().SetEmit(true);

    float accumulator = 0.0f;
    int live = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        Emitter().Update(kFrame30);
        const float a = 10.0f * kFrame30 + accumulator;
        const int whole = static_cast<int>(a);
        accumulator = a - static_cast<float>(whole);
        live += std::min(whole, 10 - live);
        ASSERT_EQ(Emitter().GetParticleCount(), live) << "frame " << frame;
        ASSERT_EQ(Emitter().GetEmissionAccumulator(), accumulator) << "frame " << frame;
        ASSERT_EQ(Emitter().GetParticles().capacity(), 10u);
    }
    EXPECT_EQ(live, 10);
}

TEST_F(LegacyEmitter, NaNOrNegativeRatesEmitNothingAndLeaveNoNaNBehind)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float minEmission, maxEmission, maxEnergy;
        bool oneShot;
    };
    const Case cases[] = {{nan, nan, 1.0f, false}, {1.0f, 5.0f, nan, false}, {-5.0f, -5.0f, 1.0f, false},
                          {nan, nan, 1.0f, true}, {-5.0f, -5.0f, 1.0f, true}};
    for (const Case& c : cases)
    {
        Emitter().ClearParticles();
        Emitter().m_MinEmission = c.minEmission;
        Emitter().m_MaxEmission = c.maxEmission;
        Emitter().m_MaxEnergy = c.maxEnergy;
        Emitter().m_OneShot = c.oneShot;
        Emitter().SetEmit(true);
        for (int frame = 0; frame < 3; ++frame)
            Emitter().Update(kFrame30);
        EXPECT_EQ(Emitter().GetParticleCount(), 0) << c.minEmission << " " << c.maxEnergy << " " << c.oneShot;
        EXPECT_FALSE(std::isnan(Emitter().GetEmissionAccumulator()));
    }
}

TEST_F(LegacyEmitter, AHugeRateReservesOneMoreThanTheCapAndFillsUpToIt)
{
    Emitter().m_MinEmission = Emitter().m_MaxEmission = 1e9f;
    Emitter().m_MaxEnergy = 1.0f;
    Emitter().SetEmit(true);
    Emitter().Update(kFrame30);
    EXPECT_EQ(Emitter().GetParticles().capacity(), static_cast<size_t>(ParticleEmitter::kMaxParticles + 1));
    // The rate is cut to the reserved count.
    EXPECT_EQ(Emitter().GetParticleCount(), static_cast<int>(16251.0f * kFrame30));
    for (int frame = 0; frame < 40; ++frame)
        Emitter().Update(kFrame30);
    EXPECT_EQ(Emitter().GetParticleCount(), ParticleEmitter::kMaxParticles);
}

TEST_F(LegacyEmitter, DirectEmissionStopsAtTheCapAndIgnoresNegativeCounts)
{
    Emitter().ResetPositions();
    Emitter().EmitParticles(-3, 0.0f);
    EXPECT_EQ(Emitter().GetParticleCount(), 0);
    Emitter().EmitParticles(16000, 0.0f);
    Emitter().EmitParticles(1000, 0.0f);
    EXPECT_EQ(Emitter().GetParticleCount(), ParticleEmitter::kMaxParticles);
    Emitter().EmitParticles(1, 0.0f);
    EXPECT_EQ(Emitter().GetParticleCount(), ParticleEmitter::kMaxParticles);
}

TEST_F(LegacyEmitter, MotionOfTheEmitterAddsVelocityToRateEmissionButNotToDirectEmission)
{
    Emitter().m_MinEmission = Emitter().m_MaxEmission = 30.0f;
    Emitter().m_MaxEnergy = 10.0f;
    Emitter().m_EmitterVelocityScale = 1.0f;
    Emitter().velocity = Vector3f(0.0f, 1.0f, 0.0f);
    Emitter().SetEmit(true);
    Emitter().Update(kFrame30);
    TransformOf(*m_Object).SetPosition(Vector3f(0.5f, 0.0f, 0.0f));
    Emitter().Update(kFrame30);
    ASSERT_EQ(Emitter().GetParticleCount(), 2);
    const Vector3f carried = Emitter().GetParticles()[1].velocity;
    EXPECT_NEAR(carried.x, 0.5f * 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(carried.y, 1.0f);

    TransformOf(*m_Object).SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    Emitter().ResetPositions();
    Emitter().EmitParticles(4, 0.0f);
    for (int i = 2; i < 6; ++i)
    {
        EXPECT_EQ(Emitter().GetParticles()[i].velocity.x, 0.0f);
        EXPECT_EQ(Emitter().GetParticles()[i].velocity.y, 1.0f);
    }
}

TEST_F(LegacyEmitter, LocalSpaceTurnsTheWorldVelocityIntoTheEmitter)
{
    Emitter().m_UseWorldSpace = false;
    Emitter().m_WorldVelocity = Vector3f(1.0f, 0.0f, 0.0f);
    Emitter().m_LocalVelocity = Vector3f(0.0f, 0.0f, 2.0f);
    // A quarter turn about y takes world x to local z.
    TransformOf(*m_Object).SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    Emitter().EmitParticles(1, 0.0f);
    const Vector3f v = Emitter().GetParticles()[0].velocity;
    EXPECT_NEAR(v.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v.z, 3.0f, 1e-5f);
}

TEST_F(LegacyEmitter, AFinishedSceneLoadRestartsTheEmissionSequence)
{
    Emitter().m_OneShot = true;
    Emitter().m_MinEmission = 0.0f;
    Emitter().m_MaxEmission = 100.0f;
    Emitter().SetEmit(true);
    for (int i = 0; i < 3; ++i)
        GetLegacyEmissionRandom().NextFloat();
    Tick(kFrame30);
    GetGlobalCallbacks().sceneLoadIntegrated.Invoke();
    // The load's own update already emitted from the first draw.
    EXPECT_EQ(Emitter().GetParticleCount(), static_cast<int>(RateOfDraw(0, 0.0f, 100.0f) + 0.5f));
}
