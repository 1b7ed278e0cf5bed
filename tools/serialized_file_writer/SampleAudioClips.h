#pragma once
// Sample audio clips: generated tones, encoded as 16-bit PCM WAV (compression format 0) or as Ogg
// Vorbis through libvorbisenc (format 1), stored one after another in a ".resource" file that the
// clips' stored forms point into. Also used by the audio tests' fixtures and the sample audio scene.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

namespace sample_audio
{
enum Encoding
{
    kWav = 0,
    kOggVorbis = 1,
};

struct ToneClip
{
    std::string name;
    int encoding = kOggVorbis;
    int channels = 2;
    int frequency = 48000;
    int frames = 4800;
    int loadType = SampleClip::kCompressedInMemory;
    bool preload = true;
    bool loadInBackground = false;
};

// Sample n of channel c: 0.5 sin(2 pi 440 (c + 1) n / frequency), interleaved.
inline std::vector<float> ToneSamples(int channels, int frequency, int frames)
{
    std::vector<float> samples(size_t(channels) * size_t(frames));
    for (int n = 0; n < frames; ++n)
        for (int c = 0; c < channels; ++c)
            samples[size_t(n) * size_t(channels) + size_t(c)] =
                0.5f * float(std::sin(2.0 * M_PI * 440.0 * (c + 1) * n / frequency));
    return samples;
}

inline void AppendBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

inline void AppendLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A RIFF WAVE file of 16-bit PCM.
inline std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int channels, int frequency)
{
    std::vector<uint8_t> out;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    AppendBytes(out, "RIFF", 4);
    AppendLittleEndian(out, 36 + dataBytes, 4);
    AppendBytes(out, "WAVEfmt ", 8);
    AppendLittleEndian(out, 16, 4);
    AppendLittleEndian(out, 1, 2);
    AppendLittleEndian(out, uint32_t(channels), 2);
    AppendLittleEndian(out, uint32_t(frequency), 4);
    AppendLittleEndian(out, uint32_t(frequency * channels * 2), 4);
    AppendLittleEndian(out, uint32_t(channels * 2), 2);
    AppendLittleEndian(out, 16, 2);
    AppendBytes(out, "data", 4);
    AppendLittleEndian(out, dataBytes, 4);
    for (float sample : samples)
        AppendLittleEndian(out, uint32_t(uint16_t(int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)))), 2);
    return out;
}

// An Ogg Vorbis stream made by libvorbisenc (quality 0.5); empty when the encoder refuses.
inline std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int channels, int frequency)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, frequency, 0.5f) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_page page;
    const auto appendPage = [&] {
        AppendBytes(out, page.header, size_t(page.header_len));
        AppendBytes(out, page.body, size_t(page.body_len));
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage();
    const size_t frames = samples.size() / size_t(channels);
    for (size_t done = 0;;)
    {
        const size_t count = std::min<size_t>(1024, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, int(count));
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[(done + i) * size_t(channels) + size_t(c)];
        // A count of 0 ends the stream.
        vorbis_analysis_wrote(&dsp, int(count));
        done += count;
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    appendPage();
            }
        }
        if (count == 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage();
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// The clip's tone, encoded.
inline std::vector<uint8_t> EncodeClip(const ToneClip& toneClip)
{
    const std::vector<float> samples = ToneSamples(toneClip.channels, toneClip.frequency, toneClip.frames);
    return toneClip.encoding == kWav ? EncodeWav(samples, toneClip.channels, toneClip.frequency)
                                 : EncodeOggVorbis(samples, toneClip.channels, toneClip.frequency);
}

// Fills a clip's stored fields for data at [offset, offset + size) of `resourceName`.
inline void DescribeClip(AudioClip& clip, const ToneClip& toneClip, const std::string& resourceName, uint64_t offset,
                         uint64_t size)
{
    clip.SetName(toneClip.name.c_str());
    clip.m_Frequency = toneClip.frequency;
    clip.m_Channels = toneClip.channels;
    clip.m_BitsPerSample = 16;
    clip.m_Length = float(toneClip.frames) / float(toneClip.frequency);
    clip.m_LoadType = toneClip.loadType;
    clip.m_PreloadAudioData = toneClip.preload;
    clip.m_LoadInBackground = toneClip.loadInBackground;
    clip.m_Resource = {resourceName, offset, size};
    clip.m_CompressionFormat = toneClip.encoding;
}

// Encodes the clip into `resource` (each clip starting at a multiple of 16) and describes `clip`
// as pointing there; false when the encoder failed.
inline bool EncodeClipInto(const ToneClip& toneClip, AudioClip& clip, std::vector<uint8_t>& resource,
                           const std::string& resourceName)
{
    const std::vector<uint8_t> encoded = EncodeClip(toneClip);
    if (encoded.empty()) return false;
    while (resource.size() % 16 != 0)
        resource.push_back(0);
    const uint64_t offset = resource.size();
    resource.insert(resource.end(), encoded.begin(), encoded.end());
    DescribeClip(clip, toneClip, resourceName, offset, encoded.size());
    return true;
}

// Encodes the clip into `resource` and adds its AudioClip to the file; false when the encoder
// failed.
inline bool AddSampleAudioClip(SerializedFileWriter& writer, SInt64 pathID, const ToneClip& toneClip,
                               std::vector<uint8_t>& resource, const std::string& resourceName)
{
    AudioClip clip(kMemBaseObject);
    if (!EncodeClipInto(toneClip, clip, resource, resourceName)) return false;
    writer.AddObjectFromTransfer(pathID, AudioClip::kClassID, clip, "AudioClip");
    return true;
}
} // namespace sample_audio
