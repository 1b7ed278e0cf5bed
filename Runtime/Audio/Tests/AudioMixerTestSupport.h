#pragma once
#include "Runtime/Audio/mixer/AudioMixerConstant.h"

namespace audio_tests
{
// Parameters of MixerOfThree: the three groups' volumes, then the master's pitch.
enum MixerParameter
{
    kMasterVolume,
    kGroupAVolume,
    kGroupBVolume,
    kMasterPitch,
    kMixerParameterCount,
};

// A master with two children, A and B, without effects (their meter units apply the gains); one
// snapshot at 0 dB and pitch 1. Group g's GUID is g + 1 in its first byte.
AudioMixerConstant MixerOfThree();
// Adds a snapshot of the given values (and default interpolation); answers its index.
int AddSnapshot(AudioMixerConstant& constant, const float values[kMixerParameterCount], int interpolation = 0);
// Adds a parameter with its value in every snapshot; answers its index.
int AddParameter(AudioMixerConstant& constant, float value);
// Appends a "Receive" in `receiveGroup` and a "Send" into it from `sendGroup` at the level of
// parameter `levelParameter`, with the buffer they share.
void AddSendAndReceive(AudioMixerConstant& constant, int sendGroup, int receiveGroup, int levelParameter);
} // namespace audio_tests
