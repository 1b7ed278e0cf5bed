// The application services scripts reach, seen through the started player.
#include <gtest/gtest.h>

#include <string>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Classes/TovraAppController.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Time.h"

namespace
{
int DisplayLinkInterval()
{
    TovraAppController* app = GetAppController();
    return app != nullptr && app->displayLink() != nullptr ? app->displayLink()->frameInterval() : -1;
}

// A script's target frame rate reaches the controller, whose display link then paces the frames.
bool FrameRateAfterFrame(int frame)
{
    if (frame == 3)
    {
        CheckLine("interval %d", DisplayLinkInterval());
        TovraEngine::Application::set_targetFrameRate(20);
        CheckLine("interval %d", DisplayLinkInterval());
    }
    if (frame < 6) return false;
    CheckLine("frame seconds %.4f", double(TovraEngine::Time::get_unscaledDeltaTime()));
    return true;
}
const PlayerCheckRegistrar gFrameRateCheck({"script-frame-rate", nullptr, &FrameRateAfterFrame});
} // namespace

TEST(ScriptServicesRunTest, TargetFrameRateReachesTheDisplayLink)
{
    PlayerRunFolder folder;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(SampleBundleOptions(), error)) << error;
    const PlayerRunResult run = folder.Run("script-frame-rate");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // 30 frames a second until the script asks for 20: every third tick of the 60 Hz link.
    EXPECT_EQ(run.checks, (std::vector<std::string>{"interval 2", "interval 3", "frame seconds 0.0500"})) << run.output;
}
