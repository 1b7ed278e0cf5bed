#include "tools/text_scene_check/GamePopupCheck.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/text_scene_check/GameCanvas.h"
#include "tools/text_scene_check/SoundInMix.h"

namespace
{
namespace gb = game_bundle;
using game_canvas::Box;
using game_canvas::kHeight;
using game_canvas::kWidth;
using game_canvas::Pixels;
using pixel_check::C;

// After the popup the guide a fresh install shows over the menu is passed.
constexpr double kShotBefore = 0.5, kTapBegan = 1.0, kTapEnded = 1.1, kGuideBegan = 1.2, kGuideEnded = 1.3, kShotAfter = 1.5;
// Pixels kept clear of a rectangle's edges, where coverage blends.
constexpr int kEdge = 2;

C Colour(const float (&rgb)[3])
{
    return {rgb[0], rgb[1], rgb[2]};
}

// Pixels of the box with the dark text drawn over the colour.
int TextPixels(const pixel_check::Frame& frame, const Box& box, C around)
{
    int dark = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) dark += game_canvas::Darker(frame.At(x, y), around) ? 1 : 0;
    return dark;
}

// A menu button of "Main" (GameContent.cpp's layout: panels at x -200 and 200, buttons 240 x 60).
gb::PopupRect MenuButton(float panelX, float y)
{
    return {panelX, y, 240, 60};
}
} // namespace

int PrintGamePopupEvents(const char* prefix)
{
    std::printf("%.3f screenshot %s.before.png\n", kShotBefore, prefix);
    game_canvas::PrintTap(gb::kPopupFirst, kTapBegan, kTapEnded);
    game_canvas::PrintTap(gb::kGuideNextButton, kGuideBegan, kGuideEnded);
    std::printf("%.3f screenshot %s.after.png\n", kShotAfter, prefix);
    return 0;
}

int CheckGamePopupFrame(const char* screenshot, bool afterTap)
{
    pixel_check::Frame frame;
    frame.program = "game_popup_check";
    if (!frame.Read(screenshot, kWidth, kHeight)) return 1;
    pixel_check::Tally tally;
    tally.program = "game_popup_check";
    const Box panel = Pixels(gb::kPopupPanel), title = Pixels(gb::kPopupTitle), message = Pixels(gb::kPopupMessage);
    const Box first = Pixels(gb::kPopupFirst), second = Pixels(gb::kPopupSecond);
    if (!afterTap)
    {
        // The panel shows its colour wherever no text or shown button lies; the single button's
        // place too, as mode 1 hides it.
        const C panelColour = Colour(gb::kPopupPanelColor);
        for (int y = panel.y0 + kEdge; y < panel.y1 - kEdge; ++y)
            for (int x = panel.x0 + kEdge; x < panel.x1 - kEdge; ++x)
            {
                bool covered = false;
                for (const Box& part : {title, message, first, second})
                    covered = covered || part.Inset(-kEdge).Contains(x, y);
                if (!covered) tally.Expect(frame, x, y, panelColour, "panel");
            }
        struct Shown
        {
            Box box;
            C colour;
            const char* what;
        };
        for (const Shown& shown : {Shown{first, Colour(gb::kPopupFirstColor), "confirming button"},
                                   Shown{second, Colour(gb::kPopupSecondColor), "refusing button"}})
        {
            const Box inside = shown.box.Inset(kEdge), label = game_canvas::LabelArea(shown.box);
            const char* what = shown.what;
            for (int y = inside.y0; y < inside.y1; ++y)
                for (int x = inside.x0; x < inside.x1; ++x)
                    if (!label.Contains(x, y)) tally.Expect(frame, x, y, shown.colour, what);
            ++tally.checked;
            if (TextPixels(frame, label, shown.colour) == 0)
            {
                ++tally.failed;
                std::fprintf(stderr, "game_popup_check: %s shows no label\n", what);
            }
        }
        for (const auto& [box, what] : {std::pair{title, "title"}, std::pair{message, "message"}})
        {
            ++tally.checked;
            if (TextPixels(frame, box, panelColour) < 20)
            {
                ++tally.failed;
                std::fprintf(stderr, "game_popup_check: the %s shows no text\n", what);
            }
        }
    }
    else
    {
        // The menu's Guide (left panel) and Redeem (right panel) buttons where the popup covered them,
        // away from their labels (the right panel's offers depend on the gift counter and a draw),
        // and the stage camera's clear colour along the panel's top, above the carousel.
        const C button = {0.9, 0.9, 0.9};
        for (const gb::PopupRect& rect : {MenuButton(-200, 40), MenuButton(200, -110)})
        {
            const Box menu = Pixels(rect).Inset(kEdge), label = game_canvas::LabelArea(Pixels(rect));
            for (int y = std::max(menu.y0, panel.y0); y < std::min(menu.y1, panel.y1); ++y)
                for (int x = std::max(menu.x0, panel.x0); x < std::min(menu.x1, panel.x1); ++x)
                    if (!label.Contains(x, y)) tally.Expect(frame, x, y, button, "menu button");
        }
        for (int y = panel.y1 - 10; y < panel.y1 - kEdge; ++y)
            for (int x = title.x0 + 60; x < title.x1 - 60; ++x) tally.Expect(frame, x, y, {0.3, 0.5, 0.7}, "stage");
    }
    return tally.Report();
}

int CheckGamePopupClick(const char* wavPath, const char* logPath)
{
    std::ifstream log(logPath);
    int update = -1;
    for (std::string line; std::getline(log, line);)
        if (std::sscanf(line.c_str(), "PopupOpener: confirmed at update %d", &update) == 1) break;
    if (update < 0)
    {
        std::fprintf(stderr, "game_popup_check: the log has no confirmation\n");
        return 1;
    }
    // The click: 0.5 at its crests, each side at the centre pan's cos(pi / 4); its length at the
    // mix's rate.
    const double clickSeconds = double(gb::kSounds[0].frames) / gb::kSoundFrequency;
    // "Main"'s frame-rate setter asks for 60 updates a second from its first update on.
    return CheckSoundStartsAtUpdate("game_popup_check", "click", wavPath, update, clickSeconds,
                                    2.0 / gb::kSoundFrequency, float(0.5 * std::cos(M_PI / 4.0)), 60);
}
