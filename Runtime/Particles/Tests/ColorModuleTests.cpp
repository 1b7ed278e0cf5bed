#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/Tests/ParticleSeedOffsets.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using particle_tests::AddParticle;
using particle_tests::PlainSystemWorld;

namespace
{
// A two-key gradient from one colour at 0 to another at 1, alpha opaque.
Gradient Ramp(const ColorRGBA32& from, const ColorRGBA32& to)
{
    Gradient g;
    g.m_NumColorKeys = 2;
    g.m_NumAlphaKeys = 2;
    g.m_Keys[0] = from;
    g.m_Keys[1] = to;
    g.m_ColorTimes[0] = g.m_AlphaTimes[0] = 0;
    g.m_ColorTimes[1] = g.m_AlphaTimes[1] = 65535;
    return g;
}

class ColorModules : public PlainSystemWorld
{
protected:
    // Five particles with start colours of their own, ages and speeds spread out.
    void SetUp() override
    {
        PlainSystemWorld::SetUp();
        for (int i = 0; i < 5; ++i)
        {
            const size_t k = AddParticle(*m_System, Vector3f(float(i), 0, 0), Vector3f(0, float(i), 0), 5.0f);
            m_System->GetParticles().color[k] = ColorRGBA32(uint8_t(40 * i + 50), 200, uint8_t(255 - 30 * i), 255);
            m_System->GetParticles().agePercent[k] = 20.0f * float(i);
        }
    }

    std::vector<ColorRGBA32> Evaluate()
    {
        const ParticleSystemParticles& ps = m_System->GetParticles();
        std::vector<ColorRGBA32> colors(ps.GetParticleCount());
        std::vector<float> sizes(colors.size());
        ParticleSystem::EvaluateRenderModules(m_System->GetRenderModules(), ps,
                                              ParticleRenderOutput{colors.data(), sizes.data(), nullptr}, 0,
                                              colors.size());
        return colors;
    }

    uint8_t WeightOf(size_t i, uint32_t offset)
    {
        XorShift128 random(m_System->GetParticles().randomSeed[i] + offset);
        return random.NextByte();
    }
};
} // namespace

TEST_F(ColorModules, DefaultModulesLeaveTheStartColours)
{
    m_System->GetColorModule().enabled = true;
    m_System->GetColorBySpeedModule().enabled = true;
    const std::vector<ColorRGBA32> colors = Evaluate();
    for (size_t i = 0; i < colors.size(); ++i)
        EXPECT_EQ(colors[i], m_System->GetParticles().color[i]) << i;
}

// White particles tinted by a range between black and white show their own weight as grey, at
// any age: the weight comes from the particle's seed, not from the frame.
TEST_F(ColorModules, RangesGiveEachParticleItsSeededWeightOnEveryFrame)
{
    ParticleSystemParticles& ps = m_System->GetParticles();
    for (ColorRGBA32& c : ps.color)
        c = ColorRGBA32(255, 255, 255, 255);
    struct Case
    {
        const char* what;
        bool bySpeed;
        int16_t mode;
    };
    for (const Case& c : {Case{"colour range over life", false, GradientModeColorRange},
                          Case{"gradient range over life", false, GradientModeGradientRange},
                          Case{"colour range by speed", true, GradientModeColorRange},
                          Case{"gradient range by speed", true, GradientModeGradientRange}})
    {
        SCOPED_TRACE(c.what);
        ColorModule& life = m_System->GetColorModule();
        ColorBySpeedModule& speed = m_System->GetColorBySpeedModule();
        life = ColorModule();
        speed = ColorBySpeedModule();
        MinMaxGradient& g = c.bySpeed ? speed.gradient : life.gradient;
        (c.bySpeed ? static_cast<ParticleSystemModule&>(speed) : life).enabled = true;
        g.minMaxState = c.mode;
        g.minColor = ColorRGBA32(0, 0, 0, 255);
        g.maxColor = ColorRGBA32(255, 255, 255, 255);
        g.minGradient = Ramp(ColorRGBA32(0, 0, 0, 255), ColorRGBA32(0, 0, 0, 255));
        g.maxGradient = Ramp(ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255));
        const uint32_t offset =
            c.bySpeed ? particle_seed_offsets::kColorBySpeed : particle_seed_offsets::kColor;
        for (int frame = 0; frame < 2; ++frame)
        {
            const std::vector<ColorRGBA32> colors = Evaluate();
            for (size_t i = 0; i < colors.size(); ++i)
            {
                // Lerp8 (black, white, w) = 255 w >> 8, which white keeps.
                const uint8_t grey = uint8_t((255 * WeightOf(i, offset)) >> 8);
                EXPECT_EQ(colors[i], ColorRGBA32(grey, grey, grey, 255)) << "particle " << i << " frame " << frame;
            }
            for (size_t i = 0; i < ps.GetParticleCount(); ++i)
            {
                ps.agePercent[i] += 35.0f;
                ps.velocity[i] *= 3.0f;
            }
        }
    }
}

// A black-to-white gradient over speed (0, 10): the grey level follows speed / 10, clamped; the
// speed adds the animated velocity.
TEST_F(ColorModules, SpeedMapsThroughTheRangeOntoTheGradient)
{
    ParticleSystemParticles& ps = m_System->GetParticles();
    ColorBySpeedModule& module = m_System->GetColorBySpeedModule();
    module.enabled = true;
    module.range = Vector2f(0.0f, 10.0f);
    module.gradient.minMaxState = GradientModeGradient;
    module.gradient.maxGradient = Ramp(ColorRGBA32(0, 0, 0, 255), ColorRGBA32(255, 255, 255, 255));
    struct Case
    {
        Vector3f velocity, animated;
        int grey; // 255 × clamp(speed / 10); the fixed-point blend may round either way
    };
    const Case cases[5] = {{Vector3f(3, 0, 0), Vector3f(0, 4, 0), 128}, {Vector3f(0, 0, 20), Vector3f::zero, 255},
                           {Vector3f::zero, Vector3f::zero, 0},        {Vector3f(-1, 0, 0), Vector3f(-1, 0, 0), 51},
                           {Vector3f(0, 10, 0), Vector3f(0, -2.5f, 0), 191}};
    for (size_t i = 0; i < 5; ++i)
    {
        ps.color[i] = ColorRGBA32(255, 255, 255, 255);
        ps.velocity[i] = cases[i].velocity;
        ps.animatedVelocity[i] = cases[i].animated;
    }
    const std::vector<ColorRGBA32> colors = Evaluate();
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(colors[i].r, cases[i].grey, 1) << i;
        EXPECT_EQ(colors[i].a, 255) << i;
    }
    // The stored colours stay the start colours.
    EXPECT_EQ(ps.color[0], ColorRGBA32(255, 255, 255, 255));
}

// Both modules multiply the same copy, the colour over life first.
TEST_F(ColorModules, BothModulesMultiplyTheCopy)
{
    ParticleSystemParticles& ps = m_System->GetParticles();
    ColorModule& life = m_System->GetColorModule();
    life.enabled = true;
    life.gradient.maxColor = ColorRGBA32(127, 255, 63, 255);
    ColorBySpeedModule& speed = m_System->GetColorBySpeedModule();
    speed.enabled = true;
    speed.gradient.maxColor = ColorRGBA32(255, 127, 127, 127);
    const std::vector<ColorRGBA32> colors = Evaluate();
    for (size_t i = 0; i < colors.size(); ++i)
    {
        const ColorRGBA32 c = ps.color[i];
        // (c × (g + 1)) >> 8 per channel, once per module.
        const auto twice = [](int v, int a, int b) { return (((v * (a + 1)) >> 8) * (b + 1)) >> 8; };
        EXPECT_EQ(colors[i], ColorRGBA32(uint8_t(twice(c.r, 127, 255)), uint8_t(twice(c.g, 255, 127)),
                                         uint8_t(twice(c.b, 63, 127)), uint8_t(twice(c.a, 255, 127))))
            << i;
    }
}
