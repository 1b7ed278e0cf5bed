#pragma once
// The lit scene as its checks see it: the main camera's projection and rays, the scene's flat
// surfaces and the one a pixel shows.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/LitSceneLayout.h"

namespace pixel_check
{
// The main camera: looking down +z from its position, perspective with the layout's field of view.
struct Camera
{
    V position = FromLayout(lit_scene::kCameraPosition);
    double tanHalf = std::tan(lit_scene::kFieldOfView * kPi / 360.0);
    double aspect = double(lit_scene::kTargetWidth) / lit_scene::kTargetHeight;

    // Where the point falls on the target, in pixels, with its distance in front of the camera.
    V ScreenPoint(V world) const
    {
        const V v = world - position;
        return {(v.x / v.z / (tanHalf * aspect) + 1.0) * 0.5 * lit_scene::kTargetWidth,
                (v.y / v.z / tanHalf + 1.0) * 0.5 * lit_scene::kTargetHeight, v.z};
    }
    // Pixels per world unit across the view at that depth.
    double PixelsPerUnit(double depth) const { return 0.5 * lit_scene::kTargetHeight / (depth * tanHalf); }
    void PixelOf(V world, int& x, int& y) const
    {
        const V screen = ScreenPoint(world);
        x = int(std::floor(screen.x));
        y = int(std::floor(screen.y));
    }
    V RayThrough(int x, int y) const
    {
        const double nx = 2.0 * (x + 0.5) / lit_scene::kTargetWidth - 1.0;
        const double ny = 2.0 * (y + 0.5) / lit_scene::kTargetHeight - 1.0;
        return Normalized({nx * tanHalf * aspect, ny * tanHalf, 1.0});
    }
};

// A flat rectangle of the scene: corner + s * edgeU + t * edgeV for s, t in 0..1, one albedo. With
// a skew (in its plane) it is the convex quadrilateral whose far corner moved by it.
struct Surface
{
    std::string name;
    V corner, edgeU, edgeV;
    C albedo;
    bool lit = true; // false: the sprite, which hides what is behind it but is checked on its own
    V skew{0, 0, 0};

    V Normal() const { return Normalized(Cross(edgeV, edgeU)); }
    V At(double s, double t) const { return corner + edgeU * s + edgeV * t + skew * (s * t); }
    // The distance along the ray to the rectangle, when the ray meets it in front of the origin.
    std::optional<double> Hit(V origin, V ray) const
    {
        const V normal = Cross(edgeV, edgeU);
        const double facing = Dot(ray, normal);
        if (std::fabs(facing) < 1e-12) return std::nullopt;
        const double t = Dot(corner - origin, normal) / facing;
        if (t <= 0) return std::nullopt;
        const V local = origin + ray * t - corner;
        if (Dot(skew, skew) > 0)
        {
            // Inside when on the inner side of all four edges, taken round the corners in order.
            const V corners[4] = {V{0, 0, 0}, edgeU, edgeU + edgeV + skew, edgeV};
            for (int i = 0; i < 4; ++i)
                if (Dot(Cross(local - corners[i], corners[(i + 1) % 4] - corners[i]), normal) < 0) return std::nullopt;
            return t;
        }
        const double s = Dot(local, edgeU) / Dot(edgeU, edgeU), r = Dot(local, edgeV) / Dot(edgeV, edgeV);
        if (s < 0 || s > 1 || r < 0 || r > 1) return std::nullopt;
        return t;
    }
};

// An upright rectangle whose normal is -z turned by `yaw` degrees about y.
inline Surface Upright(const std::string& name, V corner, double width, double height, double yaw, C albedo)
{
    return {name, corner, RotateY({width, 0, 0}, yaw), {0, height, 0}, albedo};
}

// The surface seen first through the pixel's centre, with the point seen; null for the sky.
inline const Surface* SeenThrough(const std::vector<Surface>& surfaces, const Camera& camera, int x, int y, V& point)
{
    const V ray = camera.RayThrough(x, y);
    const Surface* nearest = nullptr;
    double nearestT = 0;
    for (const Surface& surface : surfaces)
        if (const std::optional<double> t = surface.Hit(camera.position, ray); t && (!nearest || *t < nearestT))
        {
            nearest = &surface;
            nearestT = *t;
        }
    if (nearest != nullptr) point = camera.position + ray * nearestT;
    return nearest;
}

} // namespace pixel_check
