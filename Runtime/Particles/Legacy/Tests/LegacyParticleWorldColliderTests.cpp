#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Particles/Legacy/Tests/LegacyParticleTestSupport.h"

using legacy_particle_tests::CollisionMessageLog;
using legacy_particle_tests::LegacyWorld;
using legacy_particle_tests::TestEmitter;

namespace
{
constexpr float kStep = 0.1f;

class LegacyCollider : public LegacyWorld
{
protected:
    void SetUp() override
    {
        LegacyWorld::SetUp();
        m_FloorObject = &MakeGameObject();
        InstallFloor(*m_FloorObject);
        m_Object = &MakeGameObject();
        m_Collider = &AddCollider(*m_Object);
        m_Frame.worldSpace = true;
    }
    // A particle that has just passed 0.05 below the floor moving by (1, -2, 0) per second.
    void AddSunkParticle(float energy = 10.0f)
    {
        Particle p;
        p.position = Vector3f(0.0f, -0.05f, 0.0f);
        p.velocity = Vector3f(1.0f, -2.0f, 0.0f);
        p.size = 0.2f;
        p.energy = p.startEnergy = energy;
        m_Particles.push_back(p);
    }
    void Collide() { m_Collider->Update(m_Particles, m_Frame, kStep); }

    Tovra::GameObject* m_FloorObject = nullptr;
    Tovra::GameObject* m_Object = nullptr;
    LegacyParticleWorldCollider* m_Collider = nullptr;
    LegacyParticleArray m_Particles{kMemParticles};
    LegacyParticleFrameInfo m_Frame;
};
} // namespace

TEST_F(LegacyCollider, TheBounceFactorScalesTheReflectedVelocityAndThePositionLeavesTheFloor)
{
    struct Case
    {
        float bounce;
        Vector3f velocity;
    };
    for (const Case& c : {Case{1.0f, Vector3f(1.0f, 2.0f, 0.0f)}, Case{0.5f, Vector3f(0.5f, 1.0f, 0.0f)}})
    {
        m_Particles.clear();
        m_Collider->m_BounceFactor = c.bounce;
        AddSunkParticle();
        Collide();
        ASSERT_EQ(m_Particles.size(), 1u);
        EXPECT_NEAR(Magnitude(m_Particles[0].velocity - c.velocity), 0.0f, 1e-6f) << c.bounce;
        // The step from (-0.1, 0.15) crosses y = 0 at x = -0.025; lifted by 0.51 of the size.
        EXPECT_NEAR(m_Particles[0].position.x, -0.025f, 1e-6f);
        EXPECT_NEAR(m_Particles[0].position.y, 0.102f, 1e-6f);
        EXPECT_EQ(m_Frame.boundsMax.y, m_Particles[0].position.y);
    }
}

TEST_F(LegacyCollider, EnergyLossAndKillSpeedRemoveParticlesAtTheHit)
{
    struct Case
    {
        float energyLoss;
        float killSpeed;
        float bounce;
        size_t left;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 0u},  // life reaches 0
        {0.5f, 0.0f, 1.0f, 1u},  // life left
        {0.0f, 1.5f, 0.5f, 0u},  // bounced speed sqrt(1.25) below 1.5
        {0.0f, 1.5f, 1.0f, 1u},  // bounced speed sqrt(5) above it
    };
    for (const Case& c : cases)
    {
        m_Particles.clear();
        m_Collider->m_EnergyLoss = c.energyLoss;
        m_Collider->m_KillSpeed = c.killSpeed;
        m_Collider->m_BounceFactor = c.bounce;
        AddSunkParticle(1.0f);
        Collide();
        EXPECT_EQ(m_Particles.size(), c.left) << c.energyLoss << " " << c.killSpeed << " " << c.bounce;
    }
}

TEST_F(LegacyCollider, RestingParticlesAndMaskedLayersAreNotHit)
{
    Particle resting;
    resting.energy = 1.0f;
    m_Particles.push_back(resting);
    Collide();
    EXPECT_EQ(m_Floor.calls, 0);

    m_Particles.clear();
    m_Collider->m_LayerMask = 2;
    AddSunkParticle();
    Collide();
    EXPECT_EQ(m_Floor.calls, 1);
    EXPECT_EQ(m_Particles[0].velocity.y, -2.0f);
}

TEST_F(LegacyCollider, LocalSpaceParticlesAreCastInTheWorld)
{
    TransformOf(*m_Object).SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
    m_Frame.worldSpace = false;
    m_Collider->m_BounceFactor = 1.0f;
    AddSunkParticle();
    m_Particles[0].position.y -= 1.0f;
    Collide();
    EXPECT_NEAR(m_Particles[0].position.y, 0.102f - 1.0f, 1e-6f);
    EXPECT_NEAR(m_Particles[0].velocity.y, 2.0f, 1e-6f);
}

TEST_F(LegacyCollider, MessagesReachBothGameObjectsOnlyWhenAsked)
{
    CollisionMessageLog log;
    AddSunkParticle();
    Collide();
    EXPECT_TRUE(CollisionMessageLog::Received().empty());

    m_Collider->m_SendMessages = true;
    m_Particles.clear();
    AddSunkParticle();
    Collide();
    const int self = m_Object->GetInstanceID();
    const int floor = m_FloorObject->GetInstanceID();
    const std::vector<std::pair<int, int>> expected = {{self, floor}, {floor, self}};
    EXPECT_EQ(CollisionMessageLog::Received(), expected);
}

TEST_F(LegacyCollider, WithoutARaycastNothingHappens)
{
    SetPhysicsKitRaycast(nullptr);
    AddSunkParticle();
    Collide();
    EXPECT_EQ(m_Particles[0].velocity.y, -2.0f);
}

// An emitter with both companions drops particles onto the floor: they fall under the constant
// force, bounce back at half their speed and die at their third hit by energy loss.
TEST_F(LegacyCollider, EmittedParticlesFallBounceAtHalfSpeedAndDieByEnergyLoss)
{
    constexpr float dt = 1.0f / 30.0f;
    constexpr float gravity = 10.0f;
    Tovra::GameObject& source = MakeGameObject(Vector3f(0.0f, 1.0f, 0.0f));
    TestEmitter& emitter = AddEmitter(source);
    emitter.m_OneShot = true;
    emitter.m_MinEmission = emitter.m_MaxEmission = 3.0f;
    emitter.m_MaxEnergy = 100.0f;
    emitter.spawnPosition = Vector3f(0.0f, 1.0f, 0.0f);
    emitter.energy = 100.0f;
    LegacyParticleAnimator& animator = AddAnimator(source);
    animator.m_ConstantForce = Vector3f(0.0f, -gravity, 0.0f);
    LegacyParticleWorldCollider& collider = AddCollider(source);
    collider.m_BounceFactor = 0.5f;
    collider.m_EnergyLoss = 40.0f;
    emitter.SetEmit(true);

    // One particle's height and speed, stepped as the animator and the collider do.
    float height = 1.0f, speed = 0.0f;
    int hits = 0;
    for (int frame = 0; frame < 300; ++frame)
    {
        emitter.Update(dt);
        if (frame == 0)
            emitter.SetEmit(false);
        if (hits < 3)
        {
            const float before = height;
            speed -= gravity * dt;
            height += speed * dt;
            if (height < 0.0f && before >= 0.0f)
            {
                ++hits;
                height = 0.0f;
                speed = -0.5f * speed;
            }
        }
        const int expectedCount = hits < 3 ? 3 : 0;
        ASSERT_EQ(emitter.GetParticleCount(), expectedCount) << "frame " << frame;
        for (const Particle& p : emitter.GetParticles())
        {
            ASSERT_NEAR(p.position.y, height, 1e-3f) << "frame " << frame;
            ASSERT_NEAR(p.velocity.y, speed, 1e-3f) << "frame " << frame;
            ASSERT_GE(p.position.y, 0.0f);
        }
    }
    EXPECT_EQ(hits, 3);
}
