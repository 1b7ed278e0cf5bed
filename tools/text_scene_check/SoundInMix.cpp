#include "tools/text_scene_check/SoundInMix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int CheckSoundStartsAtUpdate(const char* tag, const char* what, const char* wavPath, int update, double seconds,
                             double tolerance, float loudest, int updatesPerSecond, int fromUpdate)
{
    std::ifstream in(wavPath, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    int channels = 0;
    uint32_t rate = 0;
    std::vector<float> samples;
    for (size_t at = 12; bytes.size() >= 12 && at + 8 <= bytes.size();)
    {
        const uint32_t size = u32(at + 4);
        if (size > bytes.size() - at - 8) break;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16 && u16(at + 8) == 3 && u16(at + 22) == 32)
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
    if (channels != 2 || rate == 0 || samples.empty())
    {
        std::fprintf(stderr, "%s: %s is no stereo float mix\n", tag, wavPath);
        return 1;
    }
    // The kit mixes the whole blocks of 1024 frames the clock has passed at each update, its first
    // two updates mixing nothing: a sound started in an update begins at a block boundary between
    // the mixed ends of the two updates before it.
    const uint64_t interval = rate / uint32_t(updatesPerSecond > 0 ? updatesPerSecond : 1), block = 1024;
    auto blocks = [&](int updates) { const uint64_t f = interval * uint64_t(updates); return f - f % block; };
    const size_t frames = samples.size() / 2;
    size_t firstSound = frames, lastSound = 0;
    float peak = 0;
    const size_t skipped = fromUpdate > 2 ? size_t(blocks(fromUpdate - 2)) : 0;
    for (size_t f = skipped; f < frames; ++f)
        for (int c = 0; c < 2; ++c)
        {
            const float s = std::fabs(samples[2 * f + size_t(c)]);
            if (s > 1e-6f)
            {
                firstSound = std::min(firstSound, f);
                lastSound = f;
            }
            peak = std::max(peak, s);
        }
    const uint64_t earliest = blocks(update - 1 - 2), latest = blocks(update - 2) + block;
    const double length = double(lastSound + 1 - firstSound) / rate;
    const bool startOk = firstSound % block == 0 && firstSound >= earliest && firstSound <= latest;
    const bool peakOk = loudest <= 0.0f || (peak <= loudest * 1.02f && peak >= loudest * 0.9f);
    std::printf("%s: the %s sounds from %.4f s to %.4f s, peak %.4f\n", tag, what, double(firstSound) / rate,
                double(lastSound + 1) / rate, double(peak));
    if (!startOk || std::fabs(length - seconds) > tolerance || !peakOk || peak == 0.0f)
    {
        std::fprintf(stderr, "%s: expected the %s from a block between frames %llu and %llu for %.4f s, peak %.4f\n", tag,
                     what, (unsigned long long)earliest, (unsigned long long)latest, seconds, double(loudest));
        return 1;
    }
    std::printf("%s: the %s starts at update %d's block\n", tag, what, update);
    return 0;
}
