#include "Kits/AudioKit/ChannelGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kits/AudioKit/Channel.h"
#include "Kits/AudioKit/DSP.h"
#include "Kits/AudioKit/System.h"

namespace audiokit
{
AUDIOKIT_RESULT ChannelGroup::release()
{
    if (!m_System->OwnsGroup(this)) return AUDIOKIT_ERR_INVALID_HANDLE;
    if (this == m_System->m_Master) return AUDIOKIT_ERR_INVALID_PARAM; // the system's own
    m_System->DestroyGroup(this);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::getSystemObject(System** system)
{
    if (system == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *system = m_System;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::getName(char* name, int nameLength)
{
    if (name == nullptr || nameLength <= 0) return AUDIOKIT_ERR_INVALID_PARAM;
    std::strncpy(name, m_Name.c_str(), static_cast<size_t>(nameLength) - 1);
    name[nameLength - 1] = '\0';
    return AUDIOKIT_OK;
}

void ChannelGroup::Detach()
{
    if (m_Parent == nullptr) return;
    auto& siblings = m_Parent->m_Groups;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    if (m_Head != nullptr && m_Parent->m_Fader != nullptr) m_Parent->m_Fader->disconnectFrom(m_Head);
    m_Parent = nullptr;
}

AUDIOKIT_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    if (!m_System->OwnsGroup(group)) return AUDIOKIT_ERR_INVALID_HANDLE;
    if (group == m_System->m_Master) return AUDIOKIT_ERR_INVALID_PARAM;
    for (const ChannelGroup* up = this; up != nullptr; up = up->m_Parent)
        if (up == group) return AUDIOKIT_ERR_INVALID_PARAM; // a group cannot hold its own ancestor
    group->Detach();
    group->m_Parent = this;
    m_Groups.push_back(group);
    return m_Fader->addInput(group->m_Head, nullptr);
}

AUDIOKIT_RESULT ChannelGroup::getParentGroup(ChannelGroup** group)
{
    if (group == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *group = m_Parent;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::getNumGroups(int* count)
{
    if (count == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_Groups.size());
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    if (group == nullptr || index < 0 || index >= static_cast<int>(m_Groups.size())) return AUDIOKIT_ERR_INVALID_PARAM;
    *group = m_Groups[static_cast<size_t>(index)];
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::getNumChannels(int* count)
{
    if (count == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_Channels.size());
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::getChannel(int index, Channel** channel)
{
    if (channel == nullptr || index < 0 || index >= static_cast<int>(m_Channels.size())) return AUDIOKIT_ERR_INVALID_PARAM;
    *channel = m_Channels[static_cast<size_t>(index)];
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    if (!m_System->OwnsDSP(dsp) || dsp->m_Role != DSP::Role::User) return AUDIOKIT_ERR_INVALID_HANDLE;
    if (dsp == m_Head) return AUDIOKIT_ERR_DSP_CONNECTION;
    // The new unit takes the head's place: the head's outputs now leave from the new unit.
    DSP* head = m_Head;
    std::vector<std::pair<DSP*, float>> outputs;
    for (DSPConnection* out : head->m_Outputs) outputs.emplace_back(out->m_Output, out->m_Mix);
    for (const auto& [output, mix] : outputs)
    {
        output->disconnectFrom(head);
        DSPConnection* moved = nullptr;
        output->addInput(dsp, &moved);
        moved->setMix(mix);
    }
    const AUDIOKIT_RESULT linked = dsp->addInput(head, connection);
    if (linked != AUDIOKIT_OK) return linked;
    m_Head = dsp;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::getDSPHead(DSP** dsp)
{
    if (dsp == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *dsp = m_Head;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::setVolume(float volume)
{
    if (!std::isfinite(volume)) return AUDIOKIT_ERR_INVALID_PARAM;
    m_Volume = volume;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::getVolume(float* volume)
{
    if (volume == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *volume = m_Volume;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::setPitch(float pitch)
{
    if (!std::isfinite(pitch) || pitch < 0) return AUDIOKIT_ERR_INVALID_PARAM;
    m_Pitch = pitch;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::getPitch(float* pitch)
{
    if (pitch == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *pitch = m_Pitch;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::setMute(bool mute)
{
    m_Mute = mute;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::getMute(bool* mute)
{
    if (mute == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *mute = m_Mute;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::setPaused(bool paused)
{
    m_Paused = paused;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::getPaused(bool* paused)
{
    if (paused == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *paused = m_Paused;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::stop()
{
    for (ChannelGroup* child : std::vector<ChannelGroup*>(m_Groups)) child->stop();
    for (Channel* channel : std::vector<Channel*>(m_Channels)) channel->stop();
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::setUserData(void* userData)
{
    m_UserData = userData;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT ChannelGroup::getUserData(void** userData)
{
    if (userData == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *userData = m_UserData;
    return AUDIOKIT_OK;
}

float ChannelGroup::EffectivePitch() const
{
    float pitch = 1.0f;
    for (const ChannelGroup* group = this; group != nullptr; group = group->m_Parent) pitch *= group->m_Pitch;
    return pitch;
}

bool ChannelGroup::EffectivelyPaused() const
{
    for (const ChannelGroup* group = this; group != nullptr; group = group->m_Parent)
        if (group->m_Paused) return true;
    return false;
}
} // namespace audiokit
