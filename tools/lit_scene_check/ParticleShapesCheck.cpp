#include "tools/lit_scene_check/ParticleShapesCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lit_scene_check/LitSceneRays.h"
#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/ParticleShapeSceneLayout.h"

namespace
{
using namespace pixel_check;

// Pixels this far inside a drawn outline are covered; this far outside it are not.
constexpr double kEdgeMargin = 1.0;
// How far outside the cubes' outlines the background is looked for.
constexpr double kOutsideBand = 3.0;

C FromRgba(const particle_shapes::Rgba8& c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0}; }

V TurnZ(V v, double degrees)
{
    const double a = degrees * kPi / 180.0;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z};
}

bool Differs(C a, C b, double by)
{
    return std::fabs(a.r - b.r) > by || std::fabs(a.g - b.g) > by || std::fabs(a.b - b.b) > by;
}

// The pixel must not show the colour (another surface, or the background, lies there).
void ExpectNot(const Frame& frame, Tally& tally, int x, int y, C colour, const std::string& what)
{
    ++tally.checked;
    if (Differs(frame.At(x, y), colour, 40.0 / 255.0))
        return;
    ++tally.failed;
    std::fprintf(stderr, "lit_scene_check: %s at pixel %d,%d shows the particle colour\n", what.c_str(), x, y);
}

void CheckSparks(const Frame& frame, Tally& tally, const Camera& camera)
{
    using namespace lit_scene;
    using namespace particle_shapes;
    const V corner = FromLayout(kStripCorner);
    const V bindPlaces[4] = {{0, 0, 0}, {kStripWidth, 0, 0}, {kStripWidth, kStripHeight, 0}, {0, kStripHeight, 0}};
    // Bottom vertices follow bone 0 (at the corner), top ones bone 1 (lifted); both bind poses are
    // the identity.
    const V boneOrigins[2] = {corner, corner + V{0, kStripLift, 0}};
    const V offset = V{0, 0, -1} * kStripNormalOffset;
    const C colour = FromRgba(kStripSparkColor);
    for (int v = 0; v < 4; ++v)
    {
        const V spark = boneOrigins[v < 2 ? 0 : 1] + bindPlaces[v] + offset;
        const V centre = camera.ScreenPoint(spark);
        const double half = 0.5 * kStripSparkSize * camera.PixelsPerUnit(centre.z) - kEdgeMargin;
        int covered = 0;
        for (int y = int(std::ceil(centre.y - half - 0.5)); y <= int(std::floor(centre.y + half - 0.5)); ++y)
            for (int x = int(std::ceil(centre.x - half - 0.5)); x <= int(std::floor(centre.x + half - 0.5)); ++x)
            {
                tally.Expect(frame, x, y, colour, "the spark on vertex " + std::to_string(v));
                ++covered;
            }
        if (covered == 0)
        {
            ++tally.failed;
            std::fprintf(stderr, "lit_scene_check: the spark on vertex %d covers no whole pixel\n", v);
        }
        if (v >= 2)
        {
            const V unskinned = camera.ScreenPoint(corner + bindPlaces[v] + offset);
            ExpectNot(frame, tally, int(std::floor(unskinned.x)), int(std::floor(unskinned.y)), colour,
                      "the unskinned place of vertex " + std::to_string(v));
        }
    }
}

// Signed distance of p from the convex outline (counter-clockwise), negative inside.
double OutlineDistance(const std::vector<V>& hull, V p)
{
    double inside = -1e30, outside = 1e30;
    bool out = false;
    for (size_t i = 0; i < hull.size(); ++i)
    {
        const V a = hull[i], b = hull[(i + 1) % hull.size()];
        const V edge = b - a;
        const double length = std::sqrt(edge.x * edge.x + edge.y * edge.y);
        // Outward normal of a counter-clockwise edge: (dy, -dx).
        const double d = ((p.x - a.x) * edge.y - (p.y - a.y) * edge.x) / length;
        inside = std::max(inside, d);
        if (d > 0)
        {
            out = true;
            const double t = std::clamp(((p.x - a.x) * edge.x + (p.y - a.y) * edge.y) / (length * length), 0.0, 1.0);
            const double dx = p.x - (a.x + t * edge.x), dy = p.y - (a.y + t * edge.y);
            outside = std::min(outside, std::sqrt(dx * dx + dy * dy));
        }
    }
    return out ? outside : inside;
}

// The convex hull of the points in the screen plane, counter-clockwise (monotone chain).
std::vector<V> ConvexHull(std::vector<V> points)
{
    std::sort(points.begin(), points.end(), [](V a, V b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto turn = [](V o, V a, V b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<V> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i)
    {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

void CheckCubes(const Frame& frame, Tally& tally, const Camera& camera)
{
    using namespace particle_shapes;
    for (const CubeSystem& cube : kCubes)
    {
        const double size = cube.size;
        const V pivot = V{cube.pivot.x, -cube.pivot.z, cube.pivot.y} * size;
        std::vector<V> corners;
        for (int i = 0; i < 8; ++i)
        {
            const V local{i & 1 ? 0.5 : -0.5, i & 2 ? 0.5 : -0.5, i & 4 ? 0.5 : -0.5};
            const V scaled = (local + pivot) * size;
            const V turned = RotateY(RotateX(TurnZ(scaled, cube.rotationDegrees.z), cube.rotationDegrees.x),
                                     cube.rotationDegrees.y);
            corners.push_back(camera.ScreenPoint(turned + V{cube.position.x, cube.position.y, cube.position.z}));
        }
        const std::vector<V> hull = ConvexHull(corners);
        double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
        for (const V& p : hull)
        {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        const C colour = FromRgba(cube.color);
        int inside = 0;
        for (int y = int(minY - kOutsideBand); y <= int(maxY + kOutsideBand); ++y)
            for (int x = int(minX - kOutsideBand); x <= int(maxX + kOutsideBand); ++x)
            {
                if (x < 0 || y < 0 || x >= lit_scene::kTargetWidth || y >= lit_scene::kTargetHeight) continue;
                const double d = OutlineDistance(hull, V{x + 0.5, y + 0.5, 0});
                if (d <= -kEdgeMargin)
                {
                    tally.Expect(frame, x, y, colour, std::string(cube.name) + "'s faces");
                    ++inside;
                }
                else if (d >= kEdgeMargin && d <= kOutsideBand)
                    ExpectNot(frame, tally, x, y, colour, std::string("beside ") + cube.name);
            }
        std::printf("lit_scene_check: %s covers %d pixels well inside its faces\n", cube.name, inside);
    }
}
} // namespace

int CheckParticleShapes(const char* path)
{
    Frame frame;
    if (!frame.Read(path, lit_scene::kTargetWidth, lit_scene::kTargetHeight)) return 1;
    Tally tally;
    const Camera camera;
    CheckSparks(frame, tally, camera);
    CheckCubes(frame, tally, camera);
    return tally.Report();
}
