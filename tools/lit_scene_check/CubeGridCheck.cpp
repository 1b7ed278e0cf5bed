#include "tools/lit_scene_check/CubeGridCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/CubeGridLayout.h"

namespace
{
using namespace pixel_check;

constexpr int kWidth = cube_grid::kWidth, kHeight = cube_grid::kHeight;

struct GridCamera
{
    V position;
    V right{1, 0, 0};
    V up = RotateX({0, 1, 0}, cube_grid::kCameraPitch);
    V forward = RotateX({0, 0, 1}, cube_grid::kCameraPitch);
    double tanHalf = std::tan(cube_grid::kFieldOfView * kPi / 360.0);
    double aspect = double(kWidth) / kHeight;

    // False when the point lies behind the camera.
    bool PixelOf(V world, int& x, int& y) const
    {
        const V v = world - position;
        const double depth = Dot(v, forward);
        if (depth <= 0.0) return false;
        x = int(std::floor((Dot(v, right) / depth / (tanHalf * aspect) + 1.0) * 0.5 * kWidth));
        y = int(std::floor((Dot(v, up) / depth / tanHalf + 1.0) * 0.5 * kHeight));
        return true;
    }
    // Through the point (x, y) of the frame, in pixels from its lower-left corner.
    V RayThrough(double x, double y) const
    {
        const double nx = 2.0 * x / kWidth - 1.0;
        const double ny = 2.0 * y / kHeight - 1.0;
        return Normalized(right * (nx * tanHalf * aspect) + up * (ny * tanHalf) + forward);
    }
};

struct Hit
{
    int cube = -1; // -1: the ray meets no cube
    V point{0, 0, 0};
    V normal{0, 0, 0};
};

// The nearest face the ray meets: slabs of every cube, entered where the last slab is entered.
Hit Cast(const GridCamera& camera, int count, V ray)
{
    const double half = 0.5 * cube_grid::kCubeSide;
    Hit nearest;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i)
    {
        const V centre = FromLayout(cube_grid::CubeCentre(i, count));
        const double origin[3] = {camera.position.x - centre.x, camera.position.y - centre.y,
                                  camera.position.z - centre.z};
        const double direction[3] = {ray.x, ray.y, ray.z};
        double enter = 0.0, leave = nearestDistance;
        int axis = -1;
        double side = 0.0;
        for (int a = 0; a < 3 && enter <= leave; ++a)
        {
            if (std::fabs(direction[a]) < 1e-12)
            {
                if (std::fabs(origin[a]) > half) leave = -1.0;
                continue;
            }
            double t0 = (-half - origin[a]) / direction[a], t1 = (half - origin[a]) / direction[a];
            double sign = -1.0;
            if (t0 > t1)
            {
                std::swap(t0, t1);
                sign = 1.0;
            }
            if (t0 > enter)
            {
                enter = t0;
                axis = a;
                side = sign;
            }
            leave = std::fmin(leave, t1);
        }
        if (axis < 0 || enter > leave || enter >= nearestDistance) continue;
        nearestDistance = enter;
        nearest.cube = i;
        nearest.point = camera.position + ray * enter;
        nearest.normal = {axis == 0 ? side : 0.0, axis == 1 ? side : 0.0, axis == 2 ? side : 0.0};
    }
    return nearest;
}

bool SameFace(const Hit& a, const Hit& b)
{
    return a.cube == b.cube && (a.cube < 0 || Dot(a.normal, b.normal) > 0.5);
}

// The rays through the pixel's centre and through points a quarter pixel from it meet the same
// face (or all miss): the pixel's colour does not hang on how the rasteriser splits an edge.
bool Settled(const GridCamera& camera, int count, int x, int y, Hit& centre)
{
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return false;
    centre = Cast(camera, count, camera.RayThrough(x + 0.5, y + 0.5));
    const double around[4][2] = {{0.25, 0.25}, {-0.25, 0.25}, {0.25, -0.25}, {-0.25, -0.25}};
    for (const auto& step : around)
        if (!SameFace(centre, Cast(camera, count, camera.RayThrough(x + 0.5 + step[0], y + 0.5 + step[1]))))
            return false;
    return true;
}
// A settled pixel showing the cube's face at or next to (x, y) (far cubes cover few pixels);
// moves (x, y) there.
bool SettledNear(const GridCamera& camera, int count, int cube, V normal, int& x, int& y, Hit& hit)
{
    for (int radius = 0; radius <= 2; ++radius)
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
            {
                if (std::max(std::abs(dx), std::abs(dy)) != radius) continue;
                if (Settled(camera, count, x + dx, y + dy, hit) && hit.cube == cube && Dot(hit.normal, normal) > 0.5)
                {
                    x += dx;
                    y += dy;
                    return true;
                }
            }
    return false;
}
} // namespace

int CheckCubeGrid(const char* path, int count)
{
    Frame frame;
    if (!frame.Read(path, kWidth, kHeight)) return 1;
    GridCamera camera;
    camera.position = FromLayout(cube_grid::CameraPosition(count));
    const LambertLights lights{FromLayout(cube_grid::kAmbient),
                               SunDirection(cube_grid::kSunPitch, cube_grid::kSunYaw),
                               FromLayout(cube_grid::kSunColor),
                               FromLayout(cube_grid::kLampPosition),
                               FromLayout(cube_grid::kLampColor),
                               cube_grid::kLampRange};
    const C albedo = FromLayout(cube_grid::kAlbedo);
    Tally tally;

    // Every cube is in view: the grid's outer corners fall inside the frame.
    const int side = cube_grid::Side(count);
    const double half = 0.5 * cube_grid::kCubeSide;
    if (count > 0)
        for (int corner : {0, side - 1, count - 1, (count - 1) / side * side})
            for (double dx : {-half, half})
                for (double dz : {-half, half})
                {
                    const V centre = FromLayout(cube_grid::CubeCentre(corner, count));
                    int x = 0, y = 0;
                    if (!camera.PixelOf(centre + V{dx, half, dz}, x, y) || x < 0 || y < 0 || x >= kWidth ||
                        y >= kHeight)
                    {
                        std::fprintf(stderr, "lit_scene_check: cube %d of the grid is out of view\n", corner);
                        ++tally.failed;
                    }
                }

    // The top, the front and the camera-facing side of cubes across the grid and near the lamp.
    int nearLamp = 0;
    for (int i = 1; i < count; ++i)
    {
        const V lamp = FromLayout(cube_grid::kLampPosition);
        const V a = FromLayout(cube_grid::CubeCentre(i, count)) - lamp;
        const V b = FromLayout(cube_grid::CubeCentre(nearLamp, count)) - lamp;
        if (Dot(a, a) < Dot(b, b)) nearLamp = i;
    }
    int lit = 0;
    if (count > 0)
        for (int cube : {0, side - 1, count / 2 + side / 2, count - 1, (count - 1) / side * side, nearLamp})
        {
            if (cube >= count) continue;
            const V centre = FromLayout(cube_grid::CubeCentre(cube, count));
            const V toward{centre.x < camera.position.x ? 1.0 : -1.0, 0, 0};
            for (V normal : {V{0, 1, 0}, V{0, 0, -1}, toward})
            {
                int x = 0, y = 0;
                Hit hit;
                if (!camera.PixelOf(centre + normal * half, x, y) || !SettledNear(camera, count, cube, normal, x, y, hit))
                    continue;
                ++lit;
                tally.Expect(frame, x, y, lights.Shade(albedo, hit.point, hit.normal),
                             "cube " + std::to_string(cube) + " face " + std::to_string(int(normal.x)) + "," +
                                 std::to_string(int(normal.y)) + "," + std::to_string(int(normal.z)));
            }
        }
    if (count > 0 && lit < 3)
    {
        std::fprintf(stderr, "lit_scene_check: only %d probes fell well inside a cube's face\n", lit);
        ++tally.failed;
    }

    // The background at the frame's corners and top, where no cube is seen.
    const int backgroundProbes[5][2] = {
        {2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}, {kWidth / 2, kHeight - 3}};
    for (const auto& at : backgroundProbes)
    {
        Hit hit;
        if (!Settled(camera, count, at[0], at[1], hit) || hit.cube >= 0) continue;
        tally.Expect(frame, at[0], at[1], Stored(FromLayout(cube_grid::kBackground)),
                     "background at " + std::to_string(at[0]) + "," + std::to_string(at[1]));
    }
    return tally.Report();
}
