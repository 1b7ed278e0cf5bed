// unit_course_check LOG [SCREENSHOT WIDTHxHEIGHT]: checks "Reports"'s unit course in a player run.
// Every "UnitCourse: tick" line of LOG must show the body where the course's arithmetic puts it
// (CourseModel.h, stepped by the tick lines' own time steps), every move must start and arrive in
// the tick the arithmetic gives, with one arrival a move; once the run reaches the course's end,
// all three moves have arrived. With a screenshot of the run's last frame, the main camera's view
// from above must show the cube model square on the unit's place after the last tick: its colour
// within its edge's inner circle, the ground's outside its corners' circle.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/unit_course_check/CourseModel.h"

namespace
{
namespace gb = game_bundle;
using unit_course::CourseModel;
using unit_course::P;

const char* const kProgram = "unit_course_check";
const char* const kPrefix = "UnitCourse: ";
// Logged positions against the arithmetic: six decimals and the kit's separation from the ground.
constexpr double kPositionTolerance = 2e-3;
// Pixels kept clear of the model's outline, where coverage blends.
constexpr double kEdgePixels = 2.0;
// How far around the unit the ground is compared, in world units.
constexpr double kAround = 1.3;

struct Run
{
    int ticks = 0, failures = 0;
    CourseModel model;
    std::vector<int> moveLines, arrivalLines;
    int doneTick = -1;

    void Fail(const std::string& what)
    {
        ++failures;
        std::fprintf(stderr, "%s: %s\n", kProgram, what.c_str());
    }

    void Read(const std::string& text)
    {
        int tick = 0, move = 0;
        double dt = 0;
        P at{};
        if (std::sscanf(text.c_str(), "tick %d, dt %lf, at (%lf, %lf, %lf)", &tick, &dt, &at.x, &at.y,
                        &at.z) == 5)
            return Ticked(tick, dt, at);
        if (std::sscanf(text.c_str(), "move %d at tick %d", &move, &tick) == 2)
        {
            moveLines.push_back(tick);
            if (move != int(moveLines.size())) Fail("move " + std::to_string(move) + " out of turn");
            return;
        }
        if (std::sscanf(text.c_str(), "arrival %d at tick %d", &move, &tick) == 2)
        {
            arrivalLines.push_back(tick);
            if (move != int(arrivalLines.size())) Fail("arrival " + std::to_string(move) + " out of turn");
            return;
        }
        if (std::sscanf(text.c_str(), "done at tick %d", &tick) == 1) doneTick = tick;
    }

    void Ticked(int tick, double dt, P at)
    {
        if (tick != ticks + 1)
            Fail("tick " + std::to_string(tick) + " follows tick " + std::to_string(ticks));
        ticks = tick;
        model.Tick(dt);
        const P want = model.at;
        if (std::fabs(at.x - want.x) > kPositionTolerance || std::fabs(at.y - want.y) > kPositionTolerance ||
            std::fabs(at.z - want.z) > kPositionTolerance)
        {
            char line[200];
            std::snprintf(line, sizeof line, "tick %d at (%.6f, %.6f, %.6f), expected (%.6f, %.6f, %.6f)",
                          tick, at.x, at.y, at.z, want.x, want.y, want.z);
            Fail(line);
        }
    }

    // The logged moves and arrivals against the arithmetic's, in the ticks the log reached.
    void CompareEvents(const char* what, const std::vector<int>& logged, const std::vector<int>& expected)
    {
        const std::string name = what;
        if (logged.size() != expected.size())
            Fail(std::to_string(logged.size()) + " " + name + "s in the log, " +
                 std::to_string(expected.size()) + " expected");
        for (size_t i = 0; i < logged.size() && i < expected.size(); ++i)
            if (logged[i] != expected[i])
                Fail(name + " " + std::to_string(i + 1) + " in tick " + std::to_string(logged[i]) +
                     ", expected tick " + std::to_string(expected[i]));
    }
};

std::string Ticks(const std::vector<int>& ticks)
{
    std::string text;
    for (int tick : ticks)
        text += (text.empty() ? "" : ", ") + std::to_string(tick);
    return text.empty() ? "none" : text;
}

pixel_check::C Texel(const uint8_t (&rgba)[4])
{
    return {rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0};
}

// The model's square from above: the orthographic main camera looks down with world +x to the
// right and +z up the screen, `kMainCameraSize` world units over half the height.
int CheckFrame(const char* path, int width, int height, P unit)
{
    pixel_check::Frame frame;
    frame.program = kProgram;
    if (!frame.Read(path, width, height)) return 1;
    pixel_check::Tally tally;
    tally.program = kProgram;
    const double perPixel = 2.0 * gb::kMainCameraSize / height;
    const double cameraX = gb::kCameraOffset[0], cameraZ = gb::kCameraOffset[2];
    const double half = gb::kUnitCourse.modelSize / 2.0, margin = kEdgePixels * perPixel;
    const pixel_check::C model = Texel(gb::kCreatureTexels[0]), ground = Texel(gb::kGroundTexels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const double wx = cameraX + (x + 0.5 - width / 2.0) * perPixel;
            const double wz = cameraZ + (y + 0.5 - height / 2.0) * perPixel;
            const double r = std::hypot(wx - unit.x, wz - unit.z);
            if (r > kAround) continue;
            // The square turns with the unit's heading; its inner and outer circles do not.
            if (r < half - margin)
                tally.Expect(frame, x, y, model, "the unit");
            else if (r > half * std::sqrt(2.0) + margin)
                tally.Expect(frame, x, y, ground, "the ground");
        }
    return tally.Report();
}
} // namespace

int main(int argc, char** argv)
{
    int width = 0, height = 0;
    if (!(argc == 2 || (argc == 4 && std::sscanf(argv[3], "%dx%d", &width, &height) == 2)))
    {
        std::fprintf(stderr, "usage: %s LOG [SCREENSHOT WIDTHxHEIGHT]\n", kProgram);
        return 2;
    }
    std::ifstream log(argv[1]);
    if (!log)
    {
        std::fprintf(stderr, "%s: %s cannot be read\n", kProgram, argv[1]);
        return 1;
    }
    Run run;
    for (std::string line; std::getline(log, line);)
        if (line.rfind(kPrefix, 0) == 0) run.Read(line.substr(std::strlen(kPrefix)));
    if (!run.model.refusal.empty())
    {
        std::fprintf(stderr, "%s: the course cannot be predicted: %s\n", kProgram, run.model.refusal.c_str());
        return 1;
    }
    if (run.ticks == 0) run.Fail("no tick in the log");
    run.CompareEvents("move", run.moveLines, run.model.started);
    run.CompareEvents("arrival", run.arrivalLines, run.model.arrived);
    if (run.model.Done() != (run.doneTick >= 0))
        run.Fail(run.model.Done() ? "the course did not end" : "the course ended early");
    if (run.doneTick >= 0 && run.model.Done() && run.doneTick != run.model.arrived.back())
        run.Fail("the course ended in tick " + std::to_string(run.doneTick));
    if (run.failures != 0) return 1;
    std::printf("%s: %d ticks where the course puts the unit; moves in ticks %s, arrivals in ticks %s%s\n",
                kProgram, run.ticks, Ticks(run.model.started).c_str(), Ticks(run.model.arrived).c_str(),
                run.model.Done() ? "; done" : "");
    return argc == 4 ? CheckFrame(argv[2], width, height, run.model.at) : 0;
}
