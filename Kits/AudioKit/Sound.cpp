#include "Kits/AudioKit/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Kits/AudioKit/System.h"

namespace audiokit
{
Sound::~Sound() = default;

AUDIOKIT_RESULT Sound::release()
{
    if (!m_System->OwnsSound(this)) return AUDIOKIT_ERR_INVALID_HANDLE;
    if (m_Parent != nullptr) return AUDIOKIT_ERR_INVALID_PARAM; // released with its parent
    m_System->DestroySound(this);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Sound::getSystemObject(System** system)
{
    if (system == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *system = m_System;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Sound::getOpenState(AUDIOKIT_OPENSTATE* state, unsigned int* percentBuffered, bool* starving, bool* diskBusy)
{
    if (state != nullptr) *state = m_OpenState;
    if (percentBuffered != nullptr) *percentBuffered = m_OpenState == AUDIOKIT_OPENSTATE_READY ? 100 : 0;
    if (starving != nullptr) *starving = false;
    if (diskBusy != nullptr) *diskBusy = false;
    return m_OpenState == AUDIOKIT_OPENSTATE_ERROR ? m_OpenResult : AUDIOKIT_OK;
}

unsigned int Sound::FromFrames(uint64_t frames, AUDIOKIT_TIMEUNIT unit) const
{
    if (unit == AUDIOKIT_TIMEUNIT_MS) return static_cast<unsigned int>(frames * 1000 / static_cast<uint64_t>(m_SampleRate));
    if (unit == AUDIOKIT_TIMEUNIT_PCMBYTES) return static_cast<unsigned int>(frames * static_cast<uint64_t>(m_Channels) * sizeof(float));
    return static_cast<unsigned int>(frames);
}

unsigned int Sound::ToFrames(unsigned int value, AUDIOKIT_TIMEUNIT unit) const
{
    if (unit == AUDIOKIT_TIMEUNIT_MS) return static_cast<unsigned int>(static_cast<uint64_t>(value) * static_cast<uint64_t>(m_SampleRate) / 1000);
    if (unit == AUDIOKIT_TIMEUNIT_PCMBYTES) return value / static_cast<unsigned int>(static_cast<size_t>(m_Channels) * sizeof(float));
    return value;
}

AUDIOKIT_RESULT Sound::getLength(unsigned int* length, AUDIOKIT_TIMEUNIT unit)
{
    if (length == nullptr || (unit != AUDIOKIT_TIMEUNIT_MS && unit != AUDIOKIT_TIMEUNIT_PCM && unit != AUDIOKIT_TIMEUNIT_PCMBYTES))
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (m_OpenState != AUDIOKIT_OPENSTATE_READY) return AUDIOKIT_ERR_NOTREADY;
    *length = FromFrames(m_LengthFrames, unit);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Sound::getFormat(AUDIOKIT_SOUND_FORMAT* format, int* channels)
{
    if (format != nullptr) *format = m_Format;
    if (channels != nullptr) *channels = m_Channels;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Sound::getDefaults(float* frequency, int* priority)
{
    if (frequency != nullptr) *frequency = m_DefaultFrequency;
    if (priority != nullptr) *priority = m_DefaultPriority;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Sound::setDefaults(float frequency, int priority)
{
    if (!std::isfinite(frequency) || frequency < 0 || priority < 0 || priority > 256) return AUDIOKIT_ERR_INVALID_PARAM;
    m_DefaultFrequency = frequency;
    m_DefaultPriority = priority;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Sound::getMode(AUDIOKIT_MODE* mode)
{
    if (mode == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *mode = m_Mode;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Sound::setMode(AUDIOKIT_MODE mode)
{
    // Only the loop and 2D/3D bits change after creation; they apply to channels started later.
    constexpr AUDIOKIT_MODE kMutable = AUDIOKIT_LOOP_OFF | AUDIOKIT_LOOP_NORMAL | AUDIOKIT_2D | AUDIOKIT_3D;
    if ((mode & AUDIOKIT_LOOP_OFF) != 0 && (mode & AUDIOKIT_LOOP_NORMAL) != 0) return AUDIOKIT_ERR_INVALID_PARAM;
    AUDIOKIT_MODE next = m_Mode;
    if ((mode & (AUDIOKIT_LOOP_OFF | AUDIOKIT_LOOP_NORMAL)) != 0) next &= ~(AUDIOKIT_LOOP_OFF | AUDIOKIT_LOOP_NORMAL);
    if ((mode & (AUDIOKIT_2D | AUDIOKIT_3D)) != 0) next &= ~(AUDIOKIT_2D | AUDIOKIT_3D);
    m_Mode = next | (mode & kMutable);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Sound::getNumSubSounds(int* count)
{
    if (count == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_SubSounds.size());
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Sound::getSubSound(int index, Sound** subSound)
{
    if (subSound == nullptr || index < 0 || index >= static_cast<int>(m_SubSounds.size())) return AUDIOKIT_ERR_INVALID_PARAM;
    *subSound = m_SubSounds[static_cast<size_t>(index)];
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Sound::setLoopPoints(unsigned int start, AUDIOKIT_TIMEUNIT startUnit, unsigned int end, AUDIOKIT_TIMEUNIT endUnit)
{
    if (m_OpenState != AUDIOKIT_OPENSTATE_READY) return AUDIOKIT_ERR_NOTREADY;
    const unsigned int first = ToFrames(start, startUnit);
    const unsigned int last = ToFrames(end, endUnit);
    if (first > last || last >= m_LengthFrames) return AUDIOKIT_ERR_INVALID_PARAM;
    m_LoopStart = first;
    m_LoopEnd = last;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Sound::getLoopPoints(unsigned int* start, AUDIOKIT_TIMEUNIT startUnit, unsigned int* end, AUDIOKIT_TIMEUNIT endUnit)
{
    if (start != nullptr) *start = FromFrames(m_LoopStart, startUnit);
    if (end != nullptr) *end = FromFrames(m_LoopEnd, endUnit);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Sound::setUserData(void* userData)
{
    m_UserData = userData;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Sound::getUserData(void** userData)
{
    if (userData == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *userData = m_UserData;
    return AUDIOKIT_OK;
}

bool Sound::FillWindow(uint64_t frame)
{
    if (m_WindowFrames != 0 && frame >= m_WindowStart && frame < m_WindowStart + m_WindowFrames) return true;
    if (m_StreamFailed || (m_LengthFrames != 0 && frame >= m_LengthFrames)) return false;
    const uint64_t chunk = m_WindowLength;
    try
    {
        m_Window.resize(static_cast<size_t>(chunk * static_cast<uint64_t>(m_Channels)));
    }
    catch (const std::bad_alloc&)
    {
        m_StreamFailed = true;
        return false;
    }
    uint64_t got = 0;
    if (m_Decoder != nullptr)
    {
        if (frame != m_DecoderFrame && m_Decoder->Seek(frame) != AUDIOKIT_OK)
        {
            m_StreamFailed = true;
            return false;
        }
        if (m_Decoder->Read(m_Window.data(), chunk, &got) != AUDIOKIT_OK) m_StreamFailed = true;
    }
    else
    {
        // The host's PCM callbacks: a jump back or ahead is a seek; the data is the sound's format.
        if (frame != m_DecoderFrame && (m_User.pcmSetPosCallback == nullptr ||
                                        m_User.pcmSetPosCallback(this, m_SubSoundIndex, static_cast<unsigned int>(frame), AUDIOKIT_TIMEUNIT_PCM) != AUDIOKIT_OK))
            return false;
        const bool pcm16 = m_Format == AUDIOKIT_SOUND_FORMAT_PCM16;
        const uint64_t frames = std::min<uint64_t>(chunk, m_User.decodeBufferSize);
        const unsigned int bytes = static_cast<unsigned int>(frames * static_cast<uint64_t>(m_Channels) * (pcm16 ? 2u : 4u));
        std::memset(m_UserBytes.data(), 0, bytes);
        if (m_User.pcmReadCallback(this, m_UserBytes.data(), bytes) != AUDIOKIT_OK) return false;
        const void* raw = m_UserBytes.data();
        for (uint64_t n = 0; n < frames * static_cast<uint64_t>(m_Channels); ++n)
        {
            if (pcm16)
            {
                int16_t value;
                std::memcpy(&value, static_cast<const uint8_t*>(raw) + n * 2, 2);
                m_Window[n] = static_cast<float>(value) / 32768.0f;
            }
            else
                std::memcpy(&m_Window[n], static_cast<const uint8_t*>(raw) + n * 4, 4);
        }
        got = frames;
    }
    m_WindowStart = frame;
    m_WindowFrames = got;
    m_DecoderFrame = frame + got;
    return got != 0;
}
} // namespace audiokit
