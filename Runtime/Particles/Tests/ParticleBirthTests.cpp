#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Particles/Tests/BirthReference.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "tools/serialized_file_writer/SampleParticles.h"

using particle_tests::ParticleWorld;

namespace
{
// The writer's birth sample as a file holds it, read into system and awoken as a load does.
void LoadBirthSample(ParticleSystem& system, bool bigEndian)
{
    SerializedFileWriter writer(kCurrentSerializeVersion, bigEndian);
    sample_particles::StoredParticleSystem stored = sample_particles::BirthSampleSystem();
    ASSERT_TRUE(sample_particles::AddInByteOrder(writer, bigEndian, 1, sample_particles::kParticleSystemClassID,
                                                 stored, "ParticleSystem"));
    MemorySerializedFile file;
    ASSERT_EQ(file.Open(writer.Write()), 0);
    bool usedTypeTree = false;
    ASSERT_TRUE(file->ReadObject(1, 0, false, nullptr, &usedTypeTree, system));
    EXPECT_TRUE(usedTypeTree);
    system.AwakeAfterLoad(kDefaultAwakeMode);
}

struct ModelParticle
{
    birth_reference::StartedParticle start;
    birth_reference::ShapeSample shape;
};
} // namespace

TEST_F(ParticleWorld, BirthOfALoadedSystemFollowsTheDrawOrderOverFiftySteps)
{
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        ParticleSystem& system = AddSystem(MakeGameObject());
        LoadBirthSample(system, bigEndian);
        const ParticleSystemReadOnlyState& rs = system.GetReadOnlyState();
        ParticleSystemState& st = system.GetState();
        ASSERT_EQ(rs.randomSeed, 4242u);
        ASSERT_EQ(system.GetShapeModule().type, ShapeSphere);

        // The model: each module's generator seeded from the system's seed, drawn in its order.
        XorShift128 emissionRandom(4242), initialRandom(4242), shapeRandom(4242);
        float fraction = 0.0f;
        std::vector<ModelParticle> model;

        const float dt = 0.02f, cycle = rs.lengthInSec;
        float t = 0.0f;
        ParticleSystemParticles& ps = system.GetParticles();
        const Matrix4x4f identity;
        int bursts = 0;
        for (int step = 0; step < 50; ++step)
        {
            const float t0 = t;
            float t1 = t0 + dt;
            if (t1 >= cycle)
                t1 -= cycle;
            t = t1;

            const EmissionCount count =
                EmissionModule::Emit(st.emissionState, system.GetEmissionModule(), system.GetEmissionModule().random,
                                     st.emitterVelocity, t0, t1, dt, cycle);
            const size_t from = system.AddParticles(ps, size_t(count.total));
            system.GetInitialModule().Start(rs, st, ps, identity, from, t1);
            system.GetShapeModule().Start(st, ps, identity, from);

            const int expected = birth_reference::Emit(system.GetEmissionModule(), emissionRandom, fraction, t0, t1, cycle);
            ASSERT_EQ(count.total, expected) << step;
            bursts += count.total - count.continuous;
            for (int k = 0; k < expected; ++k)
            {
                ModelParticle particle;
                particle.start = birth_reference::Start(system.GetInitialModule(), initialRandom, t1 / cycle);
                particle.shape = birth_reference::Sample(system.GetShapeModule(), shapeRandom);
                model.push_back(particle);
            }
        }
        // Two cycles of 25 at 50 per second and a burst of 7 in each.
        EXPECT_EQ(bursts, 14);
        EXPECT_NEAR(double(model.size()), 2 * (25 + 7), 1.0);

        ASSERT_EQ(ps.GetParticleCount(), model.size());
        for (size_t i = 0; i < model.size(); ++i)
        {
            SCOPED_TRACE(i);
            const ModelParticle& m = model[i];
            EXPECT_EQ(ps.randomSeed[i], m.start.seed);
            EXPECT_EQ(ps.color[i], m.start.color);
            EXPECT_EQ(ps.size[i], m.start.size);
            EXPECT_EQ(ps.invStartLifetime[i], m.start.invStartLifetime);
            EXPECT_EQ(ps.rotation[i], m.start.rotation);
            EXPECT_EQ(ps.agePercent[i], 0.0f);
            EXPECT_EQ(ps.position[i], m.shape.offset);
            EXPECT_EQ(ps.velocity[i], m.shape.direction);
            EXPECT_LE(Magnitude(ps.position[i]), 2.0f + 1e-5f);
        }
        // The colours are random between the sample's two.
        EXPECT_NE(ps.color[0], ps.color[1]);
        ps.Resize(0);
    }
}
