#include "tools/text_scene_check/SoundInMix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tools/text_scene_check/StereoMix.h"

int CheckSoundStartsAtUpdate(const char* tag, const char* what, const char* wavPath, int update, double seconds,
                             double tolerance, float loudest, int updatesPerSecond, int fromUpdate)
{
    StereoMix mix;
    if (!mix.Read(wavPath))
    {
        std::fprintf(stderr, "%s: %s is no stereo float mix\n", tag, wavPath);
        return 1;
    }
    const uint32_t rate = mix.rate;
    const std::vector<float>& samples = mix.samples;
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
