#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Rendering/TreeWind.h"

namespace
{
TreeWindCurve RampCurve(float scale = 1.0f)
{
    TreeWindCurve curve;
    for (int i = 0; i < 10; ++i)
        curve.samples[i] = scale * float(i * i);
    return curve;
}

// A wind that has settled at strength `strength` along `direction`.
TreeWind SettledWind(const Vector3f& direction, float strength)
{
    TreeWind wind;
    wind.params.directionChangeDuration = 2.0f;
    wind.params.strengthChangeDuration = 2.0f;
    wind.Advance(true, 0.0);
    wind.SetTargets(direction, strength);
    wind.Advance(true, 10.0);
    return wind;
}

struct WindZoneScope
{
    explicit WindZoneScope(WindZoneRecord& zone) : m_Zone(zone) { RegisterWindZone(&zone); }
    ~WindZoneScope() { UnregisterWindZone(&m_Zone); }
    WindZoneRecord& m_Zone;
};
} // namespace

TEST(TreeWindRandom, FirstOutputsFromTheSeed)
{
    TreeWindRandom random;
    EXPECT_EQ(random.NextWord(), 0x714AC516u);
    EXPECT_EQ(random.NextWord(), 0x714AC336u);
    EXPECT_EQ(random.NextWord(), 0x215638C0u);
    EXPECT_EQ(random.NextWord(), 0x06621CE6u);
    TreeWindRandom again;
    EXPECT_FLOAT_EQ(again.NextFloat(), float(0x4AC516) / 8388608.0f);
}

TEST(TreeWindCurve, SamplesByStrength)
{
    const TreeWindCurve curve = RampCurve();
    struct Case
    {
        float strength, expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f},
        {1.0f, 81.0f},              // index 9, fraction 0
        {2.0f, 81.0f},              // past the end stays on the last sample
        {0.5f, (16.0f + 25.0f) / 2}, // 4.5: halfway between samples 4 and 5
        {1.0f / 9.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(curve.Evaluate(c.strength), c.expected, 1e-4f) << c.strength;
}

TEST(TreeWind, TurnDurationsFollowTheAngle)
{
    struct Case
    {
        const char* name;
        Vector3f target;
        double expectedDuration;
    };
    const float small = 0.05f;
    const Case cases[] = {
        {"complete turn", {-1, 0, 0}, 2.0},
        {"quarter turn", {0, 0, 1}, 1.5},
        {"small turn", {std::cos(small), 0, std::sin(small)}, 1.0 + (1.0 - std::cos(small)) / 2.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TreeWind wind = SettledWind(Vector3f(1, 0, 0), 0.5f);
        wind.SetTargets(c.target, 0.5f);
        EXPECT_DOUBLE_EQ(wind.directionStart, 10.0);
        EXPECT_NEAR(wind.directionEnd - wind.directionStart, c.expectedDuration, 1e-5);
        wind.Advance(true, wind.directionEnd);
        EXPECT_NEAR(wind.direction.x, c.target.x, 1e-5f);
        EXPECT_NEAR(wind.direction.z, c.target.z, 1e-5f);
    }

    // Halfway through a quarter turn the direction is the normalised midpoint.
    TreeWind wind = SettledWind(Vector3f(1, 0, 0), 0.5f);
    wind.SetTargets(Vector3f(0, 0, 1), 0.5f);
    wind.Advance(true, 10.75);
    EXPECT_NEAR(wind.direction.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(wind.direction.z, std::sqrt(0.5f), 1e-5f);
}

TEST(TreeWind, ChangesOfNoDurationCompleteAtOnce)
{
    TreeWind wind;
    wind.params.directionChangeDuration = 0.0f;
    wind.params.strengthChangeDuration = 0.0f;
    wind.Advance(true, 1.0);
    wind.SetTargets(Vector3f(0, 1, 0), 0.8f);
    wind.Advance(true, 1.0);
    EXPECT_FLOAT_EQ(wind.strength, 0.8f);
    EXPECT_FLOAT_EQ(wind.direction.y, 1.0f);
    EXPECT_EQ(wind.outputs[TreeWind::kWindVector], Vector4f(0, 1, 0, 0.8f));
}

TEST(TreeWind, OutputsOscillatorsAndRestValues)
{
    TreeWind wind;
    wind.params.curves[TreeWindParameters::kOscillator0 + 3] = RampCurve();
    wind.params.curves[TreeWindParameters::kLeaf1TwitchSpeed] = RampCurve(0.5f);
    wind.params.fixed[TreeWindParameters::kLeaf1TwitchThrow] = 2.0f;
    wind.params.fixed[TreeWindParameters::kGlobalHeightExponent] = 4.0f;
    wind.params.strengthChangeDuration = 0.0f;
    wind.Advance(true, 0.0);
    wind.SetTargets(Vector3f(1, 0, 0), 1.0f);
    wind.Advance(true, 0.5);
    // Strength 1: oscillator 3 steps by dt x sample 9.
    EXPECT_FLOAT_EQ(wind.phases[3], 0.5f * 81.0f);
    EXPECT_FLOAT_EQ(wind.outputs[TreeWind::kWindLeaf1Ripple].x, 0.5f * 81.0f);
    EXPECT_FLOAT_EQ(wind.outputs[TreeWind::kWindLeaf1Twitch].y, 10.0f * 2.0f / 40.5f);
    EXPECT_FLOAT_EQ(wind.outputs[TreeWind::kWindGlobal].z, 0.25f);
    // A twitch speed below 2^-23 gives 0, not a huge value.
    wind.params.curves[TreeWindParameters::kLeaf1TwitchSpeed] = TreeWindCurve();
    wind.Advance(true, 0.6);
    EXPECT_EQ(wind.outputs[TreeWind::kWindLeaf1Twitch].y, 0.0f);
    EXPECT_EQ(wind.outputs[TreeWind::kWindGlobal].z, 0.25f);
    wind.params.fixed[TreeWindParameters::kGlobalHeightExponent] = 0.0f;
    wind.Advance(true, 0.7);
    EXPECT_EQ(wind.outputs[TreeWind::kWindGlobal].z, 1.0f);

    // Switched off: rest values, and the lanes the update never writes keep what they held.
    wind.outputs[TreeWind::kWindBranchWhip].z = 7.0f;
    wind.outputs[TreeWind::kWindLeaf1Twitch].w = 8.0f;
    wind.Advance(false, 0.8);
    EXPECT_EQ(wind.outputs[TreeWind::kWindVector], Vector4f(1, 0, 0, 0));
    EXPECT_EQ(wind.outputs[TreeWind::kWindGlobal], Vector4f(0, 0, 1, 1));
    EXPECT_EQ(wind.outputs[TreeWind::kWindLeaf1Ripple].z, 1.0f);
    EXPECT_EQ(wind.outputs[TreeWind::kWindLeaf2Ripple].z, 1.0f);
    EXPECT_EQ(wind.outputs[TreeWind::kWindFrondRipple], Vector4f(0, 0, 0, 1));
    EXPECT_EQ(wind.outputs[TreeWind::kWindLeaf1Twitch], Vector4f(0, 0, 0, 8.0f));
    EXPECT_EQ(wind.outputs[TreeWind::kWindBranchWhip].z, 7.0f);
    EXPECT_DOUBLE_EQ(wind.lastUpdate, 0.8);
}

TEST(TreeWind, GustsRiseToTheirTargetAndStayInRange)
{
    GetTreeWindRandom().Reset();
    TreeWind wind;
    wind.gusts = true;
    wind.params.strengthChangeDuration = 1.0f;
    float* fixed = wind.params.fixed;
    fixed[TreeWindParameters::kGustFrequency] = 100.0f;
    fixed[TreeWindParameters::kGustStrengthMin] = fixed[TreeWindParameters::kGustStrengthMax] = 0.4f;
    fixed[TreeWindParameters::kGustRiseScale] = fixed[TreeWindParameters::kGustFallScale] = 1.0f;
    fixed[TreeWindParameters::kGustHoldMin] = fixed[TreeWindParameters::kGustHoldMax] = 1.0f;
    wind.Advance(true, 0.0);
    EXPECT_EQ(wind.gust, 0.0f); // no time has passed: no gust starts
    float highest = 0.0f;
    for (int i = 1; i <= 200; ++i)
    {
        wind.Advance(true, 0.01 * i);
        EXPECT_GE(wind.gust, 0.0f);
        EXPECT_LE(wind.gust, 0.4f + 1e-6f);
        EXPECT_FLOAT_EQ(wind.GetEffectiveStrength(), std::min(1.0f, wind.strength + wind.gust));
        highest = std::max(highest, wind.gust);
    }
    EXPECT_GT(highest, 0.39f);
    // Frequent gusts restart while one is held; each holds for the drawn hold time.
    EXPECT_GT(wind.gustStart, 0.0);
    EXPECT_GT(wind.gustRiseEnd, wind.gustStart);
    EXPECT_DOUBLE_EQ(wind.gustHoldEnd, wind.gustRiseEnd + 1.0);
}

TEST(TreeWindZones, DirectionalAndSphericalSums)
{
    const AABB tree(Vector3f(0, 1, 0), Vector3f(1, 1, 1));
    WindZoneRecord directional;
    directional.forward = Vector3f(0, 0, 2);
    directional.windMain = 3.0f;
    WindZoneRecord farSphere;
    farSphere.mode = 1;
    farSphere.position = Vector3f(10, 1, 0);
    farSphere.radius = 8.5f; // the box is 9 away
    farSphere.windMain = 1000.0f;
    WindZoneRecord nearSphere;
    nearSphere.mode = 1;
    nearSphere.position = Vector3f(0, 1.5f, -5);
    nearSphere.radius = 5.0f;
    nearSphere.windMain = 2.0f;
    WindZoneScope a(directional), b(farSphere);
    EXPECT_EQ(SumWindZones(nullptr, 0), Vector3f(0, 0, 3));
    EXPECT_EQ(SumWindZones(&tree, 1), Vector3f(0, 0, 0)); // not reaching the tree adds nothing
    WindZoneScope c(nearSphere);
    // Aimed at the centre raised by half the y extent, (0, 1.5, 0); not attenuated.
    const Vector3f v = SumWindZones(&tree, 1);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, 2.0f, 1e-6f);
}

TEST(TreeWindManager, RequestedWindsFollowTheZonesOthersOnlyKeepTime)
{
    TreeWindManager* manager = GetTreeWindManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(GetTreeWindFullSheetHash(), GetTreeWindReducedSheetHash());

    TreeWindManager local;
    TreeWind global = SettledWind(Vector3f(0, 0, 1), 1.0f);
    TreeWind idle = SettledWind(Vector3f(0, 0, 1), 1.0f);
    local.AddGlobalWind(&global);
    local.AddGlobalWind(&idle);
    // No zone: the requested wind eases towards strength 0 in its current target direction.
    local.RequestGlobalWind(0);
    local.Update(11.0);
    EXPECT_FLOAT_EQ(global.targetStrength, 0.0f);
    EXPECT_EQ(global.targetDirection, Vector3f(0, 0, 1));
    EXPECT_DOUBLE_EQ(idle.lastUpdate, 11.0);
    EXPECT_FLOAT_EQ(idle.strength, 1.0f);
    local.RequestGlobalWind(0);
    local.Update(20.0);
    EXPECT_FLOAT_EQ(global.strength, 0.0f);

    WindZoneRecord zone;
    zone.forward = Vector3f(1, 0, 0);
    zone.windMain = 0.5f;
    WindZoneScope scope(zone);
    TreeWindManager::LocalWind* tree = manager->AddLocalWind(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    tree->wind.params.strengthChangeDuration = 0.0f;
    tree->requested = true;
    manager->Update(30.0);
    EXPECT_EQ(tree->wind.targetDirection, Vector3f(1, 0, 0));
    EXPECT_FLOAT_EQ(tree->wind.targetStrength, 0.5f);
    EXPECT_FALSE(tree->requested);
    manager->RemoveLocalWind(tree);
    EXPECT_EQ(manager->GetLocalWindCount(), 0u);
}
