#include <gtest/gtest.h>

#include <cmath>

#include "Kits/AudioKit/MixMath.h"
#include "Kits/AudioKit/Tests/AudioKitTestSupport.h"

using namespace audiokit_test;

namespace
{
struct Fixture
{
    std::string path;
    int channels;
    int rate;
    std::vector<float> decoded; // read back with libsndfile, as the file holds it
};

Fixture MakeFixture(const std::string& name, int channels, int rate, double seconds, float pitchHz, int format)
{
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<float> data(frames * static_cast<size_t>(channels));
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            data[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                0.3f * std::sin(6.2831853f * pitchHz * (1.0f + 0.5f * static_cast<float>(c)) * static_cast<float>(f) / static_cast<float>(rate));
    Fixture fixture{WriteWavFile(name, data, channels, rate, format), channels, rate, {}};
    fixture.decoded = ReadWav(fixture.path);
    return fixture;
}

// One channel of the computed mix, following the README's formulas.
void AddChannel(std::vector<float>& out, const Fixture& fixture, float gain, float pan, size_t frames)
{
    const size_t length = fixture.decoded.size() / static_cast<size_t>(fixture.channels);
    const double step = audiokit::ResampleStep(static_cast<float>(fixture.rate), 1.0f, 1.0f, 48000);
    audiokit::StereoGains sides = fixture.channels == 1 ? audiokit::MonoPanGains(pan) : audiokit::StereoPanGains(pan);
    sides.left *= gain;
    sides.right *= gain;
    double position = 0;
    for (size_t f = 0; f < frames && position < static_cast<double>(length); ++f, position += step)
    {
        const size_t i = static_cast<size_t>(position);
        for (int c = 0; c < fixture.channels; ++c)
        {
            const float a = fixture.decoded[i * static_cast<size_t>(fixture.channels) + static_cast<size_t>(c)];
            const float b = i + 1 < length ? fixture.decoded[(i + 1) * static_cast<size_t>(fixture.channels) + static_cast<size_t>(c)] : 0.0f;
            const float value = audiokit::Interpolate(a, b, position - static_cast<double>(i));
            if (fixture.channels == 1)
            {
                out[2 * f] += value * sides.left;
                out[2 * f + 1] += value * sides.right;
            }
            else
                out[2 * f + static_cast<size_t>(c & 1)] += value * ((c & 1) == 0 ? sides.left : sides.right);
        }
    }
}
} // namespace

// Two Ogg Vorbis sounds and a WAV under a group tree play for two seconds of host clock through
// the "file" driver; the file holds the sum computed from the raw decodes, the gains and the pan law.
TEST(AudioKitEndToEnd, FileDriverWritesTheComputedMixOfOggAndWavUnderGroups)
{
    const Fixture music = MakeFixture("e2e-music.ogg", 1, 44100, 1.5, 330.0f, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    const Fixture effect = MakeFixture("e2e-effect.ogg", 2, 48000, 0.8, 520.0f, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    const Fixture voice = MakeFixture("e2e-voice.wav", 1, 22050, 2.5, 210.0f, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_FALSE(music.decoded.empty());
    ASSERT_FALSE(effect.decoded.empty());
    ASSERT_FALSE(voice.decoded.empty());

    TestSystem kit(true);
    ChannelGroup* master = nullptr;
    ChannelGroup* musicGroup = nullptr;
    ChannelGroup* effectGroup = nullptr;
    kit.system->getMasterChannelGroup(&master);
    ASSERT_EQ(kit.system->createChannelGroup("music", &musicGroup), AUDIOKIT_OK);
    ASSERT_EQ(kit.system->createChannelGroup("effects", &effectGroup), AUDIOKIT_OK);
    master->addGroup(musicGroup);
    musicGroup->addGroup(effectGroup);
    musicGroup->setVolume(0.8f);
    effectGroup->setVolume(0.5f);

    Sound* musicSound = nullptr;
    Sound* effectSound = nullptr;
    Sound* voiceSound = nullptr;
    ASSERT_EQ(kit.system->createSound(music.path.c_str(), AUDIOKIT_CREATESTREAM, nullptr, &musicSound), AUDIOKIT_OK);
    ASSERT_EQ(kit.system->createSound(effect.path.c_str(), AUDIOKIT_CREATESAMPLE, nullptr, &effectSound), AUDIOKIT_OK);
    ASSERT_EQ(kit.system->createSound(voice.path.c_str(), AUDIOKIT_CREATESAMPLE, nullptr, &voiceSound), AUDIOKIT_OK);
    Channel* musicChannel = nullptr;
    Channel* effectChannel = nullptr;
    Channel* voiceChannel = nullptr;
    ASSERT_EQ(kit.system->playSound(musicSound, musicGroup, true, &musicChannel), AUDIOKIT_OK);
    ASSERT_EQ(kit.system->playSound(effectSound, effectGroup, true, &effectChannel), AUDIOKIT_OK);
    ASSERT_EQ(kit.system->playSound(voiceSound, nullptr, true, &voiceChannel), AUDIOKIT_OK);
    musicChannel->setPan(-0.5f);
    effectChannel->setVolume(0.7f);
    effectChannel->setPan(0.3f);
    voiceChannel->setVolume(0.9f);
    for (Channel* channel : {musicChannel, effectChannel, voiceChannel}) channel->setPaused(false);

    // Frames of a 60 Hz host loop: the kit mixes up to each frame's time.
    for (int frame = 1; frame <= 120; ++frame)
    {
        kit.seconds = frame / 60.0;
        ASSERT_EQ(kit.system->update(), AUDIOKIT_OK);
    }
    EXPECT_EQ(kit.Clock(), 96000u);

    std::vector<float> expected(2 * 96000, 0.0f);
    std::vector<float> effectPart(expected.size(), 0.0f);
    AddChannel(effectPart, effect, 0.7f, 0.3f, 96000);
    std::vector<float> musicPart(expected.size(), 0.0f);
    AddChannel(musicPart, music, 1.0f, -0.5f, 96000);
    std::vector<float> voicePart(expected.size(), 0.0f);
    AddChannel(voicePart, voice, 0.9f, 0.0f, 96000);
    for (size_t n = 0; n < expected.size(); ++n) expected[n] = (musicPart[n] + effectPart[n] * 0.5f) * 0.8f + voicePart[n];

    int channels = 0, rate = 0;
    const std::vector<float> written = ReadWav(kit.wavPath, &channels, &rate);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 48000);
    ASSERT_EQ(written.size(), expected.size());
    for (size_t n = 0; n < expected.size(); ++n) ASSERT_NEAR(written[n], expected[n], 1e-6) << "sample " << n;
}
