#include "tools/text_scene_check/PresentationCheck.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace
{
namespace gb = game_bundle;
using pixel_check::C;
using pixel_check::V;

constexpr const char* kProgram = "presentation_check";
constexpr int kWidth = 400, kHeight = 300;
// The canvas scaler's factor: the screen's width over the reference width.
constexpr double kCanvasScale = kWidth / double(gb::kReferenceResolution[0]);
// The device's screen in points, which touches are given in.
constexpr double kScreenPoints[2] = {375, 667};
// World units a pixel spans under the orthographic camera (its size is half the view's height).
constexpr double kUnitsPerPixel = 2.0 * gb::kPresentationCameraSize / kHeight;
// The page scroller's and the baker's defaults, which the scene keeps.
constexpr float kPageWidth = 4.0f;
constexpr double kTileSize = 5.0;
// The player's frames come 1/30 s apart.
constexpr double kFrameSeconds = 1.0 / 30.0;

// Events are timed half way between two frames, so each is taken by the next frame whatever the
// exact tick times: an event "at frame k" is handled in frame k + 1, a tap's click in the frame
// after its release, and a screenshot shows the frame after its line.
double EventTime(int frame)
{
    return (frame + 0.5) * kFrameSeconds;
}

enum class Button
{
    Next,
    Choose
};
struct Tap
{
    Button button;
    int pressed, released;
};
// Three taps on "Next" (the third on the last page), then one on "Choose".
constexpr Tap kTaps[] = {{Button::Next, 30, 33}, {Button::Next, 80, 83}, {Button::Next, 130, 133}, {Button::Choose, 150, 153}};
// The first run's length (the test runs the player this many frames).
constexpr int kFrames = 170;
struct Shot
{
    const char* name;
    int frame;
};
// At rest; 8, 16 and 29 frames into the first slide, then after it; 11 frames into the second and
// after it; after the tap on the last page; and the second run's first layout.
constexpr Shot kShots[] = {{"start", 15}, {"early", 40}, {"middle", 48}, {"nearly", 61}, {"settled", 73},
                           {"second", 93}, {"last", 123}, {"held", 143}};
constexpr Shot kRestartShot = {"restart", 15};

// The scroller as the slide formula moves it: pages' x (y is 0 and z does not show head-on), the
// front page, and the running slides.
struct Row
{
    float x[gb::kBoardCount];
    int front = -1;
    bool moving = false;
    float t = 0;
    float start[gb::kBoardCount], target[gb::kBoardCount];
};

// The layout from a chosen index: page `chosen` at x = 0, the others a page width apart.
Row LaidOut(int chosen)
{
    const int count = gb::kBoardCount;
    const float leftLimit = -kPageWidth * float(count);
    const float firstX = chosen == 0 ? 0.0f : chosen == count ? leftLimit : leftLimit + kPageWidth * float(count - chosen);
    Row row;
    for (int i = 0; i < count; ++i)
    {
        row.x[i] = firstX + float(i) * kPageWidth;
        if (row.x[i] == 0.0f) row.front = i;
    }
    return row;
}

// One frame of a running slide: t grows by the frame time over the duration, each page at
// start + (target - start) t with t at most 1; the frame after t reaches 1 ends it.
void Step(Row& row)
{
    if (!row.moving) return;
    if (row.t >= 1.0f)
    {
        row.moving = false;
        return;
    }
    row.t += float(kFrameSeconds) / gb::kPresentationSlideDuration;
    const float t = std::fmin(row.t, 1.0f);
    for (int i = 0; i < gb::kBoardCount; ++i) row.x[i] = row.start[i] + (row.target[i] - row.start[i]) * t;
}

// "Next": ignored while sliding and on the last page; else every page slides a page width left
// and the one that arrives at x = 0 comes to the front. Its first step is taken in the click's
// frame. True when a slide started.
bool ShowNext(Row& row)
{
    if (row.moving || row.front == gb::kBoardCount - 1) return false;
    row.moving = true;
    row.t = 0;
    for (int i = 0; i < gb::kBoardCount; ++i)
    {
        row.start[i] = row.x[i];
        row.target[i] = row.x[i] - kPageWidth;
        if (std::fabs(row.target[i]) < kPageWidth * 0.5f) row.front = i;
    }
    Step(row);
    return true;
}

// The first run up to and including `frame`, and the index "Choose" stored by then (none before).
Row RunTo(int frame, std::optional<int>* chosen = nullptr)
{
    Row row = LaidOut(0);
    // In a frame the click comes in the scripts' updates, a running slide's step after them.
    for (int f = 1; f <= frame; ++f)
    {
        bool started = false;
        for (const Tap& tap : kTaps)
            if (tap.released + 1 == f)
            {
                if (tap.button == Button::Next) started = ShowNext(row);
                else if (chosen != nullptr) *chosen = row.front;
            }
        if (!started) Step(row);
    }
    return row;
}

int ChosenIndex()
{
    std::optional<int> chosen;
    RunTo(kFrames, &chosen);
    return chosen.value_or(0);
}

// ---- The frame's geometry.

// Turned by `angle` radians about the unit `axis` (Rodrigues' formula).
V Rotated(V v, V axis, double angle)
{
    return v * std::cos(angle) + pixel_check::Cross(axis, v) * std::sin(angle) +
           axis * (pixel_check::Dot(axis, v) * (1.0 - std::cos(angle)));
}

struct FloorFrame
{
    V centre, across, up, normal; // the quad's unit axes in the world and its facing
    V a, b;                       // the world axes of the fourth coordinates
};

FloorFrame Floor()
{
    FloorFrame f;
    f.centre = {gb::kFloorCentre[0], gb::kFloorCentre[1], gb::kFloorCentre[2]};
    f.across = pixel_check::RotateX({1, 0, 0}, gb::kFloorTilt);
    f.up = pixel_check::RotateX({0, 1, 0}, gb::kFloorTilt);
    // The quad faces -z; every vertex carries that normal.
    f.normal = pixel_check::RotateX({0, 0, -1}, gb::kFloorTilt);
    // The shortest rotation taking the triangle's normal onto +z; a is its image of +x, b the
    // absolute values of its image of +y.
    const V z{0, 0, 1};
    const V n = pixel_check::Normalized(f.normal);
    const V axis = pixel_check::Normalized(pixel_check::Cross(n, z));
    const double angle = std::acos(pixel_check::Dot(n, z));
    f.a = Rotated({1, 0, 0}, axis, angle);
    const V b = Rotated({0, 1, 0}, axis, angle);
    f.b = {std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)};
    return f;
}

int Wrapped(double coordinate)
{
    const int n = gb::kFloorTextureSize;
    const int texel = int(std::floor(coordinate * n)) % n;
    return texel < 0 ? texel + n : texel;
}

C Texel(const uint8_t (&rgba)[4])
{
    return {rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0};
}

struct Seen
{
    bool known;
    C colour;
    std::string what;
};

bool InButton(double px, double py, const gb::PopupRect& r)
{
    const double cx = kWidth / 2.0 + r.x * kCanvasScale, cy = kHeight / 2.0 + r.y * kCanvasScale;
    const double hw = r.width * kCanvasScale / 2.0 + 2, hh = r.height * kCanvasScale / 2.0 + 2;
    return std::fabs(px - cx) < hw && std::fabs(py - cy) < hh;
}

// What the camera sees at a point of the screen (pixels from the lower left): the buttons are not
// computed here; the boards lie nearest, then the floor, then the near backdrop and the far one,
// each stretched by the framing camera to the view's size (twice the camera's size high, the
// screen's aspect times that wide) where its local x put it.
Seen At(double px, double py, const Row& row, const FloorFrame& floor)
{
    if (InButton(px, py, gb::kNextButton) || InButton(px, py, gb::kChooseButton)) return {false, {}, "button"};
    const double wx = (px - kWidth / 2.0) * kUnitsPerPixel, wy = (py - kHeight / 2.0) * kUnitsPerPixel;
    for (int i = 0; i < gb::kBoardCount; ++i)
        if (std::fabs(wx - row.x[i]) < gb::kBoardSize / 2.0 && std::fabs(wy) < gb::kBoardSize / 2.0)
            return {true, Texel(gb::kBoardTexels[i]), "board " + std::to_string(i)};
    // Head-on, the point's ray runs along +z: where it meets the floor's plane.
    const V n = floor.normal;
    const double z = floor.centre.z - ((wx - floor.centre.x) * n.x + (wy - floor.centre.y) * n.y) / n.z;
    const V p{wx, wy, z};
    const V d = p - floor.centre;
    if (std::fabs(pixel_check::Dot(d, floor.across)) <= gb::kFloorScale[0] / 2.0 &&
        std::fabs(pixel_check::Dot(d, floor.up)) <= gb::kFloorScale[1] / 2.0)
    {
        const int i = Wrapped(pixel_check::Dot(p, floor.a) / kTileSize), j = Wrapped(pixel_check::Dot(p, floor.b) / kTileSize);
        return {true,
                C{gb::FloorTexelChannel(i, j, 0) / 255.0, gb::FloorTexelChannel(i, j, 1) / 255.0,
                  gb::FloorTexelChannel(i, j, 2) / 255.0},
                "floor texel " + std::to_string(i) + "," + std::to_string(j)};
    }
    const double backdropWidth = double(kWidth) / kHeight * 2.0 * gb::kPresentationCameraSize;
    if (std::fabs(wx - gb::kBackdropShifts[0]) < backdropWidth / 2.0) return {true, Texel(gb::kBackdropTexels[0]), "near backdrop"};
    // The far one, centred as the camera, fills the view.
    return {true, Texel(gb::kBackdropTexels[1]), "far backdrop"};
}

bool Same(const C& a, const C& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

int CheckFrame(const char* screenshot, const char* shot, const Row& row)
{
    pixel_check::Frame frame;
    frame.program = kProgram;
    if (!frame.Read(screenshot, kWidth, kHeight)) return 1;
    const FloorFrame floor = Floor();
    std::printf("%s: %s: boards at x %.3f, %.3f, %.3f\n", kProgram, shot, double(row.x[0]), double(row.x[1]),
                double(row.x[2]));
    int checked = 0, failed = 0;
    // A pixel is compared when its centre and four points 1.2 pixels diagonally away see the same:
    // edges, where coverage and texel boundaries fall, are left out.
    const double off = 1.2;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const double cx = x + 0.5, cy = y + 0.5;
            const Seen seen = At(cx, cy, row, floor);
            if (!seen.known) continue;
            bool uniform = true;
            for (const auto& [dx, dy] : {std::pair{-off, -off}, {off, -off}, {-off, off}, {off, off}})
            {
                const Seen near = At(cx + dx, cy + dy, row, floor);
                uniform = uniform && near.known && near.what == seen.what && Same(near.colour, seen.colour);
            }
            if (!uniform) continue;
            ++checked;
            const C got = frame.At(x, y);
            const double worst = std::fmax(std::fabs(got.r - seen.colour.r),
                                           std::fmax(std::fabs(got.g - seen.colour.g), std::fabs(got.b - seen.colour.b)));
            if (worst > 3.0 / 255.0 && ++failed <= 10)
                std::fprintf(stderr, "%s: %s: the %s at pixel %d,%d is (%.0f, %.0f, %.0f), expected (%.0f, %.0f, %.0f)\n",
                             kProgram, shot, seen.what.c_str(), x, y, got.r * 255, got.g * 255, got.b * 255,
                             seen.colour.r * 255, seen.colour.g * 255, seen.colour.b * 255);
        }
    if (failed != 0)
    {
        std::printf("%s: %s: %d of %d pixels differ\n", kProgram, shot, failed, checked);
        return 1;
    }
    std::printf("%s: %s: all %d pixels match\n", kProgram, shot, checked);
    return 0;
}

void PrintTap(const gb::PopupRect& r, int pressed, int released)
{
    const double px = kWidth / 2.0 + r.x * kCanvasScale, py = kHeight / 2.0 + r.y * kCanvasScale;
    const double x = px / kWidth * kScreenPoints[0], y = (kHeight - py) / kHeight * kScreenPoints[1];
    std::printf("%.4f touch began %.4f %.4f\n", EventTime(pressed), x, y);
    std::printf("%.4f touch ended %.4f %.4f\n", EventTime(released), x, y);
}
} // namespace

int PrintPresentationEvents(const char* prefix, bool restarted)
{
    if (restarted)
    {
        std::printf("%.4f screenshot %s.%s.png\n", EventTime(kRestartShot.frame), prefix, kRestartShot.name);
        return 0;
    }
    // Lines in time order: the player schedules each at its own time either way.
    for (const Shot& shot : kShots) std::printf("%.4f screenshot %s.%s.png\n", EventTime(shot.frame), prefix, shot.name);
    for (const Tap& tap : kTaps)
        PrintTap(tap.button == Button::Next ? gb::kNextButton : gb::kChooseButton, tap.pressed, tap.released);
    return 0;
}

int CheckPresentationFrame(const char* screenshot, const char* shot)
{
    if (std::string(shot) == kRestartShot.name)
        return CheckFrame(screenshot, shot, LaidOut(ChosenIndex()));
    for (const Shot& s : kShots)
        if (std::string(shot) == s.name) return CheckFrame(screenshot, shot, RunTo(s.frame + 1));
    std::fprintf(stderr, "%s: the event script takes no screenshot named %s\n", kProgram, shot);
    return 2;
}

int CheckPresentationChoice(const char* plist)
{
    std::ifstream in(plist);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = std::string("<key>") + gb::lit::kPrefFrontPage + "</key>";
    const size_t at = text.find(key);
    const size_t open = at == std::string::npos ? at : text.find_first_not_of(" \t\r\n", at + key.size());
    const std::string integer = "<integer>";
    if (open == std::string::npos || text.compare(open, integer.size(), integer) != 0)
    {
        std::fprintf(stderr, "%s: %s holds no integer under %s\n", kProgram, plist, gb::lit::kPrefFrontPage);
        return 1;
    }
    const int stored = std::atoi(text.c_str() + open + integer.size());
    const int expected = ChosenIndex();
    if (stored != expected)
    {
        std::fprintf(stderr, "%s: %s keeps page %d under %s, expected %d\n", kProgram, plist, stored,
                     gb::lit::kPrefFrontPage, expected);
        return 1;
    }
    std::printf("%s: the preference file keeps page %d under %s\n", kProgram, stored, gb::lit::kPrefFrontPage);
    return 0;
}
