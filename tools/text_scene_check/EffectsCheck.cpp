#include "tools/text_scene_check/EffectsCheck.h"

#include <cmath>
#include <cstdio>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"
#include "tools/text_scene_check/BloomReference.h"

namespace
{
namespace gb = game_bundle;
namespace br = bloom_reference;

constexpr const char* kProgram = "effects_check";
constexpr int kWidth = 1024, kHeight = 768;

// The camera's frame before the effect: pixel centres in world units from the view's centre.
br::Image SceneFrame()
{
    const double unitsPerPixel = 2.0 * gb::kEffectsCameraSize / kHeight;
    br::Image frame(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const double wx = (x + 0.5 - kWidth / 2.0) * unitsPerPixel, wy = (y + 0.5 - kHeight / 2.0) * unitsPerPixel;
            const bool quad = std::fabs(wx) < gb::kEffectsQuadSize / 2.0 && std::fabs(wy) < gb::kEffectsQuadSize / 2.0;
            br::Pixel p{};
            for (size_t c = 0; c < 3; ++c)
                p[c] = quad ? gb::kEffectsQuadTexel[c] / 255.0 : br::Quantize(gb::kEffectsClear[c]);
            p[3] = 1.0;
            frame.At(x, y) = p;
        }
    return frame;
}

int Divisor(int downsample)
{
    return downsample == 0 ? 8 : downsample == 1 ? 4 : downsample == 2 ? 2 : 1;
}
} // namespace

int CheckEffectsFrame(const char* screenshot)
{
    pixel_check::Frame shot;
    shot.program = kProgram;
    if (!shot.Read(screenshot, kWidth, kHeight)) return 1;
    const br::Settings settings{Divisor(gb::kEffectsDownsample), gb::kEffectsIterations, gb::kEffectsThreshold, gb::kEffectsIntensity,
                                {gb::kEffectsTint[0], gb::kEffectsTint[1], gb::kEffectsTint[2], gb::kEffectsTint[3]}};
    const br::Image frame = SceneFrame();
    const br::Image expected = br::Bloom(frame, settings);
    std::printf("%s: glow buffers %d x %d\n", kProgram, kWidth / settings.divisor, kHeight / settings.divisor);
    int failed = 0, brightened = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const pixel_check::C got = shot.At(x, y);
            const br::Pixel& want = expected.pixels[size_t(y * kWidth + x)];
            const double seen[3] = {got.r, got.g, got.b};
            double worst = 0.0;
            for (size_t c = 0; c < 3; ++c)
                worst = std::fmax(worst, std::fabs(seen[c] - want[c]));
            if (want[0] > frame.pixels[size_t(y * kWidth + x)][0] + 1.5 / 255.0)
                ++brightened;
            if (worst > 3.0 / 255.0 && ++failed <= 10)
                std::fprintf(stderr, "%s: pixel %d,%d is (%.0f, %.0f, %.0f), expected (%.0f, %.0f, %.0f)\n", kProgram, x, y,
                             got.r * 255, got.g * 255, got.b * 255, want[0] * 255, want[1] * 255, want[2] * 255);
        }
    if (failed != 0)
    {
        std::printf("%s: %d of %d pixels differ\n", kProgram, failed, kWidth * kHeight);
        return 1;
    }
    std::printf("%s: all %d pixels match, %d brightened by the glow\n", kProgram, kWidth * kHeight, brightened);
    return 0;
}
