#include "Runtime/Audio/mixer/AudioMixer.h"

#include <cmath>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"

namespace
{
bool AudioAvailable()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->m_DisableAudio && manager->GetAudioKitSystem() != nullptr;
}
} // namespace

AudioMixer::AudioMixer(std::string name, AudioMixerConstant constant)
    : m_Name(std::move(name)), m_Constant(std::move(constant)), m_MixerNode(this)
{
    if (AudioManager* manager = GetAudioManagerPtr()) manager->AddAudioMixer(*this);
}

AudioMixer::~AudioMixer()
{
    // What outputs into this mixer moves away before its groups go.
    if (AudioManager* manager = GetAudioManagerPtr()) manager->RemoveAudioMixer(*this);
    ReleaseRuntime();
}

bool AudioMixer::EnsureRuntime()
{
    if (m_Runtime != nullptr) return true;
    if (!AudioAvailable()) return false;
    m_Runtime = CreateAudioMixerRuntime(m_Constant, GetAudioManager().GetAudioKitSystem(), kMemAudio,
                                        m_StartSnapshot, m_EnableSuspend);
    if (m_Runtime == nullptr)
    {
        ErrorString("Mixer is not initialized");
        return false;
    }
    ApplyMuteSolo();
    ApplyAudioMixerEffectBypass(m_Constant, *m_Runtime);
    return true;
}

void AudioMixer::ApplyMuteSolo()
{
    if (!AudioAvailable()) return;
    if (!EnsureRuntime()) return;
    const std::vector<AudioMixerConstant::Group>& groups = m_Constant.groups;
    bool anySolo = false;
    for (const AudioMixerConstant::Group& group : groups)
        anySolo = anySolo || group.solo;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        // Up the tree: a soloed ancestor lets a group play, a muted one silences it.
        bool found = false;
        for (int at = int(g); at >= 0 && !found; at = groups[size_t(at)].parent)
            found = anySolo ? groups[size_t(at)].solo != 0 : groups[size_t(at)].mute != 0;
        SetAudioMixerGroupMute(m_Constant, *m_Runtime, int(g), anySolo ? !found : found);
    }
    GetAudioManager().ReapplyOutputGroups();
}

void AudioMixer::ConnectOutput()
{
    if (!AudioAvailable() || !EnsureRuntime()) return;
    audiokit::ChannelGroup* target = nullptr;
    if (m_OutputMixer != nullptr)
    {
        target = m_OutputMixer->GetGroupChannelGroup(m_OutputGroup);
        if (target == nullptr)
            ErrorString(FormatString(
                "Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", m_Name.c_str()));
    }
    if (target == nullptr) target = GetAudioManager().GetChannelGroup_FX_UseVolume();
    ConnectAudioMixerOutput(*m_Runtime, target);
}

audiokit::ChannelGroup* AudioMixer::GetGroupChannelGroup(const uint8_t guid[16])
{
    if (!AudioAvailable() || !EnsureRuntime()) return nullptr;
    return GetAudioMixerGroupChannelGroup(m_Constant, *m_Runtime, guid);
}

void AudioMixer::Resume()
{
    // A chain that loops back stops where it began.
    AudioMixer* mixer = this;
    for (size_t steps = 0; mixer != nullptr && steps < 64; mixer = mixer->m_OutputMixer, ++steps)
    {
        if (!AudioAvailable() || !mixer->EnsureRuntime()) return;
        ResumeAudioMixer(*mixer->m_Runtime, false);
        if (mixer->m_OutputMixer == this) return;
    }
}

void AudioMixer::Update(float deltaTime)
{
    if (!AudioAvailable() || !EnsureRuntime()) return;
    const float threshold = m_EnableSuspend ? std::pow(10.0f, m_SuspendThreshold / 10.0f) : 0.0f;
    UpdateAudioMixerRuntime(m_Constant, *m_Runtime, deltaTime, GetAudioManager().GetAudioKitSystem(), threshold);
}

void AudioMixer::ReleaseRuntime()
{
    if (m_Runtime == nullptr) return;
    AudioManager* manager = GetAudioManagerPtr();
    ReleaseAudioMixerRuntime(m_Runtime, m_Constant, manager != nullptr ? manager->GetAudioKitSystem() : nullptr,
                             kMemAudio);
    m_Runtime = nullptr;
}

void AudioMixer::TransitionToSnapshot(int snapshot, float seconds)
{
    if (!AudioAvailable() || !EnsureRuntime()) return;
    TransitionAudioMixerToSnapshot(m_Constant, *m_Runtime, snapshot, seconds);
}

void AudioMixer::SetGroupMute(int group, bool mute)
{
    if (group < 0 || size_t(group) >= m_Constant.groups.size()) return;
    m_Constant.groups[size_t(group)].mute = mute;
    ApplyMuteSolo();
}

void AudioMixer::SetGroupSolo(int group, bool solo)
{
    if (group < 0 || size_t(group) >= m_Constant.groups.size()) return;
    m_Constant.groups[size_t(group)].solo = solo;
    ApplyMuteSolo();
}
