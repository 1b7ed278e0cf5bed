#include "Runtime/Audio/sound/SoundChannel.h"

#include "Kits/AudioKit/Channel.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundMainThread.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Memory/MemoryManager.h"

using namespace audiokit;

namespace
{
const char* const kChannelSource = "Runtime/Audio/sound/SoundChannel";
// What a call off the main thread answers.
const AUDIOKIT_RESULT kNotOnMainThread = AUDIOKIT_ERR_INTERNAL;

float ClampToRange(float value, float low, float high)
{
    return value < low ? low : value > high ? high : value;
}
} // namespace

#define CHANNEL_KIT_CALL(expression) AUDIOKIT_CHECK_CALL(kChannelSource, expression)

template <>
const char* SoundUserDataGeneric<SoundChannelInstance>::GetUserDataString()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
}

SoundChannel SoundChannel::Create(const SoundHandle& sound, bool paused)
{
    MAIN_THREAD_ONLY("static SoundChannel SoundChannel::Create(const SoundHandle &, bool)", SoundChannel());
    SoundChannelInstance* instance = NewObjectWithLabel<SoundChannelInstance>(kMemAudio, sound, paused);
    return instance != nullptr ? SoundChannel(instance->GetWeakPointer()) : SoundChannel();
}

SoundChannelInstance* SoundChannel::operator->() const
{
    MAIN_THREAD_ONLY("SoundChannelInstance *SoundChannel::operator->() const", nullptr);
    return Get();
}

SoundChannelInstance::SoundChannelInstance(const SoundHandle& sound, bool paused)
    : m_ChannelNode(this), m_PendingStartNode(this), m_ManagerNode(this), m_Parameters(),
      m_UserData(SoundUserDataGeneric<SoundChannelInstance>::Make(this)), m_Sound(sound), m_Paused(paused),
      m_SharedData(WeakPtr<SoundChannelInstance>::CreateSharedData(this, kMemAudio))
{
    CheckSoundMainThread("SoundChannelInstance::SoundChannelInstance(SoundHandle, bool)");
    if (const SoundHandle::Instance* instance = sound.Get())
        if (instance->m_Manager != nullptr) instance->m_Manager->m_Channels.push_back(m_ManagerNode);
}

SoundChannelInstance::~SoundChannelInstance()
{
    CheckSoundMainThread("virtual SoundChannelInstance::~SoundChannelInstance()");
    if (AudioSource* source = m_AudioSource)
    {
        m_AudioSource = nullptr;
        source->OnChannelEnded(this);
    }
    m_ChannelNode.RemoveFromList();
    m_PendingStartNode.RemoveFromList();
    m_ManagerNode.RemoveFromList();
    m_SharedData->ClearTarget();
    m_SharedData->Release();
    // Last: dropping the handle may dispose the sound.
    m_Sound.Release();
}

void SoundChannelInstance::SetAudioKitChannel(Channel* kitchannel)
{
    MAIN_THREAD_ONLY("void SoundChannelInstance::SetAudioKitChannel(AudioKit::Channel *)", );
    m_AudioKitChannel = kitchannel;
    if (kitchannel == nullptr) return;
    CHANNEL_KIT_CALL(kitchannel->setUserData(&m_UserData));
    CHANNEL_KIT_CALL(kitchannel->setCallback(AudioKitChannelCallback));
    CHANNEL_KIT_CALL(kitchannel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    MAIN_THREAD_ONLY("void SoundChannelInstance::ApplyBufferedParameters()", );
    if (m_AudioKitChannel == nullptr) return;
    m_Parameters.Apply(m_AudioKitChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

void SoundChannelInstance::ParameterBuffer::Apply(Channel* channel)
{
    if ((dirty & kDirtyAny) == 0) return;
    dirty &= ~kDirtyAny;
    // Each step clears its bits before sending: a kit failure leaves nothing to send again.
    const auto take = [this](uint32_t bits) {
        const bool any = (dirty & bits) != 0;
        dirty &= ~bits;
        return any;
    };
    if (take(kDirtyMute)) CHANNEL_KIT_CALL(channel->setMute(mute));
    if (take(kDirtyCallback)) CHANNEL_KIT_CALL(channel->setCallback(callback));
    if (take(kDirtyLoop)) channel->setMode(loop ? AUDIOKIT_LOOP_NORMAL : AUDIOKIT_LOOP_OFF);
    if (take(kDirtyPositionPCM)) CHANNEL_KIT_CALL(channel->setPosition(position_pcm, AUDIOKIT_TIMEUNIT_PCM));
    if (take(kDirtyPositionMS)) CHANNEL_KIT_CALL(channel->setPosition(position_ms, AUDIOKIT_TIMEUNIT_MS));
    if (take(kDirtyChannelGroup)) CHANNEL_KIT_CALL(channel->setChannelGroup(group));
    if (take(kDirtyPriority)) CHANNEL_KIT_CALL(channel->setPriority(priority));
    if (take(kDirtyReverbProperties)) CHANNEL_KIT_CALL(channel->setReverbProperties(&reverbproperties));
    const auto delayBits = [](int type) {
        return (1u << (int(kDirtyDelayHighBase) + type)) | (1u << (int(kDirtyDelayLowBase) + type));
    };
    if (take(delayBits(AUDIOKIT_DELAYTYPE_DSPCLOCK_START)))
        CHANNEL_KIT_CALL(channel->setDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_START, delayhi[AUDIOKIT_DELAYTYPE_DSPCLOCK_START], delaylo[AUDIOKIT_DELAYTYPE_DSPCLOCK_START]));
    if (take(delayBits(AUDIOKIT_DELAYTYPE_DSPCLOCK_END)))
        CHANNEL_KIT_CALL(channel->setDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_END, delayhi[AUDIOKIT_DELAYTYPE_DSPCLOCK_END], delaylo[AUDIOKIT_DELAYTYPE_DSPCLOCK_END]));
    if (take(delayBits(AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE)))
        CHANNEL_KIT_CALL(channel->setDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE], delaylo[AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE]));
    if (take(kDirtyPan)) CHANNEL_KIT_CALL(channel->setPan(pan));
    if (take(kDirtyPosition | kDirtyVelocity)) CHANNEL_KIT_CALL(channel->set3DAttributes(&pos, &vel));
    if (take(kDirtyConeOrientation)) CHANNEL_KIT_CALL(channel->set3DConeOrientation(&orientation));
    if (take(kDirtyInsideConeAngle | kDirtyOutsideConeAngle | kDirtyOutsideVolume))
        CHANNEL_KIT_CALL(channel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume));
    if (take(kDirtyDopplerLevel)) CHANNEL_KIT_CALL(channel->set3DDopplerLevel(dopplerlevel));
    if (take(kDirtyMinDistance | kDirtyMaxDistance)) CHANNEL_KIT_CALL(channel->set3DMinMaxDistance(minDist, maxDist));
    if (take(kDirtyPanLevel)) CHANNEL_KIT_CALL(channel->set3DPanLevel(panlevel));
    if (take(kDirtySpread)) CHANNEL_KIT_CALL(channel->set3DSpread(spread));
}

// Without a kit channel a setter only remembers: the bits wait for the binding.
#define BUFFER_OR_SEND(bits, call)                                    \
    if (m_AudioKitChannel == nullptr)                                 \
    {                                                                 \
        if ((bits) != 0) m_Parameters.dirty |= (bits) | kDirtyAny;    \
        return AUDIOKIT_OK;                                           \
    }                                                                 \
    m_Parameters.dirty &= ~(bits);                                    \
    return CHANNEL_KIT_CALL(call)

AUDIOKIT_RESULT SoundChannelInstance::set3DAttributes(const AUDIOKIT_VECTOR* pos, const AUDIOKIT_VECTOR* vel)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::set3DAttributes(const AUDIOKIT_VECTOR *, const AUDIOKIT_VECTOR *)",
                     kNotOnMainThread);
    uint32_t bits = 0;
    if (pos != nullptr)
    {
        m_Parameters.pos = *pos;
        bits |= kDirtyPosition;
    }
    if (vel != nullptr)
    {
        m_Parameters.vel = *vel;
        bits |= kDirtyVelocity;
    }
    BUFFER_OR_SEND(bits, m_AudioKitChannel->set3DAttributes(pos, vel));
}

AUDIOKIT_RESULT SoundChannelInstance::set3DDopplerLevel(float dopplerlevel)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::set3DDopplerLevel(float)", kNotOnMainThread);
    m_Parameters.dopplerlevel = dopplerlevel;
    BUFFER_OR_SEND(kDirtyDopplerLevel, m_AudioKitChannel->set3DDopplerLevel(dopplerlevel));
}

AUDIOKIT_RESULT SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::set3DMinMaxDistance(float, float)", kNotOnMainThread);
    m_Parameters.minDist = minDistance;
    m_Parameters.maxDist = maxDistance;
    // The kit wants 0 <= min <= max.
    const float minDist = minDistance > 0 ? minDistance : 0;
    const float maxDist = minDist < maxDistance ? maxDistance : minDist;
    BUFFER_OR_SEND(kDirtyMinDistance | kDirtyMaxDistance, m_AudioKitChannel->set3DMinMaxDistance(minDist, maxDist));
}

AUDIOKIT_RESULT SoundChannelInstance::set3DPanLevel(float level)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::set3DPanLevel(float)", kNotOnMainThread);
    m_Parameters.panlevel = level;
    const float panlevel = ClampToRange(level, 0, 1);
    BUFFER_OR_SEND(kDirtyPanLevel, m_AudioKitChannel->set3DPanLevel(panlevel));
}

AUDIOKIT_RESULT SoundChannelInstance::set3DSpread(float angle)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::set3DSpread(float)", kNotOnMainThread);
    m_Parameters.spread = angle;
    const float spread = ClampToRange(angle, 0, 360);
    BUFFER_OR_SEND(kDirtySpread, m_AudioKitChannel->set3DSpread(spread));
}

AUDIOKIT_RESULT SoundChannelInstance::setChannelGroup(ChannelGroup* group)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::setChannelGroup(AudioKit::ChannelGroup *)", kNotOnMainThread);
    m_Parameters.group = group;
    BUFFER_OR_SEND(kDirtyChannelGroup, m_AudioKitChannel->setChannelGroup(group));
}

AUDIOKIT_RESULT SoundChannelInstance::setDelay(AUDIOKIT_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::setDelay(AUDIOKIT_DELAYTYPE, unsigned int, unsigned int)",
                     kNotOnMainThread);
    if (delaytype < AUDIOKIT_DELAYTYPE_NONE || delaytype > AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE) return AUDIOKIT_ERR_INVALID_PARAM;
    m_Parameters.delayhi[delaytype] = delayhi;
    m_Parameters.delaylo[delaytype] = delaylo;
    BUFFER_OR_SEND((1u << (int(kDirtyDelayHighBase) + int(delaytype))) | (1u << (int(kDirtyDelayLowBase) + int(delaytype))),
                   m_AudioKitChannel->setDelay(delaytype, delayhi, delaylo));
}

AUDIOKIT_RESULT SoundChannelInstance::setMute(bool mute)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::setMute(bool)", kNotOnMainThread);
    m_Parameters.mute = mute;
    BUFFER_OR_SEND(kDirtyMute, m_AudioKitChannel->setMute(mute));
}

AUDIOKIT_RESULT SoundChannelInstance::setPan(float pan)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::setPan(float)", kNotOnMainThread);
    m_Parameters.pan = pan;
    BUFFER_OR_SEND(kDirtyPan, m_AudioKitChannel->setPan(pan));
}

AUDIOKIT_RESULT SoundChannelInstance::setPriority(int priority)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::setPriority(int)", kNotOnMainThread);
    m_Parameters.priority = priority;
    BUFFER_OR_SEND(kDirtyPriority, m_AudioKitChannel->setPriority(priority));
}

AUDIOKIT_RESULT SoundChannelInstance::setReverbProperties(const AUDIOKIT_REVERB_CHANNELPROPERTIES* reverbproperties)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::setReverbProperties(const AUDIOKIT_REVERB_CHANNELPROPERTIES *)",
                     kNotOnMainThread);
    uint32_t bits = 0;
    if (reverbproperties != nullptr)
    {
        m_Parameters.reverbproperties = *reverbproperties;
        bits = kDirtyReverbProperties;
    }
    BUFFER_OR_SEND(bits, m_AudioKitChannel->setReverbProperties(reverbproperties));
}

AUDIOKIT_RESULT SoundChannelInstance::SetLoop(bool loop)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::SetLoop(bool)", kNotOnMainThread);
    m_Parameters.loop = loop;
    BUFFER_OR_SEND(kDirtyLoop, m_AudioKitChannel->setMode(loop ? AUDIOKIT_LOOP_NORMAL : AUDIOKIT_LOOP_OFF));
}

#undef BUFFER_OR_SEND

AUDIOKIT_RESULT SoundChannelInstance::SetPositionPCM(unsigned int position)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::SetPositionPCM(unsigned int)", kNotOnMainThread);
    m_Parameters.position_pcm = position;
    if (m_AudioKitChannel == nullptr)
    {
        m_Parameters.dirty |= kDirtyPositionPCM | kDirtyAny;
        return AUDIOKIT_OK;
    }
    m_Parameters.dirty &= ~kDirtyPositionPCM;
    const AUDIOKIT_RESULT result = m_AudioKitChannel->setPosition(position, AUDIOKIT_TIMEUNIT_PCM);
    // A stream that is not ready takes the position at a later update.
    if (result == AUDIOKIT_ERR_NOTREADY)
        m_Parameters.dirty |= kDirtyPositionPCM | kDirtyAny;
    else if (result != AUDIOKIT_OK)
        CHANNEL_KIT_CALL(result);
    return result;
}

AUDIOKIT_RESULT SoundChannelInstance::getDelay(AUDIOKIT_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo) const
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::getDelay(AUDIOKIT_DELAYTYPE, unsigned int *, unsigned int *)",
                     kNotOnMainThread);
    if (delaytype < AUDIOKIT_DELAYTYPE_NONE || delaytype > AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE) return AUDIOKIT_ERR_INVALID_PARAM;
    if (delayhi != nullptr) *delayhi = m_Parameters.delayhi[delaytype];
    if (delaylo != nullptr) *delaylo = m_Parameters.delaylo[delaytype];
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT SoundChannelInstance::getReverbProperties(AUDIOKIT_REVERB_CHANNELPROPERTIES* reverbproperties)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::getReverbProperties(AUDIOKIT_REVERB_CHANNELPROPERTIES *)",
                     kNotOnMainThread);
    if (reverbproperties != nullptr) *reverbproperties = m_Parameters.reverbproperties;
    if (m_AudioKitChannel == nullptr) return AUDIOKIT_OK;
    return CHANNEL_KIT_CALL(m_AudioKitChannel->getReverbProperties(reverbproperties));
}

AUDIOKIT_RESULT SoundChannelInstance::isPlaying(bool* playing)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundChannelInstance::isPlaying(bool *)", kNotOnMainThread);
    if (m_AudioKitChannel == nullptr)
    {
        if (playing != nullptr) *playing = false;
        return AUDIOKIT_OK;
    }
    return CHANNEL_KIT_CALL(m_AudioKitChannel->isPlaying(playing));
}

float SoundChannelInstance::GetMixVolume() const
{
    return m_OneShot ? m_SourceVolume * m_OneShotVolumeScale : m_SourceVolume;
}

void SoundChannelInstance::UpdateVolume()
{
    MAIN_THREAD_ONLY("void SoundChannelInstance::UpdateVolume()", );
    if (m_AudioKitChannel == nullptr) return;
    const float mixVolume = GetMixVolume();
    CHANNEL_KIT_CALL(m_AudioKitChannel->setVolume(mixVolume));
}

void SoundChannelInstance::UpdatePitch()
{
    MAIN_THREAD_ONLY("void SoundChannelInstance::UpdatePitch()", );
    if (m_AudioKitChannel == nullptr) return;
    CHANNEL_KIT_CALL(m_AudioKitChannel->setFrequency(m_Pitch * m_BaseFrequency));
}

void SoundChannelInstance::UpdatePauseState()
{
    MAIN_THREAD_ONLY("void SoundChannelInstance::UpdatePauseState()", );
    if (m_AudioKitChannel == nullptr) return;
    const bool paused = m_Paused;
    CHANNEL_KIT_CALL(m_AudioKitChannel->setPaused(paused));
}

void SoundChannelInstance::Stop()
{
    MAIN_THREAD_ONLY("void SoundChannelInstance::Stop()", );
    // Waiting for its sound: the sound manager will never start it, so it ends here for its source.
    if (m_PendingStartNode.IsInList())
    {
        if (AudioSource* source = m_AudioSource)
        {
            m_AudioSource = nullptr;
            source->OnChannelEnded(this);
        }
        m_Stopped = true;
    }
    // The kit runs the end callback inside stop, which destroys this instance.
    if (m_AudioKitChannel != nullptr) CHANNEL_KIT_CALL(m_AudioKitChannel->stop());
}

void SoundChannelInstance::Update()
{
    MAIN_THREAD_ONLY("void SoundChannelInstance::Update()", );
    if (m_AudioKitChannel == nullptr) return;
    if ((m_Parameters.dirty & kDirtyPositionPCM) != 0 &&
        m_AudioKitChannel->setPosition(m_Parameters.position_pcm, AUDIOKIT_TIMEUNIT_PCM) == AUDIOKIT_OK)
        m_Parameters.dirty &= ~kDirtyPositionPCM;
    if ((m_Parameters.dirty & kDirtyPositionMS) != 0 &&
        m_AudioKitChannel->setPosition(m_Parameters.position_ms, AUDIOKIT_TIMEUNIT_MS) == AUDIOKIT_OK)
        m_Parameters.dirty &= ~kDirtyPositionMS;
}

AUDIOKIT_RESULT SoundChannelInstance::AudioKitChannelCallback(Channel* kitchannel, AUDIOKIT_CHANNEL_CALLBACKTYPE type,
                                                              void*, void*)
{
    MAIN_THREAD_ONLY("static AUDIOKIT_RESULT SoundChannelInstance::AudioKitChannelCallback(AudioKit::Channel *, "
                     "AUDIOKIT_CHANNEL_CALLBACKTYPE, void *, void *)",
                     AUDIOKIT_OK);
    SoundUserData* userData = nullptr;
    CHANNEL_KIT_CALL(kitchannel->getUserData ((void**)&userData));
    if (type != AUDIOKIT_CHANNEL_CALLBACKTYPE_END) return AUDIOKIT_OK;
    SoundChannelInstance* owner = SoundUserDataGeneric<SoundChannelInstance>::OwnerOf(userData);
    if (owner == nullptr) return AUDIOKIT_OK;
    CHANNEL_KIT_CALL(kitchannel->setUserData(NULL));
    DeleteObjectWithLabel(owner, kMemAudio);
    return AUDIOKIT_OK;
}

#undef CHANNEL_KIT_CALL
