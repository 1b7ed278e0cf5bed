#include "tools/particle_scene_check/CollisionCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tools/particle_scene_check/DriverLog.h"
#include "tools/particle_scene_check/ParticlePixels.h"

namespace
{
using namespace particle_check;
namespace layout = particle_collision_scene;
const char* const kCheck = "particle_scene_check";

// A ray ending, or passing, this close to a surface is too close to call (world units): the 3D
// physics' convex cast stops up to 0.001 short of the surface, the 2D time of impact within a
// quarter of the linear slop of its target.
constexpr double kUnsureBox = 0.0015;
constexpr double kUnsureCircle = 0.002;
// Box2D's linear slop, fixed when the library is compiled; its time of impact brings the cast
// circle to three slops inside the touching distance.
constexpr double kLinearSlop = 0.005;
// The 2D settings' default "minimum penetration for penalty", the polygon radius by which the
// batch cast pushes each hit back out along its normal.
constexpr double kContactSkin = 0.01;

struct D3
{
    double x, y, z;
};
D3 ToDouble(F3 v)
{
    return {v.x, v.y, v.z};
}
F3 ToFloat(D3 v)
{
    return {float(v.x), float(v.y), float(v.z)};
}

// The box of the 3D physics: a ray that enters it through a face hits where it crosses that face,
// with the face's outward normal.
class BoxSurface : public Surface
{
public:
    CastResult Cast(F3 start, F3 end, float, SurfaceHit& hit) const override
    {
        const double from[3] = {start.x, start.y, start.z}, along[3] = {end.x - start.x, end.y - start.y,
                                                                         end.z - start.z};
        const double length = std::sqrt(along[0] * along[0] + along[1] * along[1] + along[2] * along[2]);
        const double center[3] = {layout::kBoxPosition.x, layout::kBoxPosition.y, layout::kBoxPosition.z};
        const double half[3] = {layout::kBoxSize.x * 0.5, layout::kBoxSize.y * 0.5, layout::kBoxSize.z * 0.5};
        if (length <= 1e-6) return CastResult::Miss;
        // Slabs along the whole line, in units of the segment.
        double enter = -1e30, exit = 1e30;
        int face = -1;
        for (int a = 0; a < 3; ++a)
        {
            const double lo = center[a] - half[a], hi = center[a] + half[a];
            if (std::fabs(along[a]) < 1e-12)
            {
                if (from[a] < lo || from[a] > hi) return CastResult::Miss;
                continue;
            }
            double t0 = (lo - from[a]) / along[a], t1 = (hi - from[a]) / along[a];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter)
            {
                enter = t0;
                face = a;
            }
            exit = std::min(exit, t1);
        }
        if (enter > exit || exit < 0.0) return CastResult::Miss;
        // Starting inside, or ending at the surface, is for the physics' tolerance to decide.
        if (enter < 0.0 || std::fabs(enter - 1.0) * length < kUnsureBox) return CastResult::Unsure;
        if (enter > 1.0) return CastResult::Miss;
        double point[3], normal[3] = {0.0, 0.0, 0.0};
        for (int a = 0; a < 3; ++a)
        {
            point[a] = from[a] + along[a] * enter;
            // Through a face near its edge: as unsure.
            const double inside = half[a] - std::fabs(point[a] - center[a]);
            if (a != face && inside < kUnsureBox) return CastResult::Unsure;
        }
        normal[face] = along[face] > 0.0 ? -1.0 : 1.0;
        hit.point = ToFloat({point[0], point[1], point[2]});
        hit.normal = ToFloat({normal[0], normal[1], normal[2]});
        return CastResult::Hit;
    }
};

// The circle of the 2D physics against a cast circle of the particle's radius: the time of impact
// stops the cast where the centres are three linear slops short of touching, the normal runs from
// the collider's centre to the cast's, and the batch pushes the hit out by the contact skin.
class CircleSurface : public Surface
{
public:
    CastResult Cast(F3 start, F3 end, float radius, SurfaceHit& hit) const override
    {
        const D3 c{layout::kCirclePosition.x, layout::kCirclePosition.y, 0.0};
        const D3 s = ToDouble(start), e = ToDouble(end);
        const double reach = layout::kCircleRadius + radius - 3.0 * kLinearSlop;
        const double ax = e.x - s.x, ay = e.y - s.y, fx = s.x - c.x, fy = s.y - c.y;
        const double a = ax * ax + ay * ay, length = std::sqrt(a);
        if (length <= 1e-6) return CastResult::Miss;
        const double b = 2.0 * (fx * ax + fy * ay), k = fx * fx + fy * fy - reach * reach;
        if (k <= 0.0) return CastResult::Unsure;
        // The line's nearest approach to the centre.
        const double nearest = std::clamp(-b / (2.0 * a), 0.0, 1.0);
        const double closest = std::hypot(fx + ax * nearest, fy + ay * nearest);
        if (std::fabs(closest - reach) < kUnsureCircle) return CastResult::Unsure;
        const double discriminant = b * b - 4.0 * a * k;
        if (discriminant < 0.0) return CastResult::Miss;
        const double t = (-b - std::sqrt(discriminant)) / (2.0 * a);
        if (t < 0.0) return CastResult::Miss;
        if (std::fabs(t - 1.0) * length < kUnsureCircle) return CastResult::Unsure;
        if (t > 1.0) return CastResult::Miss;
        const double px = s.x + ax * t, py = s.y + ay * t;
        const double nx = (px - c.x) / reach, ny = (py - c.y) / reach;
        hit.normal = ToFloat({nx, ny, 0.0});
        hit.point = ToFloat({px + nx * kContactSkin, py + ny * kContactSkin, s.z});
        return CastResult::Hit;
    }
};

// The log holds, for every frame with hits, one call on the system's game object naming the
// collider's and one on the collider's naming the system's, each logger counting its calls; and
// the run ended at the collider's last logged call.
bool CheckCollisionLog(const DriverLog& log, const std::vector<int>& hitFrames)
{
    const std::string system = layout::kFountain.name, collider = layout::kColliderName;
    std::vector<LoggedCollisionCall> expected;
    for (size_t k = 0; k < hitFrames.size(); ++k)
    {
        expected.push_back({hitFrames[k], system, collider, int(k) + 1});
        expected.push_back({hitFrames[k], collider, system, int(k) + 1});
    }
    bool same = expected.size() == log.collisions.size();
    for (size_t i = 0; same && i < expected.size(); ++i)
    {
        const LoggedCollisionCall &want = expected[i], &got = log.collisions[i];
        same = want.frame == got.frame && want.receiver == got.receiver && want.other == got.other &&
               want.call == got.call;
    }
    if (!same)
    {
        std::fprintf(stderr, "%s: the log's OnParticleCollision calls differ from the hits of each frame:\n", kCheck);
        for (const LoggedCollisionCall& call : log.collisions)
            std::fprintf(stderr, "  logged frame %d: %s told of %s, call %d\n", call.frame, call.receiver.c_str(),
                         call.other.c_str(), call.call);
        for (int frame : hitFrames)
            std::fprintf(stderr, "  hits in frame %d\n", frame);
        return false;
    }
    if (int(hitFrames.size()) != layout::kQuitAfter || hitFrames.back() != log.lastFrame)
    {
        std::fprintf(stderr, "%s: the run ended at frame %d after %zu frames with hits, not at the %dth\n", kCheck,
                     log.lastFrame, hitFrames.size(), layout::kQuitAfter);
        return false;
    }
    std::printf("%s: the log shows OnParticleCollision on %s and %s once in each of the %zu frames with hits\n",
                kCheck, system.c_str(), collider.c_str(), hitFrames.size());
    return true;
}
} // namespace

int CheckCollisionScene(bool box, float bounce, const char* target, const char* logPath)
{
    DriverLog log;
    pixel_check::Frame frame;
    frame.program = kCheck;
    if (!log.Read(kCheck, logPath, int(std::size(layout::kSystems))) ||
        !frame.Read(target, particle_scene::kTargetWidth, particle_scene::kTargetHeight))
        return 1;

    const BoxSurface boxSurface;
    const CircleSurface circleSurface;
    CollisionResponse response;
    response.bounce = bounce;
    response.dampen = layout::kDampen;
    response.lifetimeLoss = layout::kLifetimeLoss;
    response.radiusScale = layout::kRadiusScale;
    std::vector<SimulatedSystem> systems;
    systems.emplace_back(layout::kFountain);
    SimulatedSystem& fountain = systems.front();
    fountain.SetCollision(box ? static_cast<const Surface&>(boxSurface) : circleSurface, response);
    // The frames whose steps recorded collision events, the scene's load as frame 0.
    std::vector<int> hitFrames;
    int hits = 0;
    for (int f = 0; f <= log.lastFrame; ++f)
    {
        fountain.StepFrame(f == 0 ? log.loadDelta : log.deltas[f]);
        if (const int events = fountain.TakeCollisionEvents(); events > 0)
        {
            hitFrames.push_back(f);
            hits += events;
        }
    }
    if (fountain.UnsureCasts() != 0)
    {
        std::fprintf(stderr, "%s: %d rays end or pass too close to the %s for a sure answer: move the scene's "
                             "particles clear of it\n",
                     kCheck, fountain.UnsureCasts(), box ? "box" : "circle");
        return 1;
    }
    int turned = 0;
    for (const Particle& p : fountain.Particles())
        turned += p.velocity.y > 0.0f ? 1 : 0;
    std::printf("%s: %d hits on the %s in %zu frames, %d particles turned back\n", kCheck, hits,
                box ? "box" : "circle", hitFrames.size(), turned);
    const bool logged = CheckCollisionLog(log, hitFrames);

    pixel_check::Tally tally;
    tally.program = kCheck;
    CompareTarget(kCheck, frame, systems, tally);
    const int status = tally.Report();
    return logged && turned > 0 ? status : 1;
}
