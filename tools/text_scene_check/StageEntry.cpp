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
constexpr double kTapBegan = 0.2, kTapEnded = 0.3;
// The device's screen in points, which touches are given in.
constexpr double kScreenPoints[2] = {375, 667};
} // namespace

void PrintEvents()
{
    // The button's centre as shares of the screen, y from the top; 4:3 makes the canvas 800 x 600.
    const double width = gb::kReferenceResolution[0], height = width * 3 / 4;
    const gb::PopupRect& play = gb::kMenuPlayButton;
    const double x = (0.5 + play.x / width) * kScreenPoints[0], y = (0.5 - play.y / height) * kScreenPoints[1];
    std::printf("%.3f touch began %.4f %.4f\n", kTapBegan, x, y);
    std::printf("%.3f touch ended %.4f %.4f\n", kTapEnded, x, y);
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

int PrintStageEntryEvents()
{
    stage_entry::PrintEvents();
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
