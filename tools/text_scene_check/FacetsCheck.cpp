#include "tools/text_scene_check/FacetsCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace
{
namespace gb = game_bundle;
using pixel_check::C;
using pixel_check::V;

constexpr const char* kProgram = "facets_check";
constexpr int kWidth = 800, kHeight = 600;
constexpr int kCells = 30;
constexpr double kSide = 30.0;
// A pixel is compared only when its centre lies this far inside its triangle's projected edges.
constexpr double kEdgeMargin = 1.5;

// A grid corner of the plane, raised by the still wave: no speed and no colour phase leave
// sin(fx (x + z / 2) + fz z) times the amplitude.
V Corner(int i, int j)
{
    const double x = kSide / kCells * i - kSide / 2.0, z = kSide / kCells * j - kSide / 2.0;
    const double phase = gb::kFacetsFrequencyX * (x + 0.5 * z) + gb::kFacetsFrequencyZ * z;
    return {x, std::sin(phase) * gb::kFacetsAmplitude, z};
}

struct Camera
{
    V position, right, up, forward;
    double unitsPerPixel;

    Camera()
    {
        right = {1, 0, 0};
        up = pixel_check::RotateX({0, 1, 0}, gb::kFacetsCameraPitch);
        forward = pixel_check::RotateX({0, 0, 1}, gb::kFacetsCameraPitch);
        position = forward * -double(gb::kFacetsCameraDistance);
        unitsPerPixel = 2.0 * gb::kFacetsCameraSize / kHeight;
    }
    // Pixels from the lower left.
    void Project(V p, double& px, double& py) const
    {
        const V d = p - position;
        px = kWidth / 2.0 + pixel_check::Dot(d, right) / unitsPerPixel;
        py = kHeight / 2.0 + pixel_check::Dot(d, up) / unitsPerPixel;
    }
};

// How far (x, y) lies inside the edge from a to b of a triangle wound by `winding` (+1 or -1).
double Inside(double x, double y, const double a[2], const double b[2], double winding)
{
    const double ex = b[0] - a[0], ey = b[1] - a[1];
    return winding * (ex * (y - a[1]) - ey * (x - a[0])) / std::sqrt(ex * ex + ey * ey);
}
} // namespace

int CheckFacetsFrame(const char* screenshot)
{
    pixel_check::Frame frame;
    frame.program = kProgram;
    if (!frame.Read(screenshot, kWidth, kHeight)) return 1;
    const Camera camera;
    pixel_check::Tally tally;
    tally.program = kProgram;
    int facets = 0, skipped = 0;
    double minX = kWidth, maxX = 0, minY = kHeight, maxY = 0, lowestUp = 1.0;
    double firstWinding = 0.0;
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i)
        {
            const V a = Corner(i, j), b = Corner(i + 1, j), c = Corner(i, j + 1), d = Corner(i + 1, j + 1);
            // The two triangles of the cell, as the plane's indices list them.
            const V triangles[2][3] = {{c, b, a}, {d, b, c}};
            for (const auto& t : triangles)
            {
                ++facets;
                V n = pixel_check::Normalized(pixel_check::Cross(t[1] - t[0], t[2] - t[0]));
                if (n.y < 0) n = n * -1.0;
                lowestUp = std::min(lowestUp, n.y);
                // A height field seen from above this steeply shows every triangle whole, none
                // folded over another: all are wound one way on the screen and face the camera.
                if (pixel_check::Dot(n, camera.forward) >= 0)
                {
                    std::printf("%s: triangle %d faces away from the camera\n", kProgram, facets);
                    return 1;
                }
                double s[3][2];
                for (int k = 0; k < 3; ++k)
                {
                    camera.Project(t[k], s[k][0], s[k][1]);
                    minX = std::min(minX, s[k][0]);
                    maxX = std::max(maxX, s[k][0]);
                    minY = std::min(minY, s[k][1]);
                    maxY = std::max(maxY, s[k][1]);
                }
                const double area =
                    (s[1][0] - s[0][0]) * (s[2][1] - s[0][1]) - (s[1][1] - s[0][1]) * (s[2][0] - s[0][0]);
                const double winding = area > 0 ? 1.0 : -1.0;
                if (firstWinding == 0.0) firstWinding = winding;
                if (winding != firstWinding)
                {
                    std::printf("%s: triangle %d folds over its neighbours on the screen\n", kProgram,
                                facets);
                    return 1;
                }
                const int x = int(std::floor((s[0][0] + s[1][0] + s[2][0]) / 3.0));
                const int y = int(std::floor((s[0][1] + s[1][1] + s[2][1]) / 3.0));
                const double cx = x + 0.5, cy = y + 0.5;
                if (std::min({Inside(cx, cy, s[0], s[1], winding), Inside(cx, cy, s[1], s[2], winding),
                              Inside(cx, cy, s[2], s[0], winding)}) < kEdgeMargin)
                {
                    ++skipped;
                    continue;
                }
                const C expected = pixel_check::Stored({n.x * 0.5 + 0.5, n.y * 0.5 + 0.5, n.z * 0.5 + 0.5});
                tally.Expect(frame, x, y, expected,
                             "triangle " + std::to_string(facets - 1) + " of cell " + std::to_string(i) +
                                 "," + std::to_string(j));
            }
        }
    if (skipped != 0)
    {
        std::printf("%s: %d triangles too thin on the screen to be checked\n", kProgram, skipped);
        return 1;
    }
    // Around the plane's projected bounds, with a margin for the edge's coverage, only the clear colour.
    int background = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (x + 0.5 < minX - 2 || x + 0.5 > maxX + 2 || y + 0.5 < minY - 2 || y + 0.5 > maxY + 2)
            {
                ++background;
                tally.Expect(frame, x, y, {0, 0, 0}, "the clear colour");
            }
    std::printf("%s: %d triangles at their centroids, normals up to %.1f degrees from straight up, %d pixels "
                "around\n",
                kProgram, facets, std::acos(lowestUp) * 180.0 / pixel_check::kPi, background);
    return tally.Report();
}
