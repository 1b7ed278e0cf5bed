#include "Runtime/Audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Kits/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectPlugin.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioScriptingClasses.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ReverbZone.h"
#include "Runtime/Audio/WWWSoundFile.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/DynamicCastExactFirst.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Every loaded object of T's class, taken before any of them runs.
template <class T, class Visit> void ForEachObjectOfClass(Visit visit)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::CollectObjectsOfClass(T::kClassID, objects, 0);
    for (Object* object : objects)
        visit(*static_cast<T*>(object));
}

const int kStreamBufferSize = 64000;
const int kMaxSoftwareInputChannels = 8;
const int kEffectFactoryReserve = 1024;
const int kRigidbodyClassID = 54;

enum SessionCategory
{
    kSessionAmbient = 1,
    kSessionSoloAmbient = 2,
    kSessionPlayAndRecord = 4,
};

#define AUDIO_KIT_CALL(expression, failed)                                                                   \
    do                                                                                                       \
    {                                                                                                        \
        const audiokit::AUDIOKIT_RESULT kitResult = (expression);                                            \
        if (kitResult != audiokit::AUDIOKIT_OK)                                                              \
        {                                                                                                    \
            LogKitCallFailure(__LINE__, #expression, kitResult);                                             \
            failed;                                                                                          \
        }                                                                                                    \
    } while (0)

// New scripts mean a new managed world: the shared arrays are made again in it, with the scripting
// class caches, and let go of with them.
void RebuildScriptBuffers()
{
    if (AudioManager* manager = GetAudioManagerPtr()) manager->GetAudioScriptBufferManager().Init();
}

void ReleaseScriptBuffers()
{
    if (AudioManager* manager = GetAudioManagerPtr()) manager->GetAudioScriptBufferManager().Release();
}

void CollectScriptComponents(dynamic_array<Object*>& components)
{
    Object::CollectObjectsOfClass(QorvaxBehaviour::kClassID, components, 0);
}

float Clamped(float value, float low, float high)
{
    // A NaN is taken as the low end.
    return value >= low ? std::min(value, high) : low;
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

void AudioManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(AudioManager, GlobalGameManager, &ProduceHelper<AudioManager>, false);
}

AudioManager::AudioManager(MemoryLabel label) : GlobalGameManager(label)
{
    Reset();
    if (!IsScriptingClassCacheFillCallbackRegistered(&RebuildScriptBuffers))
        RegisterScriptingClassCacheCallbacks(&RebuildScriptBuffers, &ReleaseScriptBuffers);
}

AudioManager::~AudioManager() = default;

void AudioManager::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = audiokit::AUDIOKIT_SPEAKERMODE_STEREO;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
    std::memset(m_OutputDeviceId, 0, sizeof m_OutputDeviceId);
}

void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = Clamped(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = Clamped(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = Clamped(m_DopplerFactor, 0.0f, 10.0f);
    m_DefaultSpeakerMode = std::clamp(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = std::clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = std::clamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = std::clamp(m_RealVoiceCount, 1, 255);
}

AudioManager::Configuration AudioManager::GetRequestedConfiguration() const
{
    return {m_DefaultSpeakerMode, m_SampleRate, m_DSPBufferSize, m_VirtualVoiceCount, m_RealVoiceCount};
}

void AudioManager::LogKitCallFailure(int line, const char* expression, audiokit::AUDIOKIT_RESULT result)
{
    LogAudioKitCallFailure("Runtime/Audio/AudioManager", line, expression, result);
}

bool AudioManager::CheckKitResult(audiokit::AUDIOKIT_RESULT result, const char* message)
{
    if (result == audiokit::AUDIOKIT_OK) return true;
    m_LastErrorText = (audiokit::ErrorString)(result);
    m_LastErrorCode = result;
    ErrorString(std::string(message) + m_LastErrorText);
    return false;
}

bool AudioManager::InitSoundSystem()
{
    if (m_DisableAudio) return false;
    const std::string debugLevel = GetFirstCommandLineValue("audiokitdebuglevel");
    audiokit::Debug_SetLevel(debugLevel.empty() ? 0 : std::atoi(debugLevel.c_str()));

    if (m_System == nullptr)
    {
        // Refused while another system lives: the callbacks installed first stay.
        audiokit::Memory_Initialize(nullptr, 0, &AudioKitAlloc, &AudioKitRealloc, &AudioKitFree,
                                    audiokit::AUDIOKIT_MEMORY_ALL);
        if (!CheckKitResult(audiokit::System_Create(&m_System), "AudioKit failed to initialize ... "))
            return false;
        m_System->setFileSystem(&AudioKitFileOpen, &AudioKitFileClose, &AudioKitFileRead, &AudioKitFileSeek,
                                nullptr, nullptr, -1);
    }

    // Any failure from the output set-up on closes and releases what was made and leaves audio off:
    // a half-built tree would outlive the error.
    if (!SetupOutput())
    {
        AbandonSoundSystem();
        return false;
    }

    const bool built =
        CheckKitResult(m_System->setStreamBufferSize(kStreamBufferSize, audiokit::AUDIOKIT_TIMEUNIT_RAWBYTES),
                       "AudioKit failed to initialize ... ") &&
        CheckKitResult(m_System->setCallback(&AudioKitSystemCallback),
                       "AudioKit failed to setup system callbacks ... ") &&
        CheckKitResult(m_System->set3DRolloffCallback(&AudioSource::SourceRolloffCallback),
                       "AudioKit failed to setup channel callbacks ... ") &&
        CheckKitResult(m_System->getMasterChannelGroup(&m_ChannelGroup_AudioKitMaster),
                       "AudioKit failed to setup channel groups ... ");
    if (!built)
    {
        AbandonSoundSystem();
        return false;
    }

    AudioDSPClock& clock = GetAudioDSPClock();
    int rate = 0;
    m_System->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    clock.sampleRate.store(uint32_t(rate), std::memory_order_relaxed);
    clock.dspBufferSize.store(uint32_t(m_DSPBufferSize), std::memory_order_relaxed);
    unsigned int high = 0, low = 0;
    m_System->getDSPClock(&high, &low);
    clock.ticks.store((uint64_t(high) << 32) | low, std::memory_order_relaxed);

    m_MasterDSPFactory = NewObjectWithLabel<AudioEffectFactory>(kMemAudio, GetMasterDSPDefinition(), false);
    m_MasterDSP = m_MasterDSPFactory->CreateInstance(m_System, nullptr, nullptr);
    if (m_MasterDSP != nullptr)
        AUDIO_KIT_CALL(m_ChannelGroup_AudioKitMaster->addDSP(m_MasterDSP, NULL), (void)0);

    if (!CreateChannelGroups())
    {
        AbandonSoundSystem();
        return false;
    }
    RerouteReverb();
    // The active speaker mode stays the one the driver allowed; comparing loads against the stored
    // one keeps a lowered mode from restarting the kit at every load.
    m_StartedConfiguration = GetRequestedConfiguration();
    m_SoundManager = NewObjectWithLabel<SoundManager>(kMemAudio, m_System);
    return true;
}

bool AudioManager::SetupOutput()
{
    int drivers = 0;
    if (!CheckKitResult(m_System->getNumDrivers(&drivers), "AudioKit failed to get number of drivers ... "))
        return false;
    if (drivers == 0 || m_DisableAudio)
        if (!CheckKitResult(m_System->setOutput(audiokit::AUDIOKIT_OUTPUTTYPE_NOSOUND),
                            "AudioKit failed to initialize nosound device ... "))
            return false;

    int driver = 0;
    audiokit::AUDIOKIT_SPEAKERMODE driverMode = audiokit::AUDIOKIT_SPEAKERMODE_STEREO;
    audiokit::AUDIOKIT_RESULT result = m_System->getDriver(&driver);
    if (result == audiokit::AUDIOKIT_OK)
        result = m_System->getDriverCaps(driver, &m_DriverCaps, nullptr, nullptr, &driverMode);
    if (!CheckKitResult(result, "AudioKit failed to get driver capabilities ... ")) return false;
    m_DriverSpeakerMode = driverMode;

    m_ActiveConfiguration = GetRequestedConfiguration();
    if (m_DriverSpeakerMode < m_ActiveConfiguration.speakerMode &&
        m_ActiveConfiguration.speakerMode != audiokit::AUDIOKIT_SPEAKERMODE_PROLOGIC)
        m_ActiveConfiguration.speakerMode = m_DriverSpeakerMode;

    const PlayerSettings* player = GetPlayerSettings();
    const bool recording = player != nullptr && player->prepareIOSForRecording;
    const bool overrideIPod = player != nullptr && player->overrideIPodMusic;
    audiokit::AUDIOKIT_IPHONE_EXTRADRIVERDATA session;
    session.sessionCategory = recording      ? kSessionPlayAndRecord
                              : overrideIPod ? kSessionSoloAmbient
                                             : kSessionAmbient;
    session.forceSpeakerOutput = false;
    session.forceMixWithOthers = !overrideIPod;

    result = m_System->setSpeakerMode(audiokit::AUDIOKIT_SPEAKERMODE(m_ActiveConfiguration.speakerMode));
    if (result != audiokit::AUDIOKIT_OK)
    {
        WarningString(
            "AudioKit could not set speaker mode to the one specified in the project settings. Falling back "
            "to stereo.");
        result = m_System->setSpeakerMode(audiokit::AUDIOKIT_SPEAKERMODE_STEREO);
    }
    if (!CheckKitResult(result, "AudioKit failed to set speaker mode ... ")) return false;

    if (m_DSPBufferSize != 0)
    {
        unsigned int length = 0;
        int count = 0;
        if (!CheckKitResult(m_System->getDSPBufferSize(&length, &count),
                            "AudioKit failed to get DSP Buffer size ... "))
            return false;
        if (!CheckKitResult(m_System->setDSPBufferSize(unsigned(m_DSPBufferSize), count),
                            "AudioKit failed to set DSP Buffer size ... "))
            return false;
    }

    int kitRate = 0;
    audiokit::AUDIOKIT_SOUND_FORMAT format = audiokit::AUDIOKIT_SOUND_FORMAT_NONE;
    audiokit::AUDIOKIT_DSP_RESAMPLER resampler = audiokit::AUDIOKIT_DSP_RESAMPLER_LINEAR;
    if (!CheckKitResult(m_System->getSoftwareFormat(&kitRate, &format, nullptr, nullptr, &resampler, nullptr),
                        "AudioKit failed to get driver capabilities ... "))
        return false;
    const int rate = m_ActiveConfiguration.sampleRate != 0 ? m_ActiveConfiguration.sampleRate : kitRate;
    result = m_System->setSoftwareFormat(rate, format, 0, kMaxSoftwareInputChannels, resampler);
    if (result == audiokit::AUDIOKIT_ERR_INVALID_PARAM)
        result = m_System->setSoftwareFormat(kitRate, format, 0, kMaxSoftwareInputChannels, resampler);
    if (!CheckKitResult(result, "AudioKit failed to get driver capabilities ... ")) return false;

    if (!CheckKitResult(m_System->setSoftwareChannels(m_RealVoiceCount),
                        "AudioKit failed to set software channel count ... "))
        return false;

    result = m_System->init(m_VirtualVoiceCount, 0, &session);
    if (result != audiokit::AUDIOKIT_OK)
    {
        ErrorString(
            "AudioKit failed to initialize the output device, attempting to initialize the null output.");
        m_System->setOutput(audiokit::AUDIOKIT_OUTPUTTYPE_NOSOUND);
        result = m_System->init(m_VirtualVoiceCount, 0, &session);
    }
    return CheckKitResult(result, "AudioKit failed to initialize ... ");
}

bool AudioManager::CreateChannelGroups()
{
    const char* const failure = "AudioKit failed to setup channel groups ... ";
    return CheckKitResult(m_System->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume),
                          failure) &&
           CheckKitResult(m_System->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVolume), failure) &&
           CheckKitResult(m_System->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume),
                          failure) &&
           CheckKitResult(m_System->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume),
                          failure) &&
           CheckKitResult(m_ChannelGroup_AudioKitMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume), failure) &&
           CheckKitResult(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume), failure) &&
           CheckKitResult(m_ChannelGroup_AudioKitMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume),
                          failure) &&
           CheckKitResult(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume), failure);
}

void AudioManager::RerouteReverb()
{
    if (m_System == nullptr) return;
    m_System->update();
    audiokit::DSP* dspMaster = nullptr;
    audiokit::DSP* dspMasterParent = nullptr;
    audiokit::DSP* dspTarget = nullptr;
    AUDIO_KIT_CALL(m_ChannelGroup_AudioKitMaster->getDSPHead(&dspMaster), return );
    AUDIO_KIT_CALL(dspMaster->getOutput(0, &dspMasterParent, NULL), return );
    AUDIO_KIT_CALL(dspMaster->getInput(0, &dspTarget, NULL), return );
    AUDIO_KIT_CALL(dspTarget->getInput(0, &dspTarget, NULL), return );
    if (dspMasterParent == nullptr || dspTarget == nullptr) return;
    int numInputs = 0;
    AUDIO_KIT_CALL(dspMasterParent->getNumInputs(&numInputs), return );
    for (int n = 0; n < numInputs; ++n)
    {
        audiokit::DSP* dspToBeRerouted = nullptr;
        AUDIO_KIT_CALL(dspMasterParent->getInput(n, &dspToBeRerouted, NULL), return );
        if (dspToBeRerouted == nullptr) return;
        char namebuf[32] = {};
        AUDIO_KIT_CALL(dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL), return );
        if (std::strcmp(namebuf, "SFX Reverb") != 0) continue;
        AUDIO_KIT_CALL(dspToBeRerouted->disconnectAll(false, true), return );
        AUDIO_KIT_CALL(dspTarget->addInput(dspToBeRerouted, NULL), return );
        // It left the parent's inputs: the next one now sits at n.
        --n;
        --numInputs;
    }
}

void AudioManager::ReleaseChannelGroups()
{
    for (audiokit::ChannelGroup** group : {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
                                           &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume})
    {
        if (*group != nullptr) (*group)->release();
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr) m_MasterDSP->release();
    DeleteObjectWithLabel(m_MasterDSPFactory, kMemAudio);
    m_MasterDSPFactory = nullptr;
    m_MasterDSP = nullptr;
    m_ChannelGroup_AudioKitMaster = nullptr;
}

void AudioManager::AbandonSoundSystem()
{
    ReleaseChannelGroups();
    m_System->close();
    m_System->release();
    m_System = nullptr;
    m_DisableAudio = true;
}

void AudioManager::CloseSoundSystem()
{
    if (m_System == nullptr) return;
    ReleaseFilterUnits();
    ForEachObjectOfClass<AudioSource>([](AudioSource& source) { source.Cleanup(); });
    m_ReverbZones.ForEach([](ReverbZone& zone) { zone.ReleaseReverb(); });
    m_Mixers.ForEach([](AudioMixer& mixer) { mixer.ReleaseRuntime(); });
    ReleaseChannelGroups();
    DestroySoundManager();
    m_System->close();
}

void AudioManager::DestroySoundManager()
{
    if (m_SoundManager == nullptr) return;
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::CollectObjectsOfClass(AudioClip::kClassID, clips, 0);
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->ReleaseSound();
    DeleteObjectWithLabel(m_SoundManager, kMemAudio);
    m_SoundManager = nullptr;
}

void AudioManager::ReloadClips()
{
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::CollectObjectsOfClass(AudioClip::kClassID, clips, 0);
    for (Object* object : clips)
    {
        AudioClip* clip = static_cast<AudioClip*>(object);
        // Clips made at run time have no file to be read again from.
        if (clip->IsPersistent())
            clip->ReloadFromDisk();
        else
            clip->ReloadSound();
    }
}

void AudioManager::ResetSoundSystem()
{
    if (m_System == nullptr) return;
    CloseSoundSystem();
    InitSoundSystem();
    if (m_SoundManager != nullptr) ReloadClips();
    ForEachObjectOfClass<AudioSource>([](AudioSource& source) { source.AwakeAfterLoad(0); });
    RestoreFilterUnits();
    m_ReverbZones.ForEach([](ReverbZone& zone) { zone.InitReverb(); });
    m_ConfigurationChanged = true;
    DispatchConfigurationChanged();
}

void AudioManager::CleanupBeforeDestroy()
{
    if (m_System != nullptr)
    {
        CloseSoundSystem();
        m_System->release();
        m_System = nullptr;
    }
    m_Sources.clear();
    m_ScheduledSources.clear();
    m_Listeners.clear();
    m_Mixers.clear();
    m_ReverbZones.clear();
    m_ScriptBufferManager.reset();
    DestroyAudioEffectFactories(m_EffectFactories);
    Super::CleanupBeforeDestroy();
}

void AudioManager::ApplyVolumeAndSettings()
{
    m_AppliedVolume = m_Volume;
    m_ChannelGroup_FX_UseVolume->setVolume(m_AppliedVolume);
    m_ChannelGroup_NoFX_UseVolume->setVolume(m_AppliedVolume);
    m_System->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

void AudioManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_DisableAudio) return;
    if (m_System == nullptr)
    {
        InitSoundSystem();
        m_ListenerPause = false;
        if (m_System == nullptr) return;
    }
    if (GetRequestedConfiguration() != m_StartedConfiguration)
    {
        ResetSoundSystem();
        if (m_System == nullptr) return;
    }
    ApplyVolumeAndSettings();
}

void AudioManager::Update()
{
    if (m_System == nullptr) return;
    AudioDSPClock& clock = GetAudioDSPClock();
    int rate = 0;
    m_System->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    clock.sampleRate.store(uint32_t(rate), std::memory_order_relaxed);
    clock.flags.store(kAudioDSPClockUpdated | (m_PlayerPause ? kAudioDSPClockPlayerPaused : 0u),
                      std::memory_order_relaxed);
    ProcessScheduledSources();
    const TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    m_Mixers.ForEach([deltaTime](AudioMixer& mixer) { mixer.Update(deltaTime); });
    m_Listeners.ForEach([](AudioListener& listener) { listener.Update(); });
    m_Sources.ForEach([](AudioSource& source) { source.Update(); });
    m_ReverbZones.ForEach([](ReverbZone& zone) { zone.UpdateReverb(); });
    // The mixing thread runs script filters while this thread waits for it inside the update: the
    // wait must not hold up a collection that the filters' managed code stops for.
    ScriptingRunBlocking([](void* system) { static_cast<audiokit::System*>(system)->update(); }, m_System);
    if (m_ResetRequested)
    {
        m_ResetRequested = false;
        ResetSoundSystem();
    }
    DispatchConfigurationChanged();
}

void AudioManager::FixedUpdate()
{
    if (m_System == nullptr) return;
    m_Listeners.ForEach([](AudioListener& listener) { listener.FixedUpdate(); });
    m_Sources.ForEach([](AudioSource& source) { source.FixedUpdate(); });
}

void AudioManager::AddAudioSource(AudioSource& source)
{
    m_Sources.push_back(source.GetSourceNode());
}

void AudioManager::AddAudioMixer(AudioMixer& mixer)
{
    m_Mixers.push_back(mixer.GetMixerNode());
}

void AudioManager::RemoveAudioMixer(AudioMixer& mixer)
{
    mixer.GetMixerNode().RemoveFromList();
    ForEachObjectOfClass<AudioSource>(
        [&mixer](AudioSource& source)
        {
            if (source.GetOutputMixerGroup().mixer == &mixer) source.SetOutputMixerGroup(AudioMixerGroupOutput());
        });
    m_Mixers.ForEach(
        [&mixer](AudioMixer& other)
        {
            if (other.m_OutputMixer != &mixer) return;
            other.m_OutputMixer = nullptr;
            other.ConnectOutput();
        });
}

void AudioManager::AddReverbZone(ReverbZone& zone)
{
    m_ReverbZones.push_back(zone.GetZoneNode());
}

void AudioManager::ReapplyOutputGroups()
{
    m_Sources.ForEach([](AudioSource& source) { source.ApplyOutputGroups(); });
    m_Mixers.ForEach([](AudioMixer& mixer) { mixer.ConnectOutput(); });
}

void AudioManager::RemoveAudioSource(AudioSource& source)
{
    source.GetSourceNode().RemoveFromList();
    source.GetScheduledNode().RemoveFromList();
}

void AudioManager::ScheduleSource(AudioSource& source, double time)
{
    source.SetScheduledTime(time);
    m_ScheduledSources.push_back(source.GetScheduledNode());
}

void AudioManager::UnscheduleSource(AudioSource& source)
{
    source.GetScheduledNode().RemoveFromList();
}

void AudioManager::ProcessScheduledSources()
{
    const uint64_t now = GetDSPClock();
    int rate = 0;
    m_System->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Starting a source may stop another; the list is taken first.
    std::vector<AudioSource*> starting;
    m_ScheduledSources.ForEach([&starting](AudioSource& source) { starting.push_back(&source); });
    for (AudioSource* source : starting)
    {
        if (!source->GetScheduledNode().IsInList()) continue;
        source->GetScheduledNode().RemoveFromList();
        const double time = source->GetScheduledTime();
        SoundChannelInstance* main = source->GetMainChannel();
        if (time != 0.0 && main != nullptr)
        {
            const uint64_t start = ScheduledStartClock(time, rate, m_PausedDSPTicks, now);
            main->setDelay(audiokit::AUDIOKIT_DELAYTYPE_DSPCLOCK_START, unsigned(start >> 32), unsigned(start));
            source->SetHasScheduledStart(true);
        }
        AddAudioSource(*source);
        source->Update3DAll();
        source->UpdatePauseState();
    }
    m_ScheduledSources.clear();
}

void AudioManager::AddAudioListener(AudioListener& listener)
{
    m_Listeners.push_back(listener.GetListenerNode());
}

void AudioManager::RemoveAudioListener(AudioListener& listener)
{
    listener.GetListenerNode().RemoveFromList();
}

AudioListener* AudioManager::GetActiveAudioListener() const
{
    AudioListener* last = nullptr;
    m_Listeners.ForEach([&last](AudioListener& listener) { last = &listener; });
    return last;
}

AudioScriptBufferManager& AudioManager::GetAudioScriptBufferManager()
{
    if (m_ScriptBufferManager == nullptr) m_ScriptBufferManager = std::make_unique<AudioScriptBufferManager>();
    return *m_ScriptBufferManager;
}

SoundHandle::Instance* AudioManager::CreateWWWSound(void* request, int soundType, int format, int frequency,
                                                   int channels, bool stream, bool compressed, SampleClip* clip)
{
    using namespace audiokit;
    if (m_SoundManager == nullptr || request == nullptr) return nullptr;
    AUDIOKIT_CREATESOUNDEXINFO exinfo;
    exinfo.userData = request;
    exinfo.suggestedSoundType = soundType;
    exinfo.format = AUDIOKIT_SOUND_FORMAT(format);
    exinfo.defaultFrequency = frequency;
    exinfo.numChannels = channels;
    exinfo.decodeBufferSize = 16384;
    exinfo.fileUserOpen = &WWWSoundFileOpen;
    exinfo.fileUserClose = &WWWSoundFileClose;
    exinfo.fileUserRead = &WWWSoundFileRead;
    exinfo.fileUserSeek = &WWWSoundFileSeek;
    const AUDIOKIT_MODE base = soundType == 13 ? 0x8051 : 0x2000051;
    AUDIOKIT_MODE mode = stream ? base | AUDIOKIT_CREATESTREAM
                                : base | (compressed ? AUDIOKIT_CREATECOMPRESSEDSAMPLE : AUDIOKIT_CREATESAMPLE);
    if (soundType == 16) mode |= AUDIOKIT_OPENRAW;
    SoundHandle::Instance* instance = nullptr;
    if (m_SoundManager->CreateSound(&instance, static_cast<const char*>(request), mode, clip, 0, 0, &exinfo) !=
        AUDIOKIT_OK)
        return nullptr;
    return instance;
}

void AudioManager::ReleaseFilterUnits()
{
    dynamic_array<Object*> components(kMemTempAlloc);
    CollectScriptComponents(components);
    for (Object* object : components)
    {
        audiokit::DSP* dsp = static_cast<audiokit::DSP*>(static_cast<QorvaxBehaviour*>(object)->GetAudioFilterDSP());
        AudioCustomFilter* filter = AudioCustomFilter::FromDSP(dsp);
        if (filter == nullptr) continue;
        AUDIO_KIT_CALL(dsp->getBypass(&filter->m_SavedBypassState), (void)0);
        filter->Release();
    }
}

void AudioManager::RestoreFilterUnits()
{
    m_Listeners.ForEach([](AudioListener& listener) { listener.ApplyFilters(); });
    dynamic_array<Object*> components(kMemTempAlloc);
    CollectScriptComponents(components);
    for (Object* object : components)
    {
        QorvaxBehaviour* behaviour = static_cast<QorvaxBehaviour*>(object);
        audiokit::DSP* dsp = static_cast<audiokit::DSP*>(behaviour->GetOrCreateAudioFilterDSP());
        if (dsp == nullptr) continue;
        AudioCustomFilter* filter = AudioCustomFilter::FromDSP(dsp);
        if (filter == nullptr)
            AUDIO_KIT_CALL(dsp->setBypass(!behaviour->GetEnabled()), (void)0);
        else
            AUDIO_KIT_CALL(dsp->setBypass(filter->m_SavedBypassState), (void)0);
    }
}

bool AudioManager::IsPaused(bool ignoreListenerPause) const
{
    return m_PlayerPause || (m_ListenerPause && !ignoreListenerPause);
}

void AudioManager::SetPause(bool paused)
{
    if (m_PlayerPause == paused) return;
    m_PlayerPause = paused;
    ApplyPauseBookkeeping();
    m_Sources.ForEach([](AudioSource& source) { source.UpdatePauseState(); });
}

void AudioManager::SetListenerPause(bool paused)
{
    if (m_ListenerPause == paused) return;
    m_ListenerPause = paused;
    ApplyPauseBookkeeping();
    m_Sources.ForEach([](AudioSource& source) { source.UpdatePauseState(); });
}

void AudioManager::ApplyPauseBookkeeping()
{
    if (m_System == nullptr) return;
    if ((m_PlayerPause || m_ListenerPause) && !m_PauseStartRecorded)
    {
        m_PauseStartDSPClock = GetDSPClock();
        m_PauseStartRecorded = true;
    }
    else if (!m_PlayerPause && !m_ListenerPause && m_PauseStartRecorded)
    {
        m_PausedDSPTicks += GetDSPClock() - m_PauseStartDSPClock;
        m_PauseStartDSPClock = 0;
        m_PauseStartRecorded = false;
    }
}

uint64_t AudioManager::GetDSPClock() const
{
    if (m_System == nullptr) return 0;
    unsigned int high = 0, low = 0;
    m_System->getDSPClock(&high, &low);
    return (uint64_t(high) << 32) | low;
}

uint64_t AudioManager::ScheduledStartClock(double time, int sampleRate, uint64_t pausedTicks, uint64_t now)
{
    if (time > 0.0) return uint64_t(time * sampleRate) + pausedTicks;
    return uint64_t(-time * sampleRate) + now;
}

void AudioManager::OnOutputDeviceListChanged(bool resetRequested)
{
    m_ConfigurationChanged = true;
    m_DeviceChanged = true;
    if (resetRequested) m_ResetRequested = true;
}

void AudioManager::DispatchConfigurationChanged()
{
    if (!m_ConfigurationChanged) return;
    m_ConfigurationChanged = false;
    const bool deviceWasChanged = m_DeviceChanged;
    m_DeviceChanged = false;
    if (m_NotificationDepth++ < 2)
    {
        ScriptingMethodHandle method = GetAudioScriptingClasses().invokeOnAudioConfigurationChanged;
        if (method.method != nullptr)
        {
            ScriptingInvocation invocation(method);
            invocation.AddBoolean(deviceWasChanged);
            invocation.InvokeDefault();
        }
    }
    else
        ErrorString(
            "It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls "
            "have been aborted after two recursions. Use the deviceWasChanged argument to only call "
            "AudioSettings.SetConfiguration in response to device changes.");
    --m_NotificationDepth;
}

bool AudioManager::SelectOutputDriver(const uint8_t* id)
{
    if (id == nullptr) return m_System != nullptr && m_System->setDriver(0) == audiokit::AUDIOKIT_OK;
    // The kit's drivers carry no identifiers, so no device id names one of them.
    return false;
}

const uint8_t* AudioManager::SetOutputDeviceId(const uint8_t* id)
{
    if (id == nullptr)
        std::memset(m_OutputDeviceId, 0, sizeof m_OutputDeviceId);
    else
        std::memcpy(m_OutputDeviceId, id, sizeof m_OutputDeviceId);
    return m_OutputDeviceId;
}

void AudioManager::SetListenerAttributes(const float position[3], const float velocity[3], const float up[3],
                                         const float forward[3])
{
    if (m_System == nullptr) return;
    const audiokit::AUDIOKIT_VECTOR p{position[0], position[1], position[2]};
    const audiokit::AUDIOKIT_VECTOR v{velocity[0], velocity[1], velocity[2]};
    const audiokit::AUDIOKIT_VECTOR f{forward[0], forward[1], forward[2]};
    const audiokit::AUDIOKIT_VECTOR u{up[0], up[1], up[2]};
    m_System->set3DListenerAttributes(0, &p, &v, &f, &u);
}

std::vector<AudioEffectFactory*>& AudioManager::GetAudioEffectFactories()
{
    if (m_EffectFactories.capacity() < size_t(kEffectFactoryReserve))
        m_EffectFactories.reserve(kEffectFactoryReserve);
    return m_EffectFactories;
}

AudioEffectFactory* AudioManager::GetSpatializerEffect()
{
    if (m_SpatializerPlugin.empty() || m_System == nullptr) return nullptr;
    std::vector<AudioEffectFactory*> spatializers;
    CollectSpatializerFactories(GetAudioEffectFactories(), spatializers);
    for (AudioEffectFactory* factory : spatializers)
        if (m_SpatializerPlugin == factory->GetDefinition().name) return factory;
    return nullptr;
}

int GetVelocityUpdateMode(Tovra::GameObject& gameObject)
{
    for (Transform* transform = static_cast<Transform*>(gameObject.QueryComponentDerivedFrom(Transform::kClassID));
         transform != nullptr; transform = transform->GetParent())
    {
        Tovra::GameObject* holder = transform->GetGameObjectPtr();
        if (holder != nullptr && holder->QueryComponentExactClassID(kRigidbodyClassID) != nullptr)
            return kVelocityUpdateFixedStep;
    }
    // Without a transform the game object itself is all there is to look at.
    if (gameObject.QueryComponentExactClassID(kRigidbodyClassID) != nullptr) return kVelocityUpdateFixedStep;
    return kVelocityUpdateEveryFrame;
}

AudioManager* GetAudioManagerPtr()
{
    return DynamicCastExactFirst<AudioManager>(GetGlobalManagerSlot(kAudioManager));
}

AudioManager& GetAudioManager()
{
    return *GetAudioManagerPtr();
}
