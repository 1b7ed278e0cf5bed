#include "Kits/AudioKit/Decoder.h"

#include <sndfile.h>
#include <xmp.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace audiokit
{
namespace
{
// Vorbis through libvorbisfile, reading the byte source.
class VorbisDecoder : public Decoder
{
public:
    explicit VorbisDecoder(std::unique_ptr<ByteSource> source) : m_Source(std::move(source)) {}
    ~VorbisDecoder() override
    {
        if (m_Open) ov_clear(&m_File);
    }

    AUDIOKIT_RESULT Open()
    {
        const ov_callbacks callbacks = {ReadBytes, SeekBytes, nullptr, TellBytes};
        const int opened = ov_open_callbacks(this, &m_File, nullptr, 0, callbacks);
        if (opened != 0) return opened == OV_ENOTVORBIS ? AUDIOKIT_ERR_FORMAT : AUDIOKIT_ERR_FILE_BAD;
        m_Open = true;
        const vorbis_info* info = ov_info(&m_File, -1);
        const ogg_int64_t total = ov_pcm_total(&m_File, -1);
        if (info == nullptr || info->channels < 1 || info->channels > kMaxSoundChannels || info->rate < 1 || info->rate > 384000 || total < 0)
            return AUDIOKIT_ERR_FORMAT;
        m_Channels = info->channels;
        m_SampleRate = static_cast<int>(info->rate);
        m_LengthFrames = static_cast<uint64_t>(total);
        return AUDIOKIT_OK;
    }

    AUDIOKIT_RESULT Read(float* out, uint64_t frames, uint64_t* decoded) override
    {
        uint64_t done = 0;
        while (done < frames)
        {
            float** pcm = nullptr;
            int section = 0;
            const int want = static_cast<int>(std::min<uint64_t>(frames - done, 4096));
            const long got = ov_read_float(&m_File, &pcm, want, &section);
            if (got == OV_HOLE) continue; // a lost page: the stream goes on after it
            if (got < 0)
            {
                *decoded = done;
                return AUDIOKIT_ERR_FILE_BAD;
            }
            if (got == 0) break;
            // A chained stream may change its layout; only the first one's is played.
            const vorbis_info* info = ov_info(&m_File, section);
            if (info == nullptr || info->channels != m_Channels)
            {
                *decoded = done;
                return AUDIOKIT_ERR_FILE_BAD;
            }
            for (long f = 0; f < got; ++f)
                for (int c = 0; c < m_Channels; ++c)
                    out[(done + static_cast<uint64_t>(f)) * static_cast<uint64_t>(m_Channels) + static_cast<uint64_t>(c)] = pcm[c][f];
            done += static_cast<uint64_t>(got);
        }
        *decoded = done;
        return AUDIOKIT_OK;
    }

    AUDIOKIT_RESULT Seek(uint64_t frame) override
    {
        return ov_pcm_seek(&m_File, static_cast<ogg_int64_t>(frame)) == 0 ? AUDIOKIT_OK : AUDIOKIT_ERR_FILE_COULDNOTSEEK;
    }

private:
    static size_t ReadBytes(void* buffer, size_t size, size_t count, void* self)
    {
        if (size == 0) return 0;
        return static_cast<VorbisDecoder*>(self)->m_Source->Read(buffer, size * count) / size;
    }
    static int SeekBytes(void* self, ogg_int64_t offset, int whence)
    {
        ByteSource& source = *static_cast<VorbisDecoder*>(self)->m_Source;
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(source.Tell()) : static_cast<int64_t>(source.Size());
        const int64_t target = base + offset;
        return target >= 0 && source.Seek(static_cast<uint64_t>(target)) ? 0 : -1;
    }
    static long TellBytes(void* self) { return static_cast<long>(static_cast<VorbisDecoder*>(self)->m_Source->Tell()); }

    std::unique_ptr<ByteSource> m_Source;
    OggVorbis_File m_File{};
    bool m_Open = false;
};

// WAV and raw PCM through libsndfile's virtual I/O over the byte source.
class SndFileDecoder : public Decoder
{
public:
    explicit SndFileDecoder(std::unique_ptr<ByteSource> source) : m_Source(std::move(source)) {}
    ~SndFileDecoder() override
    {
        if (m_File != nullptr) sf_close(m_File);
    }

    AUDIOKIT_RESULT Open(const RawFormat* raw)
    {
        SF_VIRTUAL_IO io = {Length, SeekBytes, ReadBytes, nullptr, TellBytes};
        SF_INFO info{};
        if (raw != nullptr)
        {
            const int subtype = raw->format == AUDIOKIT_SOUND_FORMAT_PCM8    ? SF_FORMAT_PCM_S8
                                : raw->format == AUDIOKIT_SOUND_FORMAT_PCM16 ? SF_FORMAT_PCM_16
                                : raw->format == AUDIOKIT_SOUND_FORMAT_PCM24 ? SF_FORMAT_PCM_24
                                : raw->format == AUDIOKIT_SOUND_FORMAT_PCM32 ? SF_FORMAT_PCM_32
                                : raw->format == AUDIOKIT_SOUND_FORMAT_PCMFLOAT ? SF_FORMAT_FLOAT
                                                                                 : 0;
            if (subtype == 0 || raw->channels < 1 || raw->channels > kMaxSoundChannels || raw->sampleRate < 1)
                return AUDIOKIT_ERR_INVALID_PARAM;
            info.format = SF_FORMAT_RAW | subtype | SF_ENDIAN_LITTLE;
            info.channels = raw->channels;
            info.samplerate = raw->sampleRate;
            m_SourceFormat = raw->format;
        }
        m_File = sf_open_virtual(&io, SFM_READ, &info, this);
        if (m_File == nullptr) return sf_error(nullptr) == SF_ERR_UNRECOGNISED_FORMAT ? AUDIOKIT_ERR_FORMAT : AUDIOKIT_ERR_FILE_BAD;
        if (info.channels < 1 || info.channels > kMaxSoundChannels || info.samplerate < 1 || info.samplerate > 384000 || info.frames < 0)
            return AUDIOKIT_ERR_FORMAT;
        m_Channels = info.channels;
        m_SampleRate = info.samplerate;
        m_LengthFrames = static_cast<uint64_t>(info.frames);
        if (raw == nullptr)
        {
            switch (info.format & SF_FORMAT_SUBMASK)
            {
            case SF_FORMAT_PCM_U8:
            case SF_FORMAT_PCM_S8: m_SourceFormat = AUDIOKIT_SOUND_FORMAT_PCM8; break;
            case SF_FORMAT_PCM_16: m_SourceFormat = AUDIOKIT_SOUND_FORMAT_PCM16; break;
            case SF_FORMAT_PCM_24: m_SourceFormat = AUDIOKIT_SOUND_FORMAT_PCM24; break;
            case SF_FORMAT_PCM_32: m_SourceFormat = AUDIOKIT_SOUND_FORMAT_PCM32; break;
            default: m_SourceFormat = AUDIOKIT_SOUND_FORMAT_PCMFLOAT; break;
            }
        }
        return AUDIOKIT_OK;
    }

    AUDIOKIT_RESULT Read(float* out, uint64_t frames, uint64_t* decoded) override
    {
        const sf_count_t got = sf_readf_float(m_File, out, static_cast<sf_count_t>(frames));
        *decoded = got > 0 ? static_cast<uint64_t>(got) : 0;
        // A short read at the end of a truncated file is an end, not damage.
        return sf_error(m_File) == SF_ERR_NO_ERROR ? AUDIOKIT_OK : AUDIOKIT_ERR_FILE_BAD;
    }

    AUDIOKIT_RESULT Seek(uint64_t frame) override
    {
        return sf_seek(m_File, static_cast<sf_count_t>(frame), SEEK_SET) >= 0 ? AUDIOKIT_OK : AUDIOKIT_ERR_FILE_COULDNOTSEEK;
    }

private:
    static sf_count_t Length(void* self) { return static_cast<sf_count_t>(static_cast<SndFileDecoder*>(self)->m_Source->Size()); }
    static sf_count_t SeekBytes(sf_count_t offset, int whence, void* self)
    {
        ByteSource& source = *static_cast<SndFileDecoder*>(self)->m_Source;
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(source.Tell()) : static_cast<int64_t>(source.Size());
        const int64_t target = base + offset;
        if (target < 0 || !source.Seek(static_cast<uint64_t>(target))) return -1;
        return target;
    }
    static sf_count_t ReadBytes(void* buffer, sf_count_t count, void* self)
    {
        if (count <= 0) return 0;
        return static_cast<sf_count_t>(static_cast<SndFileDecoder*>(self)->m_Source->Read(buffer, static_cast<size_t>(count)));
    }
    static sf_count_t TellBytes(void* self) { return static_cast<sf_count_t>(static_cast<SndFileDecoder*>(self)->m_Source->Tell()); }

    std::unique_ptr<ByteSource> m_Source;
    SNDFILE* m_File = nullptr;
};

// Tracker modules (IT, MOD, S3M, XM) rendered by libxmp: 16-bit stereo at kTrackerRate, played
// once through, frame by frame; a block left over from a frame waits for the next read.
constexpr int kTrackerRate = 44100;
// The largest module read into memory for libxmp.
constexpr uint64_t kMaxTrackerBytes = 64u << 20;

class TrackerDecoder : public Decoder
{
public:
    TrackerDecoder() : m_Context(xmp_create_context()) {}
    ~TrackerDecoder() override
    {
        if (m_Playing) xmp_end_player(m_Context);
        if (m_Loaded) xmp_release_module(m_Context);
        xmp_free_context(m_Context);
    }
    TrackerDecoder(const TrackerDecoder&) = delete;
    TrackerDecoder& operator=(const TrackerDecoder&) = delete;

    AUDIOKIT_RESULT Open(const std::vector<uint8_t>& bytes)
    {
        if (m_Context == nullptr) return AUDIOKIT_ERR_MEMORY;
        const int loaded = xmp_load_module_from_memory(m_Context, bytes.data(), static_cast<long>(bytes.size()));
        if (loaded == -XMP_ERROR_FORMAT) return AUDIOKIT_ERR_FORMAT;
        if (loaded != 0) return AUDIOKIT_ERR_FILE_BAD;
        m_Loaded = true;
        if (xmp_start_player(m_Context, kTrackerRate, 0) != 0) return AUDIOKIT_ERR_FILE_BAD;
        m_Playing = true;
        xmp_frame_info info{};
        xmp_get_frame_info(m_Context, &info);
        m_Channels = 2;
        m_SampleRate = kTrackerRate;
        m_SourceFormat = AUDIOKIT_SOUND_FORMAT_PCM16;
        m_LengthFrames = static_cast<uint64_t>(info.total_time > 0 ? info.total_time : 0) * kTrackerRate / 1000;
        return AUDIOKIT_OK;
    }

    AUDIOKIT_RESULT Read(float* out, uint64_t frames, uint64_t* decoded) override
    {
        uint64_t done = 0;
        while (done < frames)
        {
            if (m_Next == m_Block.size())
            {
                if (m_Ended || !RenderFrame()) break;
                continue;
            }
            const size_t take = static_cast<size_t>(std::min<uint64_t>((m_Block.size() - m_Next) / 2, frames - done));
            for (size_t i = 0; i < take * 2; ++i) out[done * 2 + i] = static_cast<float>(m_Block[m_Next + i]) / 32768.0f;
            m_Next += take * 2;
            done += take;
        }
        *decoded = done;
        return AUDIOKIT_OK;
    }

    AUDIOKIT_RESULT Seek(uint64_t frame) override
    {
        // A fresh player: the loop count that ended the last pass starts again from 0.
        xmp_end_player(m_Context);
        m_Playing = xmp_start_player(m_Context, kTrackerRate, 0) == 0;
        if (!m_Playing) return AUDIOKIT_ERR_FILE_COULDNOTSEEK;
        if (frame > 0 && xmp_seek_time(m_Context, static_cast<int>(frame * 1000 / kTrackerRate)) < 0)
            return AUDIOKIT_ERR_FILE_COULDNOTSEEK;
        m_Block.clear();
        m_Next = 0;
        m_Ended = false;
        return AUDIOKIT_OK;
    }

private:
    // One player frame into the block; false at the module's end (its first loop back).
    bool RenderFrame()
    {
        if (xmp_play_frame(m_Context) != 0) return !(m_Ended = true);
        xmp_frame_info info{};
        xmp_get_frame_info(m_Context, &info);
        if (info.loop_count > 0) return !(m_Ended = true);
        const int16_t* samples = static_cast<const int16_t*>(info.buffer);
        m_Block.assign(samples, samples + info.buffer_size / 2);
        m_Next = 0;
        return true;
    }

    xmp_context m_Context;
    bool m_Loaded = false;
    bool m_Playing = false;
    bool m_Ended = false;
    std::vector<int16_t> m_Block;
    size_t m_Next = 0;
};

// An MPEG audio stream: an ID3v2 tag or a frame sync (11 set bits) first.
bool IsMpegAudioStart(const uint8_t* head, size_t size)
{
    if (size >= 3 && std::memcmp(head, "ID3", 3) == 0) return true;
    return size >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
}
} // namespace

AUDIOKIT_RESULT OpenDecoder(std::unique_ptr<ByteSource> source, const RawFormat* raw, std::unique_ptr<Decoder>& out)
{
    if (raw != nullptr)
    {
        auto decoder = std::make_unique<SndFileDecoder>(std::move(source));
        const AUDIOKIT_RESULT opened = decoder->Open(raw);
        if (opened == AUDIOKIT_OK) out = std::move(decoder);
        return opened;
    }
    uint8_t head[12] = {};
    const size_t got = source->Read(head, sizeof head);
    if (!source->Seek(0)) return AUDIOKIT_ERR_FILE_BAD;
    if (got >= 4 && std::memcmp(head, "OggS", 4) == 0)
    {
        auto decoder = std::make_unique<VorbisDecoder>(std::move(source));
        const AUDIOKIT_RESULT opened = decoder->Open();
        if (opened == AUDIOKIT_OK) out = std::move(decoder);
        return opened;
    }
    if (got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
    {
        auto decoder = std::make_unique<SndFileDecoder>(std::move(source));
        const AUDIOKIT_RESULT opened = decoder->Open(nullptr);
        if (opened == AUDIOKIT_OK) out = std::move(decoder);
        return opened;
    }
    if (IsMpegAudioStart(head, got))
    {
        auto decoder = std::make_unique<SndFileDecoder>(std::move(source));
        AUDIOKIT_RESULT opened = decoder->Open(nullptr);
        // A sync-like first word that libsndfile does not take is damaged MPEG audio.
        if (opened == AUDIOKIT_ERR_FORMAT) opened = AUDIOKIT_ERR_FILE_BAD;
        if (opened == AUDIOKIT_OK) out = std::move(decoder);
        return opened;
    }
    // Tracker modules have no signature at a common place: libxmp reads the whole module.
    if (source->Size() == 0 || source->Size() > kMaxTrackerBytes) return AUDIOKIT_ERR_FORMAT;
    std::vector<uint8_t> bytes(static_cast<size_t>(source->Size()));
    if (source->Read(bytes.data(), bytes.size()) != bytes.size()) return AUDIOKIT_ERR_FILE_BAD;
    auto decoder = std::make_unique<TrackerDecoder>();
    const AUDIOKIT_RESULT opened = decoder->Open(bytes);
    if (opened == AUDIOKIT_OK) out = std::move(decoder);
    return opened;
}
} // namespace audiokit
