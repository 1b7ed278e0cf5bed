// The mixer's internal effects on blocks of their own: the duck's curve and detector, the faders'
// gain ramps and meters, and the send and receive side chain.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Audio/mixer/AudioMixerEffects.h"

namespace
{
// The duck's curve as written down: T, the knee bounds, slope A, knee curve I, make-up M.
double DuckCurve(double threshold, double ratio, double makeUp, double knee, double level)
{
    const double t = std::pow(10.0, -threshold / 10.0);
    const double low = std::pow(10.0, -knee / 10.0), high = 1.0 / low;
    const double a = (1.0 / ratio - 1.0) / 2.0;
    const double i = a * 0.025 / (knee > 0.0 ? knee : 1.0);
    const double m = std::pow(10.0, makeUp / 20.0);
    const double q = t * level;
    if (q < low) return m;
    if (q < high) return m * std::pow(10.0, i * std::pow(knee + 10.0 * std::log10(q), 2.0));
    return m * std::pow(q, a);
}

struct EffectBlock
{
    explicit EffectBlock(AudioMixerInternalEffect kind, void* effectData)
        : definition(GetAudioMixerEffectDefinition(kind))
    {
        state.structSize = sizeof state;
        state.sampleRate = 48000;
        state.effectData = effectData;
        if (definition.create != nullptr) definition.create(&state);
    }
    ~EffectBlock()
    {
        if (definition.release != nullptr) definition.release(&state);
    }
    EffectBlock(const EffectBlock&) = delete;
    EffectBlock& operator=(const EffectBlock&) = delete;
    std::vector<float> Process(std::vector<float> input, int channels)
    {
        std::vector<float> output(input.size(), -1.0f);
        definition.process(&state, input.data(), output.data(), unsigned(input.size() / size_t(channels)), channels,
                           channels);
        return output;
    }
    const AudioEffectDefinition& definition;
    AudioEffectState state{};
};

TEST(AudioMixerDuck, TheCurveMatchesItsFormulaInEachKneeZone)
{
    struct Case
    {
        float threshold, ratio, makeUp, knee, level;
        const char* zone;
    };
    // Threshold -10 dB and knee 10 dB: q = 10 x level, the knee spans q from 0.1 to 10.
    const Case cases[] = {
        {-10, 2, 0, 10, 0.001f, "below"},  {-10, 2, 0, 10, 0.0099f, "below"}, {-10, 2, 0, 10, 0.01f, "inside"},
        {-10, 2, 0, 10, 0.05f, "inside"},  {-10, 2, 0, 10, 0.5f, "inside"},   {-10, 2, 0, 10, 1.0f, "above"},
        {-10, 2, 0, 10, 8.0f, "above"},    {-30, 4, 6, 5, 0.0001f, "below"},  {-30, 4, 6, 5, 0.002f, "inside"},
        {-30, 4, 6, 5, 0.5f, "above"},     {-20, 10, -3, 0, 0.05f, "above"},  {-20, 10, -3, 0, 0.005f, "below"},
    };
    for (const Case& c : cases)
    {
        const float parameters[kDuckParameterCount] = {c.threshold, c.ratio, 0.1f, 0.3f, c.makeUp, c.knee, 1.0f};
        const double expected = DuckCurve(c.threshold, c.ratio, c.makeUp, c.knee, c.level);
        EXPECT_NEAR(AudioMixerDuckGain(parameters, c.level), expected, 1e-5 * expected)
            << c.zone << " level " << c.level << " threshold " << c.threshold;
    }
}

TEST(AudioMixerDuck, AttackAndReleaseCoefficientsComeFromTheirTimes)
{
    EXPECT_EQ(AudioMixerDuckCoefficient(0.0f, 48000.0f, 2), 1.0f);
    EXPECT_EQ(AudioMixerDuckCoefficient(-1.0f, 48000.0f, 2), 1.0f);
    EXPECT_NEAR(AudioMixerDuckCoefficient(0.01f, 48000.0f, 2), 1.0 - std::pow(0.01, 1.0 / 960.0), 1e-7);
    EXPECT_NEAR(AudioMixerDuckCoefficient(0.01f, 44100.0f, 1), 1.0 - std::pow(0.01, 1.0 / 441.0), 1e-7);
}

TEST(AudioMixerDuck, TheSideChainLevelDucksTheInput)
{
    AudioMixerEffectRecord record;
    std::vector<float> sideChain(256, 0.5f);
    record.sideChainLength = uint32_t(sideChain.size());
    EffectBlock duck(kMixerDuckVolume, &record);
    duck.state.sideChainBuffer = sideChain.data();
    // Attack 0: the detector follows each sample at once.
    const float parameters[kDuckParameterCount] = {-10, 2, 0, 0.3f, 0, 10, 1};
    for (int i = 0; i < kDuckParameterCount; ++i)
        duck.definition.setFloatParameter(&duck.state, i, parameters[i]);
    duck.definition.setFloatParameter(&duck.state, 9, 100.0f); // ignored
    float value = 0.0f;
    duck.definition.getFloatParameter(&duck.state, kDuckRatio, &value, nullptr);
    EXPECT_EQ(value, 2.0f);

    const std::vector<float> output = duck.Process(std::vector<float>(256, 0.8f), 2);
    const double level = 0.25 + 1e-11 + 1e-16;
    const float gain = float(DuckCurve(-10, 2, 0, 10, level));
    for (size_t i = 0; i < output.size(); ++i)
        ASSERT_NEAR(output[i], 0.8f * gain, 1e-5f) << i;
    float meters[2] = {};
    duck.definition.getFloatBuffer(&duck.state, "State", meters, 2);
    EXPECT_NEAR(meters[0], 10.0 * std::log10(level), 1e-4);
    EXPECT_NEAR(meters[1], 20.0 * std::log10(gain), 1e-4);
}

TEST(AudioMixerFader, TheGainRampsOverTheBlockThenHolds)
{
    AudioMixerFaderState fader;
    fader.Initialize(48000.0f);
    fader.flags = kAudioMixerFaderApplyGain;
    fader.targetGain = 0.5f;
    EffectBlock unit(kMixerEmbeddedFader, &fader);
    const std::vector<float> ramp = unit.Process(std::vector<float>(2 * 64, 1.0f), 2);
    for (size_t frame = 0; frame < 64; ++frame)
    {
        const float gain = 1.0f - 0.5f * float(frame + 1) / 64.0f;
        ASSERT_FLOAT_EQ(ramp[2 * frame], gain) << frame;
        ASSERT_FLOAT_EQ(ramp[2 * frame + 1], gain) << frame;
    }
    for (float sample : unit.Process(std::vector<float>(2 * 64, 1.0f), 2))
        ASSERT_EQ(sample, 0.5f);
    // Within 0.001 of a gain of 1 the block passes unchanged.
    fader.targetGain = 0.9995f;
    for (float sample : unit.Process(std::vector<float>(2 * 64, 0.25f), 2))
        ASSERT_EQ(sample, 0.25f);
    // Without the gain bit the target is not applied.
    fader.flags = 0;
    fader.targetGain = 0.25f;
    for (float sample : unit.Process(std::vector<float>(2 * 64, 0.25f), 2))
        ASSERT_EQ(sample, 0.25f);
}

TEST(AudioMixerFader, MetersAndTheSuspensionLevelFollowTheSignal)
{
    AudioMixerFaderState meter;
    meter.Initialize(48000.0f);
    meter.flags = kAudioMixerFaderMeter | kAudioMixerFaderSuspension;
    meter.countdown = 1000;
    EffectBlock unit(kMixerVUFader, &meter);
    std::vector<float> block(2 * 600);
    for (size_t i = 0; i < 600; ++i)
    {
        block[2 * i] = 0.5f;
        block[2 * i + 1] = -0.75f;
    }
    unit.Process(block, 2);
    EXPECT_EQ(meter.meters[kAudioMixerMeterPeak].load(), 0.75f);
    EXPECT_EQ(meter.meters[kAudioMixerMeterPeakHold].load(), 0.75f);
    // The mean square after n samples of x: x^2 (1 - (1 - c)^n), plus the guards.
    const double c = meter.meanSquareCoefficient;
    const double square = 0.5625 * (1.0 - std::pow(1.0 - c, 600.0));
    EXPECT_NEAR(meter.meters[kAudioMixerMeterMeanSquare].load(), square, 1e-6);
    EXPECT_NEAR(meter.level.load(), square, 1e-6);
    EXPECT_EQ(meter.countdown.load(), 400);
    unit.Process(block, 2);
    EXPECT_EQ(meter.countdown.load(), 0);
    // A suspended mixer's mark stays.
    meter.countdown = -1;
    unit.Process(block, 2);
    EXPECT_EQ(meter.countdown.load(), -1);
}

TEST(AudioMixerSideChain, ASendFeedsItsTargetsBufferAtARampingLevelAndAReceiveAddsIt)
{
    std::vector<float> buffer(2 * 32, 0.0f);
    AudioMixerEffectRecord sendRecord;
    sendRecord.sideChainLength = uint32_t(buffer.size());
    sendRecord.wetLevel = 0.5f;
    EffectBlock send(kMixerSend, &sendRecord);
    send.state.sideChainBuffer = buffer.data();
    const std::vector<float> passed = send.Process(std::vector<float>(2 * 32, 1.0f), 2);
    for (size_t frame = 0; frame < 32; ++frame)
    {
        EXPECT_EQ(passed[2 * frame], 1.0f);
        EXPECT_FLOAT_EQ(buffer[2 * frame], 0.5f * float(frame + 1) / 32.0f) << frame;
    }
    EXPECT_EQ(sendRecord.sendLevel, 0.5f);

    AudioMixerEffectRecord receiveRecord;
    receiveRecord.sideChainLength = uint32_t(buffer.size());
    EffectBlock receive(kMixerReceive, &receiveRecord);
    receive.state.sideChainBuffer = buffer.data();
    const std::vector<float> received = receive.Process(std::vector<float>(2 * 32, 0.25f), 2);
    for (size_t i = 0; i < received.size(); ++i)
        EXPECT_FLOAT_EQ(received[i], 0.25f + buffer[i]);
    EXPECT_TRUE(GetAudioMixerEffectDefinition(kMixerReceive).flags & kAudioEffectIsSideChainTarget);
    EXPECT_TRUE(GetAudioMixerEffectDefinition(kMixerDuckVolume).flags & kAudioEffectIsSideChainTarget);
    EXPECT_FALSE(GetAudioMixerEffectDefinition(kMixerSend).flags & kAudioEffectIsSideChainTarget);
    EXPECT_EQ(GetAudioMixerEffectDefinition(kMixerDuckVolume).numParameters, 7u);
    EXPECT_EQ(GetAudioMixerEffectDefinition(kMixerVUFader).structSize, 100u);
}
} // namespace
