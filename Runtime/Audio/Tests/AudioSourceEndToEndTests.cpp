// Two sources heard through the whole chain: a 3D source at pitch 2 attenuated by its rolloff, and a
// 2D one-shot, each sample of the mix computed from the tone's formula, the rolloff, the kit's
// resampler and its pan law.
#include <cmath>
#include <vector>

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Tests/ScriptedAudioTestSupport.h"
#include "Runtime/Transform/Transform.h"

using namespace audio_tests;

namespace
{
class AudioSourceEndToEnd : public ScriptedAudioTest
{
protected:
    AudioSource& NewSource(const char* name, const Vector3f& position, AudioClip* clip)
    {
        Tovra::GameObject& gameObject = NewGameObject(name, false);
        static_cast<Transform*>(gameObject.QueryComponentDerivedFrom(Transform::kClassID))->SetPosition(position);
        AudioSource& source = Add<AudioSource>(gameObject);
        source.m_PlayOnAwake = false;
        source.m_audioClip = PPtr<AudioClip>(clip);
        gameObject.Activate();
        return source;
    }
};

TEST_F(AudioSourceEndToEnd, A3DSourceAtPitch2AndA2DOneShotMixAsTheirFormulasSay)
{
    int rate = 0;
    Kit().getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    sample_audio::ToneClip tone;
    tone.name = "mono";
    tone.encoding = sample_audio::kWav;
    tone.channels = 1;
    tone.frequency = rate;
    tone.frames = 2400;
    AudioClip* clip = NewClip(tone);
    // The clip's samples as 16-bit PCM holds them and the decoder gives them back.
    std::vector<float> samples = sample_audio::ToneSamples(1, rate, tone.frames);
    for (float& sample : samples)
        sample = float(std::lround(sample * 32767.0f)) / 32768.0f;

    Add<AudioListener>(NewGameObject("Head"));
    // 4 units in front of the listener, logarithmic rolloff from 1: gain 1 / 4, centred.
    AudioSource& far = NewSource("Far", Vector3f(0.0f, 0.0f, 4.0f), clip);
    far.SetSpatialBlend(1.0f);
    far.SetPitch(2.0f);
    AudioSource& near = NewSource("Near", Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    near.SetVolume(0.5f);
    Frame(0.01);

    // Each voice starts at the clock of the update after its start: nothing mixes in between.
    // Playing loads the clip, which was never loaded.
    far.Play(0.0);
    ASSERT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateReady);
    const uint64_t farStart = Manager().GetDSPClock();
    Frame(0.02);
    Frame(0.02);
    const uint64_t shotStart = Manager().GetDSPClock();
    near.PlayOneShot(*clip, 0.5f);
    for (int frame = 0; frame < 6; ++frame)
        Frame(0.02);
    EXPECT_FALSE(far.IsPlaying());
    EXPECT_FALSE(near.IsPlaying());

    const float centre = CentredPanGain();
    const std::vector<float> output = ReadOutput();
    ASSERT_GE(output.size(), 2 * (shotStart + samples.size()));
    for (uint64_t f = 0; f < output.size() / 2; ++f)
    {
        float expected = 0.0f;
        // Pitch 2 reads every second frame, never between two.
        if (f >= farStart && 2 * (f - farStart) < samples.size()) expected += 0.25f * samples[2 * (f - farStart)];
        // Volume 0.5 times the one-shot's scale 0.5.
        if (f >= shotStart && f - shotStart < samples.size()) expected += 0.25f * samples[f - shotStart];
        ASSERT_NEAR(output[2 * f], centre * expected, 1e-6f) << "left " << f;
        ASSERT_NEAR(output[2 * f + 1], centre * expected, 1e-6f) << "right " << f;
    }
}
} // namespace
