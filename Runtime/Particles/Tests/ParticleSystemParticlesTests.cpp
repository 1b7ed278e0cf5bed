#include <gtest/gtest.h>

#include "Runtime/Particles/ParticleSystemParticles.h"

namespace
{
// A container of count particles whose index is written into every always-present array.
void FillIndexed(ParticleSystemParticles& particles, size_t count)
{
    particles.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const float f = float(i);
        particles.position[i] = Vector3f(f, 0.0f, 0.0f);
        particles.velocity[i] = Vector3f(0.0f, f, 0.0f);
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, f);
        particles.rotation[i] = f;
        particles.size[i] = f;
        particles.color[i] = ColorRGBA32(uint8_t(i), 0, 0, 255);
        particles.randomSeed[i] = uint32_t(i);
        particles.agePercent[i] = f;
        particles.invStartLifetime[i] = f;
    }
}
} // namespace

TEST(ParticleSystemParticles, KillByCopyMovesTheLastParticle)
{
    ParticleSystemParticles particles;
    FillIndexed(particles, 5);
    particles.CopyParticle(3, 4);
    particles.Resize(4);
    EXPECT_EQ(particles.GetParticleCount(), 4u);
    EXPECT_EQ(particles.position[3].x, 4.0f);
    EXPECT_EQ(particles.randomSeed[3], 4u);
    EXPECT_EQ(particles.color[3].r, 4);
    particles.Swap(0, 3);
    EXPECT_EQ(particles.size[0], 4.0f);
    EXPECT_EQ(particles.size[3], 0.0f);
}

TEST(ParticleSystemParticles, SwitchesCreateTheirArraysInEitherOrder)
{
    // Angular velocity after 3D rotation: X, Y and Z arrays.
    ParticleSystemParticles rotationFirst;
    FillIndexed(rotationFirst, 6);
    rotationFirst.SetUses3DRotation();
    rotationFirst.SetUsesAngularVelocity();
    EXPECT_EQ(rotationFirst.rotationX.size(), 6u);
    EXPECT_EQ(rotationFirst.angularVelocityX.size(), 6u);
    EXPECT_EQ(rotationFirst.angularVelocityY.size(), 6u);
    EXPECT_EQ(rotationFirst.angularVelocity.size(), 6u);

    // 3D rotation after angular velocity: the X and Y arrays, and Z cleared as well.
    ParticleSystemParticles velocityFirst;
    FillIndexed(velocityFirst, 6);
    velocityFirst.SetUsesAngularVelocity();
    velocityFirst.angularVelocity[2] = 7.0f;
    EXPECT_TRUE(velocityFirst.angularVelocityX.empty());
    velocityFirst.SetUses3DRotation();
    EXPECT_EQ(velocityFirst.angularVelocityX.size(), 6u);
    EXPECT_EQ(velocityFirst.angularVelocityY.size(), 6u);
    EXPECT_EQ(velocityFirst.angularVelocity[2], 0.0f);

    // Every present array follows the count from now on.
    velocityFirst.Resize(9);
    EXPECT_EQ(velocityFirst.rotationY.size(), 9u);
    EXPECT_EQ(velocityFirst.angularVelocityY.size(), 9u);
    EXPECT_TRUE(velocityFirst.emitterVelocity.empty());
}

TEST(ParticleSystemParticles, AxisOfRotationIsUpForTheLivingAndForwardAtBirth)
{
    ParticleSystemParticles particles;
    FillIndexed(particles, 7);
    particles.SetUsesAxisOfRotation();
    particles.Resize(9);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(particles.axisOfRotation[i], Vector3f(0.0f, 1.0f, 0.0f)) << i;
    EXPECT_EQ(particles.axisOfRotation[7], Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(particles.axisOfRotation[8], Vector3f(0.0f, 0.0f, 1.0f));
}

TEST(ParticleSystemParticles, EmitterVelocityAndAccumulatorsStartAtZero)
{
    ParticleSystemParticles particles;
    FillIndexed(particles, 3);
    particles.SetUsesEmitterVelocity();
    particles.SetEmitAccumulatorCount(2);
    EXPECT_EQ(particles.emitterVelocity[2], Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(particles.emitAccumulator[1][2], 0.0f);
    // Lowering the count keeps the array but stops resizing it.
    particles.SetEmitAccumulatorCount(1);
    particles.Resize(5);
    EXPECT_EQ(particles.emitAccumulator[0].size(), 5u);
    EXPECT_EQ(particles.emitAccumulator[1].size(), 3u);
    // A count beyond the two kept arrays is held at two.
    particles.SetEmitAccumulatorCount(5);
    EXPECT_EQ(particles.emitAccumulatorCount, 2);
}

TEST(ParticleSystemParticles, CollisionEventSwitch)
{
    ParticleSystemParticles particles;
    EXPECT_FALSE(particles.GetUsesCollisionEvents());
    particles.SetUsesCollisionEvents(true);
    EXPECT_TRUE(particles.GetUsesCollisionEvents());
    particles.SetUsesCollisionEvents(false);
    EXPECT_FALSE(particles.GetUsesCollisionEvents());
}

TEST(ParticleSystemParticles, AppendFromCopiesOptionalArraysOnlyOnRequest)
{
    ParticleSystemParticles live;
    ParticleSystemParticles staged;
    for (ParticleSystemParticles* p : {&live, &staged})
    {
        p->SetUsesAxisOfRotation();
        p->SetEmitAccumulatorCount(1);
    }
    FillIndexed(live, 2);
    FillIndexed(staged, 2);
    staged.axisOfRotation[1] = Vector3f(1.0f, 0.0f, 0.0f);
    staged.emitAccumulator[0][1] = 0.5f;

    live.Resize(4);
    live.axisOfRotation[3] = Vector3f(0.0f, 0.0f, 1.0f);
    live.emitAccumulator[0][3] = 0.0f;
    live.AppendFrom(staged, 2, false, false);
    EXPECT_EQ(live.randomSeed[3], 1u);
    EXPECT_EQ(live.axisOfRotation[3], Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(live.emitAccumulator[0][3], 0.0f);

    live.AppendFrom(staged, 2, true, true);
    EXPECT_EQ(live.axisOfRotation[3], Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(live.emitAccumulator[0][3], 0.5f);
}

TEST(ParticleSystemParticles, ReferencesReleaseOnlyAtTheLast)
{
    ParticleSystemParticles particles;
    RetainParticles(particles);
    EXPECT_FALSE(ReleaseParticles(particles));
    EXPECT_TRUE(ReleaseParticles(particles));
}
