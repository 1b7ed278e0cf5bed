#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerEffects.h"
#include "Runtime/Memory/MemoryLabels.h"

namespace audiokit
{
class ChannelGroup;
class DSP;
class System;
} // namespace audiokit

// A mixer at run time, made from its constant data: one kit channel group per group under the
// muted "MuteGroup", each group's effect chain with its meter unit on top, and the evaluation state
// of the snapshot transition. Everything but the effects' process callbacks runs on the main thread.
struct AudioMixerRuntime
{
    std::vector<audiokit::ChannelGroup*> groupChannelGroups;
    std::vector<audiokit::DSP*> groupMeterUnits;
    std::unique_ptr<AudioMixerFaderState[]> faders;
    std::unique_ptr<AudioMixerFaderState[]> meters;
    std::unique_ptr<AudioMixerEffectRecord[]> effects;
    int parameterCount = 0;
    std::vector<float> startValues;
    std::vector<float> currentValues;
    std::vector<float> previousValues;
    std::vector<uint8_t> changed;
    std::vector<float> exposedValues;
    float transitionProgress = 1.0f;
    float transitionTime = 0.0f;
    std::vector<float> blendTargetValues;
    uint8_t blendFlag = 0;
    int currentSnapshot = 0;
    std::vector<uint8_t> groupMuted;
    audiokit::ChannelGroup* muteGroup = nullptr;
    std::vector<float> sideChainBuffers;
    uint32_t sideChainLength = 0; // floats per buffer
    const AudioMixerConstant* constant = nullptr;
    // The internal effects' definitions as kit descriptions; their units hold them while they live.
    std::unique_ptr<AudioEffectFactory> internalFactories[kMixerInternalEffectCount];
};

// 0 at or below -80 dB, else 10^(dB/20).
float AudioMixerDecibelToGain(float decibels);
// Interpolation of a snapshot transition at progress t from s to v (types 0 to 5; others give 0).
float AudioMixerInterpolate(int type, float start, float target, float t);

// Null, with "Mixer is not initialized" logged, when the constant data does not validate.
AudioMixerRuntime* CreateAudioMixerRuntime(const AudioMixerConstant& constant, audiokit::System* system,
                                           MemoryLabel label, int startSnapshot, bool suspensionEnabled);
void UpdateAudioMixerRuntime(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, float deltaTime,
                             audiokit::System* system, float suspensionThreshold);
void ReleaseAudioMixerRuntime(AudioMixerRuntime* runtime, const AudioMixerConstant& constant,
                              audiokit::System* system, MemoryLabel label);

// The group's channel group, the mute group when the group is muted, null for an unknown GUID.
audiokit::ChannelGroup* GetAudioMixerGroupChannelGroup(const AudioMixerConstant& constant,
                                                       const AudioMixerRuntime& runtime, const uint8_t guid[16]);
void SetAudioMixerGroupMute(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, int group, bool muted);
void ApplyAudioMixerEffectBypass(const AudioMixerConstant& constant, AudioMixerRuntime& runtime);
void ResumeAudioMixer(AudioMixerRuntime& runtime, bool suspend);
void ConnectAudioMixerOutput(AudioMixerRuntime& runtime, audiokit::ChannelGroup* target);

// Starts a transition to `snapshot` over `seconds` from the current values.
void TransitionAudioMixerToSnapshot(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, int snapshot,
                                    float seconds);
// Whether the master's head unit is inactive.
bool IsAudioMixerSuspended(const AudioMixerRuntime& runtime);
