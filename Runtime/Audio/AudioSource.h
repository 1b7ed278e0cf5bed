#pragma once
#include "Runtime/Audio/AudioBehaviour.h"
#include <cstdint>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/PPtr.h"

// The stored reference to a source's mixer group. No stored mixer class is registered, so it is
// kept as stored and resolves to nothing; the host routes a source with SetOutputMixerGroup.
struct AudioMixerGroup
{
    static constexpr const char* kClassName = "AudioMixerGroup";
};

namespace audiokit
{
class Channel;
class ChannelGroup;
class DSP;
} // namespace audiokit
class AudioEffectFactory;
struct AudioEffectState;
struct AudioSpatializerData;

// The component that plays clips at its game object's position: its settings, their clamps and the
// stored form with the upgrades of older data; its main channel (started at a DSP clock through the
// audio manager) and its one-shot channels, all routed through its dry group (the spatializer) and
// wet group (the game object's filters) into the effects tree, and the per-pass 3D update.
class AudioSource : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour, 82, "AudioSource")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    explicit AudioSource(MemoryLabel label);
    ~AudioSource() override;

    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void Update() override;
    void FixedUpdate() override;

    // Playback. A delay counts in seconds from now.
    void Play(double delay);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop(bool stopOneShots);
    void Pause();
    bool IsPlaying() const;
    void UpdatePauseState();
    void ShiftDelays(uint64_t amount);
    // The sound channels report a voice that ended, the main one or a one-shot.
    void OnChannelEnded(SoundChannelInstance* channel);
    void Cleanup();

    // Setters that reach every channel.
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetPriority(int priority);
    void SetDopplerLevel(float level);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void SetLoop(bool loop);
    void SetMute(bool mute);
    void SetSpatialize(bool spatialize);
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    void SetSpatialBlend(float blend);
    void SetClip(AudioClip* clip);
    float GetVolume() const { return m_Volume; }
    float GetPitch() const { return m_Pitch; }
    AudioClip* GetClip() const { return m_audioClip.Resolve(); }

    // Routing and the 3D update.
    void CreateGroupsAndSpatializer();
    void ApplyOutputGroups();
    // The mixer group the source's sound goes to (none: the manager's effects tree).
    void SetOutputMixerGroup(const AudioMixerGroupOutput& output);
    const AudioMixerGroupOutput& GetOutputMixerGroup() const { return m_MixerOutput; }
    void ApplyFilters();
    void ApplyAll();
    void Update3DAll();
    // Attenuation by distance, by the rolloff mode, in [0, 1].
    float GetRolloffAttenuation(float distance) const;
    float GetDistanceAttenuation() const;
    // The kit's gain of a 3D channel: its source's distance attenuation (the kit's distance is not used).
    static float SourceRolloffCallback(audiokit::Channel* channel, float distance);

    // The one-shot channels, then the main one.
    template <class Visit> void ForEachChannel(Visit visit) const
    {
        m_OneShots.ForEach([&visit](const OneShot& record) {
            if (SoundChannelInstance* channel = record.channel.Get()) visit(*channel);
        });
        if (SoundChannelInstance* main = m_Channel.Get()) visit(*main);
    }
    SoundChannelInstance* GetMainChannel() const { return m_Channel.Get(); }
    int GetOneShotCount() const;
    audiokit::ChannelGroup* GetDryGroup() const { return m_dryGroup; }
    audiokit::ChannelGroup* GetWetGroup() const { return m_wetGroup; }
    ListNode<AudioSource>& GetScheduledNode() { return m_ScheduledNode; }
    double GetScheduledTime() const { return m_ScheduledTime; }
    void SetScheduledTime(double time) { m_ScheduledTime = time; }
    void SetHasScheduledStart(bool scheduled) { m_HasScheduledStart = scheduled; }
    bool HasScheduledStart() const { return m_HasScheduledStart; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The rolloff of data written before the curves existed: volume V falling by the rolloff
    // factor over distance, held between the two volume limits, sampled at doubling distances up
    // to MaxDistance and normalised to it.
    void BuildLegacyRolloffCurve(float minVolume, float maxVolume, float rolloffFactor);

    bool IsFromOlderData() const { return m_FromOlderData; }
    ListNode<AudioSource>& GetSourceNode() { return m_SourceNode; }

    AnimationCurve panLevelCustomCurve;
    AnimationCurve reverbZoneMixCustomCurve;
    AnimationCurve spreadCustomCurve;
    AnimationCurve rolloffCustomCurve;
    int Priority;
    float DopplerLevel;
    float MinDistance;
    float MaxDistance;
    float Pan2D;
    float m_Pitch;
    float m_Volume;
    int rolloffMode;
    bool Loop;
    bool Mute;
    bool Spatialize;
    bool BypassEffects;
    bool BypassListenerEffects;
    bool BypassReverbZones;
    PPtr<AudioClip> m_audioClip;
    PPtr<AudioMixerGroup> OutputAudioMixerGroup;
    AudioMixerGroupOutput m_MixerOutput;
    bool m_PlayOnAwake;

private:
    // One channel playing a clip once.
    struct OneShot
    {
        explicit OneShot(const SoundChannel& played) : node(this), channel(played) {}
        ListNode<OneShot> node;
        SoundChannel channel;
    };

    // Nothing when audio is off; a warning when the source is not active and enabled.
    bool PrepareToPlay(AudioClip* clip);
    void Update3D(SoundChannelInstance& channel, const Vector3f& position, const Vector3f& velocity);
    Vector3f GetWorldPosition() const;
    Vector3f PassVelocity(const Vector3f& position) const;
    float DistanceToListener(const Vector3f& position) const;
    float EvaluateDistanceCurve(const AnimationCurve& curve, float distance) const;
    // Filter units of the game object's components in their order (only script filters exist).
    bool GetFilterUnits(std::vector<audiokit::DSP*>& units, bool create) const;
    void ReleaseSpatializer();
    void ForgetOneShots();
    int ResolveVelocityUpdateMode();

    template <class TransferFunction> void TransferVersion1(TransferFunction& transfer);
    // Version-2 curves ran over absolute distance.
    void NormaliseDistanceCurves();

    ListNode<AudioSource> m_SourceNode;
    ListNode<AudioSource> m_ScheduledNode;
    bool m_FromOlderData = false;

    SoundChannel m_Channel;
    List<OneShot> m_OneShots;
    audiokit::ChannelGroup* m_dryGroup = nullptr;
    audiokit::ChannelGroup* m_wetGroup = nullptr;
    audiokit::DSP* m_SpatializerDSP = nullptr;
    AudioSpatializerData* m_SpatializerData = nullptr;
    AudioEffectState* m_SpatializerState = nullptr;
    double m_ScheduledTime = 0.0;
    uint64_t m_PauseDSPClock = 0;
    // Whether the pause clock is recorded (a pause can begin while the clock is still at 0).
    bool m_PauseClockRecorded = false;
    Vector3f m_LastPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int m_VelocityUpdateMode = 0;
    bool m_UserPaused = true;
    bool m_HasScheduledStart = false;
};

template <class TransferFunction> void AudioSource::TransferVersion1(TransferFunction& transfer)
{
    float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
    transfer.Transfer(m_audioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(minVolume, "m_MinVolume");
    transfer.Transfer(maxVolume, "m_MaxVolume");
    transfer.Transfer(rolloffFactor, "m_RolloffFactor");
    transfer.Transfer(Loop, "Loop");
    BuildLegacyRolloffCurve(minVolume, maxVolume, rolloffFactor);
    rolloffMode = kRolloffCustom;
}

template <class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if constexpr (TransferFunction::IsReading())
    {
        if (!transfer.IsStoredVersion(4)) m_FromOlderData = true;
        if (transfer.IsStoredVersion(1))
        {
            TransferVersion1(transfer);
            return;
        }
    }
    transfer.Transfer(OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_audioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 0x800);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(Loop, "Loop");
    transfer.Transfer(Mute, "Mute");
    transfer.Transfer(Spatialize, "Spatialize");
    transfer.Align();
    transfer.Transfer(Priority, "Priority");
    transfer.Transfer(DopplerLevel, "DopplerLevel");
    transfer.Transfer(MinDistance, "MinDistance");
    transfer.Transfer(MaxDistance, "MaxDistance");
    transfer.Transfer(Pan2D, "Pan2D");
    transfer.Transfer(rolloffMode, "rolloffMode");
    transfer.Transfer(BypassEffects, "BypassEffects");
    transfer.Transfer(BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(rolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(panLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(spreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(reverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsStoredVersion(2)) NormaliseDistanceCurves();
}
