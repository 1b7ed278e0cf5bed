// follower_course_check LOG [SCREENSHOT WIDTHxHEIGHT]: checks the follower course in a player run.
// The follower must be spawned one unit above the ground behind the creature. From the first tick
// its machine runs (state 21), every "FollowerCourse: tick" line must show it where the follower's
// rules put it, stepped by the lines' own time steps in single precision: the rise starts below by
// the logged depth point's height, climbs a unit a second to height 0 while the fade grows by half
// the time step, and ends in the tick both are complete; the next tick sets it on the ground and
// idles it. Each idle or running tick takes the follow step toward the creature's place of the
// line before: a gap of 1.2 or more in the ground plane sends it one unit behind the creature
// along its facing (+x) at the gap times half the creature's speed; a running follower's arrival
// idles it in the next tick. The body moves on the ground plane and stays a skin above the ground.
// With a screenshot of the run's last frame, the camera's view from above must show the creature's
// cube and the follower's sphere where the last line puts them, the sphere's part above the ground
// in the follower's colour faded over the ground's, and the ground around both.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/BundleContent.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace
{
namespace gb = game_bundle;

const char* const kProgram = "follower_course_check";
const char* const kPrefix = "FollowerCourse: ";
// Logged places against the rules: six decimals and the kit's contact with the ground.
constexpr double kPlaceTolerance = 2e-3;
constexpr double kContactTolerance = 0.1;
// A gap this close to the follow distance would fall either way.
constexpr float kMargin = 1e-4f;
constexpr double kFadeTolerance = 1e-5;
// Pixels kept clear of a model's outline, where coverage blends.
constexpr double kEdgePixels = 2.0;
// How far around each unit the ground is compared, in world units.
constexpr double kAround = 1.5;

// The follower's rules in the follower's own precision.
struct Follower
{
    float x = 0, y = 0, z = 0;
    float fade = 1;
    int state = 0, pending = 21;
    bool moving = false;
    float targetX = 0, targetZ = 0, pace = 0;
};

struct Run
{
    const gb::FollowerCourse& course = gb::kFollowerCourse;
    int ticks = 0, failures = 0;
    bool spawned = false;
    float depth = 0;
    Follower f;
    // The creature's place the follower sees in the coming tick.
    float leaderX = gb::kFollowerCourse.leaderAt[0], leaderZ = gb::kFollowerCourse.leaderAt[2];
    int riseStart = -1, riseEnd = -1, firstOrder = -1, arrivals = 0;

    void Fail(const std::string& what)
    {
        ++failures;
        std::fprintf(stderr, "%s: %s\n", kProgram, what.c_str());
    }

    void Read(const std::string& text)
    {
        double sx, sy, sz, size, height;
        if (std::sscanf(text.c_str(), "a creature at %*[^;]; a follower at (%lf, %lf, %lf), size %lf, its depth point at height %lf",
                        &sx, &sy, &sz, &size, &height) == 5)
            return Spawned(sx, sy, sz, height);
        int tick, state;
        double dt, x, y, z, fade, lx, lz;
        if (std::sscanf(text.c_str(), "tick %d, dt %lf, follower at (%lf, %lf, %lf) in state %d, fade %lf; creature at (%lf, %lf)",
                        &tick, &dt, &x, &y, &z, &state, &fade, &lx, &lz) == 9)
        {
            if (!spawned) return Fail("a tick before the spawn");
            if (tick != ticks + 1) Fail("tick " + std::to_string(tick) + " follows tick " + std::to_string(ticks));
            ticks = tick;
            Tick(float(dt), {x, y, z}, state, fade);
            leaderX = float(lx);
            leaderZ = float(lz);
        }
    }

    // Behind the creature on the ground, one unit up.
    void Spawned(double x, double y, double z, double height)
    {
        spawned = true;
        const double wantX = course.leaderAt[0] - course.behind, wantZ = course.leaderAt[2];
        if (std::fabs(x - wantX) > kPlaceTolerance || std::fabs(y - 1.0) > kPlaceTolerance ||
            std::fabs(z - wantZ) > kPlaceTolerance)
            Fail("the follower was spawned at (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                 std::to_string(z) + ")");
        f.x = float(x);
        f.y = float(y);
        f.z = float(z);
        depth = float(height);
    }

    // The view's fade: a value above 1 is kept once, then held at 1.
    static float Faded(float fade, float value) { return value > 1.0f && fade > 1.0f ? 1.0f : value; }

    void Tick(float dt, pixel_check::V logged, int loggedState, double loggedFade)
    {
        if (loggedState == 0 && f.state == 0)
            return Compare(logged, loggedState, loggedFade); // its machine has not run yet
        if (f.pending != 0)
        {
            if (f.state == 21) f.y = 0.0f;
            f.state = f.pending;
            f.pending = 0;
            if (f.state == 21)
            {
                riseStart = ticks;
                f.y = f.y - depth;
                f.fade = 0.0f;
            }
        }
        if (f.state == 21)
        {
            f.y = std::min(f.y + dt, 0.0f);
            f.fade = Faded(f.fade, f.fade + dt * 0.5f);
            if (f.y >= 0.0f && f.fade >= 1.0f)
            {
                f.pending = 1;
                riseEnd = ticks;
            }
            return Compare(logged, loggedState, loggedFade);
        }
        FollowStep();
        Move(dt);
        Compare(logged, loggedState, loggedFade);
    }

    void FollowStep()
    {
        const float dx = leaderX - f.x, dz = leaderZ - f.z;
        const float gap = std::sqrt(dx * dx + dz * dz);
        if (std::fabs(gap - 1.2f) < kMargin) Fail("the gap in tick " + std::to_string(ticks) + " lies too near 1.2 to call");
        if (gap < 1.2f) return;
        if (firstOrder < 0) firstOrder = ticks;
        // The creature faces +x: one unit behind it is one unit toward -x.
        f.targetX = leaderX - 1.0f;
        f.targetZ = leaderZ;
        f.pace = gap * std::max(course.leaderSpeed, 0.0f) * 0.5f;
        f.moving = true;
        if (f.state != 4) f.pending = 4;
    }

    void Move(float dt)
    {
        if (f.moving)
        {
            const float dx = f.targetX - f.x, dz = f.targetZ - f.z;
            const float distance = std::sqrt(dx * dx + dz * dz);
            const float reach = f.pace * dt;
            if (reach < distance)
            {
                f.x += dx / distance * reach;
                f.z += dz / distance * reach;
            }
            else
            {
                f.x = f.targetX;
                f.z = f.targetZ;
                f.moving = false;
                ++arrivals;
                if (f.state == 4) f.pending = 1;
            }
        }
        // The pull keeps the body a skin above the ground.
        const float skin = content::CharacterControllerLayout{}.skinWidth;
        const float fall = 15.0f * dt;
        f.y = f.y - fall - skin > skin ? f.y - fall : skin;
    }

    void Compare(pixel_check::V logged, int loggedState, double loggedFade)
    {
        char line[240];
        // Off the rise, the height is the kit's contact with the ground, which the units' clips
        // move a little as they pulse the body's scale.
        const double heightTolerance = f.state == 21 || f.state == 0 ? kPlaceTolerance : kContactTolerance;
        if (std::fabs(logged.x - f.x) > kPlaceTolerance || std::fabs(logged.y - f.y) > heightTolerance ||
            std::fabs(logged.z - f.z) > kPlaceTolerance)
        {
            std::snprintf(line, sizeof line, "tick %d at (%.6f, %.6f, %.6f), expected (%.6f, %.6f, %.6f)", ticks,
                          logged.x, logged.y, logged.z, f.x, f.y, f.z);
            Fail(line);
        }
        if (loggedState != f.state)
            Fail("tick " + std::to_string(ticks) + " in state " + std::to_string(loggedState) + ", expected " +
                 std::to_string(f.state));
        if (std::fabs(loggedFade - f.fade) > kFadeTolerance)
        {
            std::snprintf(line, sizeof line, "tick %d faded %.6f, expected %.6f", ticks, loggedFade, f.fade);
            Fail(line);
        }
    }
};

pixel_check::C Texel(const uint8_t (&rgba)[4])
{
    return {rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0};
}

// From above: the orthographic camera looks down with world +x to the right and +z up the screen.
int CheckFrame(const char* path, int width, int height, const Run& run)
{
    pixel_check::Frame frame;
    frame.program = kProgram;
    if (!frame.Read(path, width, height)) return 1;
    pixel_check::Tally tally;
    tally.program = kProgram;
    const gb::FollowerCourse& course = run.course;
    const double perPixel = 2.0 * course.cameraSize / height, margin = kEdgePixels * perPixel;
    const pixel_check::C ground = Texel(gb::kGroundTexels), leader = Texel(gb::kCreatureTexels[0]);
    // The follower's sphere, its centre half a unit above the body, scaled by its size: the game's
    // sphere mesh holds the ball of radius 1 (every face at least 1 from its centre) and lies
    // within 1.1 of it, and once a clip plays the clip pulses the scale up to 1.1. From above it
    // shows its disk above the ground, its colour over the ground's by the fade.
    const bool clipPlays = run.f.state != 21;
    const double radius = course.followerSize, outer = (clipPlays ? 1.1 : 1.0) * 1.1 * course.followerSize;
    const double centreY = run.f.y + 0.5 * course.followerSize;
    const double shown = centreY >= 0.0 ? radius : std::sqrt(std::max(radius * radius - centreY * centreY, 0.0));
    const double fade = pixel_check::Saturate(run.f.fade);
    const pixel_check::C follower = pixel_check::Stored(Texel(gb::kActorTexels) * fade + ground * (1.0 - fade));
    const double half = course.leaderModel / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const double wx = course.cameraAt[0] + (x + 0.5 - width / 2.0) * perPixel;
            const double wz = course.cameraAt[2] + (y + 0.5 - height / 2.0) * perPixel;
            const double toFollower = std::hypot(wx - run.f.x, wz - run.f.z);
            const double toLeader = std::hypot(wx - run.leaderX, wz - run.leaderZ);
            if (toFollower > kAround && toLeader > kAround) continue;
            // The sphere stands above the cube and is drawn over it.
            if (shown > margin && toFollower < shown - margin)
                tally.Expect(frame, x, y, follower, "the follower");
            else if (toLeader < half - margin && toFollower > outer + margin)
                tally.Expect(frame, x, y, leader, "the creature");
            else if (toLeader > half * std::sqrt(2.0) + margin && toFollower > outer + margin)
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
    if (!run.spawned) run.Fail("no follower was spawned");
    if (run.ticks == 0) run.Fail("no tick in the log");
    if (run.failures != 0) return 1;
    const double gap = std::hypot(double(run.leaderX) - run.f.x, double(run.leaderZ) - run.f.z);
    std::printf("%s: %d ticks where the rules put the follower; the rise from tick %d to tick %d, the first order in "
                "tick %d, %d arrivals; state %d, %.3f behind the creature\n",
                kProgram, run.ticks, run.riseStart, run.riseEnd, run.firstOrder, run.arrivals, run.f.state, gap);
    return argc == 4 ? CheckFrame(argv[2], width, height, run) : 0;
}
