#include "tools/text_scene_check/GameShopCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"
#include "tools/text_scene_check/GameCanvas.h"
#include "tools/text_scene_check/GlyphFace.h"

namespace
{
namespace gb = game_bundle;
using pixel_check::C;
using pixel_check::V;

constexpr const char* kProgram = "game_shop_check";
using game_canvas::kHeight;
using game_canvas::kScale;
using game_canvas::kWidth;
// The device's screen in points, which touches are given in.
constexpr double kScreenPoints[2] = {375, 667};
// The engine's fixed time step, which a carousel drag's pixels are multiplied by.
constexpr double kFixedStep = 0.02;
// The guide a fresh install shows over the menu is passed first; the shop is up after the menu's
// 0.8 s transition; the drag's snap is over well before the first shot, the bought looks well
// before the second.
constexpr double kGuideTap = 0.2, kShopTap = 0.5, kDragBegan = 2.0, kDragStep = 0.1, kLockedShot = 3.5, kBuyTap = 4.0,
                 kBoughtShot = 5.0, kSelectTap = 5.5;
constexpr double kTapLength = 0.1;
// The drag, pixels from the lower left: across the stage above the front item, clear of the labels.
constexpr double kDragFrom[2] = {100, 200}, kDragTo[2] = {300, 200};
// A carousel item's look over a creature not owned: its tint. A button under the pointer: the
// selectable's highlighted colour, 245 of 255.
constexpr double kLockedTint = 0.5, kHighlightedTint = 245.0 / 255.0;
// A pixel whose ray passes this close to a sphere's inner or outer bound is not compared.
constexpr double kRayMargin = 1e-3;
// The band along a button's edges that is not compared (its edges fall between pixels).
constexpr int kEdgeBand = 1;
// How far from where the centred line should start the glyphs may be found (rounding).
constexpr int kTextSlack = 1;
constexpr double kTextStep = 0.25;
// How far a pixel may be off in a channel, and one that a glyph covers: the rasteriser filters the
// glyph atlas with weights of its own precision.
constexpr double kTolerance = 3.0 / 255.0, kGlyphTolerance = 5.0 / 255.0;
constexpr int kReportedMisses = 40;
// The flow state of a run.
constexpr int kRunState = 2;

double Off(C a, C b)
{
    return std::fmax(std::fabs(a.r - b.r), std::fmax(std::fabs(a.g - b.g), std::fabs(a.b - b.b)));
}

int CreatureCount()
{
    return int(std::size(gb::kCreatures));
}

// The creatures in carousel order (by shop position), as indices into the table.
std::vector<int> ShopOrder()
{
    std::vector<int> order;
    for (int i = 0; i < CreatureCount(); ++i) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return gb::kCreatures[a].listIndex < gb::kCreatures[b].listIndex; });
    return order;
}

// The ring's whole-degree step.
double StepAngle()
{
    return double(360 / CreatureCount());
}

// The carousel index the drag leaves in front: its pixels times the fixed step and the drag speed
// turn the ring; the release rests at the nearest item (halves to even).
int DraggedFront()
{
    const double turn = (kDragTo[0] - kDragFrom[0]) * kFixedStep * gb::kCarouselDragSpeed;
    const int index = int(std::nearbyint(turn / StepAngle())) % CreatureCount();
    return index < 0 ? index + CreatureCount() : index;
}

const gb::CreatureRow& FrontCreature()
{
    return gb::kCreatures[ShopOrder()[size_t(DraggedFront())]];
}

struct Box
{
    double x0, y0, x1, y1; // pixels from the lower left
    bool Holds(int x, int y) const { return x + 0.5 >= x0 && x + 0.5 < x1 && y + 0.5 >= y0 && y + 0.5 < y1; }
    Box Grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};

Box PixelsOf(const gb::PopupRect& r)
{
    const double cx = kWidth / 2.0 + r.x * kScale, cy = kHeight / 2.0 + r.y * kScale;
    const double hw = r.width * kScale / 2.0, hh = r.height * kScale / 2.0;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

void PrintTouch(double at, const char* phase, double x, double y)
{
    std::printf("%.3f touch %s %.4f %.4f\n", at, phase, x / kWidth * kScreenPoints[0],
                (kHeight - y) / kHeight * kScreenPoints[1]);
}

void PrintTap(double at, const gb::PopupRect& rect)
{
    game_canvas::PrintTap(rect, at, at + kTapLength);
}

// The icosphere every item shows holds the unit sphere (each face at least 1 from its centre);
// its corners lie on a sphere as much larger as its nearest face is nearer than its corners. One
// face of the icosahedron split once shows it, all faces being alike.
double IcosphereOuterRadius()
{
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    const V a = pixel_check::Normalized({0, 1, t}), b = pixel_check::Normalized({0, -1, t}),
            c = pixel_check::Normalized({t, 0, 1});
    const V ab = pixel_check::Normalized(a + b), bc = pixel_check::Normalized(b + c), ca = pixel_check::Normalized(c + a);
    const V faces[4][3] = {{a, ab, ca}, {b, bc, ab}, {c, ca, bc}, {ab, bc, ca}};
    double nearest = 1.0;
    for (const auto& f : faces)
    {
        const V n = pixel_check::Normalized(pixel_check::Cross(f[1] - f[0], f[2] - f[0]));
        nearest = std::min(nearest, std::fabs(pixel_check::Dot(n, f[0])));
    }
    return 1.0 / nearest;
}

struct Ball
{
    V centre;
    C colour;
    const char* what;
};

// The stage seen by its camera: beyond the front slot on +x at its height, turned to look along
// -x and pitched down; the ring of items turned by the snapped angle. The shop's focus point stands
// at the ring's centre, a radius from every item, too far for any to sink.
class Stage
{
public:
    Stage(double yaw, const std::vector<int>& owned)
    {
        auto axis = [](V v) { return pixel_check::RotateY(pixel_check::RotateX(v, gb::kStageCameraPitch), -90.0); };
        m_Eye = {gb::kCarouselRadius + gb::kStageCameraDistance, gb::kStageCameraHeight, 0.0};
        m_Right = axis({1, 0, 0});
        m_Up = axis({0, 1, 0});
        m_Forward = axis({0, 0, 1});
        m_TanHalf = std::tan(gb::kStageCameraFieldOfView * pixel_check::kPi / 360.0);
        m_Outer = IcosphereOuterRadius();
        const std::vector<int> order = ShopOrder();
        static const char* const kNames[] = {"the front item", "an item behind"};
        for (size_t slot = 0; slot < order.size(); ++slot)
        {
            const double radians = double(slot) * StepAngle() * pixel_check::kPi / 180.0;
            const V local{std::cos(radians) * gb::kCarouselRadius, 0.0, std::sin(radians) * gb::kCarouselRadius};
            const gb::CreatureRow& creature = gb::kCreatures[order[slot]];
            const uint8_t* texel = gb::kCreatureTexels[order[slot]];
            const bool isOwned = std::find(owned.begin(), owned.end(), creature.id) != owned.end();
            const C colour = pixel_check::Stored(C{texel[0] / 255.0, texel[1] / 255.0, texel[2] / 255.0} *
                                                 (isOwned ? 1.0 : kLockedTint));
            m_Balls.push_back({pixel_check::RotateY(local, yaw), colour, kNames[int(slot) == DraggedFront() ? 0 : 1]});
        }
        std::sort(m_Balls.begin(), m_Balls.end(), [this](const Ball& p, const Ball& q) {
            return pixel_check::Dot(p.centre - m_Eye, p.centre - m_Eye) < pixel_check::Dot(q.centre - m_Eye, q.centre - m_Eye);
        });
    }

    // The colour the ray through a pixel's centre meets; false where it passes a sphere's facets.
    bool ColourAt(int x, int y, C& colour, const char*& what) const
    {
        const double nx = (x + 0.5) / kWidth * 2.0 - 1.0, ny = (y + 0.5) / kHeight * 2.0 - 1.0;
        const V ray = pixel_check::Normalized(m_Forward + m_Right * (nx * m_TanHalf * kWidth / kHeight) + m_Up * (ny * m_TanHalf));
        for (const Ball& ball : m_Balls)
        {
            const V toCentre = ball.centre - m_Eye;
            const double along = pixel_check::Dot(toCentre, ray);
            const double miss = std::sqrt(std::fmax(0.0, pixel_check::Dot(toCentre, toCentre) - along * along));
            if (along > 0 && miss < 1.0 - kRayMargin)
            {
                colour = ball.colour;
                what = ball.what;
                return true;
            }
            if (along > 0 && miss < m_Outer + kRayMargin) return false;
        }
        colour = pixel_check::Stored({gb::kStageClearColor[0], gb::kStageClearColor[1], gb::kStageClearColor[2]});
        what = "the stage's clear colour";
        return true;
    }

private:
    V m_Eye{}, m_Right{}, m_Up{}, m_Forward{};
    double m_TanHalf = 0, m_Outer = 0;
    std::vector<Ball> m_Balls;
};

struct ExpectedFrame
{
    std::vector<C> colour = std::vector<C>(size_t(kWidth) * kHeight, C{0, 0, 0});
    std::vector<bool> skipped = std::vector<bool>(size_t(kWidth) * kHeight, false);
    std::vector<std::string> drawn = std::vector<std::string>(size_t(kWidth) * kHeight);
    std::vector<double> tolerance = std::vector<double>(size_t(kWidth) * kHeight, kTolerance);

    static size_t Index(int x, int y) { return size_t(y) * kWidth + size_t(x); }
};

// A glyph's coverage where the text's quad puts it: only pixels whose centres the quad holds (its
// left and bottom edges in, its right and top edges out) sample the bitmap's texels bilinearly,
// nothing outside the bitmap. `left` and `top` are the quad's upper left corner in pixels (y up),
// fractions included.
double Coverage(const glyph_face::Glyph& glyph, double left, double top, int x, int y)
{
    const double cx = x + 0.5, cy = y + 0.5;
    if (cx < left || cx >= left + glyph.width || cy < top - glyph.rows || cy >= top) return 0.0;
    const double u = x - left, v = top - y - 1.0;
    const int i = int(std::floor(u)), j = int(std::floor(v));
    const double a = u - i, b = v - j;
    auto texel = [&](int column, int row) {
        if (column < 0 || column >= glyph.width || row < 0 || row >= glyph.rows) return 0.0;
        return glyph.coverage[size_t(row) * size_t(glyph.width) + size_t(column)] / 255.0;
    };
    return (texel(i, j) * (1 - a) + texel(i + 1, j) * a) * (1 - b) + (texel(i, j + 1) * (1 - a) + texel(i + 1, j + 1) * a) * b;
}

// One centred line of a label over what the frame holds: the glyphs rasterised at the font's size
// times the canvas's scale, rounded advances, the baseline the rounded ascent below the line's top,
// the line centred across the rectangle and its line spacing centred down it. The text generator's
// rounding is not restated: the line is looked for up to kTextSlack pixels each way from there, in
// steps of kTextStep (the quads need not start on whole pixels), and the place with the fewest
// differing pixels is kept.
bool DrawLine(ExpectedFrame& expected, const pixel_check::Frame& frame, const glyph_face::Face& face, const char* text,
              const gb::PopupRect& rect, const std::string& what)
{
    struct Placed
    {
        glyph_face::Glyph glyph;
        double left, top; // from the line's corner
    };
    std::vector<Placed> line;
    int pen = 0;
    const int baseline = int(std::floor(face.ascent + 0.5f));
    for (const char* c = text; *c != '\0'; ++c)
    {
        glyph_face::Glyph glyph;
        if (!face.Render(*c, glyph))
        {
            std::fprintf(stderr, "%s: no glyph for '%c' of the %s\n", kProgram, *c, what.c_str());
            return false;
        }
        line.push_back({glyph, double(pen + glyph.left), -double(baseline - glyph.top)});
        pen += glyph.advance;
    }
    const Box box = PixelsOf(rect);
    const double cornerX = box.x0 + (box.x1 - box.x0 - pen) / 2.0;
    const double cornerY = box.y1 - (box.y1 - box.y0 - face.lineSpacing) / 2.0;
    const C ink{gb::kLabelColor[0], gb::kLabelColor[1], gb::kLabelColor[2]};
    const Box around = box.Grown(kTextSlack + 1);
    const int x0 = std::max(0, int(around.x0)), x1 = std::min(kWidth, int(around.x1) + 1);
    const int y0 = std::max(0, int(around.y0)), y1 = std::min(kHeight, int(around.y1) + 1);
    int bestMisses = -1;
    double bestX = 0, bestY = 0;
    std::vector<C> best;
    const int steps = int(std::lround(kTextSlack / kTextStep));
    for (int sy = -steps; sy <= steps; ++sy)
        for (int sx = -steps; sx <= steps; ++sx)
        {
            const double lineX = cornerX + sx * kTextStep, lineY = cornerY + sy * kTextStep;
            std::vector<C> trial;
            int misses = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                {
                    const size_t at = ExpectedFrame::Index(x, y);
                    C colour = expected.colour[at];
                    bool covered = false;
                    for (const Placed& glyph : line)
                    {
                        const double coverage = Coverage(glyph.glyph, lineX + glyph.left, lineY + glyph.top, x, y);
                        if (coverage <= 0) continue;
                        colour = pixel_check::Stored(colour * (1.0 - coverage) + ink * coverage);
                        covered = true;
                    }
                    trial.push_back(colour);
                    const double tolerance = covered ? kGlyphTolerance : expected.tolerance[at];
                    misses += !expected.skipped[at] && Off(frame.At(x, y), colour) > tolerance ? 1 : 0;
                }
            if (bestMisses < 0 || misses < bestMisses)
            {
                bestMisses = misses;
                bestX = lineX - cornerX;
                bestY = lineY - cornerY;
                best = std::move(trial);
            }
        }
    size_t next = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const size_t at = ExpectedFrame::Index(x, y);
            if (Off(best[next], expected.colour[at]) > 0)
            {
                expected.drawn[at] = what + "'s glyphs";
                expected.tolerance[at] = kGlyphTolerance;
            }
            expected.colour[at] = best[next++];
        }
    std::printf("%s: %s found %+.2f, %+.2f pixels from the centred line\n", kProgram, what.c_str(), bestX, bestY);
    return true;
}

struct Shown
{
    const gb::PopupRect* rect;
    const char* text;
    bool button;
    const char* what;
    double tint; // a button's colour tint: its state's
};
} // namespace

int PrintGameShopEvents(const char* prefix, const char* until)
{
    const std::string last = until;
    if (last != "buy" && last != "select")
    {
        std::fprintf(stderr, "%s: the events end with 'buy' or 'select', not '%s'\n", kProgram, until);
        return 2;
    }
    PrintTap(kGuideTap, gb::kGuideNextButton);
    PrintTap(kShopTap, gb::kMenuShopButton);
    const double y = kDragFrom[1];
    PrintTouch(kDragBegan, "began", kDragFrom[0], y);
    PrintTouch(kDragBegan + kDragStep, "moved", (kDragFrom[0] + kDragTo[0]) / 2.0, y);
    PrintTouch(kDragBegan + 2 * kDragStep, "moved", kDragTo[0], y);
    PrintTouch(kDragBegan + 3 * kDragStep, "ended", kDragTo[0], y);
    std::printf("%.3f screenshot %s.locked.png\n", kLockedShot, prefix);
    PrintTap(kBuyTap, gb::kShopChoiceButton);
    std::printf("%.3f screenshot %s.bought.png\n", kBoughtShot, prefix);
    if (last == "select") PrintTap(kSelectTap, gb::kShopChoiceButton);
    return 0;
}

int CheckGameShopFrame(const char* screenshot, const char* shot, double turnedBy)
{
    const std::string which = shot;
    if (which != "locked" && which != "bought")
    {
        std::fprintf(stderr, "%s: no shot named '%s'\n", kProgram, shot);
        return 2;
    }
    const bool bought = which == "bought";
    pixel_check::Frame frame;
    frame.program = kProgram;
    if (!frame.Read(screenshot, kWidth, kHeight)) return 1;
    const gb::CreatureRow& creature = FrontCreature();
    // The first creature is owned from the start.
    std::vector<int> owned = {gb::kCreatures[ShopOrder()[0]].id};
    if (bought) owned.push_back(creature.id);
    const std::string price = std::to_string(creature.valueB);
    const std::string balance = std::to_string(gb::kShopReportGrant - (bought ? creature.valueB : 0));
    // The pointer that tapped the buy button stays where it was, over the select button that
    // replaces it: that one shows highlighted.
    const Shown shown[] = {
        {&gb::kShopBackButton, gb::kShopBackText, true, "back button", 1.0},
        {&gb::kShopChoiceButton, bought ? gb::kShopSelectText : gb::kShopBuyText, true, bought ? "select button" : "buy button",
         bought ? kHighlightedTint : 1.0},
        {&gb::kShopPriceLabel, price.c_str(), false, "price label", 1.0},
        {&gb::kShopCurrencyLabel, balance.c_str(), false, "currency label", 1.0},
    };

    // The stage everywhere but on the buttons, their edges not compared.
    const double yaw = StepAngle() * DraggedFront() + turnedBy;
    const Stage stage(yaw, owned);
    ExpectedFrame expected;
    int facetPixels = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const size_t at = ExpectedFrame::Index(x, y);
            const char* what = nullptr;
            if (!stage.ColourAt(x, y, expected.colour[at], what))
            {
                expected.skipped[at] = true;
                ++facetPixels;
            }
            expected.drawn[at] = what != nullptr ? what : "";
            for (const Shown& element : shown)
            {
                if (!element.button) continue;
                const Box button = PixelsOf(*element.rect);
                if (button.Grown(-kEdgeBand).Holds(x, y))
                {
                    expected.colour[at] = pixel_check::Stored(
                        C{gb::kButtonColor[0], gb::kButtonColor[1], gb::kButtonColor[2]} * element.tint);
                    expected.skipped[at] = false;
                    expected.drawn[at] = std::string("the ") + element.what;
                }
                else if (button.Grown(kEdgeBand).Holds(x, y))
                    expected.skipped[at] = true;
            }
        }
    glyph_face::Face face;
    if (!face.Open(text_scene::kFontFile, int(std::floor(gb::kFontSize * kScale))))
    {
        std::fprintf(stderr, "%s: cannot open %s\n", kProgram, text_scene::kFontFile);
        return 1;
    }
    for (const Shown& element : shown)
        if (!DrawLine(expected, frame, face, element.text, *element.rect, std::string("the ") + element.what + " '" + element.text + "'"))
            return 1;

    int checked = 0, failed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const size_t at = ExpectedFrame::Index(x, y);
            if (expected.skipped[at]) continue;
            ++checked;
            const C actual = frame.At(x, y), wanted = expected.colour[at];
            if (Off(actual, wanted) <= expected.tolerance[at]) continue;
            if (++failed <= kReportedMisses)
                std::fprintf(stderr, "%s: %s at pixel %d,%d is (%.0f, %.0f, %.0f), expected (%.0f, %.0f, %.0f)\n", kProgram,
                             expected.drawn[at].c_str(), x, y, actual.r * 255, actual.g * 255, actual.b * 255,
                             wanted.r * 255, wanted.g * 255, wanted.b * 255);
        }
    std::printf("%s: creature %d in front at %g degrees, %s; %d pixels on the spheres' facets not compared\n", kProgram,
                creature.id, yaw, bought ? "owned" : "locked", facetPixels);
    if (failed != 0)
    {
        std::printf("%s: %d of %d pixels differ\n", kProgram, failed, checked);
        return 1;
    }
    std::printf("%s: all %d pixels match\n", kProgram, checked);
    return 0;
}

int CheckGameShopLog(const char* logPath, const char* until)
{
    const std::string last = until;
    if (last != "buy" && last != "select")
    {
        std::fprintf(stderr, "%s: the log ends with 'buy' or 'select', not '%s'\n", kProgram, until);
        return 2;
    }
    std::ifstream log(logPath);
    if (!log)
    {
        std::fprintf(stderr, "%s: no log at %s\n", kProgram, logPath);
        return 1;
    }
    const gb::CreatureRow& creature = FrontCreature();
    const int first = gb::kCreatures[ShopOrder()[0]].id;
    const std::string expectedOwned = std::to_string(first) + ", " + std::to_string(creature.id);
    int granted = -1, frontPosition = -1, frontId = -1, runState = -1;
    double snapped = -1;
    long long currency = -1;
    std::string ownedIds;
    // The run's level scene, flow state, creature and that creature's prefab.
    struct Run
    {
        std::string scene, prefab;
        int state = -1, creature = -1;
    } run;
    for (std::string line; std::getline(log, line);)
    {
        double at = 0, angle = 0;
        int position = 0, id = 0, amount = 0, state = 0;
        long long value = 0;
        char ids[64] = {};
        if (std::sscanf(line.c_str(), "ShopReporter: granted %d", &amount) == 1) granted = amount;
        if (std::sscanf(line.c_str(), "ShopReporter: %lf: front position %d, creature %d", &at, &position, &id) == 3)
        {
            frontPosition = position;
            frontId = id;
        }
        if (std::sscanf(line.c_str(), "ShopReporter: %lf: snapped at %lf degrees", &at, &angle) == 2) snapped = angle;
        if (std::sscanf(line.c_str(), "ShopReporter: %lf: currency %lld", &at, &value) == 2) currency = value;
        if (std::sscanf(line.c_str(), "ShopReporter: %lf: owned [%63[^]]]", &at, ids) == 2) ownedIds = ids;
        char scene[64] = {}, prefab[128] = {};
        if (std::sscanf(line.c_str(), "ShopReporter: %lf: run in %63[^,], state %d, creature %d, prefab %127s", &at, scene,
                        &state, &id, prefab) == 5)
            run = {scene, prefab, state, id};
        // The flow state the purchase is followed by.
        if (std::sscanf(line.c_str(), "ShopReporter: %lf: state %d", &at, &state) == 2 && ownedIds == expectedOwned)
            runState = state;
    }
    const double angle = StepAngle() * DraggedFront();
    const long long left = gb::kShopReportGrant - creature.valueB;
    const bool select = last == "select";
    const int wantedState = select ? kRunState : -1;
    const bool ok = granted == gb::kShopReportGrant && frontPosition == creature.listIndex && frontId == creature.id &&
                    std::fabs(snapped - angle) < 0.01 && currency == left && ownedIds == expectedOwned &&
                    runState == wantedState;
    if (!ok)
    {
        std::fprintf(stderr,
                     "%s: the log shows a grant of %d, position %d (creature %d) in front snapped at %g degrees, currency %lld, "
                     "owned [%s], then state %d; expected %d, position %d (creature %d) at %g degrees, %lld, [%s], then %d\n",
                     kProgram, granted, frontPosition, frontId, snapped, currency, ownedIds.c_str(), runState,
                     gb::kShopReportGrant, creature.listIndex, creature.id, angle, left, expectedOwned.c_str(), wantedState);
        return 1;
    }
    // A fresh player's level is the first.
    const Run wantedRun = select ? Run{Game::Literals::kSceneStage1, creature.text1, kRunState, creature.id} : Run{};
    const bool runOk = run.scene == wantedRun.scene && run.prefab == wantedRun.prefab && run.state == wantedRun.state &&
                       run.creature == wantedRun.creature;
    if (!runOk)
    {
        std::fprintf(stderr, "%s: the run is '%s', state %d, creature %d, prefab '%s'; expected '%s', %d, %d, '%s'\n",
                     kProgram, run.scene.c_str(), run.state, run.creature, run.prefab.c_str(), wantedRun.scene.c_str(),
                     wantedRun.state, wantedRun.creature, wantedRun.prefab.c_str());
        return 1;
    }
    std::printf("%s: the drag brings creature %d (price %d) to the front, snapped at %g degrees; the purchase leaves %lld and "
                "owns [%s]\n",
                kProgram, creature.id, creature.valueB, angle, left, expectedOwned.c_str());
    if (select)
        std::printf("%s: the choice starts a run in %s, state %d, with creature %d from %s\n", kProgram, run.scene.c_str(),
                    run.state, run.creature, run.prefab.c_str());
    return 0;
}
