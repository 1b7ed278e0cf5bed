#include "tools/game_run_check/SoundCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "tools/text_scene_check/StereoMix.h"

namespace game_run
{
namespace
{
// The music plays at 0.3 of a half-scale tone; a sound at full volume lifts the mix above this.
constexpr float kLouderThanMusic = 0.2f;
// Quiet stretches shorter than this (a tone's zero crossings) belong to one burst.
constexpr double kGapSeconds = 0.01;
constexpr uint64_t kBlock = 1024;
// From the menu on the game's frames are 1/60 s; at each update the kit mixes the whole blocks the
// clock had passed two updates before.
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kMixingLag = 2;

struct Burst
{
    size_t first, last; // frames
};
} // namespace

int CheckSounds(const char* wav, const std::vector<ExpectedSound>& sounds)
{
    StereoMix mix;
    if (!mix.Read(wav))
    {
        std::fprintf(stderr, "game_run_check: %s is no stereo float mix\n", wav);
        return 1;
    }
    // What the kit had mixed by the update at that time.
    auto mixedBy = [&](double at)
    {
        const double mixing = std::max(at - kMixingLag * kFrameSeconds, 0.0);
        const uint64_t f = uint64_t(std::floor(mixing * mix.rate));
        return f - f % kBlock;
    };
    std::vector<Burst> bursts;
    const size_t gap = size_t(kGapSeconds * mix.rate);
    for (size_t f = 0; f < mix.Frames(); ++f)
    {
        if (std::fabs(mix.samples[2 * f]) <= kLouderThanMusic &&
            std::fabs(mix.samples[2 * f + 1]) <= kLouderThanMusic)
            continue;
        if (bursts.empty() || f > bursts.back().last + gap)
            bursts.push_back({f, f});
        else
            bursts.back().last = f;
    }
    int failed = 0;
    std::vector<bool> heard(bursts.size(), false);
    for (const ExpectedSound& sound : sounds)
    {
        // It starts at a block boundary mixed in its update or the one after (the update's own
        // blocks follow its script step), and sounds for its clip's length to within a block.
        const uint64_t earliest = mixedBy(sound.at - kFrameSeconds),
                       latest = mixedBy(sound.at + kFrameSeconds) + kBlock;
        bool found = false;
        for (size_t i = 0; i < bursts.size() && !found; ++i)
        {
            const double length = double(bursts[i].last + 1 - bursts[i].first) / mix.rate;
            if (bursts[i].first >= earliest && bursts[i].first < latest &&
                std::fabs(length - sound.seconds) <= double(kBlock) / mix.rate)
            {
                found = heard[i] = true;
                std::printf("game_run_check: the %s sounds from %.4f s for %.4f s (played at %.4f s)\n",
                            sound.what, double(bursts[i].first) / mix.rate, length, sound.at);
            }
        }
        if (!found)
        {
            std::fprintf(stderr, "game_run_check: no %s of %.3f s starts between %.4f s and %.4f s\n",
                         sound.what, sound.seconds, double(earliest) / mix.rate, double(latest) / mix.rate);
            ++failed;
        }
    }
    for (size_t i = 0; i < bursts.size(); ++i)
        if (!heard[i])
        {
            std::fprintf(stderr, "game_run_check: an unexpected sound from %.4f s to %.4f s\n",
                         double(bursts[i].first) / mix.rate, double(bursts[i].last + 1) / mix.rate);
            ++failed;
        }
    if (failed != 0) return 1;
    std::printf("game_run_check: the mix holds the %zu expected sounds and no other\n", sounds.size());
    return 0;
}
} // namespace game_run
