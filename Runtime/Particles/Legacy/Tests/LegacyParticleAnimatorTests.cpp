#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Particles/Legacy/Tests/LegacyParticleTestSupport.h"

using legacy_particle_tests::LegacyWorld;
using legacy_particle_tests::TestEmitter;

namespace
{
class LegacyAnimator : public LegacyWorld
{
protected:
    void SetUp() override
    {
        LegacyWorld::SetUp();
        m_Object = &MakeGameObject();
        m_Animator = &AddAnimator(*m_Object);
        m_Frame.worldSpace = true;
    }
    static Particle Moving(const Vector3f& velocity, float energy, float startEnergy = 10.0f)
    {
        Particle p;
        p.velocity = velocity;
        p.energy = energy;
        p.startEnergy = startEnergy;
        p.size = 1.0f;
        return p;
    }

    Tovra::GameObject* m_Object = nullptr;
    LegacyParticleAnimator* m_Animator = nullptr;
    LegacyParticleArray m_Particles{kMemParticles};
    LegacyParticleFrameInfo m_Frame;
};
} // namespace

TEST_F(LegacyAnimator, ADeadParticleIsReplacedByTheLastWhichIsHandledInTheSamePass)
{
    m_Particles.push_back(Moving(Vector3f(1.0f, 0.0f, 0.0f), 0.3f));
    m_Particles.push_back(Moving(Vector3f(2.0f, 0.0f, 0.0f), 2.0f));
    m_Particles.push_back(Moving(Vector3f(4.0f, 0.0f, 0.0f), 3.0f));
    m_Animator->Update(m_Particles, m_Frame, 0.5f);
    ASSERT_EQ(m_Particles.size(), 2u);
    EXPECT_EQ(m_Particles[0].energy, 2.5f);
    EXPECT_EQ(m_Particles[0].position.x, 2.0f);
    EXPECT_EQ(m_Particles[1].energy, 1.5f);
    EXPECT_EQ(m_Particles[1].position.x, 1.0f);
    EXPECT_EQ(m_Frame.boundsMin.x, 1.0f);
    EXPECT_EQ(m_Frame.boundsMax.x, 2.0f);
}

TEST_F(LegacyAnimator, NaNEnergyOrSizeKillsTheParticle)
{
    m_Particles.push_back(Moving(Vector3f::zero, std::numeric_limits<float>::quiet_NaN()));
    Particle badSize = Moving(Vector3f::zero, 5.0f);
    badSize.size = std::numeric_limits<float>::quiet_NaN();
    m_Particles.push_back(badSize);
    m_Particles.push_back(Moving(Vector3f::zero, 5.0f));
    m_Animator->Update(m_Particles, m_Frame, 0.1f);
    ASSERT_EQ(m_Particles.size(), 1u);
    EXPECT_FLOAT_EQ(m_Particles[0].energy, 4.9f);
}

TEST_F(LegacyAnimator, DampingHalvesTheSpeedOverOneSecondAtAnyFrameRate)
{
    m_Animator->m_Damping = 0.5f;
    for (int framesPerSecond : {10, 30, 120})
    {
        m_Particles.clear();
        m_Particles.push_back(Moving(Vector3f(3.0f, 0.0f, 4.0f), 100.0f));
        for (int frame = 0; frame < framesPerSecond; ++frame)
            m_Animator->Update(m_Particles, m_Frame, 1.0f / static_cast<float>(framesPerSecond));
        EXPECT_NEAR(Magnitude(m_Particles[0].velocity), 2.5f, 1e-4f) << framesPerSecond << " frames per second";
    }
}

TEST_F(LegacyAnimator, ColourRunsThroughTheFiveKeysInFourEqualSpans)
{
    const uint8_t keys[LegacyParticleAnimator::kColorKeyCount] = {200, 100, 60, 20, 0};
    for (int k = 0; k < LegacyParticleAnimator::kColorKeyCount; ++k)
        m_Animator->m_ColorKeys[k] = ColorRGBA32(keys[k], keys[k], 255, keys[k]);
    struct Case
    {
        float energyLeft; // of a start energy of 4
        uint8_t channel;
    };
    const Case cases[] = {{3.5f, 150}, {3.0f, 100}, {2.0f, 60}, {1.0f, 20}, {0.5f, 10}};
    for (const Case& c : cases)
    {
        m_Particles.clear();
        m_Particles.push_back(Moving(Vector3f::zero, c.energyLeft + 0.5f, 4.0f));
        m_Animator->Update(m_Particles, m_Frame, 0.5f);
        EXPECT_EQ(m_Particles[0].color.r, c.channel) << c.energyLeft;
        EXPECT_EQ(m_Particles[0].color.a, c.channel) << c.energyLeft;
        EXPECT_EQ(m_Particles[0].color.b, 255) << c.energyLeft;
    }
}

TEST_F(LegacyAnimator, VelocityTurnsAboutTheWorldAxisAndTheTurnedLocalAxis)
{
    const float dt = 0.1f;
    const Vector3f expected(1.0f, 0.0f, -dt); // v + (axis dt) x v for axis y and v along x
    m_Animator->m_RotationAxisWorld = Vector3f(0.0f, 1.0f, 0.0f);
    m_Particles.push_back(Moving(Vector3f(1.0f, 0.0f, 0.0f), 10.0f));
    m_Animator->Update(m_Particles, m_Frame, dt);
    EXPECT_NEAR(Magnitude(m_Particles[0].velocity - expected), 0.0f, 1e-6f);

    // A quarter turn about z takes the local x axis to world y.
    TransformOf(*m_Object).SetRotation(Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f));
    m_Animator->m_RotationAxisWorld = Vector3f::zero;
    m_Animator->m_RotationAxisLocal = Vector3f(1.0f, 0.0f, 0.0f);
    m_Particles[0].velocity = Vector3f(1.0f, 0.0f, 0.0f);
    m_Animator->Update(m_Particles, m_Frame, dt);
    EXPECT_NEAR(Magnitude(m_Particles[0].velocity - expected), 0.0f, 1e-6f);
}

TEST_F(LegacyAnimator, ForcesGrowthAndTheLifetimeSizeBound)
{
    m_Animator->m_ConstantForce = Vector3f(0.0f, -10.0f, 0.0f);
    m_Animator->m_SizeGrowth = 1.0f;
    m_Frame.maxSizeAtBirth = 2.0f;
    m_Frame.maxEnergy = 3.0f;
    m_Particles.push_back(Moving(Vector3f::zero, 10.0f));
    m_Animator->Update(m_Particles, m_Frame, 0.5f);
    EXPECT_EQ(m_Particles[0].velocity.y, -5.0f);
    EXPECT_EQ(m_Particles[0].position.y, -2.5f);
    EXPECT_NEAR(m_Particles[0].size, std::sqrt(2.0f), 1e-6f);
    EXPECT_FLOAT_EQ(m_Frame.maxSizeOverLife, 16.0f);
}

TEST_F(LegacyAnimator, FrozenParticlesNeitherAgeNorMove)
{
    m_Animator->m_Frozen = true;
    m_Particles.push_back(Moving(Vector3f(1.0f, 0.0f, 0.0f), 1.0f));
    m_Animator->Update(m_Particles, m_Frame, 0.5f);
    EXPECT_EQ(m_Particles[0].energy, 1.0f);
    EXPECT_EQ(m_Particles[0].position.x, 0.0f);
}

TEST_F(LegacyAnimator, SelfDestructArmsWithParticlesThenDestroysTheGameObjectLater)
{
    TestEmitter& emitter = AddEmitter(*m_Object);
    emitter.m_MinEmission = emitter.m_MaxEmission = 60.0f;
    emitter.m_MaxEnergy = 1.0f;
    emitter.energy = 0.15f;
    m_Animator->m_SelfDestructState = 1;
    emitter.SetEmit(true);
    const int objectID = m_Object->GetInstanceID();

    emitter.Update(0.1f);
    EXPECT_EQ(m_Animator->m_SelfDestructState, 2);
    ASSERT_GT(emitter.GetParticleCount(), 0);
    emitter.SetEmit(false);
    emitter.Update(0.1f);
    ASSERT_EQ(emitter.GetParticleCount(), 0);
    emitter.Update(0.1f);
    EXPECT_EQ(FindInstanceIDInMap(objectID), m_Object) << "the destroy waits for the delayed calls";
    m_Calls->Update(DelayedCallModeFrame);
    EXPECT_EQ(FindInstanceIDInMap(objectID), nullptr);
}

TEST_F(LegacyAnimator, AnUnarmedAnimatorKeepsItsGameObject)
{
    m_Animator->Update(m_Particles, m_Frame, 0.1f);
    m_Calls->Update(DelayedCallModeFrame);
    EXPECT_NE(FindInstanceIDInMap(m_Object->GetInstanceID()), nullptr);
}
