#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kits/AudioKit/Result.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Objects/GameManager.h"

namespace audiokit
{
class System;
class ChannelGroup;
class DSP;
} // namespace audiokit
class AudioEffectFactory;
class AudioListener;
class AudioMixer;
class AudioScriptBufferManager;
class AudioSource;
class ReverbZone;
class SampleClip;
class SoundManager;
namespace Tovra
{
class GameObject;
}

// The project's audio settings and the owner of the audio kit's system: it starts and stops the
// kit, builds the channel-group tree every sound plays into, keeps the pause state and the DSP
// clock bookkeeping of scheduled playback, and follows output-device changes. Without a system
// (audio disabled, or a kit that would not start) every operation does nothing.
class AudioManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager, 11, "AudioManager")
    DECLARE_OBJECT_SERIALIZE()

public:
    // What the kit was started with: the stored settings, the speaker mode possibly lowered to
    // the driver's.
    struct Configuration
    {
        int speakerMode = 0;
        int sampleRate = 0;
        int dspBufferSize = 0;
        int virtualVoiceCount = 0;
        int realVoiceCount = 0;
        bool operator==(const Configuration&) const = default;
    };

    explicit AudioManager(MemoryLabel label);
    ~AudioManager() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int mode) override;
    void CleanupBeforeDestroy() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    bool InitSoundSystem();
    void CloseSoundSystem();
    void ResetSoundSystem();
    bool CheckKitResult(audiokit::AUDIOKIT_RESULT result, const char* message);

    void Update();
    void FixedUpdate();

    void SetPause(bool paused);
    void SetListenerPause(bool paused);
    bool IsPaused(bool ignoreListenerPause) const;
    uint64_t GetDSPClock() const;
    uint64_t GetPausedDSPTicks() const { return m_PausedDSPTicks; }
    uint64_t GetPauseStartDSPClock() const { return m_PauseStartDSPClock; }
    // The DSP clock at which a source scheduled at `time` starts: a positive time counts from the
    // start of the clock without the paused spans, a negative one from `now`.
    static uint64_t ScheduledStartClock(double time, int sampleRate, uint64_t pausedTicks, uint64_t now);

    // The kit's device-list change: the callback's flags, acted on at the next update.
    void OnOutputDeviceListChanged(bool resetRequested);
    void DispatchConfigurationChanged();
    bool SelectOutputDriver(const uint8_t* id);
    const uint8_t* SetOutputDeviceId(const uint8_t* id);

    // Registered sources and listeners, in order of registration; a node in a list moves.
    void AddAudioSource(AudioSource& source);
    void RemoveAudioSource(AudioSource& source);
    // Sources whose main channel waits for its start: `time` is in seconds, positive from the start
    // of the clock less the paused spans, negative from now (ScheduledStartClock).
    void ScheduleSource(AudioSource& source, double time);
    void UnscheduleSource(AudioSource& source);
    void AddAudioListener(AudioListener& listener);
    void RemoveAudioListener(AudioListener& listener);
    // Mixers and reverb zones, in order of registration; each leaves when destroyed.
    void AddAudioMixer(AudioMixer& mixer);
    // A mixer going away: sources and mixers that output into it go to the effects tree instead.
    void RemoveAudioMixer(AudioMixer& mixer);
    void AddReverbZone(ReverbZone& zone);
    // Every registered source, then every mixer, routes its output again.
    void ReapplyOutputGroups();
    // Moves the system's reverb unit under the master's target (after a zone makes its reverb).
    void RerouteReverb();
    // The most recently registered listener still registered, or null.
    AudioListener* GetActiveAudioListener() const;
    // Made on first request, kept for the manager's lifetime.
    AudioScriptBufferManager& GetAudioScriptBufferManager();
    // The kit sound of a download (`request`, a WWW), read through the web-request file callbacks;
    // null when the kit refuses it (logged).
    SoundHandle::Instance* CreateWWWSound(void* request, int soundType, int format, int frequency, int channels,
                                          bool stream, bool compressed, SampleClip* clip);

    void SetListenerAttributes(const float position[3], const float velocity[3], const float up[3],
                               const float forward[3]);

    audiokit::System* GetAudioKitSystem() const { return m_System; }
    audiokit::ChannelGroup* GetChannelGroup_AudioKitMaster() const { return m_ChannelGroup_AudioKitMaster; }
    audiokit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    audiokit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    audiokit::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const
    {
        return m_ChannelGroup_NoFX_IgnoreVolume;
    }
    audiokit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    audiokit::DSP* GetMasterDSP() const { return m_MasterDSP; }
    // The sound manager while the kit runs (no thread check: clips reach it from the loading
    // thread to make their sounds; everything else goes through GetSoundManager()).
    SoundManager* GetSoundManager() const { return m_SoundManager; }

    std::vector<AudioEffectFactory*>& GetAudioEffectFactories();
    AudioEffectFactory* GetSpatializerEffect();

    const Configuration& GetActiveConfiguration() const { return m_ActiveConfiguration; }
    Configuration GetRequestedConfiguration() const;
    const std::string& GetLastErrorText() const { return m_LastErrorText; }
    audiokit::AUDIOKIT_RESULT GetLastErrorCode() const { return m_LastErrorCode; }
    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }
    bool IsConfigurationChanged() const { return m_ConfigurationChanged; }
    bool IsResetRequested() const { return m_ResetRequested; }

    // The stored settings.
    float m_Volume;
    float m_RolloffScale;
    float m_DopplerFactor;
    int m_DefaultSpeakerMode;
    int m_SampleRate;
    int m_DSPBufferSize;
    int m_VirtualVoiceCount;
    int m_RealVoiceCount;
    std::string m_SpatializerPlugin;
    bool m_DisableAudio;

private:
    bool SetupOutput();
    bool CreateChannelGroups();
    void ReleaseChannelGroups();
    // Every clip lets go of its sound, then the sound manager goes: before the kit closes.
    void DestroySoundManager();
    void ReloadClips();
    // Forgets a system whose start-up failed, closing and releasing what it made; audio stays off
    // for the rest of the run.
    void AbandonSoundSystem();
    void ApplyPauseBookkeeping();
    // Gives each scheduled source's main channel its start clock and lists the source as playing.
    void ProcessScheduledSources();
    void ApplyVolumeAndSettings();
    void LogKitCallFailure(int line, const char* expression, audiokit::AUDIOKIT_RESULT result);
    // Filter units belong to the kit system: they go before it closes and come back after.
    void ReleaseFilterUnits();
    void RestoreFilterUnits();

    float m_AppliedVolume = 1.0f;
    bool m_ListenerPause = false;
    bool m_PlayerPause = false;
    audiokit::System* m_System = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_AudioKitMaster = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_FX_UseVolume = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_NoFX_UseVolume = nullptr;
    audiokit::DSP* m_MasterDSP = nullptr;
    SoundManager* m_SoundManager = nullptr;
    AudioEffectFactory* m_MasterDSPFactory = nullptr;
    uint32_t m_DriverCaps = 0;
    int m_DriverSpeakerMode = 2;
    Configuration m_ActiveConfiguration;
    // The stored settings the kit was last started for: a load that changes them restarts it.
    Configuration m_StartedConfiguration;
    std::string m_LastErrorText;
    audiokit::AUDIOKIT_RESULT m_LastErrorCode = 0;
    uint64_t m_PausedDSPTicks = 0;
    uint64_t m_PauseStartDSPClock = 0;
    // Whether a pause start is recorded: the clock stands at 0 until the first DSP block is mixed,
    // so the start's value cannot tell.
    bool m_PauseStartRecorded = false;
    bool m_ConfigurationChanged = false;
    bool m_DeviceChanged = false;
    bool m_ResetRequested = false;
    int m_NotificationDepth = 0;
    std::vector<AudioEffectFactory*> m_EffectFactories;
    uint8_t m_OutputDeviceId[16] = {};
    List<AudioSource> m_Sources;
    List<AudioSource> m_ScheduledSources;
    List<AudioListener> m_Listeners;
    List<AudioMixer> m_Mixers;
    List<ReverbZone> m_ReverbZones;
    std::unique_ptr<AudioScriptBufferManager> m_ScriptBufferManager;
};

template <class TransferFunction> void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", 0x800);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.TransferString(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Align();
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}

// Where a listener or source takes its velocity: in the fixed step when its game object or one up
// its parent chain has a Rigidbody, else every frame.
enum VelocityUpdateMode
{
    kVelocityUpdateFixedStep = 1,
    kVelocityUpdateEveryFrame = 2,
};
int GetVelocityUpdateMode(Tovra::GameObject& gameObject);

// The manager in global manager slot 3; null before the settings load (and in the kit's callbacks
// once it is gone).
AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();
