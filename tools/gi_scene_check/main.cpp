// Checks the lit scene with realtime GI (sample_bundle_writer --gi-scene, GISceneLayout.h) from two
// saves of the main camera's target by the player: one before the emissive quad's EmissionChanger
// script changes its emission, one after. For every pixel that sees a lightmapped surface away from
// its edges, where the realtime lightmap is sampled inside one cluster's texels (so that filtering
// reads that cluster's value alone), the expected colour is computed here from the scene's
// geometry and the GI kit's documented solver (Kits/GIKit/README.md):
// - each cluster's albedo is what the sample Lambert shader's meta pass writes for its material
//   (the colour clamped to 0.97, in bytes), its emission the meta pass's RGBM of range 97 for the
//   emissive material, or after the change the script's colour taken to linear;
// - its irradiance is the flat ambient (times its intensity) taken to linear plus the sun and the lamp as realtime GI
//   lights (colour x intensity x bounce taken to linear; the lamp through the engine's falloff
//   table), at the cluster's centre and facing;
// - the lightmap texel is albedo x irradiance x the indirect output scale + emission, RGBM with
//   range 5 in bytes; the realtime-lightmap variant of the Lambert shader adds it, decoded for
//   gamma space, to the sun's direct light, and its additive pass adds the lamp.
// Nothing is taken from an earlier run.
// usage: gi_scene_check BEFORE.png AFTER.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lit_scene_check/LitSceneRays.h"
#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/GISceneLayout.h"
#include "tools/sample_bundle_writer/LitSceneLayout.h"

namespace
{
using namespace pixel_check;

// The sRGB curve to linear, with its extension above 1.
double Linear(double x)
{
    if (x <= 0.04045) return x / 12.92;
    if (x < 1.0) return std::pow((x + 0.055) / 1.055, 2.4);
    if (x == 1.0) return 1.0;
    return std::pow(x, 2.2);
}
C Linear(C c) { return {Linear(c.r), Linear(c.g), Linear(c.b)}; }

double Byte(double v) { return double(std::lround(Saturate(v) * 255.0)); }

// The engine's light falloff of a squared distance over the squared range.
double EngineAttenuation(double q)
{
    if (q > 1.0) return 0.0;
    const double a = 1.0 / (1.0 + 25.0 * q);
    return q < 0.64000005 ? a : a * (1.0 + (q - 0.64000005) / -0.35999995);
}

// The kit's falloff table at a distance over the range, as the engine fills it: entries 0 and 1
// are 0, entries 2 to 14 the engine's falloff of their squared distance, entry 15 the kit's own
// 1 / (1 + 25 d^2); linear between the sample distances.
double Falloff(double t)
{
    static const double kDistances[16] = {1,        0.845154, 0.681385, 0.534522, 0.443203, 0.377964,
                                          0.327327, 0.285714, 0.25,     0.218218, 0.188982, 0.161165,
                                          0.133631, 0.104828, 0.071429, 0};
    auto entry = [&](int i) {
        const double d = kDistances[i];
        return i < 2 ? 0.0 : i <= 14 ? EngineAttenuation(d * d) : 1.0 / (1.0 + 25.0 * d * d);
    };
    for (int i = 0; i < 15; ++i)
        if (t <= kDistances[i] && t >= kDistances[i + 1])
        {
            const double f = (kDistances[i] - t) / (kDistances[i] - kDistances[i + 1]);
            return entry(i) + (entry(i + 1) - entry(i)) * f;
        }
    return 0.0;
}

V TowardsSun() { return SunDirection(lit_scene::kSunPitch, lit_scene::kSunYaw); }

// What the kit's lights and environment give a cluster at the point, facing the normal.
C Irradiance(V p, V n)
{
    using namespace lit_scene;
    const C ambient = Linear(FromLayout(kAmbient) * double(gi_scene::kAmbientIntensity));
    const C sun = Linear(FromLayout(kSunColor)) * std::max(0.0, Dot(n, TowardsSun()));
    const V v = FromLayout(kLampPosition) - p;
    const double distance = std::sqrt(Dot(v, v));
    const double t = distance / kLampRange;
    const C lamp = t >= 1.0 ? C{0, 0, 0}
                            : Linear(FromLayout(kLampColor)) * (std::max(0.0, Dot(n, v * (1.0 / distance))) * Falloff(t));
    return ambient + sun + lamp;
}

// The RGBM bytes of range 5 of a value, and the value the shader decodes from them in gamma space.
struct Rgbm
{
    double r, g, b, m;
};
Rgbm EncodeRgbm(C v)
{
    v = {std::max(v.r, 0.0), std::max(v.g, 0.0), std::max(v.b, 0.0)};
    const double m = std::min(std::max({v.r, v.g, v.b}) / 5.0, 1.0);
    if (m == 0) return {0, 0, 0, 0};
    const double M = std::ceil(m * 255.0);
    auto channel = [&](double x) { return std::floor(std::min(x / (5.0 * M / 255.0), 1.0) * 255.0 + 0.5); };
    return {channel(v.r), channel(v.g), channel(v.b), M};
}
C DecodeForGamma(const Rgbm& t)
{
    auto channel = [&](double x) { return std::pow(5.0 * t.m / 255.0 * x / 255.0, 0.4545455); };
    return {channel(t.r), channel(t.g), channel(t.b)};
}

// The meta pass's emission of a colour: RGBM of range 97, the multiplier rounded up to a byte, as
// the kit reads it back.
C MetaEmission(C e)
{
    e = {std::max(e.r, 0.0), std::max(e.g, 0.0), std::max(e.b, 0.0)};
    const double M = std::ceil(Saturate(std::max({e.r, e.g, e.b}) / 97.0) * 255.0);
    if (M == 0) return {0, 0, 0};
    auto channel = [&](double x) { return Byte(x / (97.0 * M / 255.0)) / 255.0 * M / 255.0 * 97.0; };
    return {channel(e.r), channel(e.g), channel(e.b)};
}

// A lightmapped surface: its layout, its shape (with its material's colour) and whether it emits.
struct LightmappedSurface
{
    const gi_scene::Surface* layout;
    Surface shape;
    bool emissive;
};

std::vector<Surface> SceneShapes(std::vector<LightmappedSurface>& lightmapped)
{
    using namespace lit_scene;
    std::vector<Surface> shapes;
    shapes.push_back({"Ground", {kGroundMinX, 0, kGroundMinZ}, {kGroundMaxX - kGroundMinX, 0, 0},
                      {0, 0, kGroundMaxZ - kGroundMinZ}, FromLayout(kGroundColor)});
    for (const LambertQuad& quad : kLambertQuads)
    {
        const double half = kLambertQuadSide * 0.5;
        shapes.push_back(Upright(quad.name, FromLayout(quad.center) + RotateY({-half, -half, 0}, quad.yaw),
                                 kLambertQuadSide, kLambertQuadSide, quad.yaw, FromLayout(quad.color)));
    }
    shapes.push_back(Upright("Textured Quad", FromLayout(kTexturedQuadCorner), kTexturedQuadSide, kTexturedQuadSide,
                             0, {0, 0, 0}));
    // The skinned strip stretches by its lift, its top edge on the lifted bone.
    shapes.push_back(Upright("Skinned Strip", FromLayout(kStripCorner), kStripWidth, kStripHeight + kStripLift, 0,
                             {0, 0, 0}));
    shapes.push_back(Upright("Sample Sprite", FromLayout(kSpriteCenter) - V{kSpriteSide * 0.5, kSpriteSide * 0.5, 0},
                             kSpriteSide, kSpriteSide, 0, {0, 0, 0}));
    for (const gi_scene::Surface& layout : gi_scene::kSurfaces)
        for (const Surface& shape : shapes)
            if (shape.name == layout.name)
                lightmapped.push_back({&layout, shape, std::string(layout.name) == gi_scene::kEmissiveQuad});
    return shapes;
}

// The surface's clusters in its system's order: their albedo, emission and lightmap texel.
struct Cluster
{
    C albedo, emission;
    Rgbm texel;
};

std::vector<Cluster> SurfaceClusters(const LightmappedSurface& surface, bool emissionChanged)
{
    const gi_scene::Surface& layout = *surface.layout;
    const int side = gi_scene::kClusterSide;
    const C colour = surface.shape.albedo;
    const double maxAlbedo = 0.97;
    const C albedo{Byte(std::min(colour.r, maxAlbedo)) / 255.0, Byte(std::min(colour.g, maxAlbedo)) / 255.0,
                   Byte(std::min(colour.b, maxAlbedo)) / 255.0};
    C emission{0, 0, 0};
    if (surface.emissive)
        emission = emissionChanged ? Linear(FromLayout(gi_scene::kGlowColor)) : MetaEmission(FromLayout(gi_scene::kEmission));
    std::vector<Cluster> clusters;
    for (int by = 0; by < layout.height / side; ++by)
        for (int bx = 0; bx < layout.width / side; ++bx)
        {
            const double u = (bx + 0.5) * side / layout.width, v = (by + 0.5) * side / layout.height;
            const C lit = albedo * Irradiance(surface.shape.At(u, v), surface.shape.Normal()) *
                          double(gi_scene::kIndirectOutputScale);
            clusters.push_back({albedo, emission, EncodeRgbm(lit + emission)});
        }
    return clusters;
}

// The sample Lambert shader with a realtime lightmap: the sun and the lightmap in its base pass,
// the lamp in its additive pass, each stored in 8 bits.
C Shade(C albedo, V point, V normal, const Rgbm& lightmap)
{
    using namespace lit_scene;
    const C base = Stored(albedo * FromLayout(kSunColor) * std::max(0.0, Dot(normal, TowardsSun())) +
                          DecodeForGamma(lightmap));
    const V toLamp = FromLayout(kLampPosition) - point;
    const double lamp = std::max(0.0, Dot(normal, Normalized(toLamp))) *
                        PointLightAttenuation(Dot(toLamp, toLamp), kLampRange);
    const C added = Stored(albedo * FromLayout(kLampColor) * lamp);
    return {Saturate(base.r + added.r), Saturate(base.g + added.g), Saturate(base.b + added.b)};
}

// The cluster block whose texels a bilinear read at this texel coordinate (along one axis of the
// surface's rectangle) takes all its taps from, a tenth of a texel either way included; -1 when
// it reads across blocks or past the rectangle.
int BlockRead(double texel, int size)
{
    const int first = int(std::floor(texel - 0.5 - 0.1)), last = int(std::floor(texel - 0.5 + 0.1)) + 1;
    const int side = gi_scene::kClusterSide;
    if (first < 0 || last >= size || first / side != last / side) return -1;
    return first / side;
}

struct Coverage
{
    int pixels = 0;
    std::vector<int> clusterPixels;
};

// Every pixel of the frame that sees a lightmapped surface as described above; the pixels probed
// per surface and cluster.
std::vector<Coverage> ExpectLightmappedSurfaces(Tally& tally, const Frame& frame, bool emissionChanged,
                                                const char* capture)
{
    std::vector<LightmappedSurface> lightmapped;
    const std::vector<Surface> shapes = SceneShapes(lightmapped);
    const Camera camera;
    std::vector<Coverage> coverage(lightmapped.size());
    for (size_t k = 0; k < lightmapped.size(); ++k)
    {
        const LightmappedSurface& surface = lightmapped[k];
        const gi_scene::Surface& layout = *surface.layout;
        const std::vector<Cluster> clusters = SurfaceClusters(surface, emissionChanged);
        coverage[k].clusterPixels.assign(clusters.size(), 0);
        for (int y = 1; y < lit_scene::kTargetHeight - 1; ++y)
            for (int x = 1; x < lit_scene::kTargetWidth - 1; ++x)
            {
                V point{0, 0, 0};
                const Surface* seen = SeenThrough(shapes, camera, x, y, point);
                if (seen == nullptr || seen->name != surface.shape.name) continue;
                bool clear = true;
                for (int dy = -1; dy <= 1 && clear; ++dy)
                    for (int dx = -1; dx <= 1 && clear; ++dx)
                    {
                        V neighbour{0, 0, 0};
                        const Surface* other = SeenThrough(shapes, camera, x + dx, y + dy, neighbour);
                        clear = other != nullptr && other->name == seen->name;
                    }
                if (!clear) continue;
                const V local = point - surface.shape.corner;
                const double u = Dot(local, surface.shape.edgeU) / Dot(surface.shape.edgeU, surface.shape.edgeU);
                const double v = Dot(local, surface.shape.edgeV) / Dot(surface.shape.edgeV, surface.shape.edgeV);
                const int bx = BlockRead(u * layout.width, layout.width), by = BlockRead(v * layout.height, layout.height);
                if (bx < 0 || by < 0) continue;
                const size_t cluster = size_t(by * (layout.width / gi_scene::kClusterSide) + bx);
                tally.Expect(frame, x, y, Shade(surface.shape.albedo, point, surface.shape.Normal(), clusters[cluster].texel),
                             std::string(capture) + " " + layout.name + " cluster " + std::to_string(cluster));
                ++coverage[k].pixels;
                ++coverage[k].clusterPixels[cluster];
            }
    }
    return coverage;
}

// The emissive quad's largest change between the two captures' lightmap colours, as computed.
double ComputedEmissiveChange()
{
    std::vector<LightmappedSurface> lightmapped;
    SceneShapes(lightmapped);
    double largest = 0;
    for (const LightmappedSurface& surface : lightmapped)
    {
        if (!surface.emissive) continue;
        const std::vector<Cluster> before = SurfaceClusters(surface, false), after = SurfaceClusters(surface, true);
        for (size_t c = 0; c < before.size(); ++c)
        {
            const C a = DecodeForGamma(before[c].texel), b = DecodeForGamma(after[c].texel);
            largest = std::max({largest, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
        }
    }
    return largest;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: gi_scene_check BEFORE.png AFTER.png\n");
        return 2;
    }
    Tally tally;
    tally.program = "gi_scene_check";
    const char* captures[2] = {"before", "after"};
    for (int i = 0; i < 2; ++i)
    {
        Frame frame;
        frame.program = "gi_scene_check";
        if (!frame.Read(argv[1 + i], lit_scene::kTargetWidth, lit_scene::kTargetHeight)) return 1;
        const std::vector<Coverage> coverage = ExpectLightmappedSurfaces(tally, frame, i == 1, captures[i]);
        for (size_t k = 0; k < coverage.size(); ++k)
        {
            const gi_scene::Surface& layout = gi_scene::kSurfaces[k];
            int clustersSeen = 0;
            for (int pixels : coverage[k].clusterPixels)
                clustersSeen += pixels > 0;
            std::printf("gi_scene_check: %s: %s probed at %d pixels in %d of its %zu clusters\n", captures[i],
                        layout.name, coverage[k].pixels, clustersSeen, coverage[k].clusterPixels.size());
            // The quads show every cluster; the ground, seen at a slant, at least two.
            const bool ground = std::string(layout.name) == "Ground";
            const int wanted = ground ? 2 : int(coverage[k].clusterPixels.size());
            if (clustersSeen < wanted)
            {
                ++tally.failed;
                std::fprintf(stderr, "gi_scene_check: %s shows too few of its clusters (%d)\n", layout.name, clustersSeen);
            }
        }
    }
    const double change = ComputedEmissiveChange();
    std::printf("gi_scene_check: the emissive quad's lightmap changes by up to %.3f\n", change);
    // The change must show through the 8-bit target for the second capture to prove anything.
    if (change < 10.0 / 255.0)
    {
        ++tally.failed;
        std::fprintf(stderr, "gi_scene_check: the emission change is too small to see\n");
    }
    return tally.Report();
}
