#include "Kits/AudioKit/Channel.h"

#include <cmath>

#include "Kits/AudioKit/ChannelGroup.h"
#include "Kits/AudioKit/Sound.h"
#include "Kits/AudioKit/System.h"

// Every call on a free slot answers 36; NaN and infinite values are refused with 37.
#define AUDIOKIT_CHECK_LIVE() \
    if (!Live()) return AUDIOKIT_ERR_INVALID_HANDLE
#define AUDIOKIT_CHECK_OUT(pointer) \
    AUDIOKIT_CHECK_LIVE();          \
    if ((pointer) == nullptr) return AUDIOKIT_ERR_INVALID_PARAM

namespace audiokit
{
namespace
{
bool FiniteVector(const AUDIOKIT_VECTOR* v)
{
    return v == nullptr || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
}
} // namespace

void Channel::Record(const char* call, float a, float b, float c)
{
    if (m_System->m_ChannelCallLog != nullptr) m_System->m_ChannelCallLog->push_back({this, call, {a, b, c}});
}

AUDIOKIT_RESULT Channel::stop()
{
    AUDIOKIT_CHECK_LIVE();
    m_System->EndChannel(*this);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::isPlaying(bool* playing)
{
    AUDIOKIT_CHECK_OUT(playing);
    *playing = !m_Ended;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::isVirtual(bool* isVirtual)
{
    AUDIOKIT_CHECK_OUT(isVirtual);
    *isVirtual = m_Virtual;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getSystemObject(System** system)
{
    AUDIOKIT_CHECK_OUT(system);
    *system = m_System;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getCurrentSound(Sound** sound)
{
    AUDIOKIT_CHECK_OUT(sound);
    *sound = m_Sound;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setPaused(bool paused)
{
    AUDIOKIT_CHECK_LIVE();
    Record("setPaused", paused);
    m_Paused = paused;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getPaused(bool* paused)
{
    AUDIOKIT_CHECK_OUT(paused);
    *paused = m_Paused;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setVolume(float volume)
{
    AUDIOKIT_CHECK_LIVE();
    Record("setVolume", volume);
    if (!std::isfinite(volume)) return AUDIOKIT_ERR_INVALID_PARAM;
    m_Volume = volume;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getVolume(float* volume)
{
    AUDIOKIT_CHECK_OUT(volume);
    *volume = m_Volume;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setFrequency(float frequency)
{
    AUDIOKIT_CHECK_LIVE();
    Record("setFrequency", frequency);
    // Playing backwards is not supported: a negative rate stops the voice where it is.
    if (!std::isfinite(frequency)) return AUDIOKIT_ERR_INVALID_PARAM;
    m_Frequency = frequency < 0 ? 0 : frequency;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getFrequency(float* frequency)
{
    AUDIOKIT_CHECK_OUT(frequency);
    *frequency = m_Frequency;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setPan(float pan)
{
    AUDIOKIT_CHECK_LIVE();
    Record("setPan", pan);
    if (!std::isfinite(pan)) return AUDIOKIT_ERR_INVALID_PARAM;
    m_Pan = pan < -1 ? -1 : pan > 1 ? 1 : pan;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getPan(float* pan)
{
    AUDIOKIT_CHECK_OUT(pan);
    *pan = m_Pan;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setMute(bool mute)
{
    AUDIOKIT_CHECK_LIVE();
    Record("setMute", mute);
    m_Mute = mute;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getMute(bool* mute)
{
    AUDIOKIT_CHECK_OUT(mute);
    *mute = m_Mute;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setPriority(int priority)
{
    AUDIOKIT_CHECK_LIVE();
    Record("setPriority", float(priority));
    if (priority < 0 || priority > 256) return AUDIOKIT_ERR_INVALID_PARAM;
    m_Priority = priority;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getPriority(int* priority)
{
    AUDIOKIT_CHECK_OUT(priority);
    *priority = m_Priority;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setPosition(unsigned int position, AUDIOKIT_TIMEUNIT unit)
{
    AUDIOKIT_CHECK_LIVE();
    Record("setPosition", float(position), float(unit));
    if (unit != AUDIOKIT_TIMEUNIT_MS && unit != AUDIOKIT_TIMEUNIT_PCM && unit != AUDIOKIT_TIMEUNIT_PCMBYTES) return AUDIOKIT_ERR_INVALID_PARAM;
    const unsigned int frame = m_Sound->ToFrames(position, unit);
    if (frame >= m_Sound->m_LengthFrames && m_Sound->m_LengthFrames != 0) return AUDIOKIT_ERR_INVALID_PARAM;
    // A stream moves its read position at the next mix; until then it cannot take another.
    if (m_Sound->IsStream())
    {
        if (m_SeekPending) return AUDIOKIT_ERR_NOTREADY;
        m_SeekPending = true;
    }
    m_Position = frame;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getPosition(unsigned int* position, AUDIOKIT_TIMEUNIT unit)
{
    AUDIOKIT_CHECK_OUT(position);
    if (unit != AUDIOKIT_TIMEUNIT_MS && unit != AUDIOKIT_TIMEUNIT_PCM && unit != AUDIOKIT_TIMEUNIT_PCMBYTES) return AUDIOKIT_ERR_INVALID_PARAM;
    *position = m_Sound->FromFrames(static_cast<uint64_t>(m_Position), unit);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setMode(AUDIOKIT_MODE mode)
{
    AUDIOKIT_CHECK_LIVE();
    Record("setMode", float(mode));
    if ((mode & AUDIOKIT_LOOP_OFF) != 0 && (mode & AUDIOKIT_LOOP_NORMAL) != 0) return AUDIOKIT_ERR_INVALID_PARAM;
    if ((mode & (AUDIOKIT_LOOP_OFF | AUDIOKIT_LOOP_NORMAL)) != 0) m_Mode &= ~(AUDIOKIT_LOOP_OFF | AUDIOKIT_LOOP_NORMAL);
    if ((mode & (AUDIOKIT_2D | AUDIOKIT_3D)) != 0) m_Mode &= ~(AUDIOKIT_2D | AUDIOKIT_3D);
    m_Mode |= mode & (AUDIOKIT_LOOP_OFF | AUDIOKIT_LOOP_NORMAL | AUDIOKIT_2D | AUDIOKIT_3D);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getMode(AUDIOKIT_MODE* mode)
{
    AUDIOKIT_CHECK_OUT(mode);
    *mode = m_Mode;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setLoopCount(int count)
{
    AUDIOKIT_CHECK_LIVE();
    Record("setLoopCount", float(count));
    if (count < -1) return AUDIOKIT_ERR_INVALID_PARAM;
    m_LoopCount = count;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getLoopCount(int* count)
{
    AUDIOKIT_CHECK_OUT(count);
    *count = m_LoopCount;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setDelay(AUDIOKIT_DELAYTYPE type, unsigned int clockHigh, unsigned int clockLow)
{
    AUDIOKIT_CHECK_LIVE();
    Record("setDelay", float(type), float(clockHigh), float(clockLow));
    const uint64_t clock = (static_cast<uint64_t>(clockHigh) << 32) | clockLow;
    switch (type)
    {
    case AUDIOKIT_DELAYTYPE_DSPCLOCK_START: m_DelayStart = clock; return AUDIOKIT_OK;
    case AUDIOKIT_DELAYTYPE_DSPCLOCK_END: m_DelayEnd = clock; return AUDIOKIT_OK;
    case AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE: m_DelayPause = clock; return AUDIOKIT_OK;
    case AUDIOKIT_DELAYTYPE_NONE: break;
    }
    return AUDIOKIT_ERR_INVALID_PARAM;
}

AUDIOKIT_RESULT Channel::getDelay(AUDIOKIT_DELAYTYPE type, unsigned int* clockHigh, unsigned int* clockLow)
{
    AUDIOKIT_CHECK_LIVE();
    uint64_t clock = 0;
    switch (type)
    {
    case AUDIOKIT_DELAYTYPE_DSPCLOCK_START: clock = m_DelayStart; break;
    case AUDIOKIT_DELAYTYPE_DSPCLOCK_END: clock = m_DelayEnd; break;
    case AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE: clock = m_DelayPause; break;
    case AUDIOKIT_DELAYTYPE_NONE: return AUDIOKIT_ERR_INVALID_PARAM;
    }
    if (clockHigh != nullptr) *clockHigh = static_cast<unsigned int>(clock >> 32);
    if (clockLow != nullptr) *clockLow = static_cast<unsigned int>(clock);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setChannelGroup(ChannelGroup* group)
{
    AUDIOKIT_CHECK_LIVE();
    Record("setChannelGroup");
    if (group != nullptr && !m_System->OwnsGroup(group)) return AUDIOKIT_ERR_INVALID_HANDLE;
    m_System->RemoveChannelFromGroup(*this);
    m_Group = group != nullptr ? group : m_System->m_Master;
    if (m_Group != nullptr) m_Group->m_Channels.push_back(this);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getChannelGroup(ChannelGroup** group)
{
    AUDIOKIT_CHECK_OUT(group);
    *group = m_Group;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setCallback(AUDIOKIT_CHANNEL_CALLBACK callback)
{
    AUDIOKIT_CHECK_LIVE();
    Record("setCallback");
    m_Callback = callback;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setUserData(void* userData)
{
    AUDIOKIT_CHECK_LIVE();
    m_UserData = userData;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getUserData(void** userData)
{
    AUDIOKIT_CHECK_OUT(userData);
    *userData = m_UserData;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::set3DAttributes(const AUDIOKIT_VECTOR* position, const AUDIOKIT_VECTOR* velocity)
{
    AUDIOKIT_CHECK_LIVE();
    Record("set3DAttributes", position != nullptr ? position->x : 0, position != nullptr ? position->y : 0, position != nullptr ? position->z : 0);
    if (!FiniteVector(position) || !FiniteVector(velocity)) return AUDIOKIT_ERR_INVALID_PARAM;
    if (position != nullptr) m_Position3D = *position;
    if (velocity != nullptr) m_Velocity3D = *velocity;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::get3DAttributes(AUDIOKIT_VECTOR* position, AUDIOKIT_VECTOR* velocity)
{
    AUDIOKIT_CHECK_LIVE();
    if (position != nullptr) *position = m_Position3D;
    if (velocity != nullptr) *velocity = m_Velocity3D;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    AUDIOKIT_CHECK_LIVE();
    Record("set3DMinMaxDistance", minDistance, maxDistance);
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0 || maxDistance < minDistance)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::get3DMinMaxDistance(float* minDistance, float* maxDistance)
{
    AUDIOKIT_CHECK_LIVE();
    if (minDistance != nullptr) *minDistance = m_MinDistance;
    if (maxDistance != nullptr) *maxDistance = m_MaxDistance;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::set3DDopplerLevel(float level)
{
    AUDIOKIT_CHECK_LIVE();
    Record("set3DDopplerLevel", level);
    if (!std::isfinite(level) || level < 0 || level > 5) return AUDIOKIT_ERR_INVALID_PARAM;
    m_DopplerLevel = level;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::get3DDopplerLevel(float* level)
{
    AUDIOKIT_CHECK_OUT(level);
    *level = m_DopplerLevel;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::set3DPanLevel(float level)
{
    AUDIOKIT_CHECK_LIVE();
    Record("set3DPanLevel", level);
    if (!std::isfinite(level) || level < 0 || level > 1) return AUDIOKIT_ERR_INVALID_PARAM;
    m_PanLevel = level;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::get3DPanLevel(float* level)
{
    AUDIOKIT_CHECK_OUT(level);
    *level = m_PanLevel;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::set3DSpread(float angle)
{
    AUDIOKIT_CHECK_LIVE();
    Record("set3DSpread", angle);
    if (!std::isfinite(angle) || angle < 0 || angle > 360) return AUDIOKIT_ERR_INVALID_PARAM;
    m_Spread = angle;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::get3DSpread(float* angle)
{
    AUDIOKIT_CHECK_OUT(angle);
    *angle = m_Spread;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    AUDIOKIT_CHECK_LIVE();
    Record("set3DConeSettings", insideAngle, outsideAngle, outsideVolume);
    if (!std::isfinite(insideAngle) || !std::isfinite(outsideAngle) || !std::isfinite(outsideVolume) || insideAngle < 0 ||
        outsideAngle < insideAngle || outsideAngle > 360 || outsideVolume < 0 || outsideVolume > 1)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_ConeInside = insideAngle;
    m_ConeOutside = outsideAngle;
    m_ConeOutsideVolume = outsideVolume;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume)
{
    AUDIOKIT_CHECK_LIVE();
    if (insideAngle != nullptr) *insideAngle = m_ConeInside;
    if (outsideAngle != nullptr) *outsideAngle = m_ConeOutside;
    if (outsideVolume != nullptr) *outsideVolume = m_ConeOutsideVolume;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::set3DConeOrientation(const AUDIOKIT_VECTOR* orientation)
{
    AUDIOKIT_CHECK_LIVE();
    Record("set3DConeOrientation");
    if (orientation == nullptr || !FiniteVector(orientation)) return AUDIOKIT_ERR_INVALID_PARAM;
    m_ConeOrientation = *orientation;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::setReverbProperties(const AUDIOKIT_REVERB_CHANNELPROPERTIES* properties)
{
    AUDIOKIT_CHECK_LIVE();
    Record("setReverbProperties", properties != nullptr ? float(properties->room) : 0);
    if (properties == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    m_Reverb = *properties;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Channel::getReverbProperties(AUDIOKIT_REVERB_CHANNELPROPERTIES* properties)
{
    AUDIOKIT_CHECK_OUT(properties);
    *properties = m_Reverb;
    return AUDIOKIT_OK;
}
} // namespace audiokit
