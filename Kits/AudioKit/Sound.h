#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kits/AudioKit/Decoder.h"
#include "Kits/AudioKit/KitMemory.h"
#include "Kits/AudioKit/Types.h"

// A sound: decoded frames held whole (samples) or decoded while playing (streams), from a file,
// a range of a file, memory or the host's PCM callbacks.
namespace audiokit
{
class Sound
{
public:
    AUDIOKIT_RESULT release();
    AUDIOKIT_RESULT getSystemObject(System** system);
    AUDIOKIT_RESULT getOpenState(AUDIOKIT_OPENSTATE* state, unsigned int* percentBuffered, bool* starving, bool* diskBusy);
    AUDIOKIT_RESULT getLength(unsigned int* length, AUDIOKIT_TIMEUNIT unit);
    AUDIOKIT_RESULT getFormat(AUDIOKIT_SOUND_FORMAT* format, int* channels);
    AUDIOKIT_RESULT getDefaults(float* frequency, int* priority);
    AUDIOKIT_RESULT setDefaults(float frequency, int priority);
    AUDIOKIT_RESULT getMode(AUDIOKIT_MODE* mode);
    AUDIOKIT_RESULT setMode(AUDIOKIT_MODE mode);
    AUDIOKIT_RESULT getNumSubSounds(int* count);
    AUDIOKIT_RESULT getSubSound(int index, Sound** subSound);
    AUDIOKIT_RESULT setLoopPoints(unsigned int start, AUDIOKIT_TIMEUNIT startUnit, unsigned int end, AUDIOKIT_TIMEUNIT endUnit);
    AUDIOKIT_RESULT getLoopPoints(unsigned int* start, AUDIOKIT_TIMEUNIT startUnit, unsigned int* end, AUDIOKIT_TIMEUNIT endUnit);
    AUDIOKIT_RESULT setUserData(void* userData);
    AUDIOKIT_RESULT getUserData(void** userData);

    // Made by the system alone.
    Sound(System* system, AUDIOKIT_MODE mode) : m_System(system), m_Mode(mode) {}
    ~Sound();

private:
    friend class System;
    friend class Channel;
    friend class MixGraph;
    bool IsStream() const { return m_Decoder != nullptr || m_User.pcmReadCallback != nullptr; }
    // Fills the stream window with frames from `frame` on (mixing thread).
    bool FillWindow(uint64_t frame);
    unsigned int ToFrames(unsigned int value, AUDIOKIT_TIMEUNIT unit) const;
    unsigned int FromFrames(uint64_t frames, AUDIOKIT_TIMEUNIT unit) const;

    System* m_System;
    AUDIOKIT_MODE m_Mode;
    AUDIOKIT_OPENSTATE m_OpenState = AUDIOKIT_OPENSTATE_READY;
    AUDIOKIT_RESULT m_OpenResult = AUDIOKIT_OK;
    int m_Channels = 0;
    int m_SampleRate = 0;
    AUDIOKIT_SOUND_FORMAT m_Format = AUDIOKIT_SOUND_FORMAT_NONE;
    uint64_t m_LengthFrames = 0;
    uint32_t m_LoopStart = 0;
    uint32_t m_LoopEnd = 0; // inclusive
    float m_DefaultFrequency = 0;
    int m_DefaultPriority = 128;
    void* m_UserData = nullptr;
    // Samples: every frame, interleaved.
    KitFloats<AUDIOKIT_MEMORY_SAMPLEDATA> m_Samples;
    // Streams: the decoder (or the PCM callbacks) and a window of decoded frames.
    std::unique_ptr<Decoder> m_Decoder;
    AUDIOKIT_CREATESOUNDEXINFO m_User{};
    KitFloats<AUDIOKIT_MEMORY_STREAM_DECODE> m_Window;
    KitFloats<AUDIOKIT_MEMORY_STREAM_FILE> m_UserBytes;
    uint64_t m_WindowStart = 0;
    uint64_t m_WindowFrames = 0;
    uint64_t m_WindowLength = 4096; // frames a refill decodes
    uint64_t m_DecoderFrame = 0; // the decoder's read position
    bool m_StreamFailed = false;
    // A non-blocking sound is opened at the next update from what was asked.
    std::string m_PendingName;
    std::vector<uint8_t> m_PendingMemory;
    AUDIOKIT_CREATESOUNDEXINFO m_PendingInfo{};
    bool m_HasPendingInfo = false;
    std::vector<Sound*> m_SubSounds;
    Sound* m_Parent = nullptr;
    int m_SubSoundIndex = 0; // given to the host's set-position callback
    int m_PlayingChannels = 0;
};
} // namespace audiokit
