#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Rendering/SpriteOutline.h"

namespace
{
struct AlphaImage
{
    int width, height;
    std::vector<uint8_t> rgba;

    AlphaImage(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0x80) { Fill(0, 0, w, h, 0); }
    void Fill(int x0, int y0, int x1, int y1, uint8_t alpha)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                rgba[(size_t(y) * width + x) * 4 + 3] = alpha;
    }
    bool Opaque(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3] != 0; }
};

struct Outline
{
    SpriteOutlineBuilder builder;
    dynamic_array<Vector2f> vertices = dynamic_array<Vector2f>(kMemDefault);
    dynamic_array<uint16_t> indices = dynamic_array<uint16_t>(kMemDefault);
    bool tessellated = false;

    Outline(const AlphaImage& image, int extrusion)
    {
        GenerateSpriteOutlines(builder, image.rgba.data(), image.width, image.height, -1.0f, 0, true, extrusion, 1.0f, 1);
        tessellated = TessellateOutlines(builder.paths, vertices, indices, true);
    }
    const dynamic_array<OutlinePath>& Paths() const { return builder.paths; }
};

double SignedArea(const dynamic_array<OutlinePoint>& points)
{
    double area = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const OutlinePoint& a = points[i];
        const OutlinePoint& b = points[(i + 1) % points.size()];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    return area * 0.5;
}

double DistanceToSegment(double px, double py, const OutlinePoint& a, const OutlinePoint& b)
{
    const double abx = b.x - a.x, aby = b.y - a.y;
    const double length = abx * abx + aby * aby;
    double t = length > 0 ? ((px - a.x) * abx + (py - a.y) * aby) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * abx), py - (a.y + t * aby));
}

// Non-zero winding over every path; points on an edge count as covered.
bool Covered(const dynamic_array<OutlinePath>& paths, double px, double py)
{
    int winding = 0;
    for (const OutlinePath& path : paths)
    {
        const size_t n = path.points.size();
        for (size_t i = 0; i < n; ++i)
        {
            const OutlinePoint& a = path.points[i];
            const OutlinePoint& b = path.points[(i + 1) % n];
            if (DistanceToSegment(px, py, a, b) < 1e-6)
                return true;
            const double side = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
            if (a.y <= py && b.y > py && side > 0)
                ++winding;
            else if (a.y > py && b.y <= py && side < 0)
                --winding;
        }
    }
    return winding != 0;
}

// Every pixel for which keep(x, y) holds lies wholly within the outline: its corners and centre
// are covered (path vertices are whole numbers, so no vertex can sit inside a pixel).
template <class Keep> void ExpectPixelsCovered(const Outline& outline, const AlphaImage& image, Keep keep)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            if (!keep(x, y))
                continue;
            const double probes[5][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5, 0.5}};
            for (const auto& probe : probes)
                ASSERT_TRUE(Covered(outline.Paths(), x + probe[0], y + probe[1])) << "pixel " << x << ", " << y;
        }
}

bool ProperlyCross(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c, const OutlinePoint& d)
{
    auto orient = [](const OutlinePoint& p, const OutlinePoint& q, const OutlinePoint& r) {
        const double v = (double(q.x) - p.x) * (double(r.y) - p.y) - (double(q.y) - p.y) * (double(r.x) - p.x);
        return (v > 0) - (v < 0);
    };
    return orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
}

void ExpectNoSelfCrossing(const OutlinePath& path)
{
    const size_t n = path.points.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j)
        {
            if (i == 0 && j == n - 1)
                continue;
            ASSERT_FALSE(ProperlyCross(path.points[i], path.points[(i + 1) % n], path.points[j],
                                       path.points[(j + 1) % n]))
                << "edges " << i << " and " << j;
        }
}

double TriangleArea(const Outline& outline, size_t t)
{
    const Vector2f& a = outline.vertices[outline.indices[t]];
    const Vector2f& b = outline.vertices[outline.indices[t + 1]];
    const Vector2f& c = outline.vertices[outline.indices[t + 2]];
    return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
}

// Welded vertices are distinct, every path corner is one of them (unless paths overlap and hide
// corners inside one another), and every triangle turns counter-clockwise with positive area.
void ExpectWeldedCounterClockwiseMesh(const Outline& outline, bool everyCornerUsed = true)
{
    ASSERT_TRUE(outline.tessellated);
    ASSERT_EQ(outline.indices.size() % 3, 0u);
    for (size_t i = 0; i < outline.vertices.size(); ++i)
        for (size_t j = i + 1; j < outline.vertices.size(); ++j)
            ASSERT_FALSE(std::fabs(outline.vertices[i].x - outline.vertices[j].x) <= 1e-5f &&
                         std::fabs(outline.vertices[i].y - outline.vertices[j].y) <= 1e-5f)
                << i << " and " << j;
    for (const OutlinePath& path : outline.Paths())
        for (const OutlinePoint& p : everyCornerUsed ? path.points : dynamic_array<OutlinePoint>())
        {
            bool found = false;
            for (const Vector2f& v : outline.vertices)
                found = found || (v.x == p.x && v.y == p.y);
            EXPECT_TRUE(found) << p.x << ", " << p.y;
        }
    for (size_t t = 0; t < outline.indices.size(); t += 3)
        EXPECT_GT(TriangleArea(outline, t), 0.0) << "triangle " << t / 3;
}

double MeshArea(const Outline& outline)
{
    double area = 0.0;
    for (size_t t = 0; t < outline.indices.size(); t += 3)
        area += TriangleArea(outline, t);
    return area;
}

double PathArea(const Outline& outline)
{
    double area = 0.0;
    for (const OutlinePath& path : outline.Paths())
        area += SignedArea(path.points);
    return area;
}
} // namespace

TEST(SpriteOutline, TransparentRectangleHasNoOutline)
{
    const AlphaImage image(8, 8);
    Outline outline(image, 1);
    EXPECT_TRUE(outline.Paths().empty());
    float x, y, w, h;
    EXPECT_FALSE(OutlineSetBounds(outline.Paths(), x, y, w, h));
    EXPECT_TRUE(outline.vertices.empty());
    EXPECT_TRUE(outline.indices.empty());
}

TEST(SpriteOutline, SinglePixel)
{
    AlphaImage image(7, 7);
    image.Fill(3, 3, 4, 4, 255);

    Outline bare(image, 0);
    EXPECT_TRUE(bare.Paths().empty()) << "a lone pixel encloses area 1";

    // Extruded by one it is a plus of five pixels: one outer path around it, pushed out and
    // rounded to whole pixels.
    Outline outline(image, 1);
    ASSERT_EQ(outline.Paths().size(), 1u);
    const OutlinePath& path = outline.Paths()[0];
    EXPECT_EQ(path.kind, '+');
    EXPECT_GT(SignedArea(path.points), 0.0);
    EXPECT_GE(path.points.size(), 3u);
    for (const OutlinePoint& p : path.points)
    {
        EXPECT_EQ(p.x, std::floor(p.x));
        EXPECT_EQ(p.y, std::floor(p.y));
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 7.0f);
    }
    ExpectPixelsCovered(outline, image,
                        [](int x, int y) { return std::abs(x - 3) + std::abs(y - 3) <= 1; });
    ExpectNoSelfCrossing(path);
    ExpectWeldedCounterClockwiseMesh(outline);
    EXPECT_NEAR(MeshArea(outline), PathArea(outline), 1e-6);

    float x, y, w, h;
    ASSERT_TRUE(OutlineSetBounds(outline.Paths(), x, y, w, h));
    EXPECT_LE(x, 2.0f);
    EXPECT_GE(x + w, 5.0f);
}

TEST(SpriteOutline, HolesBelowAQuarterOfTheRectangleAreFilled)
{
    struct Case
    {
        const char* name;
        int holeFrom, holeTo;
        size_t paths;
    };
    // The traced hole is the transparent region's inner lattice points: a 12-pixel hole encloses
    // 10 x 10 = 100 > 256 / 4, a 4-pixel hole 2 x 2.
    const Case cases[] = {{"small hole", 6, 10, 1}, {"large hole", 2, 14, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AlphaImage image(16, 16);
        image.Fill(0, 0, 16, 16, 200);
        image.Fill(c.holeFrom, c.holeFrom, c.holeTo, c.holeTo, 0);
        Outline outline(image, 1);
        ASSERT_EQ(outline.Paths().size(), c.paths);
        EXPECT_EQ(outline.Paths()[0].kind, '+');
        EXPECT_GT(SignedArea(outline.Paths()[0].points), 0.0);
        if (c.paths == 2)
        {
            EXPECT_EQ(outline.Paths()[1].kind, '-');
            EXPECT_LT(SignedArea(outline.Paths()[1].points), 0.0) << "holes turn the other way";
        }
        ExpectPixelsCovered(outline, image, [&](int x, int y) { return image.Opaque(x, y); });
        for (const OutlinePath& path : outline.Paths())
            ExpectNoSelfCrossing(path);
        ExpectWeldedCounterClockwiseMesh(outline);
        EXPECT_NEAR(MeshArea(outline), PathArea(outline), 1e-6);
    }
}

TEST(SpriteOutline, LShape)
{
    AlphaImage image(20, 20);
    image.Fill(2, 2, 6, 18, 255);
    image.Fill(2, 14, 18, 18, 255);
    Outline outline(image, 1);
    ASSERT_EQ(outline.Paths().size(), 1u);
    const OutlinePath& path = outline.Paths()[0];
    EXPECT_EQ(path.kind, '+');
    ExpectPixelsCovered(outline, image, [&](int x, int y) { return image.Opaque(x, y); });
    ExpectNoSelfCrossing(path);
    ExpectWeldedCounterClockwiseMesh(outline);
    EXPECT_NEAR(MeshArea(outline), PathArea(outline), 1e-6);
    // A small sprite's automatic detail lets simplification fill the notch; the outline still
    // stays within the rectangle of the pushed-out corners.
    float x, y, w, h;
    ASSERT_TRUE(OutlineSetBounds(outline.Paths(), x, y, w, h));
    EXPECT_LE(MeshArea(outline), double(w) * h);
    EXPECT_LT(x, 1.0f) << "pushed out past the extruded pixels";
    EXPECT_GT(x + w, 19.0f);
}

TEST(SpriteOutline, Noise)
{
    AlphaImage image(64, 64);
    std::mt19937 rng(64);
    std::uniform_int_distribution<int> alpha(0, 255);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (rng() % 100 < 8)
                image.Fill(x, y, x + 1, y + 1, uint8_t(1 + alpha(rng) % 255));
    Outline outline(image, 1);
    ASSERT_FALSE(outline.Paths().empty());
    ExpectPixelsCovered(outline, image, [&](int x, int y) { return image.Opaque(x, y); });
    for (const OutlinePath& path : outline.Paths())
        ExpectNoSelfCrossing(path);
    ExpectWeldedCounterClockwiseMesh(outline, false);

    // Outer paths may overlap one another here, so the mesh is checked against the coverage:
    // every triangle lies inside the outline, and every opaque pixel centre inside a triangle.
    for (size_t t = 0; t < outline.indices.size(); t += 3)
    {
        const Vector2f& a = outline.vertices[outline.indices[t]];
        const Vector2f& b = outline.vertices[outline.indices[t + 1]];
        const Vector2f& c = outline.vertices[outline.indices[t + 2]];
        ASSERT_TRUE(Covered(outline.Paths(), (a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0)) << t / 3;
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            if (!image.Opaque(x, y))
                continue;
            bool inside = false;
            for (size_t t = 0; t < outline.indices.size() && !inside; t += 3)
            {
                const Vector2f& a = outline.vertices[outline.indices[t]];
                const Vector2f& b = outline.vertices[outline.indices[t + 1]];
                const Vector2f& c = outline.vertices[outline.indices[t + 2]];
                const double px = x + 0.5, py = y + 0.5;
                auto edge = [&](const Vector2f& p, const Vector2f& q) {
                    return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x) >= 0;
                };
                inside = edge(a, b) && edge(b, c) && edge(c, a);
            }
            ASSERT_TRUE(inside) << "pixel " << x << ", " << y;
        }
}

TEST(SpriteOutline, TessellationWeldsSharedCorners)
{
    auto square = [](float x0, float y0, float x1, float y1) {
        OutlinePath path;
        for (const auto& p : {std::make_pair(x0, y0), std::make_pair(x1, y0), std::make_pair(x1, y1),
                              std::make_pair(x0, y1)})
            path.points.push_back(OutlinePoint{p.first, p.second, 0, 0, 1, 0, 0, 0});
        return path;
    };
    dynamic_array<OutlinePath> paths(kMemDefault);
    paths.push_back(square(0, 0, 4, 4));
    dynamic_array<Vector2f> vertices(kMemDefault);
    dynamic_array<uint16_t> indices(kMemDefault);
    ASSERT_TRUE(TessellateOutlines(paths, vertices, indices, true));
    EXPECT_EQ(vertices.size(), 4u);
    EXPECT_EQ(indices.size(), 6u);

    // Two squares meeting at one corner, the second's corner off by less than the weld distance,
    // and a collinear point that goes before tessellating.
    paths.push_back(square(4.000004f, 4.000004f, 8, 8));
    paths[0].points.insert(paths[0].points.begin() + 1, OutlinePoint{2, 0, 0, 0, 1, 0, 0, 0});
    ASSERT_TRUE(TessellateOutlines(paths, vertices, indices, false));
    EXPECT_EQ(paths[0].points.size(), 4u);
    EXPECT_EQ(vertices.size(), 7u);
    EXPECT_EQ(indices.size(), 12u);
}

TEST(SpriteOutline, VertexNormalsAndTurnSigns)
{
    dynamic_array<OutlinePoint> points(kMemDefault);
    // Counter-clockwise with a notch at (2, 1).
    for (const auto& p : {std::make_pair(0.f, 0.f), std::make_pair(2.f, 1.f), std::make_pair(4.f, 0.f),
                          std::make_pair(4.f, 4.f), std::make_pair(0.f, 4.f)})
        points.push_back(OutlinePoint{p.first, p.second, 0, 0, 1, 0, 0, 0});
    float nx, ny;
    ComputeVertexNormal(points, 3, nx, ny);
    EXPECT_NEAR(nx, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(ny, std::sqrt(0.5f), 1e-6f) << "outward at a convex corner";
    EXPECT_EQ(ComputeTurnSign(points, 3), -1) << "convex";
    EXPECT_EQ(ComputeTurnSign(points, 1), 1) << "reflex";
}

TEST(SpriteOutline, SimplificationStopsBelowTheTargetAndNeverCutsIn)
{
    auto makePath = [](std::initializer_list<std::pair<float, float>> corners) {
        OutlinePath path;
        for (const auto& c : corners)
            path.cornerPoints.push_back(OutlinePoint{c.first, c.second, 0, 0, 1, 0, 0, 0});
        return path;
    };
    // A square with a dent in its top edge: five corners and the smallest target, five, so one
    // round removes one vertex and stops.
    OutlinePath dented = makePath({{0, 0}, {4, 0}, {4, 4}, {2, 3}, {0, 4}});
    SimplifyOutlinePath(dented, 1.0f);
    ASSERT_EQ(dented.points.size(), 4u);
    dynamic_array<OutlinePath> paths(kMemDefault);
    paths.push_back(dented);
    for (const OutlinePoint& corner : dented.cornerPoints)
        EXPECT_TRUE(Covered(paths, corner.x, corner.y)) << corner.x << ", " << corner.y;

    // Four corners are left alone.
    OutlinePath square = makePath({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    SimplifyOutlinePath(square, 1.0f);
    EXPECT_EQ(square.points.size(), 4u);

    // A comb of twelve corners with full detail keeps all but one (target 12).
    OutlinePath comb = makePath({{0, 0}, {10, 0}, {10, 6}, {8, 6}, {8, 2}, {6, 2}, {6, 6}, {4, 6}, {4, 2}, {2, 2},
                                 {2, 6}, {0, 6}});
    SimplifyOutlinePath(comb, 0.0f);
    EXPECT_EQ(comb.points.size(), 11u);
    ExpectNoSelfCrossing(comb);
}

TEST(SpriteOutline, RegionsAreClearedOnceTraced)
{
    struct Case
    {
        const char* name;
        std::vector<std::array<int, 5>> fills; // x0, y0, x1, y1, alpha
        std::string kinds;
    };
    const Case cases[] = {
        // Two prongs reach the top row apart: one region, one path.
        {"U", {{2, 2, 24, 24, 255}, {8, 2, 18, 18, 0}}, "+"},
        {"comb", {{2, 2, 26, 6, 255}, {2, 6, 6, 26, 255}, {12, 6, 16, 26, 255}, {22, 6, 26, 26, 255}}, "+"},
        // An opaque island inside a large hole is an outer path of its own.
        {"island in a hole", {{0, 0, 32, 32, 255}, {3, 3, 29, 29, 0}, {12, 12, 20, 20, 255}}, "+-+"},
        {"two apart", {{2, 2, 10, 10, 255}, {20, 20, 30, 30, 255}}, "++"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AlphaImage image(32, 32);
        for (const auto& f : c.fills)
            image.Fill(f[0], f[1], f[2], f[3], uint8_t(f[4]));
        Outline outline(image, 1);
        std::string kinds;
        for (const OutlinePath& path : outline.Paths())
            kinds += path.kind;
        EXPECT_EQ(kinds, c.kinds);
        ExpectPixelsCovered(outline, image, [&](int x, int y) { return image.Opaque(x, y); });
        for (const OutlinePath& path : outline.Paths())
            ExpectNoSelfCrossing(path);
        ExpectWeldedCounterClockwiseMesh(outline, c.kinds.size() == 1);
    }
}
