// behaviour_course_check LOG: checks "Reports"'s behaviour course in a player run. From the layout's
// sizes and margin it works out, over the hunter's logged scans (where both units stood as each
// scan saw them), the first scan with the prey in reach and smaller by the margin: the run must
// report the catch in that scan's tick and no earlier, and the turn in the next tick must face
// from the hunter toward the prey. Every tick of the patroller must lie inside the play area's box,
// and it must have started at least one zigzag of eight points.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace
{
namespace gb = game_bundle;

const char* const kProgram = "behaviour_course_check";
const char* const kPrefix = "BehaviourCourse: ";
// Logged with six decimals.
constexpr double kTolerance = 1e-4;

struct Scan
{
    int tick;
    double hx, hz, px, pz;
};

int failures = 0;

void Fail(const std::string& what)
{
    ++failures;
    std::fprintf(stderr, "%s: %s\n", kProgram, what.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s LOG\n", kProgram);
        return 2;
    }
    std::ifstream log(argv[1]);
    if (!log)
    {
        std::fprintf(stderr, "%s: cannot read %s\n", kProgram, argv[1]);
        return 2;
    }
    const gb::BehaviourCourse& course = gb::kBehaviourCourse;
    const double reachSum = double(course.hunterSize) + double(course.preySize);
    const bool smallEnough = course.hunterSize >= course.preySize + course.sizeMargin;
    const double halfX = gb::kPlayAreaSize[0] / 2.0, halfZ = gb::kPlayAreaSize[2] / 2.0;

    std::vector<Scan> scans;
    std::vector<int> catches, paths;
    int turnTick = -1, patrolTicks = 0;
    double facingX = 0, facingZ = 0, fromX = 0, fromZ = 0, toX = 0, toZ = 0;
    double minX = 1e9, maxX = -1e9;
    std::string line;
    while (std::getline(log, line))
    {
        if (line.rfind(kPrefix, 0) != 0)
            continue;
        const std::string text = line.substr(std::string(kPrefix).size());
        Scan scan{};
        int tick = 0, points = 0;
        double x = 0, z = 0;
        char name[64] = {};
        if (std::sscanf(text.c_str(), "scan at tick %d: hunter (%lf, %lf), prey (%lf, %lf)", &scan.tick, &scan.hx,
                        &scan.hz, &scan.px, &scan.pz) == 5)
            scans.push_back(scan);
        else if (std::sscanf(text.c_str(), "catch at tick %d: %63s", &tick, name) == 2)
        {
            catches.push_back(tick);
            if (std::string(name) != "Prey")
                Fail("the catch took " + std::string(name));
        }
        else if (std::sscanf(text.c_str(), "turn at tick %d: facing (%lf, %lf) from (%lf, %lf) to (%lf, %lf)", &tick,
                             &facingX, &facingZ, &fromX, &fromZ, &toX, &toZ) == 7)
            turnTick = tick;
        else if (std::sscanf(text.c_str(), "patrol tick %d at (%lf, %lf)", &tick, &x, &z) == 3)
        {
            ++patrolTicks;
            minX = std::fmin(minX, x);
            maxX = std::fmax(maxX, x);
            if (x < -halfX - kTolerance || x > halfX + kTolerance || z < -halfZ - kTolerance || z > halfZ + kTolerance)
            {
                char at[160];
                std::snprintf(at, sizeof at, "patrol tick %d at (%.6f, %.6f) is outside the area's box", tick, x, z);
                Fail(at);
            }
        }
        else if (std::sscanf(text.c_str(), "patrol path at tick %d: %d points", &tick, &points) == 2)
        {
            paths.push_back(tick);
            if (points != 8)
                Fail("a patrol path of " + std::to_string(points) + " points");
        }
    }

    // The first scan that may take the prey.
    int expectedTick = -1;
    double expectedDistance = 0;
    for (const Scan& s : scans)
    {
        const double d = std::hypot(s.px - s.hx, s.pz - s.hz);
        if (smallEnough && d < reachSum)
        {
            expectedTick = s.tick;
            expectedDistance = d;
            break;
        }
    }
    if (expectedTick < 0)
        Fail("no scan had the prey in reach");
    if (catches.size() != 1)
        Fail(std::to_string(catches.size()) + " catches logged, not one");
    else if (catches[0] != expectedTick)
        Fail("the catch came at tick " + std::to_string(catches[0]) + ", not in reach's first tick " +
             std::to_string(expectedTick));
    if (!scans.empty() && scans.back().tick != expectedTick)
        Fail("the hunter scanned on after the catch, until tick " + std::to_string(scans.back().tick));
    if (turnTick != expectedTick + 1)
        Fail("the turn came at tick " + std::to_string(turnTick) + ", not the tick after the catch");
    const double dx = toX - fromX, dz = toZ - fromZ, length = std::hypot(dx, dz);
    const double facing = length > 0 ? (facingX * dx + facingZ * dz) / length : 0;
    if (facing < 0.999)
        Fail("the turn faces " + std::to_string(facing) + " of the way to the prey");
    if (patrolTicks == 0)
        Fail("no patrol tick");
    if (paths.empty())
        Fail("the patroller started no zigzag");
    if (failures != 0)
        return 1;
    std::printf("%s: the scan took the prey at tick %d, the first of %zu scans in reach (distance %.4f < %.4f)\n",
                kProgram, expectedTick, scans.size(), expectedDistance, reachSum);
    std::printf("%s: the turn at tick %d faces the prey (%.4f)\n", kProgram, turnTick, facing);
    std::printf("%s: %d patrol ticks inside the area's box (x from %.3f to %.3f), %zu zigzags of 8 points\n", kProgram,
                patrolTicks, minX, maxX, paths.size());
    return 0;
}
