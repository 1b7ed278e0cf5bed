// Checks what the Ray2DReporter of the sample 2D scene (sample_bundle_writer --physics2d-scene,
// Physics2DSceneLayout.h) printed during a player run against the hits computed here from the
// circles' world centres and radii: each 2D ray's nearest circle (a circle holding the origin at
// distance 0) where the ray enters it, and for each 3D ray every circle whose plane it pierces
// inside the circle, in the order of the planes, at the ray's distance to the plane as a fraction
// of its length (the distance itself for an infinite ray).
// usage: ray2d_check LOG
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Managed/SampleScripts/Ray2DReporterRays.h"
#include "tools/sample_bundle_writer/Physics2DSceneLayout.h"

namespace
{
using namespace physics2d_scene;
using namespace ray2d_reporter;

const float kInfiniteDistance = 100000.0f;
const float kTolerance = 0.001f;
const char* const kPrefix = "Ray2DReporter: ";

struct WorldCircle
{
    const char* name;
    float x, y, z, radius;
};

struct Hit
{
    std::string name;
    float x, y, distance;
};

std::vector<WorldCircle> Circles()
{
    std::vector<WorldCircle> circles;
    for (const ScaledCircle& c : kScaledCircles)
        circles.push_back({c.name, c.parentPosition.x + c.offsetX * c.parentScale.x,
                           c.parentPosition.y + c.offsetY * c.parentScale.y, c.parentPosition.z,
                           std::max(std::fabs(c.parentScale.x), std::fabs(c.parentScale.y)) * c.radius});
    return circles;
}

bool Holds(const WorldCircle& c, float x, float y)
{
    return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= c.radius * c.radius;
}

std::vector<Hit> FlatHit(const FlatRay& ray, const std::vector<WorldCircle>& circles)
{
    const float length = std::hypot(ray.directionX, ray.directionY);
    const float ux = ray.directionX / length, uy = ray.directionY / length;
    std::vector<Hit> best;
    float bestT = 0.0f;
    for (const WorldCircle& c : circles)
    {
        float t = 0.0f;
        if (!Holds(c, ray.originX, ray.originY))
        {
            // |o + u t - c|^2 = r^2 with |u| = 1.
            const float ox = ray.originX - c.x, oy = ray.originY - c.y;
            const float b = ox * ux + oy * uy;
            const float disc = b * b - (ox * ox + oy * oy - c.radius * c.radius);
            if (disc < 0.0f)
                continue;
            t = -b - std::sqrt(disc);
            if (t < 0.0f || t > ray.distance)
                continue;
        }
        if (best.empty() || t < bestT)
        {
            best = {Hit{c.name, ray.originX + ux * t, ray.originY + uy * t, t}};
            bestT = t;
        }
    }
    return best;
}

std::vector<Hit> DepthHits(const DepthRay& ray, const std::vector<WorldCircle>& circles)
{
    const float length = std::sqrt(ray.directionX * ray.directionX + ray.directionY * ray.directionY +
                                   ray.directionZ * ray.directionZ);
    const float ux = ray.directionX / length, uy = ray.directionY / length, uz = ray.directionZ / length;
    const bool infinite = ray.distance <= 0.0f;
    const float distance = infinite ? kInfiniteDistance : ray.distance;
    const float z1 = ray.originZ + uz * distance;
    std::vector<WorldCircle> met;
    for (const WorldCircle& c : circles)
        if (c.z >= std::min(ray.originZ, z1) && c.z <= std::max(ray.originZ, z1))
            met.push_back(c);
    const bool forward = z1 > ray.originZ;
    std::stable_sort(met.begin(), met.end(), [forward](const WorldCircle& a, const WorldCircle& b) {
        return forward ? a.z < b.z : a.z > b.z;
    });
    std::vector<Hit> hits;
    for (const WorldCircle& c : met)
    {
        const float d = (c.z - ray.originZ) / uz;
        const float x = ray.originX + ux * d, y = ray.originY + uy * d;
        if (d > 0.0f && Holds(c, x, y))
            hits.push_back(Hit{c.name, x, y, infinite ? d : d / distance});
    }
    return hits;
}

std::string Format(const char* kind, int index, const Hit& hit)
{
    char line[256];
    std::snprintf(line, sizeof(line), "%s %d %s at", kind, index, hit.name.c_str());
    return line;
}

// Compares the printed hit lines of one query with the computed ones; reports each difference.
int Compare(const char* kind, int index, const std::vector<Hit>& expected, const std::vector<std::string>& printed)
{
    int failures = 0;
    char head[64];
    std::snprintf(head, sizeof(head), "%s %d ", kind, index);
    std::vector<std::string> lines;
    for (const std::string& line : printed)
        if (line.compare(0, std::strlen(head), head) == 0)
            lines.push_back(line);
    if (expected.empty())
    {
        const bool none = lines.size() == 1 && lines[0] == std::string(head) + "none";
        const bool noHits = std::string(kind) == "intersection" && lines.size() == 1 &&
                            lines[0] == std::string(head) + "hits 0";
        if (!none && !noHits)
        {
            std::printf("ray2d_check: %s %d: expected no hit\n", kind, index);
            ++failures;
        }
        return failures;
    }
    size_t next = 0;
    for (const std::string& line : lines)
    {
        if (line.find(" at ") == std::string::npos)
            continue;
        if (next >= expected.size())
        {
            std::printf("ray2d_check: unexpected %s\n", line.c_str());
            ++failures;
            continue;
        }
        const Hit& hit = expected[next++];
        const std::string start = Format(kind, index, hit);
        float x = 0.0f, y = 0.0f, distance = 0.0f;
        if (line.compare(0, start.size(), start) != 0 ||
            std::sscanf(line.c_str() + start.size(), " %f %f distance %f", &x, &y, &distance) != 3 ||
            std::fabs(x - hit.x) > kTolerance || std::fabs(y - hit.y) > kTolerance ||
            std::fabs(distance - hit.distance) > kTolerance)
        {
            std::printf("ray2d_check: %s: expected %s %.4f %.4f distance %.4f\n", line.c_str(), start.c_str(), hit.x,
                        hit.y, hit.distance);
            ++failures;
        }
    }
    if (next != expected.size())
    {
        std::printf("ray2d_check: %s %d: %zu hits printed, %zu computed\n", kind, index, next, expected.size());
        ++failures;
    }
    return failures;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: ray2d_check LOG\n");
        return 2;
    }
    std::ifstream log(argv[1]);
    if (!log)
    {
        std::fprintf(stderr, "ray2d_check: cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<std::string> printed;
    bool done = false;
    for (std::string line; std::getline(log, line);)
        if (line.compare(0, std::strlen(kPrefix), kPrefix) == 0)
        {
            printed.push_back(line.substr(std::strlen(kPrefix)));
            done = done || printed.back() == "done";
        }
    if (!done)
    {
        std::printf("ray2d_check: the reporter did not finish\n");
        return 1;
    }
    const std::vector<WorldCircle> circles = Circles();
    int failures = 0, raycastHits = 0, intersectionHits = 0;
    for (size_t i = 0; i < std::size(kFlatRays); ++i)
    {
        const std::vector<Hit> expected = FlatHit(kFlatRays[i], circles);
        raycastHits += int(expected.size());
        failures += Compare("raycast", int(i), expected, printed);
    }
    for (size_t i = 0; i < std::size(kDepthRays); ++i)
    {
        const std::vector<Hit> expected = DepthHits(kDepthRays[i], circles);
        intersectionHits += int(expected.size());
        failures += Compare("intersection", int(i), expected, printed);
    }
    if (failures != 0)
        return 1;
    std::printf("ray2d_check: %d raycast and %d intersection hits as computed\n", raycastHits, intersectionHits);
    return 0;
}
