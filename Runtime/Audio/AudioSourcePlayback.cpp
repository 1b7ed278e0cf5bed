// What a source does with the kit: its channels, their routing, pause and the setters that reach them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kits/AudioKit/ChannelGroup.h"
#include "Kits/AudioKit/System.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectPlugin.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"

using namespace audiokit;

namespace
{
const char* const kSourcePath = "Runtime/Audio/AudioSource";

bool AudioIsOff()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->m_DisableAudio || manager->GetAudioKitSystem() == nullptr;
}

// Reparents `group` under `newParentGroup` unless it is there already.
void SetParentGroup(ChannelGroup* newParentGroup, ChannelGroup* group, bool dry)
{
    ChannelGroup* parentGroup = nullptr;
    if (dry)
    {
        ChannelGroup* m_dryGroup = group;
        AUDIOKIT_CHECK_CALL(kSourcePath, m_dryGroup->getParentGroup(&parentGroup));
        if (parentGroup != newParentGroup) AUDIOKIT_CHECK_CALL(kSourcePath, newParentGroup->addGroup(m_dryGroup));
        return;
    }
    ChannelGroup* m_wetGroup = group;
    AUDIOKIT_CHECK_CALL(kSourcePath, m_wetGroup->getParentGroup(&parentGroup));
    if (parentGroup != newParentGroup) AUDIOKIT_CHECK_CALL(kSourcePath, newParentGroup->addGroup(m_wetGroup));
}
} // namespace

AudioSource::~AudioSource()
{
    // Leaving its managers stopped everything; voices still waiting for their sound must not report
    // to a source that is gone.
    ForEachChannel([](SoundChannelInstance& channel) { channel.SetAudioSource(nullptr); });
    ForgetOneShots();
    m_ScheduledNode.RemoveFromList();
    m_SourceNode.RemoveFromList();
}

void AudioSource::ForgetOneShots()
{
    std::vector<OneShot*> left;
    m_OneShots.ForEach([&left](OneShot& record) { left.push_back(&record); });
    for (OneShot* record : left)
    {
        if (SoundChannelInstance* instance = record->channel.Get()) instance->SetAudioSource(nullptr);
        record->node.RemoveFromList();
        DeleteObjectWithLabel(record, kMemAudio);
    }
}

bool AudioSource::PrepareToPlay(AudioClip* clip)
{
    if (AudioIsOff()) return false;
    if (!IsActiveAndEnabled())
    {
        WarningStringWithInstanceID("Can not play a disabled audio source", GetInstanceID());
        return false;
    }
    CreateGroupsAndSpatializer();
    if (m_MixerOutput.mixer != nullptr) m_MixerOutput.mixer->Resume();
    if (clip != nullptr && clip->GetLoadState() == SoundHandle::kLoadStateNone) clip->LoadDataOnDemand();
    return true;
}

void AudioSource::Play(double delay)
{
    AudioClip* clip = m_audioClip.Resolve();
    if (!PrepareToPlay(clip)) return;
    if (SoundChannelInstance* main = m_Channel.Get())
    {
        main->setChannelGroup(m_dryGroup);
        if (main->IsPaused())
        {
            ApplyAll();
            m_UserPaused = false;
            UpdatePauseState();
            return;
        }
        Stop(false);
    }
    // Without a clip the source would play its first script filter on a free kit channel, which
    // this kit cannot do: there is nothing to play.
    if (clip == nullptr) return;
    m_Channel = clip->CreateChannel(true, 0);
    SoundChannelInstance* main = m_Channel.Get();
    if (main == nullptr) return;
    main->SetAudioSource(this);
    main->setChannelGroup(m_dryGroup);
    ApplyFilters();
    ApplyAll();
    m_UserPaused = false;
    main->SetPositionPCM(0);
    // A delay counts from the current DSP clock: the manager takes a negative time that way.
    GetAudioManager().ScheduleSource(*this, -delay);
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    if (!PrepareToPlay(&clip)) return;
    SoundChannel played = clip.CreateChannel(true, 0);
    SoundChannelInstance* channel = played.Get();
    if (channel == nullptr) return;
    OneShot* record = NewObjectWithLabel<OneShot>(kMemAudio, played);
    channel->SetOneShot(true);
    channel->SetOneShotVolumeScale(volumeScale);
    channel->UpdateVolume();
    channel->SetLoop(false);
    channel->SetAudioSource(this);
    ApplyFilters();
    if (m_dryGroup != nullptr) channel->setChannelGroup(m_dryGroup);
    const Vector3f position = GetWorldPosition();
    const AUDIOKIT_VECTOR pos{position.x, position.y, position.z};
    channel->set3DAttributes(&pos, nullptr);
    m_OneShots.push_back(record->node);
    ApplyAll();
    const Vector3f velocity = PassVelocity(position);
    Update3D(*channel, position, velocity);
    m_LastPosition = position;
    GetAudioManager().AddAudioSource(*this);
    m_UserPaused = false;
    UpdatePauseState();
}

void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStart = false;
    if (SoundChannelInstance* main = m_Channel.Get())
    {
        // This source forgets the voice before it stops, so the end it causes is not reported back.
        main->SetAudioSource(nullptr);
        m_Channel = SoundChannel();
        main->Stop();
    }
    m_Channel = SoundChannel();
    if (stopOneShots && !m_OneShots.empty())
    {
        // Ending channels take their records out of the list while this runs.
        std::vector<SoundChannel> stopping;
        m_OneShots.ForEach([&stopping](OneShot& record) { stopping.push_back(record.channel); });
        for (SoundChannel& channel : stopping)
            if (SoundChannelInstance* instance = channel.Get()) instance->Stop();
    }
    if (m_OneShots.empty())
    {
        std::vector<DSP*> units;
        GetFilterUnits(units, false);
        for (DSP* dsp : units)
        {
            AUDIOKIT_CHECK_CALL(kSourcePath, dsp->remove());
            if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(dsp))
                if (filter->GetAttachedSource() == this) filter->SetAttachedSource(nullptr);
        }
    }
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioSource(*this);
    else
    {
        m_SourceNode.RemoveFromList();
        m_ScheduledNode.RemoveFromList();
    }
}

void AudioSource::Pause()
{
    m_UserPaused = true;
    UpdatePauseState();
}

bool AudioSource::IsPlaying() const
{
    if (m_ScheduledNode.IsInList() && !m_UserPaused) return true;
    if (!m_OneShots.empty() && !m_UserPaused) return true;
    SoundChannelInstance* main = m_Channel.Get();
    if (main == nullptr) return false;
    bool playing = false;
    if (main->isPlaying(&playing) != AUDIOKIT_OK) return false;
    // A voice whose sound still loads reports not playing; it is about to.
    if (!m_UserPaused) return true;
    return playing && !main->IsPaused();
}

void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    const bool managerPaused = manager != nullptr && manager->IsPaused(false);
    if (managerPaused && !m_PauseClockRecorded)
    {
        m_PauseDSPClock = manager->GetDSPClock();
        m_PauseClockRecorded = true;
    }
    if (!managerPaused && m_PauseClockRecorded)
    {
        if (m_HasScheduledStart && manager != nullptr) ShiftDelays(manager->GetDSPClock() - m_PauseDSPClock);
        m_PauseDSPClock = 0;
        m_PauseClockRecorded = false;
    }
    const bool paused = m_UserPaused || managerPaused;
    ForEachChannel([paused](SoundChannelInstance& channel) {
        channel.SetPaused(paused);
        channel.UpdatePauseState();
    });
}

void AudioSource::ShiftDelays(uint64_t amount)
{
    SoundChannelInstance* main = m_Channel.Get();
    if (main == nullptr || !m_HasScheduledStart) return;
    unsigned int high = 0, low = 0;
    main->getDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_START, &high, &low);
    const uint64_t shifted = ((uint64_t(high) << 32) | low) + amount;
    main->setDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_START, unsigned(shifted >> 32), unsigned(shifted));
}

void AudioSource::OnChannelEnded(SoundChannelInstance* channel)
{
    if (channel == nullptr) return;
    if (m_Channel.Get() == channel)
    {
        m_Channel = SoundChannel();
        m_HasScheduledStart = false;
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnscheduleSource(*this);
        else
            m_ScheduledNode.RemoveFromList();
        return;
    }
    std::vector<OneShot*> ended;
    m_OneShots.ForEach([&ended, channel](OneShot& record) {
        if (record.channel.Get() == channel) ended.push_back(&record);
    });
    for (OneShot* record : ended)
    {
        record->node.RemoveFromList();
        DeleteObjectWithLabel(record, kMemAudio);
    }
}

int AudioSource::GetOneShotCount() const
{
    int count = 0;
    m_OneShots.ForEach([&count](const OneShot&) { ++count; });
    return count;
}

void AudioSource::Cleanup()
{
    Stop(true);
    // One-shots whose stop did not end them (a failed kit call) no longer report here.
    ForgetOneShots();
    if (Tovra::GameObject* gameObject = GetGameObjectPtr())
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Tovra::Component& component = gameObject->GetComponentAtIndex(i);
            if (component.GetClassID() != QorvaxBehaviour::kClassID) continue;
            auto* dsp = static_cast<DSP*>(static_cast<QorvaxBehaviour&>(component).GetAudioFilterDSP());
            if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(dsp)) filter->Release();
        }
    ReleaseSpatializer();
    if (m_dryGroup != nullptr) AUDIOKIT_CHECK_CALL(kSourcePath, m_dryGroup->release());
    if (m_wetGroup != nullptr) AUDIOKIT_CHECK_CALL(kSourcePath, m_wetGroup->release());
    m_dryGroup = nullptr;
    m_wetGroup = nullptr;
}

void AudioSource::ReleaseSpatializer()
{
    m_SpatializerData = nullptr;
    m_SpatializerState = nullptr;
    if (m_SpatializerDSP != nullptr) AUDIOKIT_CHECK_CALL(kSourcePath, m_SpatializerDSP->release());
    m_SpatializerDSP = nullptr;
}

void AudioSource::CreateGroupsAndSpatializer()
{
    if (AudioIsOff()) return;
    if (m_dryGroup == nullptr)
        AUDIOKIT_CHECK_CALL(kSourcePath, GetAudioManager().GetAudioKitSystem()->createChannelGroup("ASrcDryGroup", &m_dryGroup));
    if (m_wetGroup == nullptr)
        AUDIOKIT_CHECK_CALL(kSourcePath, GetAudioManager().GetAudioKitSystem()->createChannelGroup("ASrcWetGroup", &m_wetGroup));
    if (!Spatialize)
        ReleaseSpatializer();
    else if (m_SpatializerDSP == nullptr)
    {
        AudioEffectFactory* spatializer = GetAudioManager().GetSpatializerEffect();
        if (spatializer == nullptr)
            WarningString("Failed to initialize spatializer. No plugin has been selected. Please check that the "
                          "project audio settings and the plugin importer settings have been set up correctly.");
        else
        {
            m_SpatializerDSP = spatializer->CreateInstance(GetAudioManager().GetAudioKitSystem(), nullptr, nullptr,
                                                           &m_SpatializerData, &m_SpatializerState);
            if (m_SpatializerDSP != nullptr && m_dryGroup != nullptr)
                AUDIOKIT_CHECK_CALL(kSourcePath, m_dryGroup->addDSP(m_SpatializerDSP, 0));
        }
    }
    ApplyOutputGroups();
    Update3DAll();
}

void AudioSource::ApplyOutputGroups()
{
    if (m_dryGroup == nullptr || m_wetGroup == nullptr) return;
    AudioManager& manager = GetAudioManager();
    ChannelGroup* target =
        m_MixerOutput.mixer != nullptr ? m_MixerOutput.mixer->GetGroupChannelGroup(m_MixerOutput.guid) : nullptr;
    if (target == nullptr)
        target = BypassListenerEffects ? manager.GetChannelGroup_NoFX_UseVolume()
                                       : manager.GetChannelGroup_FX_UseVolume();
    if (target == nullptr) return;
    if (BypassEffects)
        SetParentGroup(target, m_dryGroup, true);
    else
    {
        SetParentGroup(m_wetGroup, m_dryGroup, true);
        SetParentGroup(target, m_wetGroup, false);
    }
}

void AudioSource::SetOutputMixerGroup(const AudioMixerGroupOutput& output)
{
    m_MixerOutput = output;
    ApplyOutputGroups();
}

bool AudioSource::GetFilterUnits(std::vector<DSP*>& units, bool create) const
{
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr) return false;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Tovra::Component& component = gameObject->GetComponentAtIndex(i);
        // Built-in filter components are not part of this player: only script filters bring a unit.
        if (component.GetClassID() != QorvaxBehaviour::kClassID) continue;
        QorvaxBehaviour& script = static_cast<QorvaxBehaviour&>(component);
        void* dsp = create ? script.GetOrCreateAudioFilterDSP() : script.GetAudioFilterDSP();
        if (dsp != nullptr) units.push_back(static_cast<DSP*>(dsp));
    }
    return !units.empty();
}

void AudioSource::ApplyFilters()
{
    if (m_wetGroup == nullptr) return;
    std::vector<DSP*> units;
    GetFilterUnits(units, true);
    for (DSP* dsp : units)
    {
        AudioCustomFilter* filter = AudioCustomFilter::FromDSP(dsp);
        // A listener's filter stays in the listener's chain.
        if (filter != nullptr && filter->GetAttachedListener() != nullptr) continue;
        if (filter != nullptr) filter->SetAttachedSource(this);
        AUDIOKIT_CHECK_CALL(kSourcePath, dsp->remove());
        AUDIOKIT_CHECK_CALL(kSourcePath, m_wetGroup->addDSP(dsp, 0));
    }
}

void AudioSource::ApplyAll()
{
    ApplyOutputGroups();
    SetDopplerLevel(DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(Priority);
    SetMinDistance(MinDistance);
    SetMaxDistance(MaxDistance);
    Pan2D = std::min(std::max(Pan2D, -1.0f), 1.0f);
    Update3DAll();
    SetVolume(m_Volume);
    SetLoop(Loop);
    SetMute(Mute);
    SetSpatialize(Spatialize);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::min(std::max(volume, 0.0f), 1.0f);
    float sent = m_Volume;
    if (m_SpatializerData != nullptr)
        sent *= 1.0f + (GetDistanceAttenuation() - 1.0f) * m_SpatializerData->spatialBlend;
    ForEachChannel([sent](SoundChannelInstance& channel) {
        channel.SetSourceVolume(sent);
        channel.UpdateVolume();
    });
}

void AudioSource::SetPitch(float pitch)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &pitch, sizeof bits);
    if ((bits & 0x7F800000u) == 0x7F800000u)
    {
        WarningStringWithInstanceID(std::isnan(pitch)
                                        ? "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"
                                        : "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!",
                                    GetInstanceID());
        return;
    }
    AudioClip* clip = m_audioClip.Resolve();
    if (pitch < 0.0f && clip != nullptr && clip->m_CompressionFormat != 0 && clip->m_LoadType != 0)
    {
        WarningStringWithInstanceID(
            "Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for "
            "AudioClips which are stored in an uncompressed format or will be decompressed at load time.",
            GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    ForEachChannel([pitch](SoundChannelInstance& channel) {
        channel.SetPitch(pitch);
        channel.UpdatePitch();
    });
}

void AudioSource::SetPriority(int priority)
{
    Priority = std::min(std::max(priority, 0), 256);
    ForEachChannel([this](SoundChannelInstance& channel) { channel.setPriority(Priority); });
}

void AudioSource::SetDopplerLevel(float level)
{
    DopplerLevel = std::min(std::max(level, 0.0f), 5.0f);
    ForEachChannel([this](SoundChannelInstance& channel) { channel.set3DDopplerLevel(DopplerLevel); });
}

void AudioSource::SetMinDistance(float distance)
{
    MinDistance = std::max(distance, 0.0f);
    ForEachChannel([this](SoundChannelInstance& channel) { channel.set3DMinMaxDistance(MinDistance, MaxDistance); });
}

void AudioSource::SetMaxDistance(float distance)
{
    MaxDistance = std::max(distance, MinDistance);
    ForEachChannel([this](SoundChannelInstance& channel) { channel.set3DMinMaxDistance(MinDistance, MaxDistance); });
}

void AudioSource::SetLoop(bool loop)
{
    Loop = loop;
    if (SoundChannelInstance* main = m_Channel.Get()) main->SetLoop(loop);
    m_OneShots.ForEach([](OneShot& record) {
        if (SoundChannelInstance* channel = record.channel.Get()) channel->SetLoop(false);
    });
}

void AudioSource::SetMute(bool mute)
{
    Mute = mute;
    ForEachChannel([mute](SoundChannelInstance& channel) { channel.setMute(mute); });
}

void AudioSource::SetSpatialize(bool spatialize)
{
    Spatialize = spatialize;
    if (spatialize != (m_SpatializerDSP != nullptr)) CreateGroupsAndSpatializer();
}

void AudioSource::SetSpatialBlend(float blend)
{
    const float value = std::min(std::max(blend, 0.0f), 1.0f);
    panLevelCustomCurve.RemoveKeys(0, panLevelCustomCurve.GetKeyCount());
    panLevelCustomCurve.AddKey(Keyframe(0.0f, value));
    panLevelCustomCurve.ResetEvaluationCache();
}

void AudioSource::SetClip(AudioClip* clip)
{
    const int instanceID = clip != nullptr ? clip->GetInstanceID() : 0;
    if (instanceID == m_audioClip.GetInstanceID()) return;
    Stop(true);
    m_audioClip = PPtr<AudioClip>(clip);
}
