#pragma once
#include <cstdint>
#include <memory>

#include "Kits/AudioKit/ByteSource.h"

// Turns encoded bytes into interleaved float frames. The container is told from its first bytes:
// "OggS" goes to the Vorbis decoder, "RIFF....WAVE" to the WAV decoder, an ID3 tag or an MPEG frame
// sync to libsndfile's MPEG decoder, anything else to libxmp (tracker modules); raw PCM is only decoded
// when the caller says so and gives its format.
namespace audiokit
{
class Decoder
{
public:
    virtual ~Decoder() = default;
    int Channels() const { return m_Channels; }
    int SampleRate() const { return m_SampleRate; }
    // Frames in the whole sound as its header says; the decode may end earlier on damaged data.
    uint64_t LengthFrames() const { return m_LengthFrames; }
    AUDIOKIT_SOUND_FORMAT SourceFormat() const { return m_SourceFormat; }

    // Decodes up to `frames` frames; `decoded` gets the count (0 at the end). 19 on damaged data.
    virtual AUDIOKIT_RESULT Read(float* out, uint64_t frames, uint64_t* decoded) = 0;
    virtual AUDIOKIT_RESULT Seek(uint64_t frame) = 0;

protected:
    int m_Channels = 0;
    int m_SampleRate = 0;
    uint64_t m_LengthFrames = 0;
    AUDIOKIT_SOUND_FORMAT m_SourceFormat = AUDIOKIT_SOUND_FORMAT_PCMFLOAT;
};

struct RawFormat
{
    int channels = 0;
    int sampleRate = 0;
    AUDIOKIT_SOUND_FORMAT format = AUDIOKIT_SOUND_FORMAT_NONE;
};

// The most channels a sound may have.
constexpr int kMaxSoundChannels = 8;

// 25 for an unknown or mislabelled container, 19 for a known one that cannot be read.
// `raw` non-null decodes headerless little-endian PCM of that format.
AUDIOKIT_RESULT OpenDecoder(std::unique_ptr<ByteSource> source, const RawFormat* raw, std::unique_ptr<Decoder>& out);
} // namespace audiokit
