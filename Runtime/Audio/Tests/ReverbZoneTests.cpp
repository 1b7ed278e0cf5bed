// Reverb zones over a running kit: the properties of presets and user values, the kit reverb's
// life, and nothing at all while audio is disabled.
#include <cstring>

#include "Runtime/Audio/ReverbZone.h"
#include "Runtime/Audio/Tests/ScriptedAudioTestSupport.h"
#include "Runtime/Transform/Transform.h"

using namespace audio_tests;

namespace
{
using audiokit::AUDIOKIT_REVERB_PROPERTIES;

bool SameProperties(const AUDIOKIT_REVERB_PROPERTIES& a, const AUDIOKIT_REVERB_PROPERTIES& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class ReverbZoneTest : public ScriptedAudioTest
{
protected:
    Transform& ZoneTransform(const Vector3f& position)
    {
        Tovra::GameObject& gameObject = NewGameObject("Zone");
        Transform& transform = *static_cast<Transform*>(gameObject.QueryComponentDerivedFrom(Transform::kClassID));
        transform.SetPosition(position);
        return transform;
    }
    // Preset 27 and user values that all differ from the "off" row's.
    static void SetUserValues(ReverbZone& zone)
    {
        zone.m_ReverbPreset = 27;
        zone.m_Room = -500;
        zone.m_RoomHF = -600;
        zone.m_RoomLF = -700;
        zone.m_DecayTime = 3.5f;
        zone.m_DecayHFRatio = 0.4f;
        zone.m_Reflections = -800;
        zone.m_ReflectionsDelay = 0.05f;
        zone.m_Reverb = 300;
        zone.m_ReverbDelay = 0.02f;
        zone.m_HFReference = 4000.0f;
        zone.m_LFReference = 200.0f;
        zone.m_Diffusion = 50.0f;
        zone.m_Density = 60.0f;
    }
};

TEST_F(ReverbZoneTest, PresetsSelectTheKitsRowsAndHigherValuesTheZonesOwn)
{
    ReverbZone zone(ZoneTransform(Vector3f(0, 0, 0)));
    static_assert(sizeof(AUDIOKIT_REVERB_PROPERTIES) == 80);
    for (int preset : {0, 1, 13, 26})
    {
        zone.m_ReverbPreset = preset;
        EXPECT_TRUE(SameProperties(zone.GetReverbProperties(), audiokit::ReverbPreset(preset))) << preset;
    }
    EXPECT_EQ(audiokit::ReverbPreset(26).environment, 25); // psychotic, the last row

    SetUserValues(zone);
    const AUDIOKIT_REVERB_PROPERTIES user = zone.GetReverbProperties();
    AUDIOKIT_REVERB_PROPERTIES expected = audiokit::ReverbPreset(0);
    EXPECT_EQ(expected.room, -10000);
    EXPECT_EQ(expected.reflections, -2602);
    EXPECT_EQ(expected.flags, 0x33Fu);
    expected.room = -500;
    expected.roomHF = -600;
    expected.roomLF = -700;
    expected.decayTime = 3.5f;
    expected.decayHFRatio = 0.4f;
    expected.reflections = -800;
    expected.reflectionsDelay = 0.05f;
    expected.reverb = 300;
    expected.reverbDelay = 0.02f;
    expected.hfReference = 4000.0f;
    expected.lfReference = 200.0f;
    expected.diffusion = 50.0f;
    expected.density = 60.0f;
    EXPECT_TRUE(SameProperties(user, expected));
    EXPECT_EQ(user.environment, -1);
    EXPECT_EQ(user.decayLFRatio, 1.0f);
    EXPECT_EQ(user.modulationTime, 0.25f);
    // A negative preset selects no row: the "off" values.
    zone.m_ReverbPreset = -3;
    EXPECT_TRUE(SameProperties(zone.GetReverbProperties(), audiokit::ReverbPreset(0)));
}

// Rows 0, 1, 13 and 26 field by field, written out: the "off" row with the values a zone's user
// values start from, and the generic (environment 0), hallway (12) and psychotic (25) presets as
// the audio kit publishes them. Above 26 the zone's own values replace thirteen of the "off" row's.
TEST_F(ReverbZoneTest, PresetRowsAndUserValuesHoldEveryFieldAsWritten)
{
    const struct
    {
        int preset;
        AUDIOKIT_REVERB_PROPERTIES row;
    } rows[] = {
        {0, {0,      -1,  1.0f,   -10000, -10000, 0,       1.0f,   1.0f, 1.0f, -2602,
             0.007f, 200, 0.011f, 0.25f,  0.0f,   5000.0f, 250.0f, 0.0f, 0.0f, 0x33F}},
        {1, {0,      0,   1.0f,   -1000, -100, 0,       1.5f,   0.83f,  1.0f,   -2600,
             0.007f, 200, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3F}},
        {13, {0,      12,  1.0f,   -1000, -300, 0,       1.5f,   0.59f,  1.0f,   -1200,
              0.007f, 440, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3F}},
        {26, {0,     25,  0.5f,  -1000, -150, 0,       7.6f,   0.91f,  1.0f,   -625,
              0.02f, 775, 0.03f, 4.0f,  1.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1F}},
    };
    ReverbZone zone(ZoneTransform(Vector3f(0, 0, 0)));
    for (const auto& r : rows)
    {
        zone.m_ReverbPreset = r.preset;
        EXPECT_TRUE(SameProperties(zone.GetReverbProperties(), r.row)) << "preset " << r.preset;
    }

    SetUserValues(zone);
    const AUDIOKIT_REVERB_PROPERTIES user = {0,    -1,      1.0f,   -500,  -600,  -700,  3.5f,
                                             0.4f, 1.0f,    -800,   0.05f, 300,   0.02f, 0.25f,
                                             0.0f, 4000.0f, 200.0f, 50.0f, 60.0f, 0x33F};
    EXPECT_TRUE(SameProperties(zone.GetReverbProperties(), user));
}

TEST_F(ReverbZoneTest, InitialisingMakesAnActiveReverbAtTheZoneAndReusesIt)
{
    ReverbZone zone(ZoneTransform(Vector3f(1, 2, 3)));
    zone.m_MinDistance = 2.0f;
    zone.m_MaxDistance = 8.0f;
    zone.m_ReverbPreset = 5;
    zone.InitReverb();
    audiokit::Reverb* reverb = zone.GetKitReverb();
    ASSERT_NE(reverb, nullptr);
    bool active = false;
    reverb->getActive(&active);
    EXPECT_TRUE(active);
    audiokit::AUDIOKIT_VECTOR position{};
    float minimum = 0, maximum = 0;
    reverb->get3DAttributes(&position, &minimum, &maximum);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(minimum, 2.0f);
    EXPECT_EQ(maximum, 8.0f);
    AUDIOKIT_REVERB_PROPERTIES properties{};
    reverb->getProperties(&properties);
    EXPECT_TRUE(SameProperties(properties, audiokit::ReverbPreset(5)));

    reverb->setActive(false);
    zone.m_ReverbPreset = 7;
    zone.InitReverb();
    EXPECT_EQ(zone.GetKitReverb(), reverb);
    reverb->getActive(&active);
    EXPECT_TRUE(active);
    reverb->getProperties(&properties);
    EXPECT_TRUE(SameProperties(properties, audiokit::ReverbPreset(7)));

    // The manager's frame follows the zone; a kit restart makes its reverb again.
    zone.m_MaxDistance = 12.0f;
    Frame(0.01);
    reverb->get3DAttributes(&position, &minimum, &maximum);
    EXPECT_EQ(maximum, 12.0f);
    Manager().ResetSoundSystem();
    ASSERT_NE(zone.GetKitReverb(), nullptr);
    zone.ReleaseReverb();
    EXPECT_EQ(zone.GetKitReverb(), nullptr);
    zone.UpdateReverb();
}

TEST_F(ReverbZoneTest, WithAudioDisabledNothingIsMade)
{
    ReverbZone zone(ZoneTransform(Vector3f(0, 0, 0)));
    Manager().m_DisableAudio = true;
    zone.InitReverb();
    zone.UpdateReverb();
    EXPECT_EQ(zone.GetKitReverb(), nullptr);
    Manager().m_DisableAudio = false;
}
} // namespace
