#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Audio/AudioEffectPlugin.h"

// The mixer's internal effects, plug-in definitions like any other: "Duck Volume", "Receive",
// "Send", "EmbeddedFader" and "VUFader". Their process callbacks run on the kit's mixing thread
// over records the main thread writes targets and flags into; whatever crosses the two threads is
// atomic, so neither reads a value half-written.

struct AudioMixerMeterChannel
{
    float meanSquare = 0.0f;
    float meanSquareHold = 0.0f;
    float peak = 0.0f;
    float peakHold = 0.0f;
    int32_t holdCounter = 0;
};

enum AudioMixerFaderFlags : uint32_t
{
    kAudioMixerFaderApplyGain = 1,
    kAudioMixerFaderMeter = 2,
    kAudioMixerFaderSuspension = 4,
};

enum AudioMixerMeterOutput
{
    kAudioMixerMeterPeak,
    kAudioMixerMeterPeakHold,
    kAudioMixerMeterMeanSquare,
    kAudioMixerMeterMeanSquareHold,
    kAudioMixerMeterOutputCount,
};

constexpr int kAudioMixerMeterChannels = 8;

// A group's gain and meters. The main thread writes the target gain and flags, and the countdown
// on suspension and resumption; the mixing thread the current gain, the meters, the master's level
// and the countdown's running down.
struct AudioMixerFaderState
{
    std::atomic<float> targetGain{1.0f};
    float currentGain = 1.0f;
    float meanSquareCoefficient = 0.0f;
    float peakDecay = 0.0f;
    float holdDecay = 0.0f;
    std::atomic<float> level{0.0f};
    int32_t holdLength = 0;
    std::atomic<uint32_t> flags{0};
    std::atomic<int64_t> countdown{0};
    AudioMixerMeterChannel channels[kAudioMixerMeterChannels];
    std::atomic<float> meters[kAudioMixerMeterOutputCount] = {};

    void Initialize(float sampleRate);
};

// One effect of a mixer at run time. `wetLevel` is written by the main thread's evaluation and
// read by a send's block; `sendLevel` is the mixing thread's own.
struct AudioMixerEffectRecord
{
    audiokit::DSP* unit = nullptr;
    audiokit::DSPConnection* wetConnection = nullptr;
    audiokit::DSPConnection* dryConnection = nullptr;
    std::atomic<float> wetLevel{0.0f};
    float sendLevel = 0.0f;
    float* sideChainBuffer = nullptr;
    uint32_t sideChainLength = 0; // floats
    AudioEffectState* pluginState = nullptr; // plug-in effects: their state, for the mute flag
};

enum AudioMixerDuckParameter
{
    kDuckThreshold,
    kDuckRatio,
    kDuckAttackTime,
    kDuckReleaseTime,
    kDuckMakeUpGain,
    kDuckKnee,
    kDuckSidechainMix,
    kDuckParameterCount,
};

// A "Duck Volume" unit's own state, replacing the record as its effect data.
struct AudioMixerDuckState
{
    float level = 0.0f;
    std::atomic<float> gain{0.0f};
    std::atomic<float> parameters[kDuckParameterCount] = {};
    uint32_t sideChainLength = 0;
};

// The duck's gain for a detector power level `level` with the given parameters (the compressor
// curve alone, no detector).
float AudioMixerDuckGain(const float parameters[kDuckParameterCount], float level);
// 1 − 0.01^(1/(time × rate × channels)), 1 when that product is not above 0.
float AudioMixerDuckCoefficient(float time, float sampleRate, int channels);

enum AudioMixerInternalEffect
{
    kMixerDuckVolume,
    kMixerReceive,
    kMixerSend,
    kMixerEmbeddedFader,
    kMixerVUFader,
    kMixerInternalEffectCount,
};

const AudioEffectDefinition& GetAudioMixerEffectDefinition(AudioMixerInternalEffect effect);
