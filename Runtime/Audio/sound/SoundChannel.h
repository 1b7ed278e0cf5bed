#pragma once
#include <cstdint>

#include "Kits/AudioKit/Types.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/WeakPtr.h"

class AudioSource;

// A weak pointer to a voice: null once the kit has ended the voice.
class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(const WeakPtr<SoundChannelInstance>& pointer) : m_Pointer(pointer) {}

    static SoundChannel Create(const SoundHandle& sound, bool paused);

    SoundChannelInstance* operator->() const;
    SoundChannelInstance* Get() const { return m_Pointer.Get(); }
    bool IsValid() const { return Get() != nullptr; }

private:
    WeakPtr<SoundChannelInstance> m_Pointer;
};

// The engine's side of one voice. It remembers every parameter set on it and hands them to the
// kit channel once there is one (the sound may still be loading, or the kit's streaming busy);
// the kit's end callback destroys it.
class SoundChannelInstance
{
public:
    // Dirty bits of the parameter buffer.
    enum : uint32_t
    {
        kDirtyPosition = 1u << 0,
        kDirtyVelocity = 1u << 1,
        kDirtyConeOrientation = 1u << 2,
        kDirtyInsideConeAngle = 1u << 3,
        kDirtyOutsideConeAngle = 1u << 4,
        kDirtyOutsideVolume = 1u << 5,
        kDirtyDopplerLevel = 1u << 6,
        kDirtyMinDistance = 1u << 7,
        kDirtyMaxDistance = 1u << 8,
        kDirtyPanLevel = 1u << 9,
        kDirtySpread = 1u << 10,
        kDirtyCallback = 1u << 11,
        kDirtyChannelGroup = 1u << 12,
        kDirtyDelayHighBase = 13, // + delay type
        kDirtyDelayLowBase = 17,  // + delay type
        kDirtyPan = 1u << 21,
        kDirtyPositionPCM = 1u << 22,
        kDirtyPositionMS = 1u << 23,
        kDirtyPriority = 1u << 24,
        kDirtyReverbProperties = 1u << 25,
        kDirtyMute = 1u << 26,
        kDirtyLoop = 1u << 27,
        kDirtyAny = 1u << 28,
    };

    struct ParameterBuffer
    {
        audiokit::AUDIOKIT_VECTOR pos;
        audiokit::AUDIOKIT_VECTOR vel;
        audiokit::AUDIOKIT_VECTOR orientation;
        float insideconeangle;
        float outsideconeangle;
        float outsidevolume;
        float dopplerlevel;
        float minDist;
        float maxDist;
        float panlevel;
        float spread;
        audiokit::AUDIOKIT_CHANNEL_CALLBACK callback;
        audiokit::ChannelGroup* group;
        unsigned int delayhi[4];
        unsigned int delaylo[4];
        float pan;
        unsigned int position_pcm;
        unsigned int position_ms;
        int priority;
        audiokit::AUDIOKIT_REVERB_CHANNELPROPERTIES reverbproperties;
        bool mute;
        bool loop;
        uint32_t dirty;

        // Sends what is dirty, in a fixed order, and clears it whatever the kit answers.
        void Apply(audiokit::Channel* channel);
    };

    SoundChannelInstance(const SoundHandle& sound, bool paused);
    virtual ~SoundChannelInstance();

    void SetAudioKitChannel(audiokit::Channel* kitchannel);
    audiokit::Channel* GetAudioKitChannel() const { return m_AudioKitChannel; }
    void ApplyBufferedParameters();

    audiokit::AUDIOKIT_RESULT set3DAttributes(const audiokit::AUDIOKIT_VECTOR* pos, const audiokit::AUDIOKIT_VECTOR* vel);
    audiokit::AUDIOKIT_RESULT set3DDopplerLevel(float dopplerlevel);
    audiokit::AUDIOKIT_RESULT set3DMinMaxDistance(float minDist, float maxDist);
    audiokit::AUDIOKIT_RESULT set3DPanLevel(float panlevel);
    audiokit::AUDIOKIT_RESULT set3DSpread(float spread);
    audiokit::AUDIOKIT_RESULT setChannelGroup(audiokit::ChannelGroup* group);
    audiokit::AUDIOKIT_RESULT setDelay(audiokit::AUDIOKIT_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo);
    audiokit::AUDIOKIT_RESULT setMute(bool mute);
    audiokit::AUDIOKIT_RESULT setPan(float pan);
    audiokit::AUDIOKIT_RESULT setPriority(int priority);
    audiokit::AUDIOKIT_RESULT setReverbProperties(const audiokit::AUDIOKIT_REVERB_CHANNELPROPERTIES* reverbproperties);
    audiokit::AUDIOKIT_RESULT SetPositionPCM(unsigned int position);
    audiokit::AUDIOKIT_RESULT SetLoop(bool loop);

    audiokit::AUDIOKIT_RESULT getDelay(audiokit::AUDIOKIT_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo) const;
    audiokit::AUDIOKIT_RESULT getReverbProperties(audiokit::AUDIOKIT_REVERB_CHANNELPROPERTIES* reverbproperties);
    audiokit::AUDIOKIT_RESULT isPlaying(bool* playing);

    // The mix factors: set, then sent by the matching Update call.
    void SetSourceVolume(float volume) { m_SourceVolume = volume; }
    void SetOneShotVolumeScale(float scale) { m_OneShotVolumeScale = scale; }
    void SetOneShot(bool oneShot) { m_OneShot = oneShot; }
    void SetPitch(float pitch) { m_Pitch = pitch; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }
    bool IsOneShot() const { return m_OneShot; }
    // The source told when this voice ends (stopped before it started, or destroyed).
    void SetAudioSource(AudioSource* source) { m_AudioSource = source; }
    AudioSource* GetAudioSource() const { return m_AudioSource; }
    float GetMixVolume() const;

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void Stop();
    void Update();

    bool IsStopped() const { return m_Stopped; }
    const ParameterBuffer& GetParameterBuffer() const { return m_Parameters; }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    WeakPtr<SoundChannelInstance> GetWeakPointer() const { return WeakPtr<SoundChannelInstance>(m_SharedData); }

    static audiokit::AUDIOKIT_RESULT AudioKitChannelCallback(audiokit::Channel* kitchannel,
                                                             audiokit::AUDIOKIT_CHANNEL_CALLBACKTYPE type,
                                                             void* commandData1, void* commandData2);

    // Nodes in the sound instance's channel and pending-start lists and the manager's list.
    ListNode<SoundChannelInstance> m_ChannelNode;
    ListNode<SoundChannelInstance> m_PendingStartNode;
    ListNode<SoundChannelInstance> m_ManagerNode;

private:
    ParameterBuffer m_Parameters;
    SoundUserData m_UserData;
    audiokit::Channel* m_AudioKitChannel = nullptr;
    SoundHandle m_Sound;
    float m_SourceVolume = 1.0f;
    float m_OneShotVolumeScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    bool m_Paused;
    bool m_Stopped = false;
    bool m_OneShot = false;
    AudioSource* m_AudioSource = nullptr;
    WeakPtr<SoundChannelInstance>::SharedData* m_SharedData;
};

template <>
const char* SoundUserDataGeneric<SoundChannelInstance>::GetUserDataString();
