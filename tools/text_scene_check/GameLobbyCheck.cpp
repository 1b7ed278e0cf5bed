#include "tools/text_scene_check/GameLobbyCheck.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace
{
namespace gb = game_bundle;
using pixel_check::C;

constexpr int kWidth = 400, kHeight = 300;
constexpr double kScale = kWidth / double(gb::kReferenceResolution[0]);
constexpr double kScreenPoints[2] = {375, 667};
// The lobby builds 1.5 s after the service's load; the row slides in over 0.3 s after that. A
// finger drags over the preview first, 40 pixels to the right.
constexpr double kDragBegan = 2.0, kDragMoved = 2.1, kDragEnded = 2.2;
constexpr double kDragFrom[2] = {200, 170}, kDragTo[2] = {240, 170};
// The preview's angle when it is made, degrees, and its turn per unit of drag and second.
constexpr double kStartAngle = 200.0, kTurnRate = 15.0;
constexpr double kTapSlot = 2.5, kTapBuy = 3.0, kShotPopup = 3.6, kTapYes = 4.0, kShotAfter = 5.5;
constexpr double kTapLength = 0.1;
// The item the run buys: the fourth of the table, paid with the second counter.
constexpr int kBoughtIndex = 3;
constexpr int kEdge = 2;
// The lock overlay's alpha over an item not owned.
constexpr double kLockAlpha = 0.6;

struct Box
{
    int x0, y0, x1, y1;
    Box Inset(int by) const { return {x0 + by, y0 + by, x1 - by, y1 - by}; }
};

Box Pixels(double x, double y, double width, double height)
{
    const double cx = kWidth / 2.0 + x * kScale, cy = kHeight / 2.0 + y * kScale;
    const double hw = width * kScale / 2.0, hh = height * kScale / 2.0;
    return {int(std::lround(cx - hw)), int(std::lround(cy - hh)), int(std::lround(cx + hw)), int(std::lround(cy + hh))};
}

// Slot i of the row: the row rests at kLobbyListY, its slots' rect 35 above with the first slot
// half a spacing right of the row's left end (the row is as wide as its slots' spacings).
double SlotX(int index)
{
    const double width = gb::kLobbySlotSpacing * std::size(gb::kItems);
    return gb::kLobbySlotSpacing * 0.5 - width * 0.5 + gb::kLobbySlotSpacing * index;
}
double SlotY()
{
    return gb::kLobbyListY + 35.0;
}

void PrintTouch(double at, const char* phase, const double (&pixel)[2])
{
    std::printf("%.3f touch %s %.4f %.4f\n", at, phase, pixel[0] / kWidth * kScreenPoints[0],
                (kHeight - pixel[1]) / kHeight * kScreenPoints[1]);
}

void PrintTap(double at, double x, double y)
{
    const Box box = Pixels(x, y, 0, 0);
    const double px = box.x0 / double(kWidth) * kScreenPoints[0];
    const double py = (kHeight - box.y0) / double(kHeight) * kScreenPoints[1];
    std::printf("%.3f touch began %.4f %.4f\n", at, px, py);
    std::printf("%.3f touch ended %.4f %.4f\n", at + kTapLength, px, py);
}

C ItemTexel()
{
    return {gb::kItemTexels[0] / 255.0, gb::kItemTexels[1] / 255.0, gb::kItemTexels[2] / 255.0};
}

void ExpectBox(pixel_check::Tally& tally, const pixel_check::Frame& frame, const Box& box, C colour, const char* what)
{
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) tally.Expect(frame, x, y, colour, what);
}
} // namespace

int PrintGameLobbyEvents(const char* prefix)
{
    PrintTouch(kDragBegan, "began", kDragFrom);
    PrintTouch(kDragMoved, "moved", kDragTo);
    PrintTouch(kDragEnded, "ended", kDragTo);
    PrintTap(kTapSlot, SlotX(kBoughtIndex), SlotY());
    // The buy button: (0, -40) of the screen.
    PrintTap(kTapBuy, 0, -40);
    std::printf("%.3f screenshot %s.popup.png\n", kShotPopup, prefix);
    PrintTap(kTapYes, gb::kPopupFirst.x, gb::kPopupFirst.y);
    std::printf("%.3f screenshot %s.after.png\n", kShotAfter, prefix);
    return 0;
}

int CheckGameLobbyFrame(const char* screenshot, bool afterBuy)
{
    pixel_check::Frame frame;
    frame.program = "game_lobby_check";
    if (!frame.Read(screenshot, kWidth, kHeight)) return 1;
    pixel_check::Tally tally;
    tally.program = "game_lobby_check";
    const C texel = ItemTexel();
    // The overlay, black at kLockAlpha, blended over the icon.
    const C locked = texel * (1.0 - kLockAlpha);
    const Box bought = Pixels(SlotX(kBoughtIndex), SlotY(), gb::kLobbyIconEdge, gb::kLobbyIconEdge).Inset(kEdge);
    const Box last = Pixels(SlotX(4), SlotY(), gb::kLobbyIconEdge, gb::kLobbyIconEdge).Inset(kEdge);
    ExpectBox(tally, frame, last, locked, "the fifth slot's locked icon");
    if (!afterBuy)
    {
        // The question's panel and its confirming button (left of its label) lie over the screen's
        // middle and the fourth slot.
        const Box first = Pixels(gb::kPopupFirst.x, gb::kPopupFirst.y, gb::kPopupFirst.width, gb::kPopupFirst.height);
        ExpectBox(tally, frame, {first.x0 + kEdge, first.y0 + kEdge, first.x0 + (first.x1 - first.x0) / 4, first.y1 - kEdge},
                  {gb::kPopupFirstColor[0], gb::kPopupFirstColor[1], gb::kPopupFirstColor[2]}, "the confirming button");
        const Box panel = Pixels(gb::kPopupPanel.x, gb::kPopupPanel.y + gb::kPopupPanel.height / 2 - 6, 40, 4);
        ExpectBox(tally, frame, panel, {gb::kPopupPanelColor[0], gb::kPopupPanelColor[1], gb::kPopupPanelColor[2]},
                  "the popup's panel");
        return tally.Report();
    }
    ExpectBox(tally, frame, bought, texel, "the bought item's icon");
    const double markX = SlotX(kBoughtIndex) + gb::kLobbySlotEdge / 2 - 10, markY = SlotY() + gb::kLobbySlotEdge / 2 - 10;
    ExpectBox(tally, frame, Pixels(markX, markY, 16, 16).Inset(kEdge),
              {gb::kLobbyMarkColor[0], gb::kLobbyMarkColor[1], gb::kLobbyMarkColor[2]}, "the current mark");
    const Box info = Pixels(gb::kLobbyInfo[0], gb::kLobbyInfo[1], gb::kLobbyIconEdge * 2, gb::kLobbyIconEdge * 2).Inset(kEdge);
    ExpectBox(tally, frame, info, texel, "the info panel's icon");
    return tally.Report();
}

int CheckGameLobbyDrag(const char* log)
{
    std::ifstream in(log);
    double angle = kStartAngle, longest = 0;
    int drags = 0, failed = 0;
    for (std::string line; std::getline(in, line);)
    {
        double dx, dy, dz, dt, reported;
        if (std::sscanf(line.c_str(), "LobbyReporter: drag %lf %lf %lf over %lf, angle %lf", &dx, &dy, &dz, &dt, &reported) != 5)
            continue;
        ++drags;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        longest = std::fmax(longest, length);
        // Against the drag's direction along x: a drag to the left turns the angle up.
        angle += (dx < 0 ? 1 : -1) * length * kTurnRate * dt;
        if (std::fabs(reported - angle) > 1e-3 * std::fmax(1.0, std::fabs(angle)))
        {
            ++failed;
            std::fprintf(stderr, "game_lobby_check: drag %d of length %g over %g s leaves the angle at %g, expected %g\n",
                         drags, length, dt, reported, angle);
        }
        angle = reported;
    }
    // The finger's move in pixels, as the touch's points give it back.
    const double moved = kDragTo[0] - kDragFrom[0];
    if (drags < 1 || std::fabs(longest - moved) > 0.5)
    {
        std::fprintf(stderr, "game_lobby_check: %d drags, the longest %g, expected the %g-pixel move\n",
                     drags, longest, moved);
        return 1;
    }
    if (failed != 0) return 1;
    std::printf("game_lobby_check: %d drags turn the preview by 15 x |d| x dt from %g to %.3f\n", drags, kStartAngle, angle);
    return 0;
}
