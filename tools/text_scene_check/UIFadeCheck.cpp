#include "tools/text_scene_check/UIFadeCheck.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/UIFadeSceneLayout.h"

namespace
{
using namespace ui_fade_scene;
using pixel_check::C;

// The number after `prefix` on the last line that starts with it; false when none does.
bool LastTime(const std::string& path, const std::string& prefix, double& time)
{
    std::ifstream in(path);
    bool found = false;
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
        {
            time = std::stod(line.substr(prefix.size()));
            found = true;
        }
    return found;
}

double EaseInOut(double t)
{
    return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

// Inside the panel by `margin` pixels (positive) or outside it by -margin (negative).
bool InPanel(int x, int y, double margin)
{
    const double cx = x + 0.5, cy = y + 0.5;
    return cx > kPanel.x + margin && cx < kPanel.x + kPanel.width - margin && cy > kPanel.y + margin &&
           cy < kPanel.y + kPanel.height - margin;
}
} // namespace

int CheckUIFade(const char* screenshot, const char* log)
{
    pixel_check::Frame frame;
    frame.program = "ui_fade_check";
    if (!frame.Read(screenshot, kWidth, kHeight)) return 1;
    double restarted = 0, shot = 0, faded = 0;
    if (!LastTime(log, "FadeSequence: panel tween restarted at ", restarted) ||
        !LastTime(log, "FadeSequence: frame at ", shot))
    {
        std::fprintf(stderr, "ui_fade_check: %s holds no restart or frame time\n", log);
        return 1;
    }
    pixel_check::Tally tally;
    tally.program = "ui_fade_check";
    const C clear{kClear[0] / 255.0, kClear[1] / 255.0, kClear[2] / 255.0};
    if (LastTime(log, "FadeSequence: screen faded at ", faded))
    {
        std::printf("ui_fade_check: the screen fade ended at %.4f s, shot at %.4f s\n", faded, shot);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                tally.Expect(frame, x, y, {0, 0, 0}, "faded screen");
        return tally.Report();
    }
    // The play counts from the frame after the restart's.
    const double progress = (shot - restarted - kPanelDelay) / kPanelTime;
    if (!(progress > 0 && progress < 1))
    {
        std::fprintf(stderr,
                     "ui_fade_check: the shot at %.4f s is not inside the panel's fade (progress %.4f)\n",
                     shot, progress);
        return 1;
    }
    const double alpha = EaseInOut(progress);
    std::printf("ui_fade_check: panel progress %.4f, alpha %.4f\n", progress, alpha);
    const C panel = pixel_check::Stored(C{1, 1, 1} * alpha + clear * (1 - alpha));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if (InPanel(x, y, 1.5))
                tally.Expect(frame, x, y, panel, "panel");
            else if (!InPanel(x, y, -1.5))
                tally.Expect(frame, x, y, clear, "clear colour");
        }
    return tally.Report();
}
