// unit_effect_check LOG [SCREENSHOT WIDTHxHEIGHT]: checks "Reports"'s effect report in a player run.
// Every "UnitEffectReport: tick" line of LOG must show what the status effects' rules give, stepped
// by the lines' own time steps: the boost's flags, remaining fraction and bonus until its duration
// has passed (ending from 5 s left, so from the first tick of a 3 s boost), then the hold (state 15
// requested, then current) until its own, then state 1 and the item off; the worn model and the
// boost visual while they should be. With a screenshot of the run's last frame, the main camera's
// view from above must show, around the unit: the worn cube in the item's colour on the neck, else
// the body's cube in its own; particles beside the unit while the boost lasts (the hold's visual
// there while the hold lasts, not compared), only ground there once both have ended; ground
// everywhere else.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace
{
namespace gb = game_bundle;
using pixel_check::C;

const char* const kProgram = "unit_effect_check";
const char* const kPrefix = "UnitEffectReport: ";
// Seconds left from which an effect warns that it ends.
constexpr float kWarningSeconds = 5.0f;
constexpr int kHoldState = 15;
// Pixels kept clear of a cube's outline, where coverage blends.
constexpr double kEdgePixels = 2.0;
// How far the boost visual's particles reach from their point: the shape's radius (1), a second's
// flight at the start speed (1) and a particle's size (0.3), in units of the view size.
constexpr double kParticleReach = 2.3;
// The least particle pixels that show the visual.
constexpr int kLeastParticlePixels = 4;
// How far around the unit the view is compared, in world units (and as far as the particles reach
// around their point).
constexpr double kAround = 2.0;

enum class Phase
{
    Boost,
    Hold,
    Done
};

C Texel(const uint8_t (&rgba)[4]) { return {rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0}; }

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The effects' rules over the ticks, in the brain's own float arithmetic.
struct Model
{
    const gb::UnitEffectReport& report = gb::kUnitEffectReport;
    Phase phase = Phase::Boost;
    float boostTimer = 0.0f, holdTimer = 0.0f, left = 0.0f, bonus = report.boostBonus;
    bool boostActive = true, ending = false, holdActive = false, worn = true;
    int current = 0, requested = 1;
    int boostEnd = -1, holdEnd = -1;
    double seconds = 0.0;

    // The event line the tick prints before its own, if any, and the tick's line.
    std::pair<std::string, std::string> Tick(int tick, float dt)
    {
        seconds += dt;
        current = requested;
        std::string event;
        if (phase == Phase::Boost)
        {
            boostTimer += dt;
            if (report.boostSeconds > 0.0f)
                left = 1.0f - boostTimer / report.boostSeconds;
            if (report.boostSeconds - boostTimer <= kWarningSeconds)
                ending = true;
            if (boostTimer >= report.boostSeconds)
            {
                left = 0.0f;
                boostActive = false;
                bonus = 0.0f;
                holdActive = true;
                requested = kHoldState;
                phase = Phase::Hold;
                boostEnd = tick;
                event = Line("hold for %g s at tick %d", double(report.holdSeconds), tick);
            }
        }
        else if (phase == Phase::Hold)
        {
            holdTimer += dt;
            if (holdTimer >= report.holdSeconds)
            {
                holdActive = false;
                requested = 1;
                worn = false;
                phase = Phase::Done;
                holdEnd = tick;
                event = Line("item off at tick %d", tick);
            }
        }
        return {event, Line("tick %d, dt %.9g: boost %d %d %.9g; hold %d; bonus %.9g; state %d/%d; worn %d; boost visuals %d",
                            tick, double(dt), boostActive, ending, double(left), holdActive, double(bonus), current,
                            requested, worn, boostActive)};
    }
};

// The main camera looks straight down on the scene: world x to the right, z up the picture.
struct View
{
    int width, height;
    double PixelsPerUnit() const { return height / (2.0 * gb::kMainCameraSize); }
    double X(int column) const { return gb::kCameraOffset[0] + (column + 0.5 - width / 2.0) / PixelsPerUnit(); }
    double Z(int row) const { return gb::kCameraOffset[2] + (row + 0.5 - height / 2.0) / PixelsPerUnit(); }
};

// A square's inside with the outline's blended band left out, or its band.
enum class Square
{
    Outside,
    Band,
    Inside
};
Square InSquare(double x, double z, double cx, double cz, double half, double band)
{
    const double d = std::fmax(std::fabs(x - cx), std::fabs(z - cz));
    return d > half + band ? Square::Outside : d < half - band ? Square::Inside : Square::Band;
}

int CheckFrame(const Model& model, const char* path, int width, int height)
{
    pixel_check::Frame frame;
    frame.program = kProgram;
    if (!frame.Read(path, width, height)) return 1;
    pixel_check::Tally tally;
    tally.program = kProgram;
    const View view{width, height};
    const gb::UnitEffectReport& r = model.report;
    const double s = r.size, band = kEdgePixels / view.PixelsPerUnit();
    const double ux = r.position[0], uz = r.position[2];
    const C ground = Texel(gb::kGroundTexels), item = Texel(gb::kItemTexels), body = Texel(gb::kActorTexels);
    // The hold's own visual takes the boost's place while the hold lasts: its particles are not
    // compared, the boost's must show.
    const bool boostVisual = model.phase == Phase::Boost, holdVisual = model.phase == Phase::Hold;
    int particles = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            const double x = view.X(column), z = view.Z(row);
            const double bx = x - (ux + r.base[0] * s), bz = z - (uz + r.base[2] * s);
            const bool nearBase = std::sqrt(bx * bx + bz * bz) < kParticleReach * s;
            if ((std::fabs(x - ux) > kAround || std::fabs(z - uz) > kAround) && !nearBase) continue;
            const std::string where = Line("(%.2f, %.2f)", x, z);
            if (model.worn)
            {
                const Square worn = InSquare(x, z, ux + r.neck[0] * s, uz + r.neck[2] * s, 0.5 * gb::kItemModelEdge * s, band);
                if (worn == Square::Inside) tally.Expect(frame, column, row, item, "the worn item at " + where);
                if (worn != Square::Outside) continue;
            }
            const Square own = InSquare(x, z, ux, uz, 0.5 * r.bodyEdge * s, band);
            if (own == Square::Inside) tally.Expect(frame, column, row, body, "the body at " + where);
            if (own != Square::Outside) continue;
            if (holdVisual && nearBase) continue;
            if (boostVisual && nearBase)
            {
                const C at = frame.At(column, row);
                if (std::fabs(at.r - ground.r) + std::fabs(at.g - ground.g) + std::fabs(at.b - ground.b) > 9.0 / 255.0)
                    ++particles;
                continue;
            }
            tally.Expect(frame, column, row, ground, "the ground at " + where);
        }
    if (boostVisual)
    {
        std::printf("%s: the boost visual shows in %s particle pixels\n", kProgram,
                    particles >= kLeastParticlePixels ? "enough" : "too few");
        if (particles < kLeastParticlePixels) return 1;
    }
    return tally.Report();
}
} // namespace

int main(int argc, char** argv)
{
    int width = 0, height = 0;
    if ((argc != 2 && argc != 4) || (argc == 4 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2))
    {
        std::fprintf(stderr, "usage: %s LOG [SCREENSHOT WIDTHxHEIGHT]\n", kProgram);
        return 2;
    }
    std::ifstream log(argv[1]);
    if (!log)
    {
        std::fprintf(stderr, "%s: %s cannot be read\n", kProgram, argv[1]);
        return 2;
    }
    const gb::UnitEffectReport& r = gb::kUnitEffectReport;
    std::vector<std::string> expected = {
        Line("spawned at (%g, %g, %g), size %g, item %d worn on %s", double(r.position[0]), double(r.position[1]),
             double(r.position[2]), double(r.size), r.itemId, Game::Literals::kAttachmentNames[8]),
        Line("speed boost of %g for %g s", double(r.boostBonus), double(r.boostSeconds))};
    std::vector<std::string> actual;
    for (std::string text; std::getline(log, text);)
        if (text.rfind(kPrefix, 0) == 0) actual.push_back(text.substr(std::string(kPrefix).size()));
    // The expected lines follow the logged ticks' time steps.
    Model model;
    int failures = 0, ticks = 0;
    for (const std::string& text : actual)
    {
        int tick = 0;
        float dt = 0.0f;
        if (std::sscanf(text.c_str(), "tick %d, dt %f:", &tick, &dt) != 2) continue;
        if (tick != ticks + 1) ++failures, std::fprintf(stderr, "%s: tick %d after tick %d\n", kProgram, tick, ticks);
        ticks = tick;
        const auto [event, line] = model.Tick(tick, dt);
        if (!event.empty()) expected.push_back(event);
        expected.push_back(line);
    }
    for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i)
        if (i >= actual.size() || i >= expected.size() || actual[i] != expected[i])
        {
            ++failures;
            std::fprintf(stderr, "%s: \"%s\", expected \"%s\"\n", kProgram, i < actual.size() ? actual[i].c_str() : "nothing",
                         i < expected.size() ? expected[i].c_str() : "nothing");
        }
    if (ticks == 0) ++failures, std::fprintf(stderr, "%s: no tick in %s\n", kProgram, argv[1]);
    std::printf("%s: %d ticks, %.3f s; the boost ended in tick %d, the hold in tick %d\n", kProgram, ticks,
                model.seconds, model.boostEnd, model.holdEnd);
    if (failures != 0)
    {
        std::printf("%s: %d lines differ\n", kProgram, failures);
        return 1;
    }
    std::printf("%s: every line matches\n", kProgram);
    return argc == 4 ? CheckFrame(model, argv[2], width, height) : 0;
}
