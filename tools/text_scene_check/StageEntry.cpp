#include "tools/text_scene_check/StageEntry.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace gb = game_bundle;

namespace stage_entry
{
namespace
{
// The guide's next button first (a fresh install shows the guide over the menu), then play.
constexpr double kGuideBegan = 0.2, kGuideEnded = 0.3, kTapBegan = 0.5, kTapEnded = 0.6;
// The device's screen in points, which touches are given in.
constexpr double kScreenPoints[2] = {375, 667};
} // namespace

void PrintEvents(double aspect)
{
    // The button's centre as shares of the screen, y from the top; the canvas is as wide as the
    // reference and as high as the aspect makes it.
    const double width = gb::kReferenceResolution[0], height = width / aspect;
    auto tap = [&](const gb::PopupRect& button, double began, double ended) {
        const double x = (0.5 + button.x / width) * kScreenPoints[0], y = (0.5 - button.y / height) * kScreenPoints[1];
        std::printf("%.3f touch began %.4f %.4f\n", began, x, y);
        std::printf("%.3f touch ended %.4f %.4f\n", ended, x, y);
    };
    tap(gb::kGuideNextButton, kGuideBegan, kGuideEnded);
    tap(gb::kMenuPlayButton, kTapBegan, kTapEnded);
}

int FramesBeforeStage(const char* logPath)
{
    std::ifstream log(logPath);
    int ran = -1, ticks = 0;
    for (std::string line; std::getline(log, line);)
    {
        if (line.rfind("UnitCourse: tick ", 0) == 0) ++ticks;
        std::sscanf(line.c_str(), "Ran %d frames", &ran);
    }
    return ran < 0 || ticks == 0 ? -1 : ran - ticks;
}
} // namespace stage_entry

int PrintStageEntryEvents(const char* size)
{
    int width = 4, height = 3;
    if (size != nullptr && (std::sscanf(size, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0))
    {
        std::fprintf(stderr, "stage_entry: '%s' is no render size\n", size);
        return 2;
    }
    stage_entry::PrintEvents(double(width) / height);
    return 0;
}

int PrintFramesBeforeStage(const char* logPath)
{
    const int frames = stage_entry::FramesBeforeStage(logPath);
    if (frames < 0)
    {
        std::fprintf(stderr, "stage_entry: %s shows no run that reached the stage\n", logPath);
        return 1;
    }
    std::printf("%d\n", frames);
    return 0;
}
