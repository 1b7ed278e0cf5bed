#include "tools/text_scene_check/HudJoystickCheck.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace
{
namespace gb = game_bundle;
using pixel_check::C;

constexpr int kWidth = 400, kHeight = 300;
// The canvas scaler's factor: the screen's width over the reference width.
constexpr double kScale = kWidth / double(gb::kReferenceResolution[0]);
// The device's screen in points, which touches are given in.
constexpr double kScreenPoints[2] = {375, 667};
// Where the finger comes down (pixels from the lower left) and the two places it is dragged to;
// the times count from the run's start in the reports' stage.
constexpr double kDown[2] = {250, 120};
constexpr double kHalf[2] = {kDown[0] + gb::kJoystickRadius / 2, kDown[1]};
constexpr double kFull[2] = {kDown[0], kDown[1] + gb::kJoystickRadius};
constexpr double kBegan = 0.5, kFirstMove = 0.7, kHalfShot = 0.8, kSecondMove = 1.0, kFullShot = 1.1, kLift = 1.3,
                 kReleasedShot = 1.6;
constexpr int kEdge = 2;

void PrintTouch(double at, const char* phase, const double (&pixel)[2])
{
    std::printf("%.3f touch %s %.4f %.4f\n", at, phase, pixel[0] / kWidth * kScreenPoints[0],
                (kHeight - pixel[1]) / kHeight * kScreenPoints[1]);
}

void PrintShot(double at, const char* prefix, const char* shot)
{
    std::printf("%.3f screenshot %s.%s.png\n", at, prefix, shot);
}

// What the joystick reports with the finger at `finger` and its centre at kDown: the direction
// and the strength of its rule.
struct Report
{
    double x, y, strength;
};
Report Expected(const double (&finger)[2])
{
    const double dx = finger[0] - kDown[0], dy = finger[1] - kDown[1];
    const double length = std::sqrt(dx * dx + dy * dy), radius = gb::kJoystickRadius;
    const double reach = std::fmin(length, radius);
    if (length <= 1e-5) return {0, 0, 0};
    return {dx / length, dy / length, std::fmin(reach * 1.5, radius) / radius};
}
bool Near(const Report& a, const Report& b)
{
    return std::fabs(a.x - b.x) < 2e-3 && std::fabs(a.y - b.y) < 2e-3 && std::fabs(a.strength - b.strength) < 2e-3;
}
} // namespace

int PrintHudJoystickEvents(const char* prefix)
{
    PrintTouch(kBegan, "began", kDown);
    PrintTouch(kFirstMove, "moved", kHalf);
    PrintShot(kHalfShot, prefix, "half");
    PrintTouch(kSecondMove, "moved", kFull);
    PrintShot(kFullShot, prefix, "full");
    PrintTouch(kLift, "ended", kFull);
    PrintShot(kReleasedShot, prefix, "released");
    return 0;
}

int CheckHudJoystickLog(const char* logPath)
{
    std::ifstream log(logPath);
    const char* tag = "JoystickReporter: ";
    std::vector<Report> reports;
    double openedX = -1, openedY = -1, liftedAt = -1, frame = 0;
    std::vector<double> releases;
    std::string texts;
    int opened = 0, lifts = 0, after = 0;
    for (std::string line; std::getline(log, line);)
    {
        if (line.rfind(tag, 0) != 0) continue;
        const char* rest = line.c_str() + std::strlen(tag);
        int update = 0;
        double a = 0, b = 0, c = 0;
        char first[64] = {}, second[64] = {};
        if (std::sscanf(rest, "update %d: opened at (%lf, %lf)", &update, &a, &b) == 3)
            ++opened, openedX = a, openedY = b;
        else if (std::sscanf(rest, "update %d: direction (%lf, %lf) strength %lf", &update, &a, &b, &c) == 4)
        {
            reports.push_back({a, b, c});
            if (liftedAt >= 0) ++after;
        }
        else if (std::sscanf(rest, "update %d: lifted at %lf s, frame %lf s", &update, &a, &b) == 3)
            ++lifts, liftedAt = a, frame = b;
        else if (std::sscanf(rest, "update %d: released at %lf s", &update, &a) == 2)
            releases.push_back(a);
        else if (std::sscanf(rest, "time text '%63[^']', count text '%63[^']'", first, second) == 2)
            texts = std::string(first) + "|" + second;
    }
    int failures = 0;
    auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "hud_joystick_check: %s\n", what.c_str());
        ++failures;
    };
    if (opened != 1 || std::fabs(openedX - kDown[0]) > 0.01 || std::fabs(openedY - kDown[1]) > 0.01)
        fail("the joystick did not open once at the touched pixel");
    // The reports collapsed to their distinct values: at the centre (only in the frame it opens), at
    // half the radius, at the radius.
    std::vector<Report> distinct;
    for (const Report& r : reports)
        if (distinct.empty() || !Near(distinct.back(), r)) distinct.push_back(r);
    if (!distinct.empty() && Near(distinct.front(), Expected(kDown))) distinct.erase(distinct.begin());
    const Report half = Expected(kHalf), full = Expected(kFull);
    if (distinct.size() != 2 || !Near(distinct[0], half) || !Near(distinct[1], full))
        fail("the reports are not the half-radius one, then the full-radius one");
    else
        std::printf("hud_joystick_check: direction (%.3f, %.3f) strength %.3f, then (%.3f, %.3f) strength %.3f\n",
                    half.x, half.y, half.strength, full.x, full.y, full.strength);
    if (after != 0) fail("the joystick reported after the finger lifted");
    // The release timer gains the frame's step in every frame from the lift's on, in single
    // precision, and hides the joystick in the first frame it passes 0.1 s.
    int frames = 0;
    if (frame > 0)
        for (float timer = 0; timer <= 0.1f; ++frames) timer += float(frame);
    if (lifts != 1 || releases.size() != 1 || frame <= 0)
        fail("expected one lift after a frame of some length and one release, found " + std::to_string(lifts) + " and " +
             std::to_string(releases.size()));
    else if (std::fabs(releases[0] - liftedAt - (frames - 1) * frame) > frame / 2)
        fail("the release came " + std::to_string(releases[0] - liftedAt) + " s after the lift");
    else
        std::printf("hud_joystick_check: released once, %d frames after the lift\n", frames - 1);
    const int seconds = int(gb::kHudReportSeconds);
    char expectedTexts[64];
    std::snprintf(expectedTexts, sizeof expectedTexts, "%02d:%02d:%02d|%d", (seconds % 86400) / 3600,
                  (seconds % 3600) / 60, seconds % 60, gb::kHudReportCount);
    if (texts != expectedTexts) fail("the HUD's texts are '" + texts + "', not '" + expectedTexts + "'");
    return failures == 0 ? 0 : 1;
}

int CheckHudJoystickFrame(const char* screenshot, const char* shot)
{
    pixel_check::Frame image;
    image.program = "hud_joystick_check";
    if (!image.Read(screenshot, kWidth, kHeight)) return 1;
    pixel_check::Tally tally;
    tally.program = "hud_joystick_check";
    const C knob = {gb::kJoystickKnobColor[0], gb::kJoystickKnobColor[1], gb::kJoystickKnobColor[2]};
    const double half = gb::kJoystickKnobSize * kScale / 2;
    auto knobAt = [&](const double (&centre)[2], bool shown, const char* what) {
        for (int y = int(std::lround(centre[1] - half)) + kEdge; y < int(std::lround(centre[1] + half)) - kEdge; ++y)
            for (int x = int(std::lround(centre[0] - half)) + kEdge; x < int(std::lround(centre[0] + half)) - kEdge; ++x)
            {
                if (shown)
                    tally.Expect(image, x, y, pixel_check::Stored(knob), what);
                else
                {
                    const C c = image.At(x, y);
                    ++tally.checked;
                    if (std::fabs(c.r - knob.r) < 0.05 && std::fabs(c.g - knob.g) < 0.05 && std::fabs(c.b - knob.b) < 0.05)
                    {
                        ++tally.failed;
                        std::fprintf(stderr, "hud_joystick_check: %s: the knob's colour at %d, %d\n", what, x, y);
                    }
                }
            }
    };
    const std::string which = shot;
    if (which == "half" || which == "full")
    {
        const bool isHalf = which == "half";
        knobAt(isHalf ? kHalf : kFull, true, "knob");
        knobAt(isHalf ? kFull : kHalf, false, "knob's other place");
        knobAt(kDown, false, "joystick's centre");
    }
    else
        for (const auto* place : {&kDown, &kHalf, &kFull}) knobAt(*place, false, "released");
    // The time and count labels (GameContent.cpp: 200 x 40 at (-300, 260) and (300, 260)) show dark
    // text over what is behind them, read at the box's lower left corner.
    for (double labelX : {-300.0, 300.0})
    {
        const double cx = kWidth / 2.0 + labelX * kScale, cy = kHeight / 2.0 + 260 * kScale;
        const int x0 = int(cx - 100 * kScale), x1 = int(cx + 100 * kScale), y0 = int(cy - 20 * kScale),
                  y1 = int(cy + 20 * kScale);
        const C behind = image.At(x0, y0);
        int dark = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const C c = image.At(x, y);
                if (c.r + c.g + c.b < behind.r + behind.g + behind.b - 0.45) ++dark;
            }
        ++tally.checked;
        if (dark < 10)
        {
            ++tally.failed;
            std::fprintf(stderr, "hud_joystick_check: the label at x %.0f shows no text\n", labelX);
        }
    }
    return tally.Report();
}
