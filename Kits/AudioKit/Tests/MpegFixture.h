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

// Half a second of a 440 Hz mono tone as MPEG layer III.
inline std::vector<uint8_t> WriteMp3()
{
    SndMemoryFile file;
    SF_VIRTUAL_IO io = MemoryIO();
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (out == nullptr) return {};
    std::vector<float> tone(22050);
    for (size_t n = 0; n < tone.size(); ++n) tone[n] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * float(n) / 44100.0f);
    sf_writef_float(out, tone.data(), sf_count_t(tone.size()));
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
