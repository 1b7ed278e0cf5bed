#include "Runtime/Audio/Tests/AudioMixerTestSupport.h"

namespace audio_tests
{
AudioMixerConstant MixerOfThree()
{
    AudioMixerConstant constant;
    constant.parameterCount = kMixerParameterCount;
    const char* names[] = {"Master", "A", "B"};
    for (int g = 0; g < 3; ++g)
    {
        AudioMixerConstant::Group group;
        group.parent = g == 0 ? -1 : 0;
        group.volumeParameter = g;
        group.pitchParameter = g == 0 ? int(kMasterPitch) : -1;
        group.guid[0] = uint8_t(g + 1);
        group.name = names[g];
        constant.groups.push_back(group);
    }
    const float values[kMixerParameterCount] = {0.0f, 0.0f, 0.0f, 1.0f};
    AddSnapshot(constant, values);
    return constant;
}

int AddSnapshot(AudioMixerConstant& constant, const float values[kMixerParameterCount], int interpolation)
{
    AudioMixerConstant::Snapshot snapshot;
    snapshot.values.assign(values, values + kMixerParameterCount);
    snapshot.values.resize(size_t(constant.parameterCount), 0.0f);
    snapshot.defaultInterpolation = interpolation;
    constant.snapshots.push_back(snapshot);
    return int(constant.snapshots.size()) - 1;
}

int AddParameter(AudioMixerConstant& constant, float value)
{
    for (AudioMixerConstant::Snapshot& snapshot : constant.snapshots)
        snapshot.values.push_back(value);
    return constant.parameterCount++;
}

void AddSendAndReceive(AudioMixerConstant& constant, int sendGroup, int receiveGroup, int levelParameter)
{
    AudioMixerConstant::Effect receive;
    receive.type = AudioMixerConstant::kReceive;
    receive.group = receiveGroup;
    constant.effects.push_back(receive);
    AudioMixerConstant::Effect send;
    send.type = AudioMixerConstant::kSend;
    send.group = sendGroup;
    send.target = int(constant.effects.size()) - 1;
    send.wetLevelParameter = levelParameter;
    constant.effects.push_back(send);
    ++constant.sideChainBufferCount;
}
} // namespace audio_tests
