// The realtime lights the kit receives: the records filled from the engine's lights, and the frame's
// diff of the light set, seen through the commands that reach the kit's worker.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GI/GIKit/GILights.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"

using namespace gi_test;

namespace
{
// Lights beside a runtime manager of the test's own whose worker records its commands.
class GILightsTest : public GISceneTest
{
protected:
    void SetUp() override
    {
        GISceneTest::SetUp();
        m_Manager = std::make_unique<RecordingManager>();
    }
    void TearDown() override
    {
        m_Manager.reset();
        GISceneTest::TearDown();
    }
    GIKitRuntimeManager& Manager() { return m_Manager->manager; }
    std::vector<std::string> Frame()
    {
        Manager().UpdateLights();
        return m_Manager->Commands();
    }

private:
    std::unique_ptr<RecordingManager> m_Manager;
};

// +90 degrees about x: the light's forward axis (0, 0, 1) turns to (0, -1, 0).
const Quaternionf kPointingDown(0.70710678f, 0.0f, 0.0f, 0.70710678f);

void ExpectFooter(const gikit::LightFooter& footer, const Hash128& id, int reserved80)
{
    EXPECT_EQ(ToHash128(footer.m_Id), id);
    EXPECT_EQ(footer.m_Reserved80, reserved80);
    EXPECT_EQ(footer.m_Enabled, 1);
    EXPECT_EQ(footer.m_Reserved84, 0);
    EXPECT_EQ(footer.m_Reserved88, 1);
}
} // namespace

TEST_F(GILightsTest, EachKindFillsItsRecord)
{
    const gikit::LightFalloffTable* falloff = Manager().GetLightFalloffTable();
    struct Case
    {
        int type;
        int32_t kind;
    };
    const Case cases[] = {{1, gikit::kDirectionalLightKind}, {2, gikit::kPointLightKind}, {0, gikit::kSpotlightKind}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        Light* light = MakeLight(c.type, 4, Vector3f(1, 2, 3), kPointingDown);
        light->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.5f));
        light->SetIntensity(1.5f);
        light->SetBounceIntensity(0.5f);
        light->GetWritableLightData().m_Range = 7.0f;
        light->GetWritableLightData().m_SpotAngle = 30.0f;
        // Colour x intensity x bounce, red, green and blue linearised.
        const float scale = 1.5f * 0.5f;
        const float colour[4] = {GammaToLinear(0.5f * scale), GammaToLinear(0.25f * scale), GammaToLinear(scale),
                                 0.5f * scale};
        const GILightRecord record = MakeGILightRecord(*light);
        GIKitLight kit;
        ASSERT_TRUE(FillKitLight(record, *light, falloff, kit));
        ASSERT_EQ(kit.kind, c.kind);
        const float* sentColour = c.kind == gikit::kDirectionalLightKind ? kit.directional.m_Colour
                                  : c.kind == gikit::kPointLightKind     ? kit.point.m_Colour
                                                                         : kit.spot.m_Colour;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(sentColour[k], colour[k], 1e-6f) << k;
        if (c.kind == gikit::kDirectionalLightKind)
        {
            EXPECT_EQ(kit.directional.m_Header.m_Kind, 2);
            const float down[4] = {0, -1, 0, 0};
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(kit.directional.m_Direction[k], down[k], 1e-6f) << k;
            EXPECT_EQ(kit.directional.m_Reserved48, -1);
            ExpectFooter(kit.directional.m_Footer, record.hash, 1);
        }
        else if (c.kind == gikit::kPointLightKind)
        {
            EXPECT_EQ(kit.point.m_Header.m_Kind, 1);
            const float position[4] = {1, 2, 3, 1};
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(kit.point.m_Position[k], position[k], 1e-5f) << k;
            EXPECT_EQ(kit.point.m_Reserved48, 0);
            EXPECT_EQ(kit.point.m_Range, 7.0f);
            EXPECT_EQ(kit.point.m_Falloff, falloff);
            ExpectFooter(kit.point.m_Footer, record.hash, 0);
        }
        else
        {
            EXPECT_EQ(kit.spot.m_Header.m_Kind, 0);
            EXPECT_NEAR(kit.spot.m_Direction[1], -1.0f, 1e-6f);
            EXPECT_EQ(kit.spot.m_Position[3], 1.0f);
            EXPECT_EQ(kit.spot.m_Range, 7.0f);
            EXPECT_NEAR(kit.spot.m_OuterAngle, 0.5235988f, 1e-6f);
            EXPECT_NEAR(kit.spot.m_InnerAngle, 0.3805181f, 1e-6f);
            EXPECT_EQ(kit.spot.m_Falloff, falloff);
            ExpectFooter(kit.spot.m_Footer, record.hash, 0);
        }
    }
}

TEST_F(GILightsTest, RefusedLightsSendNothing)
{
    Light* area = MakeLight(3, 4, Vector3f(0, 0, 0));
    Light* dark = MakeLight(2, 4, Vector3f(0, 0, 0));
    dark->SetBounceIntensity(0.0f);
    Light* point = MakeLight(2, 4, Vector3f(0, 0, 0));
    GIKitLight kit;
    EXPECT_FALSE(FillKitLight(MakeGILightRecord(*area), *area, nullptr, kit));
    EXPECT_FALSE(ConvertAndSendLight(MakeGILightRecord(*area), area, Manager().GetUpdateManager(), nullptr));
    EXPECT_FALSE(ConvertAndSendLight(MakeGILightRecord(*dark), dark, Manager().GetUpdateManager(), nullptr));
    EXPECT_FALSE(ConvertAndSendLight(MakeGILightRecord(*point), point, nullptr, nullptr));
    EXPECT_FALSE(ConvertAndSendLight(MakeGILightRecord(*point), nullptr, Manager().GetUpdateManager(), nullptr));
}

TEST_F(GILightsTest, MovingAPointLightReplacesItButADirectionalLightOnlyTurns)
{
    Light* point = MakeLight(2, 4, Vector3f(0, 0, 0));
    Light* sun = MakeLight(1, 4, Vector3f(0, 5, 0), kPointingDown);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"UpdateLight", "UpdateLight"}));
    EXPECT_TRUE(Frame().empty()) << "nothing changed";

    Place(*point, Vector3f(1, 0, 0), Quaternionf());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"RemoveLight", "UpdateLight"})) << "removal first";
    Place(*sun, Vector3f(9, 9, 9), kPointingDown);
    EXPECT_TRUE(Frame().empty()) << "a directional light does not move";
    Place(*sun, Vector3f(9, 9, 9), Quaternionf());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"RemoveLight", "UpdateLight"}));
    EXPECT_EQ(Manager().GetLightSet().Size(), 2u);
}

TEST_F(GILightsTest, BounceZeroJoinsTheSetAndRaisingItSendsIt)
{
    Light* light = MakeLight(2, 4, Vector3f(0, 0, 0));
    light->SetBounceIntensity(0.0f);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Manager().GetLightSet().Size(), 1u) << "not retried every frame";
    EXPECT_TRUE(Frame().empty());
    light->SetBounceIntensity(1.0f);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"RemoveLight", "UpdateLight"}));
}

TEST_F(GILightsTest, OnlyRealtimeLightsAreCollected)
{
    MakeLight(3, 4, Vector3f(0, 0, 0)); // area: baked
    MakeLight(2, 2, Vector3f(0, 0, 0)); // baked
    MakeLight(2, 4, Vector3f(0, 0, 0), Quaternionf(), false); // inactive
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Manager().GetLightSet().Empty());
}

// Two lights of one state stay two lights: each reaches the kit under its own identifier.
TEST_F(GILightsTest, TwoIdenticalLightsBothReachTheKit)
{
    Light* first = MakeLight(2, 4, Vector3f(1, 1, 1));
    Light* second = MakeLight(2, 4, Vector3f(1, 1, 1));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"UpdateLight", "UpdateLight"}));
    EXPECT_EQ(Manager().GetLightSet().Size(), 2u);
    EXPECT_NE(MakeGILightRecord(*first).hash, MakeGILightRecord(*second).hash);
    first->SetEnabled(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"RemoveLight"}));
    EXPECT_EQ(Manager().GetLightSet().Size(), 1u);
}

TEST(GILightDiff, RemovalsAndAdditionsByKey)
{
    const auto record = [](uint64_t key, int32_t instance) {
        GILightRecord r;
        r.hash = Hash128(key, 0);
        r.instanceID = instance;
        return r;
    };
    SortedHashVector<GILightRecord> current, wanted;
    for (uint64_t key : {1u, 2u, 3u})
        current.Insert(record(key, int32_t(key)));
    for (uint64_t key : {2u, 4u, 3u})
        wanted.Insert(record(key, int32_t(key)));
    GILightDifferences differences;
    EXPECT_EQ(DiffLightSets(current, wanted, differences), 2);
    ASSERT_EQ(differences.removals.size(), 1u);
    EXPECT_EQ(differences.removals[0].instanceID, 1);
    ASSERT_EQ(differences.additions.size(), 1u);
    EXPECT_EQ(differences.additions[0].instanceID, 4);

    GILightDifferences none;
    EXPECT_EQ(DiffLightSets(wanted, wanted, none), 0);
    EXPECT_TRUE(none.additions.empty() && none.removals.empty());
}
