#pragma once
#include <string>
#include <vector>

#include "Kits/AudioKit/Types.h"

// A channel group: its channels and sub-groups mix into its target unit, which feeds its fader
// (volume and mute); units added to the group sit above the fader, the newest at the head, and
// the head feeds the parent group's fader.
namespace audiokit
{
class ChannelGroup
{
public:
    AUDIOKIT_RESULT release();
    AUDIOKIT_RESULT getSystemObject(System** system);
    AUDIOKIT_RESULT getName(char* name, int nameLength);
    AUDIOKIT_RESULT addGroup(ChannelGroup* group);
    AUDIOKIT_RESULT getParentGroup(ChannelGroup** group);
    AUDIOKIT_RESULT getNumGroups(int* count);
    AUDIOKIT_RESULT getGroup(int index, ChannelGroup** group);
    AUDIOKIT_RESULT getNumChannels(int* count);
    AUDIOKIT_RESULT getChannel(int index, Channel** channel);
    AUDIOKIT_RESULT addDSP(DSP* dsp, DSPConnection** connection);
    AUDIOKIT_RESULT getDSPHead(DSP** dsp);
    AUDIOKIT_RESULT setVolume(float volume);
    AUDIOKIT_RESULT getVolume(float* volume);
    AUDIOKIT_RESULT setPitch(float pitch);
    AUDIOKIT_RESULT getPitch(float* pitch);
    AUDIOKIT_RESULT setMute(bool mute);
    AUDIOKIT_RESULT getMute(bool* mute);
    AUDIOKIT_RESULT setPaused(bool paused);
    AUDIOKIT_RESULT getPaused(bool* paused);
    AUDIOKIT_RESULT stop();
    AUDIOKIT_RESULT setUserData(void* userData);
    AUDIOKIT_RESULT getUserData(void** userData);

    // Made by the system alone.
    ChannelGroup(System* system, const char* name) : m_System(system), m_Name(name != nullptr ? name : "") {}

private:
    friend class System;
    friend class Channel;
    friend class DSP;
    friend class MixGraph;
    void Detach();
    // Product of the pitches from this group up to the master.
    float EffectivePitch() const;
    bool EffectivelyPaused() const;

    System* m_System;
    std::string m_Name;
    ChannelGroup* m_Parent = nullptr;
    std::vector<ChannelGroup*> m_Groups;
    std::vector<Channel*> m_Channels;
    DSP* m_Target = nullptr;
    DSP* m_Fader = nullptr;
    DSP* m_Head = nullptr;
    float m_Volume = 1;
    float m_Pitch = 1;
    bool m_Mute = false;
    bool m_Paused = false;
    void* m_UserData = nullptr;
};
} // namespace audiokit
