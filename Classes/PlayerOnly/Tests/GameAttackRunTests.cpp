// Attacks and the removal zone end to end: the sample game's "Reports" scene, run by the started
// player. Its attack report pushes a prey unit of the registry into the removal zone at a fixed
// step, and the zone's trigger removes it at the next one; and a hunter fires the projectile from
// its named point at the creature: frame by frame the shot stands on the quadratic arc worked out
// here from the layout's points, facing its travel, until its trigger reaches the creature, which
// ends it and plays the hit sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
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
constexpr double kPi = 3.14159265358979323846;

// Until a second of fixed steps past the push and a second past the shot.
bool ReportDone(int frame)
{
    const double pushed = double(layout::kAttackReport.pushStep) * double(TovraEngine::Time::get_fixedDeltaTime());
    return double(TovraEngine::Time::get_timeSinceLevelLoad()) > pushed + 1.0 &&
           frame > layout::kAttackReport.fireFrame + 60;
}
const PlayerCheckRegistrar gAttackReport({"game-attack-report", nullptr, &ReportDone});

struct Point
{
    double x, y, z;
};

// The arc's ten points from the launch point to the target: a quadratic curve whose control point
// lies 2 units above the middle along the part of the up axis across the flight.
std::vector<Point> ArcPoints(Point p0, Point target)
{
    const Point d{target.x - p0.x, target.y - p0.y, target.z - p0.z};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const Point n{d.x / length, d.y / length, d.z / length};
    // Up minus its part along the flight.
    const Point across{-n.y * n.x, 1.0 - n.y * n.y, -n.y * n.z};
    const Point control{(p0.x + target.x) / 2 + 2 * across.x, (p0.y + target.y) / 2 + 2 * across.y,
                        (p0.z + target.z) / 2 + 2 * across.z};
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i)
    {
        const double t = (i + 1) * 0.1, s = 1 - t;
        points.push_back({target.x * t * t + control.x * 2 * t * s + p0.x * s * s,
                          target.y * t * t + control.y * 2 * t * s + p0.y * s * s,
                          target.z * t * t + control.z * 2 * t * s + p0.z * s * s});
    }
    return points;
}

double Yaw(Point from, Point to)
{
    const double yaw = std::atan2(to.x - from.x, to.z - from.z) * 180.0 / kPi;
    return yaw < 0 ? yaw + 360.0 : yaw;
}
} // namespace

TEST(GameAttackRun, APreyPushedIntoTheZoneGoesAtTheNextFixedStepAndAShotFliesTheArcToTheCreature)
{
    PlayerRunFolder folder;
    std::string error;
    ASSERT_TRUE(folder.WriteGameBundle(game_bundle::kSceneReports, false, error)) << error;
    const PlayerRunResult run = folder.Run("game-attack-report");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const layout::AttackReport& a = layout::kAttackReport;
    std::vector<std::string> lines = run.LinesStartingWith(kAttackReportPrefix);
    ASSERT_GE(lines.size(), 4u) << run.output;
    // The zone's two lines come at the fixed steps, the shot's at frames; take the zone's out.
    const std::vector<std::string> zone = {FormattedLine("prey pushed into the zone at fixed step %d", a.pushStep),
                                           FormattedLine("prey removed at fixed step %d", a.pushStep + 1)};
    std::vector<std::string> zoneSeen, shot;
    for (const std::string& line : lines)
        (line.rfind("prey ", 0) == 0 ? zoneSeen : shot).push_back(line);
    EXPECT_EQ(zoneSeen, zone);

    const Point from{a.hunterAt[0] + a.pointOffset[0], a.hunterAt[1] + a.pointOffset[1], a.hunterAt[2] + a.pointOffset[2]};
    const Point target{a.creatureAt[0], a.creatureAt[1], a.creatureAt[2]};
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(shot.front(), FormattedLine("fired at frame %d from (%.4f, %.4f, %.4f)", a.fireFrame, from.x, from.y, from.z));
    const std::vector<Point> arc = ArcPoints(from, target);
    Point previous = from;
    size_t flown = 0;
    for (size_t i = 1; i < shot.size() && shot[i].rfind("shot at", 0) == 0; ++i, ++flown)
    {
        SCOPED_TRACE(shot[i]);
        int frame = 0;
        Point at{};
        double yaw = 0;
        ASSERT_EQ(std::sscanf(shot[i].c_str(), "shot at frame %d: (%lf, %lf, %lf) yaw %lf", &frame, &at.x, &at.y, &at.z, &yaw), 5);
        ASSERT_LT(flown, arc.size());
        EXPECT_EQ(frame, a.fireFrame + 1 + int(flown));
        EXPECT_NEAR(at.x, arc[flown].x, 2e-4);
        EXPECT_NEAR(at.y, arc[flown].y, 2e-4);
        EXPECT_NEAR(at.z, arc[flown].z, 2e-4);
        EXPECT_NEAR(yaw, Yaw(previous, arc[flown]), 0.05);
        previous = arc[flown];
    }
    // The trigger meets the creature's box before the arc's end: the shot goes early, with the sound.
    EXPECT_GE(flown, 5u);
    EXPECT_LT(flown, arc.size());
    const int gone = a.fireFrame + 1 + int(flown);
    const std::vector<std::string> end = {FormattedLine("hit sound starts in frame %d", gone),
                                          FormattedLine("shot gone at frame %d; hit sound playing", gone)};
    EXPECT_EQ(std::vector<std::string>(shot.begin() + std::ptrdiff_t(flown) + 1, shot.end()), end) << run.output;
    EXPECT_EQ(run.output.find("(Filename: "), std::string::npos) << run.output;
}
