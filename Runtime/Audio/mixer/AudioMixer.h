#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Core/LinkedList.h"

namespace audiokit
{
class ChannelGroup;
}

// A mixer as the audio manager and the sources see it: its constant data, its settings and its
// runtime, made on first use and released when the kit is re-created. No stored class describes
// mixers in this player, so the host builds them (from constant data) and they join the audio
// manager's list while they live.
class AudioMixer
{
public:
    AudioMixer(std::string name, AudioMixerConstant constant);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& GetName() const { return m_Name; }
    const AudioMixerConstant& GetConstant() const { return m_Constant; }
    AudioMixerRuntime* GetRuntime() const { return m_Runtime; }
    ListNode<AudioMixer>& GetMixerNode() { return m_MixerNode; }

    // Each logs "Mixer is not initialized" and does nothing when no runtime can be made.
    bool EnsureRuntime();
    void ApplyMuteSolo();
    void ConnectOutput();
    audiokit::ChannelGroup* GetGroupChannelGroup(const uint8_t guid[16]);
    // This mixer and every mixer along its output chain leave suspension.
    void Resume();
    void Update(float deltaTime);
    void ReleaseRuntime();
    void TransitionToSnapshot(int snapshot, float seconds);
    // Changes a group's stored mute or solo and applies the tree again.
    void SetGroupMute(int group, bool mute);
    void SetGroupSolo(int group, bool solo);

    int m_StartSnapshot = 0;
    bool m_EnableSuspend = false;
    float m_SuspendThreshold = -80.0f; // dB
    // The group of another mixer this one's master feeds; none: the manager's effects group.
    AudioMixer* m_OutputMixer = nullptr;
    uint8_t m_OutputGroup[16] = {};

private:
    std::string m_Name;
    AudioMixerConstant m_Constant;
    AudioMixerRuntime* m_Runtime = nullptr;
    ListNode<AudioMixer> m_MixerNode;
};

// A mixer group a source's output goes to: its mixer and its GUID.
struct AudioMixerGroupOutput
{
    AudioMixer* mixer = nullptr;
    uint8_t guid[16] = {};
};
