// Checks the main camera's target of the lit sample scene, saved by the player as a PNG, against
// the colours the scene's geometry, texels and shaders give: every lit surface (the ground, the
// three Lambert quads, one of them turned, the textured quad's four texels and the skinned strip)
// is probed at points spread over it, some in the point light's reach and some out of it. Each point
// is taken to the pixel it falls in, the surface seen through that pixel's centre is found again by
// casting the ray through the scene (a pixel is used only when it and its eight neighbours see the
// same surface), and the expected colour is the Lambert formula there with the surface's world
// normal (albedo x (ambient + sun x max(0, N.L)) plus the point light's pass), the sprite's tinted
// texel blended over the sky, or the sky face itself. Nothing is taken from an earlier run.
// --sprite-only checks the sprite alone; --driven N places the textured quad where N frames of its
// TransformDriver script put it, and --log LOG then finds the script's printed corners for frame N
// in the player's output and compares them with that pose. --painted checks the textured quad as
// its TexturePainter script paints it: each pixel well inside one of the 8x8 texels shows that
// texel of the script's formula times its tint, lit. --directed LOG checks the scene as its
// CameraDirector script leaves it: the surfaces lit by the director's sun colour, and the script's
// printed screen point of the textured quad's centre for the last frame against the projection
// through the main camera. --built checks the scene as its MeshBuilder script leaves it: the quad
// it builds showing the textured quad's four texels, the quad it gave that material showing texel
// (0, 0) (its mesh has no uv) and the sprite in the script's tint. --tweened LOG checks the scene
// as its tween scripts leave it: the path quad where the Catmull-Rom formula puts it at the
// percentage of the last step PathMover logged (at the path's end once it logged its arrival; with
// --at SECONDS that step must be the one of that moment, still under way), and the stopped quad
// where the linear move puts it at the percentage TweenStopper logged. --animated SECONDS checks the
// scene as the strip's looping clip leaves it that far into its play: bone 1's turn and the
// material's green and blue evaluated here from the layout's keys by the Hermite formula, the top
// vertices (weighted fully to bone 1, bound where they lie) turned with it about the bone. --cloth
// checks the strip as its cloth leaves it, fixed along its top row: hanging straight down from that
// row by its own height, what lies behind it showing where the skinned strip would stretch below.
// --cube-grid N checks the player's screenshot of the cube-grid scene instead (CubeGridCheck.h).
// --particle-shapes checks the lit scene's sparks on the skinned strip and its cube particles
// alone (ParticleShapesCheck.h).
// usage: lit_scene_check FILE [--sprite-only] [--driven N [--log LOG] | --painted | --built] [--directed LOG]
//        [--tweened LOG [--at SECONDS]] [--animated SECONDS] [--cloth] |
//        lit_scene_check --cube-grid N FILE | lit_scene_check --particle-shapes FILE
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/lit_scene_check/CubeGridCheck.h"
#include "tools/lit_scene_check/LitSceneRays.h"
#include "tools/lit_scene_check/ParticleShapesCheck.h"
#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/LitSceneLayout.h"

namespace
{
using namespace pixel_check;

// Per face of the sky cube (+z, -z, +x, -x, +y, -y): the scene's skybox shader draws these.
const double kSkyFaces[6][3] = {{0.4, 0.6, 0.9}, {0.1, 0.1, 0.3}, {0.9, 0.5, 0.3},
                                {0.3, 0.9, 0.5}, {0.7, 0.8, 1.0}, {0.2, 0.15, 0.1}};

C Texel(const uint8_t* t) { return {t[0] / 255.0, t[1] / 255.0, t[2] / 255.0}; }

// Set by --built: the scene as the MeshBuilder script changes it.
bool g_MeshBuilt = false;
// Set by --tweened: the centres of the Lambert quads the tween scripts moved, by name.
std::map<std::string, V> g_MovedQuads;
// Set by --animated: how far the strip's clip has played, in seconds.
double g_AnimatedTime = -1;
// Set by --cloth: the strip is cloth fixed along its top row, hanging straight down from it by its
// own height.
bool g_ClothHung = false;

// The Hermite curve through the keys at a time inside them.
template <class Value, class Slope>
double Hermite(const lit_scene::CurveKey* keys, int count, double t, Value value, Slope slope)
{
    int k = 0;
    while (k + 2 < count && t >= keys[k + 1].time) ++k;
    const double span = keys[k + 1].time - keys[k].time;
    const double u = (t - keys[k].time) / span, u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * value(keys[k]) + (u3 - 2 * u2 + u) * span * slope(keys[k]) +
           (3 * u2 - 2 * u3) * value(keys[k + 1]) + (u3 - u2) * span * slope(keys[k + 1]);
}

// The strip's clip at the animated time, looped: bone 1's turn in radians, the colour.
struct StripPose
{
    double turn = 0;
    C color = FromLayout(lit_scene::kStripColor);
};

StripPose AnimatedStrip()
{
    using namespace lit_scene;
    StripPose pose;
    if (g_AnimatedTime < 0) return pose;
    const double length = kBendKeys[2].time;
    const double t = std::fmod(g_AnimatedTime, length);
    // The rotation curve's four components one by one, then normalised.
    double q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = Hermite(
            kBendKeys, 3, t,
            [i](const CurveKey& key) { float v[4], d[4]; BendKeyQuaternion(key, v, d); return double(v[i]); },
            [i](const CurveKey& key) { float v[4], d[4]; BendKeyQuaternion(key, v, d); return double(d[i]); });
    const double length4 = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    pose.turn = 2.0 * std::atan2(q[2] / length4, q[3] / length4);
    auto value = [](const CurveKey& key) { return double(key.value); };
    auto slope = [](const CurveKey& key) { return double(key.slope); };
    pose.color.g = Hermite(kStripGreenKeys, 3, t, value, slope);
    pose.color.b = Hermite(kStripBlueKeys, 3, t, value, slope);
    return pose;
}

// Turned about z by the angle (radians).
V RotateZ(V v, double radians)
{
    return {v.x * std::cos(radians) - v.y * std::sin(radians), v.x * std::sin(radians) + v.y * std::cos(radians), v.z};
}

C SkyColor(V d)
{
    const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    const int face = az >= ax && az >= ay ? (d.z > 0 ? 0 : 1) : ax >= ay ? (d.x > 0 ? 2 : 3) : (d.y > 0 ? 4 : 5);
    return {kSkyFaces[face][0], kSkyFaces[face][1], kSkyFaces[face][2]};
}

// The scene's own sun colour, or the one its CameraDirector script gives it.
C g_SunColor = FromLayout(lit_scene::kSunColor);

C Lambert(C albedo, V point, V normal)
{
    const LambertLights lights{FromLayout(lit_scene::kAmbient),
                               SunDirection(lit_scene::kSunPitch, lit_scene::kSunYaw),
                               g_SunColor,
                               FromLayout(lit_scene::kLampPosition),
                               FromLayout(lit_scene::kLampColor),
                               lit_scene::kLampRange};
    return lights.Shade(albedo, point, normal);
}

Tally g_Tally;

// The skinned strip: its bottom edge on bone 0 at the strip's corner, its top edge on bone 1, lifted
// above its bind place and turned about z by the pose.
Surface StripSurface(const StripPose& pose)
{
    using namespace lit_scene;
    const V corner = FromLayout(kStripCorner);
    if (g_ClothHung)
        return {"hanging cloth", corner + V{0, kStripLift, 0}, {kStripWidth, 0, 0}, {0, kStripHeight, 0}, pose.color};
    const V pivot{0, kStripLift, 0};
    const V topLeft = pivot + RotateZ({0, kStripHeight, 0}, pose.turn);
    const V topRight = pivot + RotateZ({kStripWidth, kStripHeight, 0}, pose.turn);
    const V edgeU{kStripWidth, 0, 0};
    return {"skinned strip", corner, edgeU, topLeft, pose.color, true, topRight - edgeU - topLeft};
}

// Where the textured quad is after its driver script's frames: its lower-left corner and its yaw.
struct QuadPose
{
    V corner;
    double yaw;

    V At(double x, double y) const { return corner + RotateY({x, 0, 0}, yaw) + V{0, y, 0}; }
};

QuadPose TexturedQuadPose(int drivenFrames)
{
    const double yaw = drivenFrames * double(lit_scene::kDriverTurn);
    return {FromLayout(lit_scene::kTexturedQuadCorner) + RotateY({drivenFrames * double(lit_scene::kDriverStep), 0, 0}, yaw),
            yaw};
}

std::vector<Surface> SceneSurfaces(const QuadPose& quad, bool painted)
{
    std::vector<Surface> surfaces;
    using namespace lit_scene;
    surfaces.push_back({"ground", {kGroundMinX, 0, kGroundMinZ}, {kGroundMaxX - kGroundMinX, 0, 0},
                        {0, 0, kGroundMaxZ - kGroundMinZ}, FromLayout(kGroundColor)});
    for (const LambertQuad& quad : kLambertQuads)
    {
        const double half = kLambertQuadSide * 0.5;
        const auto moved = g_MovedQuads.find(quad.name);
        const V centre = moved != g_MovedQuads.end() ? moved->second : FromLayout(quad.center);
        const V corner = centre + RotateY({-half, -half, 0}, quad.yaw);
        const bool retextured = g_MeshBuilt && std::string(quad.name) == kRetexturedQuad;
        surfaces.push_back(Upright(quad.name, corner, kLambertQuadSide, kLambertQuadSide, quad.yaw,
                                   retextured ? FromLayout(kTexturedQuadColor) * Texel(kQuadTexels[0][0])
                                              : FromLayout(quad.color)));
    }
    // The textured quad's texels, point-filtered: each quarter shows one texel times the colour. The
    // painted quad's texels are too small for whole-pixel probes; they are checked on their own.
    const double quarter = kTexturedQuadSide * 0.5;
    if (painted)
    {
        Surface paintedQuad = Upright("painted quad", quad.At(0, 0), kTexturedQuadSide, kTexturedQuadSide, quad.yaw, {0, 0, 0});
        paintedQuad.lit = false;
        surfaces.push_back(paintedQuad);
    }
    for (int row = 0; row < 2 && !painted; ++row)
        for (int column = 0; column < 2; ++column)
            surfaces.push_back(Upright("textured quad texel " + std::to_string(column) + "," + std::to_string(row),
                                       quad.At(quarter * column, quarter * row), quarter, quarter, quad.yaw,
                                       FromLayout(kTexturedQuadColor) * Texel(kQuadTexels[row][column])));
    // The script's quad: uv 0 to 1 over it, so each quarter shows one texel as on the textured quad.
    const double builtQuarter = kBuiltQuadSide * 0.5;
    for (int row = 0; row < 2 && g_MeshBuilt; ++row)
        for (int column = 0; column < 2; ++column)
            surfaces.push_back(Upright("built quad texel " + std::to_string(column) + "," + std::to_string(row),
                                       FromLayout(kBuiltQuadCorner) + V{builtQuarter * column, builtQuarter * row, 0},
                                       builtQuarter, builtQuarter, 0,
                                       FromLayout(kTexturedQuadColor) * Texel(kQuadTexels[row][column])));
    // The skinned strip reaches kStripLift above its bind height.
    surfaces.push_back(StripSurface(AnimatedStrip()));
    Surface sprite = Upright("sprite", FromLayout(kSpriteCenter) - V{kSpriteSide * 0.5, kSpriteSide * 0.5, 0},
                             kSpriteSide, kSpriteSide, 0, {0, 0, 0});
    sprite.lit = false;
    surfaces.push_back(sprite);
    return surfaces;
}

// Probes each lit surface at a grid of points; a probe counts where the pixel and its neighbours all
// see that surface (not an edge, not hidden). Every surface must show at least two such pixels.
void ExpectLitSurfaces(const Frame& frame, const Camera& camera, const QuadPose& quad, bool painted)
{
    const std::vector<Surface> surfaces = SceneSurfaces(quad, painted);
    for (const Surface& surface : surfaces)
    {
        if (!surface.lit) continue;
        int probed = 0;
        for (double s : {0.1, 0.3, 0.5, 0.7, 0.9})
            for (double t : {0.1, 0.3, 0.5, 0.7, 0.9})
            {
                int x = 0, y = 0;
                camera.PixelOf(surface.At(s, t), x, y);
                if (x < 1 || y < 1 || x >= lit_scene::kTargetWidth - 1 || y >= lit_scene::kTargetHeight - 1) continue;
                bool clear = true;
                V point{0, 0, 0}, seen{0, 0, 0};
                for (int dy = -1; dy <= 1 && clear; ++dy)
                    for (int dx = -1; dx <= 1 && clear; ++dx)
                        clear = SeenThrough(surfaces, camera, x + dx, y + dy, point) == &surface;
                if (!clear) continue;
                SeenThrough(surfaces, camera, x, y, seen);
                g_Tally.Expect(frame, x, y, Lambert(surface.albedo, seen, surface.Normal()),
                       surface.name + " at " + std::to_string(s).substr(0, 3) + "," + std::to_string(t).substr(0, 3));
                ++probed;
            }
        if (probed < 2)
        {
            ++g_Tally.failed;
            std::fprintf(stderr, "lit_scene_check: the %s shows too few whole pixels to probe (%d)\n",
                         surface.name.c_str(), probed);
        }
    }
}

void ExpectSky(const Frame& frame, const Camera& camera, V probe, const std::string& what)
{
    int x = 0, y = 0;
    camera.PixelOf(probe, x, y);
    g_Tally.Expect(frame, x, y, Stored(SkyColor(camera.RayThrough(x, y))), what);
}

// The texel of the painted texture (TexturePainter's formula), as its 8-bit texture stores it.
C PaintedTexel(int x, int y)
{
    const double side = lit_scene::kPainterSide;
    return Stored({(x + 0.5) / side, (y + 0.5) / side, (x + y) % 2 == 1 ? 0.8 : 0.2});
}

// Every pixel whose centre sees the painted quad well inside one texel (a fifth of a texel from
// its edges) shows that texel times the tint, lit by the Lambert formula at the point seen.
void ExpectPaintedQuad(const Frame& frame, const Camera& camera, const QuadPose& quad)
{
    const std::vector<Surface> surfaces = SceneSurfaces(quad, true);
    const Surface* painted = nullptr;
    for (const Surface& surface : surfaces)
        if (surface.name == "painted quad") painted = &surface;
    const double side = lit_scene::kPainterSide;
    const double edge = lit_scene::kTexturedQuadSide;
    int probed = 0;
    bool seenTexels[lit_scene::kPainterSide][lit_scene::kPainterSide] = {};
    int distinct = 0;
    for (int y = 0; y < lit_scene::kTargetHeight; ++y)
        for (int x = 0; x < lit_scene::kTargetWidth; ++x)
        {
            V point{0, 0, 0};
            if (SeenThrough(surfaces, camera, x, y, point) != painted) continue;
            const V local = point - painted->corner;
            const double u = Dot(local, painted->edgeU) / (edge * edge) * side;
            const double v = Dot(local, painted->edgeV) / (edge * edge) * side;
            const int column = int(std::floor(u)), row = int(std::floor(v));
            const double fu = u - column, fv = v - row;
            if (column < 0 || row < 0 || column >= side || row >= side || fu < 0.2 || fu > 0.8 || fv < 0.2 || fv > 0.8)
                continue;
            const C albedo = PaintedTexel(column, row) * FromLayout(lit_scene::kPainterTint);
            g_Tally.Expect(frame, x, y, Lambert(albedo, point, painted->Normal()),
                           "painted texel " + std::to_string(column) + "," + std::to_string(row));
            ++probed;
            if (!seenTexels[row][column]) ++distinct;
            seenTexels[row][column] = true;
        }
    // A texel is about two pixels wide here: most texels show a pixel well inside them.
    if (distinct < lit_scene::kPainterSide * lit_scene::kPainterSide / 2)
    {
        ++g_Tally.failed;
        std::fprintf(stderr, "lit_scene_check: only %d texels of the painted quad were probed (%d pixels)\n", distinct,
                     probed);
    }
}

// The lit surfaces and the sky just above the skinned strip.
void ExpectLitObjects(const Frame& frame, const Camera& camera, const QuadPose& quad, bool painted)
{
    ExpectLitSurfaces(frame, camera, quad, painted);
    if (painted) ExpectPaintedQuad(frame, camera, quad);
    const Surface strip = StripSurface(AnimatedStrip());
    ExpectSky(frame, camera, strip.At(0.5, 1.0) + RotateZ({0, 0.15, 0}, AnimatedStrip().turn), "sky above the strip");
    // Where the skinned strip would stretch below the hanging cloth, what lies behind it shows.
    if (g_ClothHung)
    {
        using namespace lit_scene;
        const std::vector<Surface> surfaces = SceneSurfaces(quad, painted);
        for (double across : {0.25, 0.5, 0.75})
        {
            int x = 0, y = 0;
            camera.PixelOf(FromLayout(kStripCorner) + V{kStripWidth * across, kStripLift * 0.5, 0}, x, y);
            V seen{0, 0, 0};
            const Surface* behind = SeenThrough(surfaces, camera, x, y, seen);
            const std::string what = "below the cloth at " + std::to_string(across).substr(0, 4);
            if (behind == nullptr)
                g_Tally.Expect(frame, x, y, Stored(SkyColor(camera.RayThrough(x, y))), what);
            else
                g_Tally.Expect(frame, x, y, Lambert(behind->albedo, seen, behind->Normal()), what);
        }
    }
    // Where the unturned strip's top right corner would be, the turned one shows the sky.
    if (g_AnimatedTime >= 0)
    {
        using namespace lit_scene;
        const V unturned = FromLayout(kStripCorner) + V{kStripWidth - 0.1, kStripLift + kStripHeight - 0.05, 0};
        int x = 0, y = 0;
        camera.PixelOf(unturned, x, y);
        V seen{0, 0, 0};
        if (SeenThrough(SceneSurfaces(quad, painted), camera, x, y, seen) != nullptr)
        {
            ++g_Tally.failed;
            std::fprintf(stderr, "lit_scene_check: the turn leaves no sky at the strip's bind-pose corner\n");
        }
        else
            ExpectSky(frame, camera, unturned, "sky beside the turned strip");
    }
}

void ExpectSprite(const Frame& frame, const Camera& camera)
{
    // The sprite: the tint travels as an 8-bit vertex colour; the texel times the tint,
    // premultiplied by its alpha, over the sky. Flipped in x, the left quarter shows column 1.
    const V center = FromLayout(lit_scene::kSpriteCenter);
    const double half = lit_scene::kSpriteSide * 0.5;
    const float* given = g_MeshBuilt ? lit_scene::kBuilderSpriteTint : lit_scene::kSpriteTint;
    const C tint{Quantized(given[0]), Quantized(given[1]), Quantized(given[2])};
    const double alpha = Quantized(given[3]);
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

// The driver script's line for the frame ("TransformDriver: frame N corners (x, y, z) x4") names
// the quad's corners where the pose puts them, to the four decimals it prints.
bool ExpectDriverCorners(const char* log, int drivenFrames, const QuadPose& quad)
{
    std::ifstream in(log);
    if (!in)
    {
        std::fprintf(stderr, "lit_scene_check: %s cannot be read\n", log);
        return false;
    }
    const std::string prefix = "TransformDriver: frame " + std::to_string(drivenFrames) + " corners";
    const double side = lit_scene::kTexturedQuadSide;
    const V expected[4] = {quad.At(0, 0), quad.At(side, 0), quad.At(side, side), quad.At(0, side)};
    for (std::string line; std::getline(in, line);)
    {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        V printed[4];
        if (std::sscanf(line.c_str() + prefix.size(), " (%lf, %lf, %lf) (%lf, %lf, %lf) (%lf, %lf, %lf) (%lf, %lf, %lf)",
                        &printed[0].x, &printed[0].y, &printed[0].z, &printed[1].x, &printed[1].y, &printed[1].z,
                        &printed[2].x, &printed[2].y, &printed[2].z, &printed[3].x, &printed[3].y, &printed[3].z) != 12)
            break;
        bool match = true;
        for (int i = 0; i < 4; ++i)
        {
            const V off = printed[i] - expected[i];
            if (std::fabs(off.x) > 1e-3 || std::fabs(off.y) > 1e-3 || std::fabs(off.z) > 1e-3)
            {
                match = false;
                std::fprintf(stderr, "lit_scene_check: the driver's corner %d is (%.4f, %.4f, %.4f), expected (%.4f, %.4f, %.4f)\n",
                             i, printed[i].x, printed[i].y, printed[i].z, expected[i].x, expected[i].y, expected[i].z);
            }
        }
        if (match) std::printf("lit_scene_check: the driver's corners at frame %d match\n", drivenFrames);
        return match;
    }
    std::fprintf(stderr, "lit_scene_check: %s holds no line \"%s (x, y, z) x4\"\n", log, prefix.c_str());
    return false;
}

// The director's last line ("CameraDirector: frame N onPreRender calls M, watched point on screen
// (x, y, z)") names where the main camera's projection puts the textured quad's centre, to the
// four decimals it prints.
bool ExpectDirectorPoint(const char* log, const Camera& camera)
{
    std::ifstream in(log);
    if (!in)
    {
        std::fprintf(stderr, "lit_scene_check: %s cannot be read\n", log);
        return false;
    }
    const std::string marker = "watched point on screen";
    std::string last;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("CameraDirector: frame ", 0) == 0 && line.find(marker) != std::string::npos) last = line;
    V printed{0, 0, 0};
    if (last.empty() || std::sscanf(last.c_str() + last.find(marker) + marker.size(), " (%lf, %lf, %lf)", &printed.x,
                                    &printed.y, &printed.z) != 3)
    {
        std::fprintf(stderr, "lit_scene_check: %s holds no line \"CameraDirector: frame N ... %s (x, y, z)\"\n", log,
                     marker.c_str());
        return false;
    }
    const V expected = camera.ScreenPoint(FromLayout(lit_scene::kTexturedQuadCentre));
    const V off = printed - expected;
    if (std::fabs(off.x) > 2e-3 || std::fabs(off.y) > 2e-3 || std::fabs(off.z) > 2e-3)
    {
        std::fprintf(stderr, "lit_scene_check: the director's point is (%.4f, %.4f, %.4f), expected (%.4f, %.4f, %.4f)\n",
                     printed.x, printed.y, printed.z, expected.x, expected.y, expected.z);
        return false;
    }
    std::printf("lit_scene_check: the director's screen point (%.4f, %.4f, %.4f) matches\n", printed.x, printed.y,
                printed.z);
    return true;
}

// The uniform Catmull-Rom curve through the points, extended by one control point at each end
// along the end chords, at a fraction of the whole: every segment takes an equal share.
V CatmullRom(const std::vector<V>& points, double fraction)
{
    std::vector<V> c;
    c.push_back(points[0] + (points[0] - points[1]));
    c.insert(c.end(), points.begin(), points.end());
    const size_t n = points.size();
    c.push_back(points[n - 1] + (points[n - 1] - points[n - 2]));
    const double u = double(n - 1) * fraction;
    const size_t i = std::min(size_t(std::floor(u)), n - 2);
    const double t = u - double(i);
    const V a = c[i], b = c[i + 1], d = c[i + 2], e = c[i + 3];
    return (b * 2.0 + (d - a) * t + (a * 2.0 - b * 5.0 + d * 4.0 - e) * (t * t) + (b * 3.0 - a - d * 3.0 + e) * (t * t * t)) *
           0.5;
}

// Places the tweened quads from the scripts' last lines in the log. With `at` (seconds, or a
// negative number) the path quad must still be under way at its step of that moment.
bool PlaceTweenedQuads(const char* log, double at)
{
    std::ifstream in(log);
    if (!in)
    {
        std::fprintf(stderr, "lit_scene_check: %s cannot be read\n", log);
        return false;
    }
    double stepTime = -1, frameStep = 0, stepShown = -1, stopShown = -1;
    bool arrived = false;
    for (std::string line; std::getline(in, line);)
    {
        double time = 0, step = 0, shown = 0;
        if (std::sscanf(line.c_str(), "PathMover: step at %lf s, %lf s after the frame before, percentage %lf", &time,
                        &step, &shown) == 3)
        {
            stepTime = time;
            frameStep = step;
            stepShown = shown;
        }
        else if (line == "PathMover: arrived")
            arrived = true;
        else if (std::sscanf(line.c_str(), "TweenStopper: stopped at percentage %lf", &shown) == 1)
            stopShown = shown;
    }
    using namespace lit_scene;
    // The stop comes at the first step past its mark, within one frame's step of it.
    if (stopShown < kStopperAt || stopShown > kStopperAt + frameStep / kStopperTime + 1e-6)
    {
        std::fprintf(stderr, "lit_scene_check: %s holds no stop of TweenStopper at %.2f of the way\n", log, double(kStopperAt));
        return false;
    }
    double pathShown = 1.0;
    if (at >= 0)
    {
        // The first frame at that moment or after. The path began with the first frame after its
        // wait, so it may lag the clock by up to two frames' steps.
        const double expected = (at - kPathWait) / kPathTime;
        if (arrived || stepTime < at || stepTime > at + frameStep + 1e-4 ||
            std::fabs(stepShown - expected) > 2.0 * frameStep / kPathTime + 1e-6)
        {
            std::fprintf(stderr, "lit_scene_check: PathMover's last step is at %.4f s, %.4f of the way; expected %.4f s, "
                                 "about %.4f, under way\n", stepTime, stepShown, at, expected);
            return false;
        }
        pathShown = stepShown;
    }
    else if (!arrived)
    {
        std::fprintf(stderr, "lit_scene_check: %s does not say that PathMover arrived\n", log);
        return false;
    }
    const LambertQuad* pathQuad = nullptr;
    const LambertQuad* stoppedQuad = nullptr;
    for (const LambertQuad& quad : kLambertQuads)
    {
        if (std::string(quad.name) == kPathQuad) pathQuad = &quad;
        if (std::string(quad.name) == kStoppedQuad) stoppedQuad = &quad;
    }
    const std::vector<V> path = {FromLayout(pathQuad->center), FromLayout(kPathPoints[0]), FromLayout(kPathPoints[1]),
                                 FromLayout(kPathPoints[2])};
    g_MovedQuads[kPathQuad] = CatmullRom(path, pathShown);
    const V start = FromLayout(stoppedQuad->center);
    g_MovedQuads[kStoppedQuad] = start + (FromLayout(kStopperEnd) - start) * stopShown;
    std::printf("lit_scene_check: the path quad at %.4f of the way, the stopped quad at %.4f\n", pathShown, stopShown);
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: lit_scene_check FILE [--sprite-only] [--driven N [--log LOG] | --painted | --built] "
                         "[--directed LOG] [--tweened LOG [--at SECONDS]] [--animated SECONDS] [--cloth] | "
                         "lit_scene_check --cube-grid N FILE | "
                         "lit_scene_check --particle-shapes FILE\n");
    return 2;
}

// A count of 0 to 1000000; -1 for anything else.
long CountArgument(const char* text)
{
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    return *end == '\0' && count >= 0 && count <= 1000000 ? count : -1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--cube-grid")
    {
        const long count = CountArgument(argv[2]);
        return count >= 0 ? CheckCubeGrid(argv[3], int(count)) : Usage();
    }
    if (argc == 3 && std::string(argv[1]) == "--particle-shapes") return CheckParticleShapes(argv[2]);
    if (argc < 2 || argv[1][0] == '-') return Usage();
    bool spriteOnly = false, painted = false;
    long drivenFrames = 0;
    const char* log = nullptr;
    const char* directorLog = nullptr;
    const char* tweenLog = nullptr;
    double tweenMoment = -1;
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--sprite-only")
            spriteOnly = true;
        else if (arg == "--painted")
            painted = true;
        else if (arg == "--built")
            g_MeshBuilt = true;
        else if (arg == "--driven" && i + 1 < argc && (drivenFrames = CountArgument(argv[++i])) >= 0)
            continue;
        else if (arg == "--log" && i + 1 < argc)
            log = argv[++i];
        else if (arg == "--directed" && i + 1 < argc)
            directorLog = argv[++i];
        else if (arg == "--tweened" && i + 1 < argc)
            tweenLog = argv[++i];
        else if (arg == "--at" && i + 1 < argc && (tweenMoment = std::strtod(argv[++i], nullptr)) > 0)
            continue;
        else if (arg == "--animated" && i + 1 < argc && (g_AnimatedTime = std::strtod(argv[++i], nullptr)) >= 0)
            continue;
        else if (arg == "--cloth")
            g_ClothHung = true;
        else
            return Usage();
    }
    if ((g_ClothHung && g_AnimatedTime >= 0) || (log != nullptr && drivenFrames == 0) || (int(painted) + int(drivenFrames != 0) + int(g_MeshBuilt) > 1) ||
        (tweenMoment > 0 && tweenLog == nullptr) || (tweenLog != nullptr && g_MeshBuilt))
        return Usage();
    if (tweenLog != nullptr && !PlaceTweenedQuads(tweenLog, tweenMoment)) return 1;
    if (g_AnimatedTime >= 0)
    {
        const StripPose pose = AnimatedStrip();
        std::printf("lit_scene_check: the strip at %.4f s, bone 1 turned %.3f degrees, colour (%.4f, %.4f, %.4f)\n",
                    g_AnimatedTime, pose.turn * 180.0 / kPi, pose.color.r, pose.color.g, pose.color.b);
    }
    Frame frame;
    if (!frame.Read(argv[1], lit_scene::kTargetWidth, lit_scene::kTargetHeight)) return 1;
    if (directorLog != nullptr) g_SunColor = FromLayout(lit_scene::kDirectorSunColor);
    const Camera camera;
    const QuadPose quad = TexturedQuadPose(int(drivenFrames));
    if (!spriteOnly)
        ExpectLitObjects(frame, camera, quad, painted);
    ExpectSprite(frame, camera);
    const bool cornersMatch = log == nullptr || ExpectDriverCorners(log, int(drivenFrames), quad);
    const bool pointMatches = directorLog == nullptr || ExpectDirectorPoint(directorLog, camera);
    return g_Tally.Report() != 0 || !cornersMatch || !pointMatches ? 1 : 0;
}
