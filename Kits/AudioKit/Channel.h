#pragma once
#include <cstdint>

#include "Kits/AudioKit/Types.h"

// A voice: one sound playing with its own parameters. Channels are slots of the system that live
// as long as the system does; a slot whose sound ended answers 36 (invalid handle) to every call
// until it is given to a new sound. The most important playing channels (by priority, then by
// the order they started in) up to the software channel count are heard; the rest are virtual:
// silent, with their position advancing.
namespace audiokit
{
// One setter call on a channel as the host made it (before the kit checked its values), for the
// system's call log: the call's name and up to three of its values.
struct ChannelCall
{
    Channel* channel;
    const char* call;
    float values[3];
};

class Channel
{
public:
    AUDIOKIT_RESULT stop();
    AUDIOKIT_RESULT isPlaying(bool* playing);
    AUDIOKIT_RESULT isVirtual(bool* isVirtual);
    AUDIOKIT_RESULT getSystemObject(System** system);
    AUDIOKIT_RESULT getCurrentSound(Sound** sound);
    AUDIOKIT_RESULT setPaused(bool paused);
    AUDIOKIT_RESULT getPaused(bool* paused);
    AUDIOKIT_RESULT setVolume(float volume);
    AUDIOKIT_RESULT getVolume(float* volume);
    AUDIOKIT_RESULT setFrequency(float frequency);
    AUDIOKIT_RESULT getFrequency(float* frequency);
    AUDIOKIT_RESULT setPan(float pan);
    AUDIOKIT_RESULT getPan(float* pan);
    AUDIOKIT_RESULT setMute(bool mute);
    AUDIOKIT_RESULT getMute(bool* mute);
    AUDIOKIT_RESULT setPriority(int priority);
    AUDIOKIT_RESULT getPriority(int* priority);
    AUDIOKIT_RESULT setPosition(unsigned int position, AUDIOKIT_TIMEUNIT unit);
    AUDIOKIT_RESULT getPosition(unsigned int* position, AUDIOKIT_TIMEUNIT unit);
    AUDIOKIT_RESULT setMode(AUDIOKIT_MODE mode);
    AUDIOKIT_RESULT getMode(AUDIOKIT_MODE* mode);
    AUDIOKIT_RESULT setLoopCount(int count);
    AUDIOKIT_RESULT getLoopCount(int* count);
    AUDIOKIT_RESULT setDelay(AUDIOKIT_DELAYTYPE type, unsigned int clockHigh, unsigned int clockLow);
    AUDIOKIT_RESULT getDelay(AUDIOKIT_DELAYTYPE type, unsigned int* clockHigh, unsigned int* clockLow);
    AUDIOKIT_RESULT setChannelGroup(ChannelGroup* group);
    AUDIOKIT_RESULT getChannelGroup(ChannelGroup** group);
    AUDIOKIT_RESULT setCallback(AUDIOKIT_CHANNEL_CALLBACK callback);
    AUDIOKIT_RESULT setUserData(void* userData);
    AUDIOKIT_RESULT getUserData(void** userData);

    AUDIOKIT_RESULT set3DAttributes(const AUDIOKIT_VECTOR* position, const AUDIOKIT_VECTOR* velocity);
    AUDIOKIT_RESULT get3DAttributes(AUDIOKIT_VECTOR* position, AUDIOKIT_VECTOR* velocity);
    AUDIOKIT_RESULT set3DMinMaxDistance(float minDistance, float maxDistance);
    AUDIOKIT_RESULT get3DMinMaxDistance(float* minDistance, float* maxDistance);
    AUDIOKIT_RESULT set3DDopplerLevel(float level);
    AUDIOKIT_RESULT get3DDopplerLevel(float* level);
    AUDIOKIT_RESULT set3DPanLevel(float level);
    AUDIOKIT_RESULT get3DPanLevel(float* level);
    AUDIOKIT_RESULT set3DSpread(float angle);
    AUDIOKIT_RESULT get3DSpread(float* angle);
    AUDIOKIT_RESULT set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    AUDIOKIT_RESULT get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume);
    AUDIOKIT_RESULT set3DConeOrientation(const AUDIOKIT_VECTOR* orientation);
    AUDIOKIT_RESULT setReverbProperties(const AUDIOKIT_REVERB_CHANNELPROPERTIES* properties);
    AUDIOKIT_RESULT getReverbProperties(AUDIOKIT_REVERB_CHANNELPROPERTIES* properties);

private:
    friend class System;
    friend class MixGraph;
    bool Live() const { return m_Sound != nullptr; }
    void Record(const char* call, float a = 0, float b = 0, float c = 0);

    System* m_System = nullptr;
    Sound* m_Sound = nullptr; // null: a free slot
    ChannelGroup* m_Group = nullptr;
    uint64_t m_StartOrder = 0;
    double m_Position = 0; // in the sound's frames
    float m_Volume = 1;
    float m_Frequency = 0;
    float m_Pan = 0;
    bool m_Paused = false;
    bool m_Mute = false;
    bool m_Virtual = false;
    bool m_Ended = false; // ended while mixing; reported at the next update
    int m_Priority = 128;
    AUDIOKIT_MODE m_Mode = 0;
    int m_LoopCount = -1; // -1: forever
    uint64_t m_DelayStart = 0;
    uint64_t m_DelayEnd = 0;
    uint64_t m_DelayPause = 0;
    bool m_SeekPending = false; // a stream's new position, for the mixing thread
    AUDIOKIT_CHANNEL_CALLBACK m_Callback = nullptr;
    void* m_UserData = nullptr;
    AUDIOKIT_VECTOR m_Position3D{0, 0, 0};
    AUDIOKIT_VECTOR m_Velocity3D{0, 0, 0};
    float m_MinDistance = 1;
    float m_MaxDistance = 10000;
    float m_DopplerLevel = 1;
    float m_PanLevel = 1;
    float m_Spread = 0;
    float m_ConeInside = 360;
    float m_ConeOutside = 360;
    float m_ConeOutsideVolume = 1;
    AUDIOKIT_VECTOR m_ConeOrientation{0, 0, 1};
    AUDIOKIT_REVERB_CHANNELPROPERTIES m_Reverb{0, 0, 0, nullptr};
    // The 3D gain the rolloff callback gave at the last update.
    float m_RolloffGain = 1;
};
} // namespace audiokit
