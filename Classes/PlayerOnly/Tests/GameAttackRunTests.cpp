// Attacks and the removal zone end to end: the sample game's "Stage1" scene, run by the started
// player, holds a prey unit of the registry beside the removal zone; its attack report pushes it
// into the zone at a fixed step, and the zone's trigger removes it at the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Time.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace
{
namespace layout = game_bundle;

const char* const kAttackReportPrefix = "AttackReporter: ";

// A second of fixed steps past the push.
bool ReportDone(int)
{
    const double pushed = double(layout::kAttackReport.pushStep) * double(TovraEngine::Time::get_fixedDeltaTime());
    return double(TovraEngine::Time::get_timeSinceLevelLoad()) > pushed + 1.0;
}
const PlayerCheckRegistrar gAttackReport({"game-attack-report", nullptr, &ReportDone});
} // namespace

TEST(GameAttackRun, APreyPushedIntoTheRemovalZoneLeavesTheRegistryAtTheNextFixedStep)
{
    PlayerRunFolder folder;
    std::string error;
    ASSERT_TRUE(folder.WriteGameBundle(Game::Literals::kSceneStage1, false, error)) << error;
    const PlayerRunResult run = folder.Run("game-attack-report");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const int32_t push = layout::kAttackReport.pushStep;
    const std::vector<std::string> expected = {
        FormattedLine("prey pushed into the zone at fixed step %d", push),
        FormattedLine("prey removed at fixed step %d", push + 1),
    };
    EXPECT_EQ(run.LinesStartingWith(kAttackReportPrefix), expected) << run.output;
    EXPECT_EQ(run.output.find("(Filename: "), std::string::npos) << run.output;
}
