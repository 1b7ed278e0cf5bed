#pragma once
// MPEG audio written and read by libsndfile itself, in memory: the reference the kit's MPEG decode
// is held to. Header-only, so the engine's clip tests use the same fixture.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace audiokit_test
{
// A growable memory file for libsndfile's virtual I/O.
struct SndMemoryFile
{
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;

    static sf_count_t Length(void* self) { return sf_count_t(static_cast<SndMemoryFile*>(self)->bytes.size()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* self)
    {
        SndMemoryFile& f = *static_cast<SndMemoryFile*>(self);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f.position : sf_count_t(f.bytes.size());
        f.position = base + offset;
        return f.position;
    }
    static sf_count_t Read(void* buffer, sf_count_t count, void* self)
    {
        SndMemoryFile& f = *static_cast<SndMemoryFile*>(self);
        const sf_count_t left = std::max<sf_count_t>(0, sf_count_t(f.bytes.size()) - f.position);
        const sf_count_t got = std::min(count, left);
        if (got > 0) std::memcpy(buffer, f.bytes.data() + f.position, size_t(got));
        f.position += got;
        return got;
    }
    static sf_count_t Write(const void* buffer, sf_count_t count, void* self)
    {
        SndMemoryFile& f = *static_cast<SndMemoryFile*>(self);
        if (size_t(f.position + count) > f.bytes.size()) f.bytes.resize(size_t(f.position + count));
        std::memcpy(f.bytes.data() + f.position, buffer, size_t(count));
        f.position += count;
        return count;
    }
    static sf_count_t Tell(void* self) { return static_cast<SndMemoryFile*>(self)->position; }
};

inline SF_VIRTUAL_IO MemoryIO()
{
    return {SndMemoryFile::Length, SndMemoryFile::Seek, SndMemoryFile::Read, SndMemoryFile::Write, SndMemoryFile::Tell};
}

// A 440 Hz tone as MPEG layer III: half a second, mono, at 44100 Hz unless asked otherwise (a
// second channel plays a fifth above).
inline std::vector<uint8_t> WriteMp3(int rate = 44100, int channels = 1, size_t frames = 22050)
{
    SndMemoryFile file;
    SF_VIRTUAL_IO io = MemoryIO();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (out == nullptr) return {};
    std::vector<float> tone(frames * size_t(channels));
    for (size_t n = 0; n < tone.size(); ++n)
    {
        const float hz = n % size_t(channels) == 0 ? 440.0f : 660.0f;
        tone[n] = 0.5f * std::sin(2.0f * 3.14159265f * hz * float(n / size_t(channels)) / float(rate));
    }
    sf_writef_float(out, tone.data(), sf_count_t(frames));
    sf_close(out);
    return file.bytes;
}

inline std::vector<float> DecodeWithSndFile(const std::vector<uint8_t>& bytes)
{
    SndMemoryFile file;
    file.bytes = bytes;
    SF_VIRTUAL_IO io = MemoryIO();
    SF_INFO info{};
    SNDFILE* in = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (in == nullptr) return {};
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    frames.resize(size_t(sf_readf_float(in, frames.data(), info.frames)) * size_t(info.channels));
    sf_close(in);
    return frames;
}

} // namespace audiokit_test
