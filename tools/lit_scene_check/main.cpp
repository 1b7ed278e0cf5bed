// Checks the main camera's target of the lit sample scene, saved by the player as a PNG, against
// the colours the scene's geometry, texels and shaders give at chosen points: each point is taken
// to the pixel it falls in, the surface point seen through that pixel's centre is found again, and
// the expected colour is the Lambert formula there (albedo x (ambient + sun x max(0, N.L)) plus the
// point light's pass), the sprite's tinted texel blended over the sky, or the sky face itself.
// Nothing is taken from an earlier run. --sprite-only checks the sprite alone; --cube-grid N checks
// the player's screenshot of the cube-grid scene instead (CubeGridCheck.h).
// usage: lit_scene_check FILE [--sprite-only] | lit_scene_check --cube-grid N FILE
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/lit_scene_check/CubeGridCheck.h"
#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/LitSceneLayout.h"

namespace
{
using namespace pixel_check;

// Per face of the sky cube (+z, -z, +x, -x, +y, -y): the scene's skybox shader draws these.
const double kSkyFaces[6][3] = {{0.4, 0.6, 0.9}, {0.1, 0.1, 0.3}, {0.9, 0.5, 0.3},
                                {0.3, 0.9, 0.5}, {0.7, 0.8, 1.0}, {0.2, 0.15, 0.1}};

C Texel(const uint8_t* t) { return {t[0] / 255.0, t[1] / 255.0, t[2] / 255.0}; }

// The main camera: looking down +z from its position, perspective with the layout's field of view.
struct Camera
{
    V position = FromLayout(lit_scene::kCameraPosition);
    double tanHalf = std::tan(lit_scene::kFieldOfView * kPi / 360.0);
    double aspect = double(lit_scene::kTargetWidth) / lit_scene::kTargetHeight;

    void PixelOf(V world, int& x, int& y) const
    {
        const V v = world - position;
        x = int(std::floor((v.x / v.z / (tanHalf * aspect) + 1.0) * 0.5 * lit_scene::kTargetWidth));
        y = int(std::floor((v.y / v.z / tanHalf + 1.0) * 0.5 * lit_scene::kTargetHeight));
    }
    V RayThrough(int x, int y) const
    {
        const double nx = 2.0 * (x + 0.5) / lit_scene::kTargetWidth - 1.0;
        const double ny = 2.0 * (y + 0.5) / lit_scene::kTargetHeight - 1.0;
        return Normalized({nx * tanHalf * aspect, ny * tanHalf, 1.0});
    }
    // The point of the plane seen through the pixel's centre.
    V SeenOnPlane(int x, int y, V planePoint, V normal) const
    {
        const V ray = RayThrough(x, y);
        return position + ray * (Dot(planePoint - position, normal) / Dot(ray, normal));
    }
};

C SkyColor(V d)
{
    const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    const int face = az >= ax && az >= ay ? (d.z > 0 ? 0 : 1) : ax >= ay ? (d.x > 0 ? 2 : 3) : (d.y > 0 ? 4 : 5);
    return {kSkyFaces[face][0], kSkyFaces[face][1], kSkyFaces[face][2]};
}

C Lambert(C albedo, V point, V normal)
{
    const LambertLights lights{FromLayout(lit_scene::kAmbient),
                               SunDirection(lit_scene::kSunPitch, lit_scene::kSunYaw),
                               FromLayout(lit_scene::kSunColor),
                               FromLayout(lit_scene::kLampPosition),
                               FromLayout(lit_scene::kLampColor),
                               lit_scene::kLampRange};
    return lights.Shade(albedo, point, normal);
}

Tally g_Tally;

// Upright surfaces facing the camera (normal -z) in the plane z = planeZ.
void ExpectLit(const Frame& frame, const Camera& camera, V probe, C albedo, const std::string& what)
{
    int x = 0, y = 0;
    camera.PixelOf(probe, x, y);
    const V normal{0, 0, -1};
    const V seen = camera.SeenOnPlane(x, y, probe, normal);
    g_Tally.Expect(frame, x, y, Lambert(albedo, seen, normal), what);
}

void ExpectSky(const Frame& frame, const Camera& camera, V probe, const std::string& what)
{
    int x = 0, y = 0;
    camera.PixelOf(probe, x, y);
    g_Tally.Expect(frame, x, y, Stored(SkyColor(camera.RayThrough(x, y))), what);
}
// The textured quad and the skinned strip under the scene's lights.
void ExpectLitObjects(const Frame& frame, const Camera& camera)
{
    // The textured quad: each quarter shows one texel times the colour, lit.
    const V quadCorner = FromLayout(lit_scene::kTexturedQuadCorner);
    const double side = lit_scene::kTexturedQuadSide;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
        {
            const V probe = quadCorner + V{side * (2 * column + 1) / 4.0, side * (2 * row + 1) / 4.0, 0};
            ExpectLit(frame, camera, probe,
                      FromLayout(lit_scene::kTexturedQuadColor) * Texel(lit_scene::kQuadTexels[row][column]),
                      "textured quad texel " + std::to_string(column) + "," + std::to_string(row));
        }

    // The skinned strip reaches kStripLift above its bind height; the sky shows just above it.
    const V strip = FromLayout(lit_scene::kStripCorner);
    const double top = lit_scene::kStripHeight + lit_scene::kStripLift;
    const C stripColor = FromLayout(lit_scene::kStripColor);
    ExpectLit(frame, camera, strip + V{lit_scene::kStripWidth * 0.5, 0.2, 0}, stripColor, "strip near its bottom");
    ExpectLit(frame, camera, strip + V{lit_scene::kStripWidth * 0.3, top - 0.15, 0}, stripColor,
              "strip above its bind height");
    ExpectSky(frame, camera, strip + V{lit_scene::kStripWidth * 0.5, top + 0.15, 0}, "sky above the strip");
}

void ExpectSprite(const Frame& frame, const Camera& camera)
{
    // The sprite: the tint travels as an 8-bit vertex colour; the texel times the tint,
    // premultiplied by its alpha, over the sky. Flipped in x, the left quarter shows column 1.
    const V center = FromLayout(lit_scene::kSpriteCenter);
    const double half = lit_scene::kSpriteSide * 0.5;
    const C tint{Quantized(lit_scene::kSpriteTint[0]), Quantized(lit_scene::kSpriteTint[1]),
                 Quantized(lit_scene::kSpriteTint[2])};
    const double alpha = Quantized(lit_scene::kSpriteTint[3]);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
        {
            const V probe = center + V{half * (column == 0 ? -0.5 : 0.5), half * (row == 0 ? -0.5 : 0.5), 0};
            int x = 0, y = 0;
            camera.PixelOf(probe, x, y);
            const int texelColumn = lit_scene::kSpriteFlipX ? 1 - column : column;
            const C sprite = Texel(lit_scene::kSpriteTexels[row][texelColumn]) * tint * alpha;
            const C sky = Stored(SkyColor(camera.RayThrough(x, y)));
            g_Tally.Expect(frame, x, y, Stored(sprite + sky * (1.0 - alpha)),
                   "sprite quarter " + std::to_string(column) + "," + std::to_string(row));
        }
    ExpectSky(frame, camera, center + V{half + 0.15, 0, 0}, "sky right of the sprite");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--cube-grid")
    {
        char* end = nullptr;
        const long count = std::strtol(argv[2], &end, 10);
        if (*end == '\0' && count >= 0 && count <= 1000000) return CheckCubeGrid(argv[3], int(count));
    }
    const bool spriteOnly = argc == 3 && std::string(argv[2]) == "--sprite-only";
    if (argc != 2 && !spriteOnly)
    {
        std::fprintf(stderr, "usage: lit_scene_check FILE [--sprite-only] | lit_scene_check --cube-grid N FILE\n");
        return 2;
    }
    Frame frame;
    if (!frame.Read(argv[1], lit_scene::kTargetWidth, lit_scene::kTargetHeight)) return 1;
    const Camera camera;
    if (!spriteOnly)
        ExpectLitObjects(frame, camera);
    ExpectSprite(frame, camera);
    return g_Tally.Report();
}
