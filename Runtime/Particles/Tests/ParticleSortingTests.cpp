#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/ParticleSorting.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
// A camera at the origin looking along world +z (its transform the identity).
const Matrix4x4f kWorldToCamera = Matrix4x4f::MakeScale(Vector3f(1.0f, 1.0f, -1.0f));

// Particles at depths z along world +z with the given ages; every other value marks the particle.
void MakeParticles(ParticleSystemParticles& ps, const std::vector<float>& depths, const std::vector<float>& ages)
{
    ps.Resize(std::max(depths.size(), ages.size()));
    for (size_t i = 0; i < ps.GetParticleCount(); ++i)
    {
        ps.position[i] = Vector3f(float(i), 0.0f, i < depths.size() ? depths[i] : 0.0f);
        ps.agePercent[i] = i < ages.size() ? ages[i] : 0.0f;
    }
}

std::vector<float> Ages(const ParticleSystemParticles& ps)
{
    return std::vector<float>(ps.agePercent.begin(), ps.agePercent.end());
}

std::vector<float> Depths(const ParticleSystemParticles& ps)
{
    std::vector<float> out;
    for (const Vector3f& p : ps.position)
        out.push_back(p.z);
    return out;
}

void Sort(ParticleSystemParticles& ps, int mode)
{
    SortParticles(kWorldToCamera, kWorldToCamera, ps, mode);
}
} // namespace

TEST(ParticleSorting, AgeModesOrderYoungestOrOldestFirst)
{
    struct Case
    {
        int mode;
        std::vector<float> expected;
    };
    for (const Case& c : {Case{kParticleSortYoungestFirst, {10, 20, 30, 40, 50}},
                          Case{kParticleSortOldestFirst, {50, 40, 30, 20, 10}},
                          Case{kParticleSortNone, {10, 50, 30, 40, 20}},
                          Case{4, {10, 50, 30, 40, 20}}, // above the last mode: left alone
                          Case{7, {10, 50, 30, 40, 20}}})
    {
        SCOPED_TRACE(c.mode);
        ParticleSystemParticles ps;
        MakeParticles(ps, {}, {10, 50, 30, 40, 20});
        Sort(ps, c.mode);
        EXPECT_EQ(Ages(ps), c.expected);
    }
}

TEST(ParticleSorting, DistanceDrawsFarthestFirstAndWhatIsBehindTheCameraLast)
{
    ParticleSystemParticles ps;
        MakeParticles(ps, {-1.0f, 5.0f, 2.0f, -3.0f, 9.0f}, {});
    Sort(ps, kParticleSortDistance);
    const std::vector<float> depths = Depths(ps);
    EXPECT_EQ(std::vector<float>(depths.begin(), depths.begin() + 3), (std::vector<float>{9.0f, 5.0f, 2.0f}));
    // Both behind share one key: either order.
    EXPECT_EQ(std::min(depths[3], depths[4]), -3.0f);
    EXPECT_EQ(std::max(depths[3], depths[4]), -1.0f);
}

TEST(ParticleSorting, DistanceFollowsTheCameraPlaneNotTheOrigin)
{
    // The camera stands at z = 4 looking down world +z: a particle at z = 3 is behind it.
    Matrix4x4f cameraToWorld = Matrix4x4f::MakeScale(Vector3f(1.0f, 1.0f, -1.0f));
    cameraToWorld.Get(2, 3) = 4.0f;
    Matrix4x4f worldToCamera;
    InvertAffineMatrix(cameraToWorld, worldToCamera);
    ParticleSystemParticles ps;
        MakeParticles(ps, {3.0f, 6.0f, 10.0f}, {});
    SortParticles(worldToCamera, cameraToWorld, ps, kParticleSortDistance);
    EXPECT_EQ(Depths(ps), (std::vector<float>{10.0f, 6.0f, 3.0f}));
}

TEST(ParticleSorting, NoneOrOneParticleStaysAsItIs)
{
    for (int mode = kParticleSortDistance; mode <= kParticleSortOldestFirst; ++mode)
    {
        ParticleSystemParticles none;
        Sort(none, mode);
        EXPECT_EQ(none.GetParticleCount(), 0u);
        ParticleSystemParticles one;
        MakeParticles(one, {4.0f}, {42.0f});
        Sort(one, mode);
        EXPECT_EQ(Ages(one), std::vector<float>{42.0f});
        EXPECT_EQ(one.position[0], Vector3f(0.0f, 0.0f, 4.0f));
    }
}

// Seeded systems of distinct ages, with every optional array switched on and every value naming
// its particle, sorted against a reference order: each array must carry the same permutation.
// Sizes on both sides of the stack limit of the key array.
TEST(ParticleSorting, EverySwitchedOnArrayIsPermutedAlike)
{
    for (const uint32_t seed : {1u, 2u, 3u})
        for (const size_t n : {2u, 17u, 248u, 249u, 1000u})
        {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " n " << n);
            XorShift128 random(seed);
            ParticleSystemParticles ps;
            ps.SetUsesAxisOfRotation();
            ps.SetUses3DRotation();
            ps.SetUsesAngularVelocity();
            ps.SetUsesEmitterVelocity();
            ps.SetEmitAccumulatorCount(2);
            ps.Resize(n);
            std::vector<uint32_t> order(n);
            std::iota(order.begin(), order.end(), 0u);
            // Distinct ages: a shuffled ramp.
            for (size_t i = n; i > 1; --i)
                std::swap(order[i - 1], order[random.NextUInt() % i]);
            for (size_t i = 0; i < n; ++i)
            {
                const float f = float(i);
                ps.agePercent[i] = 100.0f * float(order[i]) / float(n);
                ps.position[i] = Vector3f(f, 1, 2);
                ps.velocity[i] = Vector3f(f, 3, 4);
                ps.animatedVelocity[i] = Vector3f(f, 5, 6);
                ps.emitterVelocity[i] = Vector3f(f, 7, 8);
                ps.axisOfRotation[i] = Vector3f(f, 9, 10);
                ps.rotationX[i] = f + 0.1f;
                ps.rotationY[i] = f + 0.2f;
                ps.rotation[i] = f + 0.3f;
                ps.angularVelocityX[i] = f + 0.4f;
                ps.angularVelocityY[i] = f + 0.5f;
                ps.angularVelocity[i] = f + 0.6f;
                ps.size[i] = f + 0.7f;
                ps.color[i] = ColorRGBA32(uint8_t(i), uint8_t(i >> 8), 1, 2);
                ps.randomSeed[i] = uint32_t(i) * 3u;
                ps.invStartLifetime[i] = f + 0.8f;
                ps.emitAccumulator[0][i] = f + 0.9f;
                ps.emitAccumulator[1][i] = f + 1.0f;
            }
            std::vector<uint32_t> reference(n);
            std::iota(reference.begin(), reference.end(), 0u);
            std::sort(reference.begin(), reference.end(),
                      [&](uint32_t a, uint32_t b) { return ps.agePercent[a] > ps.agePercent[b]; });

            Sort(ps, kParticleSortOldestFirst);
            for (size_t s = 0; s < n; ++s)
            {
                const uint32_t i = reference[s];
                const float f = float(i);
                ASSERT_EQ(ps.position[s], Vector3f(f, 1, 2)) << s;
                ASSERT_EQ(ps.agePercent[s], 100.0f * float(order[i]) / float(n));
                ASSERT_EQ(ps.velocity[s], Vector3f(f, 3, 4));
                ASSERT_EQ(ps.animatedVelocity[s], Vector3f(f, 5, 6));
                ASSERT_EQ(ps.emitterVelocity[s], Vector3f(f, 7, 8));
                ASSERT_EQ(ps.axisOfRotation[s], Vector3f(f, 9, 10));
                ASSERT_EQ(ps.rotationX[s], f + 0.1f);
                ASSERT_EQ(ps.rotationY[s], f + 0.2f);
                ASSERT_EQ(ps.rotation[s], f + 0.3f);
                ASSERT_EQ(ps.angularVelocityX[s], f + 0.4f);
                ASSERT_EQ(ps.angularVelocityY[s], f + 0.5f);
                ASSERT_EQ(ps.angularVelocity[s], f + 0.6f);
                ASSERT_EQ(ps.size[s], f + 0.7f);
                ASSERT_EQ(ps.color[s].r, uint8_t(i));
                ASSERT_EQ(ps.color[s].g, uint8_t(i >> 8));
                ASSERT_EQ(ps.randomSeed[s], uint32_t(i) * 3u);
                ASSERT_EQ(ps.invStartLifetime[s], f + 0.8f);
                ASSERT_EQ(ps.emitAccumulator[0][s], f + 0.9f);
                ASSERT_EQ(ps.emitAccumulator[1][s], f + 1.0f);
            }
        }
}

// A camera at (-4, 1, 2) looking along world +x (its z axis along -x): a particle's depth in front
// of it is x + 4, whatever its y and z. Drawn farthest first; the two at x -6 and -5 are behind it
// and come last in either order. The plane's offset is what puts x 0 and -1 in front.
TEST(ParticleSorting, DistanceIsTheDepthInFrontOfATurnedAndMovedCamera)
{
    Matrix4x4f cameraToWorld;
    const float rows[3][4] = {{0, 0, -1, -4}, {0, 1, 0, 1}, {1, 0, 0, 2}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            cameraToWorld.Get(row, column) = rows[row][column];
    Matrix4x4f worldToCamera;
    InvertAffineMatrix(cameraToWorld, worldToCamera);
    const std::vector<Vector3f> positions = {Vector3f(0, 5, -3), Vector3f(-6, 0, 0), Vector3f(6, -2, 9),
                                             Vector3f(-1, 1, 4), Vector3f(2, 7, -8), Vector3f(-5, 3, 1),
                                             Vector3f(3, -4, 0)};
    ParticleSystemParticles ps;
    ps.Resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        ps.position[i] = positions[i];
        ps.agePercent[i] = float(i);
    }
    SortParticles(worldToCamera, cameraToWorld, ps, kParticleSortDistance);
    std::vector<float> xs;
    for (const Vector3f& p : ps.position)
        xs.push_back(p.x);
    EXPECT_EQ(std::vector<float>(xs.begin(), xs.begin() + 5), (std::vector<float>{6, 3, 2, 0, -1}));
    EXPECT_EQ(std::min(xs[5], xs[6]), -6.0f);
    EXPECT_EQ(std::max(xs[5], xs[6]), -5.0f);
    // Each particle kept its own values.
    for (size_t s = 0; s < positions.size(); ++s)
        EXPECT_EQ(ps.position[s], positions[size_t(ps.agePercent[s])]) << s;
}
