#include "tools/particle_scene_check/ParticlePixels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace particle_check
{
namespace
{
using namespace particle_scene;

double PixelsPerUnit()
{
    return kTargetHeight / (2.0 * kOrthographicSize);
}

// The value of a linear over-lifetime curve at the particle's age (the curve's polynomial form).
float LinearAt(const Linear& line, float t)
{
    return line.start + (line.end - line.start) * t;
}

Quad MakeQuad(int system, const SimulatedSystem& simulated, const Particle& p)
{
    const SystemLayout& layout = simulated.Layout();
    const float t = p.agePercent * 0.01f;
    Quad quad;
    quad.system = system;
    const F3 world = simulated.ToWorld(p.position);
    const double scale = PixelsPerUnit();
    quad.centerX = (world.x - kCameraPosition.x) * scale + kTargetWidth * 0.5;
    quad.centerY = (world.y - kCameraPosition.y) * scale + kTargetHeight * 0.5;
    const float size = p.size * std::max(LinearAt(layout.sizeOverLifetime, t), 0.0f);
    // The largest particle is half the view wide.
    const double viewWidth = 2.0 * kOrthographicSize * kTargetWidth / kTargetHeight;
    quad.half = std::min(0.5 * size, 0.25 * viewWidth) * scale;
    quad.color = p.color;
    if (layout.alphaStart != 255 || layout.alphaEnd != 255)
    {
        // The gradient baked to 16-bit times: two keys at 0 and 65535.
        const int t16 = t <= 0.0f ? 0 : t > 1.0f ? 65535 : int(t * 65535.0f + 0.5f);
        const int w = (t16 * (16777216 / 65535)) >> 16;
        const int alpha = Lerp8(layout.alphaStart, layout.alphaEnd, w);
        quad.color.a = uint8_t((p.color.a * (alpha + 1)) >> 8);
    }
    if (layout.sheet)
    {
        const float f = LinearAt(layout.frameOverLifetime, t);
        const float frame = (f - std::floor(f)) * float(kSheetTilesX * kSheetTilesY);
        quad.tile = int(frame);
    }
    return quad;
}

// Where a pixel centre lies against a square: inside or outside by at least the margin, or too
// close to an edge to tell.
enum class Side
{
    Inside,
    Outside,
    Edge
};
constexpr double kEdgeMargin = 0.1;

Side Classify(const Quad& quad, double x, double y)
{
    const double dx = std::fabs(x - quad.centerX) - quad.half, dy = std::fabs(y - quad.centerY) - quad.half;
    if (dx <= -kEdgeMargin && dy <= -kEdgeMargin) return Side::Inside;
    if (dx >= kEdgeMargin || dy >= kEdgeMargin) return Side::Outside;
    return Side::Edge;
}

// The square's colour at the pixel centre: the vertex colour times the texel there (point
// sampling; false near a texel boundary).
bool QuadColorAt(const Quad& quad, double x, double y, pixel_check::C& color, double& alpha)
{
    double r = 1.0, g = 1.0, b = 1.0, a = 1.0;
    if (quad.tile >= 0)
    {
        // Tile j spans u from j / tilesX; the texels split each tile in halves across and up.
        const double s = (x - (quad.centerX - quad.half)) / (2.0 * quad.half);
        const double t = (y - (quad.centerY - quad.half)) / (2.0 * quad.half);
        const double columns = double(kSheetWidth) / kSheetTilesX, rows = double(kSheetHeight) / kSheetTilesY;
        const double tx = s * columns, ty = t * rows;
        const double texelPixels = 2.0 * quad.half / columns;
        if (std::fabs(tx - std::round(tx)) * texelPixels < kEdgeMargin ||
            std::fabs(ty - std::round(ty)) * texelPixels < kEdgeMargin)
            return false;
        const int column = (quad.tile % kSheetTilesX) * int(columns) + int(tx);
        const int row = (quad.tile / kSheetTilesX) * int(rows) + int(ty);
        const Rgba8& texel = kSheetTexels[row][column];
        r = texel.r / 255.0;
        g = texel.g / 255.0;
        b = texel.b / 255.0;
        a = texel.a / 255.0;
    }
    color = {r * quad.color.r / 255.0, g * quad.color.g / 255.0, b * quad.color.b / 255.0};
    alpha = a * quad.color.a / 255.0;
    return true;
}
} // namespace

TargetComparison CompareTarget(const char* program, const pixel_check::Frame& frame,
                               const std::vector<SimulatedSystem>& systems, pixel_check::Tally& tally)
{
    TargetComparison out;
    std::vector<Quad>& quads = out.quads;
    for (size_t s = 0; s < systems.size(); ++s)
    {
        out.firstQuad.push_back(quads.size());
        const std::vector<Particle>& particles = systems[s].Particles();
        float youngest = 100.0f, oldest = 0.0f;
        for (const Particle& p : particles)
        {
            quads.push_back(MakeQuad(int(s), systems[s], p));
            youngest = std::min(youngest, p.agePercent / p.invStartLifetime * 0.01f);
            oldest = std::max(oldest, p.agePercent / p.invStartLifetime * 0.01f);
        }
        // A sub-emitter's particles are not aged here: nothing of them changes with age.
        if (!systems[s].Layout().playOnAwake)
            std::printf("%s: %s has %zu particles\n", program, systems[s].Layout().name, particles.size());
        else
            std::printf("%s: %s has %zu particles aged %.3f to %.3f s\n", program, systems[s].Layout().name,
                        particles.size(), double(youngest), double(oldest));
    }

    const pixel_check::C clear{kClearColor[0], kClearColor[1], kClearColor[2]};
    int shared = 0;
    out.compared.assign(quads.size(), 0);
    for (int y = 0; y < kTargetHeight; ++y)
        for (int x = 0; x < kTargetWidth; ++x)
        {
            const double px = x + 0.5, py = y + 0.5;
            std::vector<const Quad*> covering;
            bool clearCut = true;
            for (const Quad& quad : quads)
            {
                const Side side = Classify(quad, px, py);
                clearCut = clearCut && side != Side::Edge;
                if (side == Side::Inside) covering.push_back(&quad);
            }
            if (!clearCut) continue;
            const bool oneSystem =
                std::all_of(covering.begin(), covering.end(),
                            [&](const Quad* quad) { return quad->system == covering.front()->system; });
            if (!oneSystem)
            {
                ++shared;
                continue;
            }
            pixel_check::C color = pixel_check::Stored(clear);
            bool known = true;
            std::string what = "the clear colour";
            for (const Quad* quad : covering)
            {
                pixel_check::C source;
                double alpha = 0.0;
                if (!QuadColorAt(*quad, px, py, source, alpha))
                {
                    known = false;
                    break;
                }
                color = pixel_check::Stored(source * alpha + color * (1.0 - alpha));
                what = std::string(systems[size_t(quad->system)].Layout().name) + " particle " +
                       std::to_string(quad - &quads.front());
            }
            if (!known) continue;
            tally.Expect(frame, x, y, color, what);
            for (const Quad* quad : covering)
                ++out.compared[size_t(quad - &quads.front())];
        }
    if (shared != 0) std::printf("%s: %d pixels of two systems' particles left out\n", program, shared);
    return out;
}
} // namespace particle_check
