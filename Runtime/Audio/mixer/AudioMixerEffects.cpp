#include "Runtime/Audio/mixer/AudioMixerEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr float kDenormalGuard = 1e-16f;

void CopyThrough(const float* input, float* output, size_t count)
{
    if (input != output) std::memcpy(output, input, count * sizeof(float));
}

void MeterBlock(AudioMixerFaderState& fader, const float* samples, unsigned int length, int channels)
{
    const int metered = std::min(channels, kAudioMixerMeterChannels);
    for (int c = 0; c < metered; ++c)
    {
        AudioMixerMeterChannel& meter = fader.channels[c];
        for (unsigned int i = 0; i < length; ++i)
        {
            const float x = samples[size_t(i) * size_t(channels) + size_t(c)];
            meter.meanSquare += fader.meanSquareCoefficient * (x * x - meter.meanSquare) + kDenormalGuard;
            const float magnitude = std::fabs(x);
            meter.peak = magnitude >= meter.peak ? magnitude : meter.peak * fader.peakDecay + kDenormalGuard;
            if (meter.peak >= meter.peakHold || meter.meanSquare >= meter.meanSquareHold)
            {
                meter.peakHold = std::max(meter.peakHold, meter.peak);
                meter.meanSquareHold = std::max(meter.meanSquareHold, meter.meanSquare);
                meter.holdCounter = fader.holdLength;
            }
            else if (meter.holdCounter > 0)
                --meter.holdCounter;
            else
            {
                meter.peakHold = meter.peakHold * fader.holdDecay + kDenormalGuard;
                meter.meanSquareHold = meter.meanSquareHold * fader.holdDecay + kDenormalGuard;
            }
        }
    }
    float outputs[kAudioMixerMeterOutputCount] = {};
    for (int c = 0; c < metered; ++c)
    {
        outputs[kAudioMixerMeterPeak] = std::max(outputs[kAudioMixerMeterPeak], fader.channels[c].peak);
        outputs[kAudioMixerMeterPeakHold] = std::max(outputs[kAudioMixerMeterPeakHold], fader.channels[c].peakHold);
        outputs[kAudioMixerMeterMeanSquare] =
            std::max(outputs[kAudioMixerMeterMeanSquare], fader.channels[c].meanSquare);
        outputs[kAudioMixerMeterMeanSquareHold] =
            std::max(outputs[kAudioMixerMeterMeanSquareHold], fader.channels[c].meanSquareHold);
    }
    for (int i = 0; i < kAudioMixerMeterOutputCount; ++i)
        fader.meters[i].store(outputs[i], std::memory_order_relaxed);
}

void TrackSuspensionLevel(AudioMixerFaderState& fader, const float* samples, unsigned int length, int channels)
{
    float level = fader.level.load(std::memory_order_relaxed);
    for (unsigned int i = 0; i < length; ++i)
    {
        float largest = 0.0f;
        for (int c = 0; c < channels; ++c)
            largest = std::max(largest, std::fabs(samples[size_t(i) * size_t(channels) + size_t(c)]));
        level += fader.meanSquareCoefficient * (largest * largest - level) + kDenormalGuard;
    }
    fader.level.store(level, std::memory_order_relaxed);
    // The main thread may set it meanwhile (to -1 on suspension, to a second on resumption): only
    // a running count is taken down.
    int64_t countdown = fader.countdown.load(std::memory_order_relaxed);
    while (countdown > 0 &&
           !fader.countdown.compare_exchange_weak(countdown, std::max<int64_t>(0, countdown - int64_t(length)),
                                                   std::memory_order_relaxed))
    {
    }
}

int FaderProcess(AudioEffectState* state, float* input, float* output, unsigned int length, int inChannels,
                 int)
{
    AudioMixerFaderState& fader = *static_cast<AudioMixerFaderState*>(state->effectData);
    const uint32_t flags = fader.flags.load(std::memory_order_acquire);
    const float target = fader.targetGain.load(std::memory_order_relaxed);
    const size_t channels = size_t(inChannels);
    if ((flags & kAudioMixerFaderApplyGain) && std::fabs(target - 1.0f) >= 0.001f)
    {
        const float start = fader.currentGain;
        for (unsigned int i = 0; i < length; ++i)
        {
            const float gain = start + (target - start) * float(i + 1) / float(length);
            for (size_t c = 0; c < channels; ++c)
                output[i * channels + c] = input[i * channels + c] * gain;
        }
    }
    else
        CopyThrough(input, output, length * channels);
    fader.currentGain = target;
    if (flags & kAudioMixerFaderMeter) MeterBlock(fader, output, length, inChannels);
    if (flags & kAudioMixerFaderSuspension) TrackSuspensionLevel(fader, output, length, inChannels);
    return 0;
}

int SendProcess(AudioEffectState* state, float* input, float* output, unsigned int length, int inChannels, int)
{
    AudioMixerEffectRecord& record = *static_cast<AudioMixerEffectRecord*>(state->effectData);
    const size_t count = size_t(length) * size_t(inChannels);
    CopyThrough(input, output, count);
    const float start = record.sendLevel;
    const float end = record.wetLevel.load(std::memory_order_relaxed);
    float* buffer = state->sideChainBuffer;
    if (buffer != nullptr)
    {
        const size_t channels = size_t(inChannels);
        const size_t frames = std::min<size_t>(length, record.sideChainLength / std::max<size_t>(channels, 1));
        for (size_t i = 0; i < frames; ++i)
        {
            const float level = start + (end - start) * float(i + 1) / float(length);
            for (size_t c = 0; c < channels; ++c)
                buffer[i * channels + c] += input[i * channels + c] * level;
        }
    }
    record.sendLevel = end;
    return 0;
}

int ReceiveProcess(AudioEffectState* state, float* input, float* output, unsigned int length, int inChannels,
                   int)
{
    const AudioMixerEffectRecord& record = *static_cast<const AudioMixerEffectRecord*>(state->effectData);
    const size_t count = size_t(length) * size_t(inChannels);
    const size_t received = state->sideChainBuffer != nullptr ? std::min<size_t>(count, record.sideChainLength) : 0;
    for (size_t i = 0; i < count; ++i)
        output[i] = input[i] + (i < received ? state->sideChainBuffer[i] : 0.0f);
    return 0;
}

int DuckCreate(AudioEffectState* state)
{
    const auto* record = static_cast<const AudioMixerEffectRecord*>(state->effectData);
    AudioMixerDuckState* duck = NewObjectWithLabel<AudioMixerDuckState>(kMemAudio);
    duck->sideChainLength = record != nullptr ? record->sideChainLength : 0;
    state->effectData = duck;
    return 0;
}

int DuckRelease(AudioEffectState* state)
{
    DeleteObjectWithLabel(static_cast<AudioMixerDuckState*>(state->effectData), kMemAudio);
    state->effectData = nullptr;
    return 0;
}

int DuckSetParameter(AudioEffectState* state, int index, float value)
{
    if (index < 0 || index >= kDuckParameterCount) return 0;
    static_cast<AudioMixerDuckState*>(state->effectData)->parameters[index].store(value, std::memory_order_relaxed);
    return 0;
}

int DuckGetParameter(AudioEffectState* state, int index, float* value, char* valueText)
{
    if (index < 0 || index >= kDuckParameterCount) return 1;
    if (value != nullptr)
        *value = static_cast<AudioMixerDuckState*>(state->effectData)->parameters[index].load(std::memory_order_relaxed);
    if (valueText != nullptr) valueText[0] = '\0';
    return 0;
}

int DuckGetFloatBuffer(AudioEffectState* state, const char*, float* buffer, int numSamples)
{
    const AudioMixerDuckState& duck = *static_cast<const AudioMixerDuckState*>(state->effectData);
    if (numSamples > 0) buffer[0] = 10.0f * std::log10(duck.level);
    if (numSamples > 1) buffer[1] = 20.0f * std::log10(duck.gain.load(std::memory_order_relaxed));
    return 0;
}

int DuckProcess(AudioEffectState* state, float* input, float* output, unsigned int length, int inChannels, int)
{
    AudioMixerDuckState& duck = *static_cast<AudioMixerDuckState*>(state->effectData);
    float parameters[kDuckParameterCount];
    for (int i = 0; i < kDuckParameterCount; ++i)
        parameters[i] = duck.parameters[i].load(std::memory_order_relaxed);
    const float rate = float(state->sampleRate);
    const float attack = AudioMixerDuckCoefficient(parameters[kDuckAttackTime], rate, inChannels);
    const float release = AudioMixerDuckCoefficient(parameters[kDuckReleaseTime], rate, inChannels);
    const float mix = parameters[kDuckSidechainMix];
    const size_t count = size_t(length) * size_t(inChannels);
    const size_t sideChain = state->sideChainBuffer != nullptr ? std::min<size_t>(count, duck.sideChainLength) : 0;
    float gain = duck.gain.load(std::memory_order_relaxed);
    for (size_t i = 0; i < count; ++i)
    {
        const float x = input[i];
        const float y = i < sideChain ? state->sideChainBuffer[i] : 0.0f;
        const float detected = x + (y - x) * mix;
        const float power = detected * detected + 1e-11f;
        duck.level += (power - duck.level) * (power > duck.level ? attack : release) + kDenormalGuard;
        gain = AudioMixerDuckGain(parameters, duck.level);
        output[i] = gain * x;
    }
    duck.gain.store(gain, std::memory_order_relaxed);
    return 0;
}

AudioEffectParameterDefinition Parameter(const char* name, const char* unit, const char* description, float min,
                                         float max, float defaultValue, float displayScale, float displayExponent)
{
    AudioEffectParameterDefinition parameter{};
    std::strncpy(parameter.name, name, sizeof parameter.name - 1);
    std::strncpy(parameter.unit, unit, sizeof parameter.unit - 1);
    parameter.description = description;
    parameter.min = min;
    parameter.max = max;
    parameter.defaultValue = defaultValue;
    parameter.displayScale = displayScale;
    parameter.displayExponent = displayExponent;
    return parameter;
}

AudioEffectParameterDefinition* DuckParameters()
{
    static AudioEffectParameterDefinition parameters[kDuckParameterCount] = {
        Parameter("Threshold", "dB", "Sidechain threshold above which ducking is applied", -80, 0, -10, 1, 1),
        Parameter("Ratio", "%", "Ducking ratio", 0.2f, 10, 2, 1, 1),
        Parameter("Attack Time", "s", "Attack time for sidechain level detector", 0, 10, 0.1f, 1, 3),
        Parameter("Release Time", "s", "Release time for sidechain level detector", 0, 10, 0.3f, 1, 3),
        Parameter("Make-up Gain", "dB", "Make-up gain", -80, 40, 0, 1, 1),
        Parameter("Knee", "dB", "Sharpness of compression curve knee", 0, 50, 10, 1, 1),
        Parameter("Sidechain Mix", "%",
                  "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.",
                  0, 1, 1, 100, 1),
    };
    return parameters;
}

AudioEffectDefinition Definition(const char* name, AudioEffectProcessCallback process, bool sideChainTarget)
{
    AudioEffectDefinition definition{};
    definition.structSize = 100;
    definition.paramStructSize = 56;
    definition.apiVersion = kAudioEffectHostAPIVersion;
    definition.flags = sideChainTarget ? uint64_t(kAudioEffectIsSideChainTarget) : uint64_t(0);
    std::strncpy(definition.name, name, sizeof definition.name - 1);
    definition.process = process;
    return definition;
}

AudioEffectDefinition DuckDefinition()
{
    AudioEffectDefinition definition = Definition("Duck Volume", &DuckProcess, true);
    definition.numParameters = kDuckParameterCount;
    definition.parameterDefinitions = DuckParameters();
    definition.create = &DuckCreate;
    definition.release = &DuckRelease;
    definition.setFloatParameter = &DuckSetParameter;
    definition.getFloatParameter = &DuckGetParameter;
    definition.getFloatBuffer = &DuckGetFloatBuffer;
    return definition;
}
} // namespace

void AudioMixerFaderState::Initialize(float sampleRate)
{
    meanSquareCoefficient = 1.0f - std::pow(0.01f, 1.0f / (0.3f * sampleRate));
    peakDecay = std::pow(0.1f, 1.0f / (1.7f * sampleRate));
    holdDecay = std::pow(10.0f, -0.5f / sampleRate);
    holdLength = int32_t(2.0f * sampleRate);
}

float AudioMixerDuckCoefficient(float time, float sampleRate, int channels)
{
    const float samples = time * sampleRate * float(channels);
    return samples > 0.0f ? 1.0f - std::pow(0.01f, 1.0f / samples) : 1.0f;
}

float AudioMixerDuckGain(const float parameters[kDuckParameterCount], float level)
{
    const float knee = parameters[kDuckKnee];
    const float threshold = std::pow(10.0f, -parameters[kDuckThreshold] / 10.0f);
    const float kneeLow = std::pow(10.0f, -knee / 10.0f);
    const float kneeHigh = 1.0f / kneeLow;
    const float slope = (1.0f / parameters[kDuckRatio] - 1.0f) / 2.0f;
    const float kneeCurve = slope * 0.025f / (knee > 0.0f ? knee : 1.0f);
    const float makeUp = std::pow(10.0f, parameters[kDuckMakeUpGain] / 20.0f);
    const float q = threshold * level;
    if (q < kneeLow) return makeUp;
    if (q < kneeHigh)
    {
        const float over = knee + 10.0f * std::log10(q);
        return makeUp * std::pow(10.0f, kneeCurve * over * over);
    }
    return makeUp * std::pow(q, slope);
}

const AudioEffectDefinition& GetAudioMixerEffectDefinition(AudioMixerInternalEffect effect)
{
    static const AudioEffectDefinition definitions[kMixerInternalEffectCount] = {
        DuckDefinition(),
        Definition("Receive", &ReceiveProcess, true),
        Definition("Send", &SendProcess, false),
        Definition("EmbeddedFader", &FaderProcess, false),
        Definition("VUFader", &FaderProcess, false),
    };
    return definitions[effect];
}
