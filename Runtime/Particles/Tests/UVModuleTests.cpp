#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/Tests/CurveTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSeedOffsets.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using particle_tests::AddParticle;
using particle_tests::PlainSystemWorld;

namespace
{
// The first draw of this generator seed is exactly 1.
constexpr uint32_t kSeedDrawingOne = 7597963u;

class UVFrames : public PlainSystemWorld
{
protected:
    void SetUp() override
    {
        PlainSystemWorld::SetUp();
        XorShift128 random(31);
        for (int i = 0; i < kCount; ++i)
        {
            const size_t k = AddParticle(*m_System, Vector3f::zero, Vector3f::zero, 4.0f);
            Particles().agePercent[k] = Uniform(random, 0.0f, 100.0f);
            Particles().randomSeed[k] = random.NextUInt();
        }
    }

    ParticleSystemParticles& Particles() { return m_System->GetParticles(); }

    // The module's frames of all particles through the render preparation's entry.
    std::vector<float> Frames()
    {
        std::vector<float> frames(kCount, -1.0f), sizes(kCount);
        std::vector<ColorRGBA32> colors(kCount);
        ParticleSystem::EvaluateRenderModules(
            m_System->GetRenderModules(), Particles(),
            ParticleRenderOutput{colors.data(), sizes.data(), frames.data()}, 0, kCount);
        return frames;
    }

    float Draw(size_t i, uint32_t offset)
    {
        XorShift128 random(Particles().randomSeed[i] + offset);
        return random.NextFloat();
    }

    static constexpr int kCount = 32;
};

MinMaxCurve Constant(float value)
{
    return CurveWith(CurveModeScalar, value);
}

MinMaxCurve Linear()
{
    return CurveWith(CurveModeCurve, 1.0f, MakeCurve({Key(0, 0, 1, 1), Key(1, 1, 1, 1)}));
}
} // namespace

TEST_F(UVFrames, FramesFollowTheCurveOverTheSheetOrOneRow)
{
    UVModule& uv = m_System->GetUVModule();
    uv.enabled = true;
    struct Case
    {
        const char* what;
        int tilesX, tilesY, type, rowIndex;
        bool randomRow;
        float cycles;
        MinMaxCurve curve;
        float (*expected)(double age, float r, float q); // age in [0, 1], the two draws
    } cases[] = {
        {"4x1 at 0.5: the third tile", 4, 1, 0, 0, false, 1.0f, Constant(0.5f),
         [](double, float, float) { return 0.5f; }},
        {"4x1 at 1: the fractional part", 4, 1, 0, 0, false, 1.0f, Constant(1.0f),
         [](double, float, float) { return 0.0f; }},
        {"linear over two cycles", 4, 2, 0, 0, false, 2.0f, Linear(),
         [](double age, float, float) { return float(2.0 * age - std::floor(2.0 * age)); }},
        {"4x4 row 2 at 0.5: halfway through [0.5, 0.75)", 4, 4, 1, 2, false, 1.0f, Constant(0.5f),
         [](double, float, float) { return 0.625f; }},
        {"4x4 random row, linear", 4, 4, 1, 0, true, 1.0f, Linear(),
         [](double age, float, float q) { return float(0.25 * std::floor(4.0 * q) + 0.25 * age); }},
        {"unknown type writes nothing", 4, 4, 2, 0, false, 1.0f, Constant(0.5f),
         [](double, float, float) { return -1.0f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        uv.tilesX = c.tilesX;
        uv.tilesY = c.tilesY;
        uv.animationType = c.type;
        uv.rowIndex = c.rowIndex;
        uv.randomRow = c.randomRow;
        uv.cycles = c.cycles;
        uv.frameOverTime = c.curve;
        const std::vector<float> frames = Frames();
        for (size_t i = 0; i < kCount; ++i)
        {
            const double age = Particles().agePercent[i] * 0.01;
            const float expected = c.expected(age, Draw(i, particle_seed_offsets::kUVFrame),
                                              Draw(i, particle_seed_offsets::kUVRow));
            EXPECT_NEAR(frames[i], expected, 1e-5f) << i;
        }
    }
}

// A random row drawn at exactly 1 starts one row past the last; the renderer wraps it.
TEST_F(UVFrames, ARandomRowDrawOfOneStartsPastTheLastRow)
{
    UVModule& uv = m_System->GetUVModule();
    uv.enabled = true;
    uv.tilesX = uv.tilesY = 4;
    uv.animationType = UVModule::UVAnimationSingleRow;
    uv.randomRow = true;
    uv.frameOverTime = Constant(0.0f);
    Particles().randomSeed[0] = kSeedDrawingOne - particle_seed_offsets::kUVRow;
    ASSERT_EQ(Draw(0, particle_seed_offsets::kUVRow), 1.0f);
    EXPECT_EQ(Frames()[0], 1.0f);
    uv.frameOverTime = Constant(0.5f);
    EXPECT_EQ(Frames()[0], 1.125f);
}

TEST_F(UVFrames, ADisabledModuleStartsEveryFrameAtZero)
{
    m_System->GetUVModule().frameOverTime = Constant(0.5f);
    for (const float frame : Frames())
        EXPECT_EQ(frame, 0.0f);
}

TEST(UVModule, ConsistencyClampsTheSheet)
{
    struct Case
    {
        const char* what;
        int tilesX, tilesY, type, rowIndex;
        float cycles, scalar;
        int wantX, wantY, wantType, wantRow;
        float wantCycles, wantScalar;
    } cases[] = {
        {"in range", 4, 4, 1, 2, 3.0f, 0.5f, 4, 4, 1, 2, 3.0f, 0.5f},
        {"row beyond the rows, cycles 0", 4, 4, 0, 7, 0.0f, 1.0f, 4, 4, 0, 3, 1.0f, 1.0f},
        {"tiles below 2, negative row and type", 0, -3, -1, -2, 2.7f, -0.5f, 1, 1, 0, 0, 2.0f, 0.0f},
        {"type above 1, cycles 1.9, scalar above 1", 1, 2, 5, 1, 1.9f, 1.5f, 1, 2, 1, 1, 1.0f, 1.0f},
        {"NaN cycles", 2, 2, 0, 0, std::nanf(""), 0.25f, 2, 2, 0, 0, 1.0f, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UVModule uv;
        uv.tilesX = c.tilesX;
        uv.tilesY = c.tilesY;
        uv.animationType = c.type;
        uv.rowIndex = c.rowIndex;
        uv.cycles = c.cycles;
        uv.frameOverTime.scalar = c.scalar;
        uv.CheckConsistency();
        EXPECT_EQ(uv.tilesX, c.wantX);
        EXPECT_EQ(uv.tilesY, c.wantY);
        EXPECT_EQ(uv.animationType, c.wantType);
        EXPECT_EQ(uv.rowIndex, c.wantRow);
        EXPECT_EQ(uv.cycles, c.wantCycles);
        EXPECT_EQ(uv.frameOverTime.scalar, c.wantScalar);
        EXPECT_EQ(uv.frameOverTime.maxPoly.Evaluate(0.5f), c.wantScalar);
    }
}
