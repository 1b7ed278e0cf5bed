// States, motion and levels end to end: the sample game's "Reports" scene, run by the started player
// on a device whose preferred language is Korean or French, walks its motion report's object along
// the legs on a state machine, levels up over the sample tables on each arrival, glides the camera
// value to the new level's record, flies an arc and writes an amount in the device's language.
// Every expected value is worked out here from the layout's numbers and the rules of the motions,
// the level state and the smoothed value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

const char* const kMotionReportPrefix = "MotionReporter: ";
constexpr double kPi = 3.14159265358979323846;
// The smoothed value's default rate: a glide lasts 1/1.5 s.
constexpr double kGlideSeconds = 1.0 / 1.5;
// Float sums of the frames' time steps against the same sums in double.
constexpr double kTimeTolerance = 1e-3;

double Distance(const float (&a)[3], const float (&b)[3])
{
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The legs on the ground plane: each point with height 0.
struct Leg
{
    float from[3], to[3];
};
std::vector<Leg> GroundLegs()
{
    const layout::MotionReport& m = layout::kMotionReport;
    std::vector<Leg> legs;
    float from[3] = {m.start[0], 0.0f, m.start[2]};
    for (const auto& point : m.points)
    {
        Leg leg = {{from[0], from[1], from[2]}, {point[0], 0.0f, point[2]}};
        legs.push_back(leg);
        from[0] = point[0];
        from[2] = point[2];
    }
    return legs;
}

// Seconds the whole report takes, with a second to spare.
double ReportSeconds()
{
    double seconds = 1.0 + double(std::size(layout::kMotionReport.points)) * kGlideSeconds;
    for (const Leg& leg : GroundLegs())
        seconds += Distance(leg.from, leg.to) / layout::kMotionReport.walkSpeed;
    return seconds;
}

bool ReportDone(int)
{
    return double(TovraEngine::Time::get_timeSinceLevelLoad()) > ReportSeconds();
}
const PlayerCheckRegistrar gMotionReport({"game-motion-report", &PreferTheRunsLanguage, &ReportDone});

// Thousands separated by commas.
std::string Grouped(long long value)
{
    std::string digits = std::to_string(value), text;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::string UnitWord(int32_t id, long long value)
{
    for (const layout::TextEntry& entry : layout::kTexts)
        if (entry.id == id)
        {
            std::string text = entry.texts[0];
            text.replace(text.find(Game::Literals::kTextValuePlaceholder), 3, Grouped(value));
            return text;
        }
    ADD_FAILURE() << "no unit word " << id;
    return "";
}

// The amount in Korean: four-digit groups under their unit words, the two leading ones, or all.
std::string KoreanAmount(long long amount, bool full)
{
    std::vector<long long> groups; // units, 10^4, 10^8, ...
    for (long long rest = amount; rest > 0; rest /= 10000)
        groups.push_back(rest % 10000);
    std::string text;
    int shown = 0;
    for (size_t i = groups.size(); i-- > 0;)
    {
        if (!full && shown == 2) break;
        ++shown;
        if (groups[i] == 0) continue;
        text += i == 0 ? Grouped(groups[i]) : UnitWord(int32_t(i), groups[i]);
    }
    return text;
}

int32_t ExperiencePerLevel()
{
    for (const layout::ConstantRow& row : layout::kIntegerConstants)
        if (row.id == 101) return row.value;
    ADD_FAILURE() << "no constant 101";
    return 1;
}

// The level table's record for a level: the first below 1, the last beyond the table.
const layout::LevelRow& RecordOf(int32_t level)
{
    const int32_t count = int32_t(std::size(layout::kLevels));
    return layout::kLevels[level < 1 ? 0 : (level > count ? count - 1 : level - 1)];
}

// A line whose frames and seconds vary with the run: the fixed text before them, then the numbers.
struct ExpectedLine
{
    std::string text;
    bool timed = false;
    // For a timed line: the span it covers (distance over speed, or the glide), and the frames
    // when they are fixed (0: not checked).
    double seconds = 0.0;
    int frames = 0;
};

std::string Vector(const float (&v)[3])
{
    return FormattedLine("(%g, %g, %g)", double(v[0]), double(v[1]), double(v[2]));
}

double YawDegrees(const float (&from)[3], const float (&to)[3])
{
    const double yaw = std::atan2(double(to[0]) - from[0], double(to[2]) - from[2]) * 180.0 / kPi;
    return yaw < 0 ? yaw + 360.0 : yaw;
}

std::vector<ExpectedLine> ExpectedReport(bool korean)
{
    const layout::MotionReport& m = layout::kMotionReport;
    const long long amount = m.amount;
    std::vector<ExpectedLine> lines;
    auto line = [&](std::string text) { lines.push_back({std::move(text)}); };
    auto timed = [&](std::string text, double seconds, int frames) {
        lines.push_back({std::move(text), true, seconds, frames});
    };
    line(FormattedLine("amount %lld: %s; in full %s", amount,
                       (korean ? KoreanAmount(amount, false) : Grouped(amount)).c_str(),
                       (korean ? KoreanAmount(amount, true) : Grouped(amount)).c_str()));
    const int32_t perLevel = ExperiencePerLevel();
    int32_t level = 1, experience = 0;
    line(FormattedLine("level %d, experience %d, the record of level %d", level, experience,
                       RecordOf(level).level));
    float camera = RecordOf(level).second;
    const std::vector<Leg> legs = GroundLegs();
    for (size_t i = 0; i < legs.size(); ++i)
    {
        const Leg& leg = legs[i];
        // The facing looks at the point as given, its height included; only the yaw is kept.
        line(FormattedLine("leg %zu to %s, facing %.2f degrees", i + 1, Vector(m.points[i]).c_str(),
                           YawDegrees(leg.from, m.points[i])));
        timed(FormattedLine("leg %zu ended at %s after", i + 1, Vector(leg.to).c_str()),
              Distance(leg.from, leg.to) / m.walkSpeed, 0);
        // One level a call at most: the rest stays as experience.
        experience += m.gains[i];
        if (experience >= perLevel)
        {
            experience = std::max(0, experience - perLevel);
            ++level;
        }
        line(FormattedLine("level %d, experience %d, the record of level %d", level, experience,
                           RecordOf(level).level));
        const float target = RecordOf(level).second;
        line(FormattedLine("glide from %g to %g, %s", double(camera), double(target),
                           target > camera ? "rising" : "not rising"));
        // Gliding nowhere ends in the first frame.
        timed(FormattedLine("glide reached %g after", double(target)), target != camera ? kGlideSeconds : 0.0,
              target != camera ? 0 : 1);
        camera = target;
    }
    line(FormattedLine("flight from %s to %s", Vector(legs.back().to).c_str(),
                       Vector(m.flightTarget).c_str()));
    // A level flight's highest point, at the arc's middle point (t = 0.5), is 1 above the line
    // between the ends; each frame reaches one of the ten points.
    const double highest = 0.5 * (legs.back().to[1] + m.flightTarget[1]) + 1.0;
    line(FormattedLine("flight ended at %s after 10 frames, the highest point %g",
                       Vector(m.flightTarget).c_str(), highest));
    line("done");
    return lines;
}

// A timed line: "<text> N frames, T s, the last L s" and, after a leg, "; the object at P".
void ExpectTimedLine(const std::string& actual, const ExpectedLine& expected, const std::string& objectAt)
{
    ASSERT_EQ(actual.rfind(expected.text + " ", 0), 0u) << actual << "\nexpected " << expected.text;
    int frames = 0;
    double seconds = 0.0, last = 0.0;
    int used = 0;
    ASSERT_EQ(std::sscanf(actual.c_str() + expected.text.size(), " %d frames, %lf s, the last %lf s%n",
                          &frames, &seconds, &last, &used),
              3)
        << actual;
    // Arrived in the frame that reached the span, not before.
    EXPECT_GE(seconds, expected.seconds - kTimeTolerance) << actual;
    EXPECT_LT(seconds - last, expected.seconds + kTimeTolerance) << actual;
    EXPECT_GT(last, 0.0) << actual;
    if (expected.frames > 0)
    {
        EXPECT_EQ(frames, expected.frames) << actual;
    }
    EXPECT_EQ(actual.substr(expected.text.size() + size_t(used)), objectAt) << actual;
}

void ExpectReport(const std::vector<std::string>& actual, const std::vector<ExpectedLine>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(expected[i].text);
        if (!expected[i].timed)
        {
            EXPECT_EQ(actual[i], expected[i].text);
            continue;
        }
        // A leg's line ends with where the engine has the object: the leg's end.
        const std::string& text = expected[i].text;
        const bool leg = text.rfind("leg ", 0) == 0;
        ExpectTimedLine(
            actual[i], expected[i],
            leg ? "; the object at " + text.substr(text.find('('), text.find(')') - text.find('(') + 1) : "");
    }
}
} // namespace

TEST(GameMotionRun, TheStageWalksLevelsGlidesAndFliesOnTheDevicesClock)
{
    PlayerRunFolder folder;
    std::string error;
    ASSERT_TRUE(folder.WriteGameBundle(game_bundle::kSceneReports, false, error)) << error;
    const struct
    {
        const char* language;
        bool korean;
    } languages[] = {{"ko", true}, {"fr", false}};
    for (const auto& l : languages)
    {
        SCOPED_TRACE(l.language);
        const PlayerRunResult run = folder.RunInLanguage("game-motion-report", l.language);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ExpectReport(run.LinesStartingWith(kMotionReportPrefix), ExpectedReport(l.korean));
        EXPECT_EQ(run.output.find("(Filename: "), std::string::npos) << run.output;
    }
    // The numbers the layout was chosen for: the second gain is worth two levels but raises one,
    // the third leaves the table, the Korean amount has two groups and a units group.
    const std::vector<ExpectedLine> korean = ExpectedReport(true);
    EXPECT_EQ(korean[0].text, "amount 123456789: 1억2,345만; in full 1억2,345만6,789");
    EXPECT_EQ(korean[9].text, "level 3, experience 3, the record of level 3");
    EXPECT_EQ(korean[14].text, "level 4, experience 2, the record of level 3");
}
