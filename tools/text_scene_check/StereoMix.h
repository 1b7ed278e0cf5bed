#pragma once
// A player's --audio-out file read back: a WAV of 32-bit float stereo frames, interleaved.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

struct StereoMix
{
    uint32_t rate = 0;
    std::vector<float> samples; // left, right, left, right, ...

    size_t Frames() const { return samples.size() / 2; }
    // False for a file that holds no such mix.
    bool Read(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto u32 = [&](size_t at)
        {
            uint32_t v;
            std::memcpy(&v, bytes.data() + at, 4);
            return v;
        };
        auto u16 = [&](size_t at)
        {
            uint16_t v;
            std::memcpy(&v, bytes.data() + at, 2);
            return v;
        };
        int channels = 0;
        for (size_t at = 12; bytes.size() >= 12 && at + 8 <= bytes.size();)
        {
            const uint32_t size = u32(at + 4);
            if (size > bytes.size() - at - 8) break;
            if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16 && u16(at + 8) == 3 &&
                u16(at + 22) == 32)
            {
                channels = u16(at + 10);
                rate = u32(at + 12);
            }
            if (std::memcmp(bytes.data() + at, "data", 4) == 0)
            {
                samples.resize(size / 4);
                std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 4);
            }
            at += 8 + size + (size & 1);
        }
        return channels == 2 && rate != 0 && !samples.empty();
    }
};
