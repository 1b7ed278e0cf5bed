#include <algorithm>
#include <bit>
#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/Rendering/SpriteOutline.h"

namespace
{
// The generator's allocations; the sprite's pixel rectangle bounds every one of them.
const MemoryLabel kOutlineLabel = kMemDefault;
// Larger than any texture the engine loads; keeps the lattices and contours bounded for
// rectangles taken from downloaded images.
const int kMaxOutlineSize = 16384;

const int kDirectionX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
const int kDirectionY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

int DirectionOf(int dx, int dy)
{
    for (int d = 0; d < 8; ++d)
        if (kDirectionX[d] == dx && kDirectionY[d] == dy)
            return d;
    return -1;
}

struct LatticePoint
{
    int x, y;
    bool operator==(const LatticePoint& o) const { return x == o.x && y == o.y; }
};

struct Contour
{
    dynamic_array<LatticePoint> points = dynamic_array<LatticePoint>(kOutlineLabel);
    char kind = '+';
    float area = 0.0f;
};

OutlinePoint MakePoint(float x, float y)
{
    return OutlinePoint{x, y, 0.0f, 0.0f, 1, 0.0f, 0.0f, 0.0f};
}

// Inverts the lattice points the contour encloses, row by row against the column of its first
// point, so the region disappears and holes in it appear as set regions of their own.
void ClearContourRegion(PixelLattice& lattice, const dynamic_array<LatticePoint>& points)
{
    const size_t n = points.size();
    const int x0 = points[0].x;
    int b = points[n - 1].y;
    size_t i = 0;
    for (;;)
    {
        LatticePoint cur = points[i++];
        while (i < n && points[i].y == cur.y)
        {
            const int dx = points[i].x - cur.x;
            if ((dx > 0 && b < cur.y) || (dx < 0 && b > cur.y))
                cur = points[i];
            ++i;
        }
        const int from = std::min(x0, cur.x), to = std::max(x0, cur.x);
        for (int x = from; x < to; ++x)
            lattice.Toggle(x, cur.y);
        if (i < n && b != cur.y && points[i].y == b)
            for (int x = from; x < to; ++x)
                lattice.Toggle(x, cur.y);
        if (i >= n)
            break;
        b = cur.y;
    }
    for (const LatticePoint& p : points)
        lattice.Set(p.x, p.y, false);
}

// Finds the next region of the working lattice from the scan position on and traces its border.
bool TraceNextContour(SpriteOutlineBuilder& builder, size_t& scan, Contour& contour)
{
    PixelLattice& working = builder.working;
    const int width = working.GetWidth();
    const size_t total = size_t(width) * size_t(working.GetHeight());
    for (; scan < total; ++scan)
        if (working.Get(int(scan % width), int(scan / width)))
            break;
    if (scan == total)
        return false;

    const LatticePoint start{int(scan % width), int(scan / width)};
    contour.points.clear();
    contour.kind = builder.reference.Get(start.x, start.y) ? '+' : '-';
    double area = 0.0;
    LatticePoint previous{start.x - 1, start.y};
    LatticePoint current = start;
    // A border visits each lattice point from at most eight sides; more steps would mean a loop.
    const size_t maxSteps = 8 * total + 8;
    for (size_t step = 0; step < maxSteps; ++step)
    {
        contour.points.push_back(current);
        const int back = DirectionOf(previous.x - current.x, previous.y - current.y);
        bool found = false;
        LatticePoint next{};
        for (int k = 1; k <= 8 && !found; ++k)
        {
            const int d = (back + k) & 7;
            next = LatticePoint{current.x + kDirectionX[d], current.y + kDirectionY[d]};
            found = working.Get(next.x, next.y);
        }
        if (!found)
            break;
        area += (double(current.x) * next.y - double(next.x) * current.y) * 0.5;
        if (next == start)
            break;
        previous = current;
        current = next;
    }
    contour.area = float(area);
    ClearContourRegion(working, contour.points);
    return true;
}

// Indices of the points where the border turns: a new run of steps starts when a step leaves
// the run's first direction by more than one step of the compass or brings a third direction.
void FindCornerBreaks(const dynamic_array<OutlinePoint>& points, dynamic_array<size_t>& breaks)
{
    const size_t n = points.size();
    int first = -1;
    uint8_t used = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const OutlinePoint& a = points[i];
        const OutlinePoint& b = points[(i + 1) % n];
        const int d = DirectionOf(int(b.x - a.x), int(b.y - a.y));
        if (d < 0)
            continue;
        if (first < 0)
        {
            first = d;
            used = uint8_t(1u << d);
            continue;
        }
        const int difference = std::min((d - first) & 7, (first - d) & 7);
        const uint8_t withThis = uint8_t(used | (1u << d));
        if (difference > 1 || std::popcount(withThis) >= 3)
        {
            breaks.push_back(i);
            first = d;
            used = uint8_t(1u << d);
        }
        else
            used = withThis;
    }
}

// Appends the corners from a (exclusive) to b (inclusive), splitting at the point farthest from
// the chord while it lies more than half a step off it.
void RefineCornerSpan(const dynamic_array<OutlinePoint>& points, size_t a, size_t b,
                      dynamic_array<OutlinePoint>& out)
{
    const size_t n = points.size();
    dynamic_array<size_t> pending(kOutlineLabel);
    pending.push_back(b);
    size_t from = a;
    while (!pending.empty())
    {
        const size_t to = pending.back();
        const OutlinePoint& pa = points[from];
        const OutlinePoint& pb = points[to];
        const float ca = pa.y - pb.y, cb = pb.x - pa.x;
        const float k = pb.y * pa.x - pb.x * pa.y;
        float farthest = -1.0f;
        size_t farIndex = to;
        for (size_t i = (from + 1) % n; i != to; i = (i + 1) % n)
        {
            const float value = std::fabs(ca * points[i].x + cb * points[i].y + k);
            if (value > farthest)
            {
                farthest = value;
                farIndex = i;
            }
        }
        if (farIndex == to || farthest <= 0.5f * std::max(std::fabs(ca), std::fabs(cb)))
        {
            out.push_back(points[to]);
            from = to;
            pending.pop_back();
        }
        else
            pending.push_back(farIndex);
    }
}

void ReduceContourToCorners(dynamic_array<OutlinePoint>& points)
{
    if (points.size() < 3)
        return;
    dynamic_array<size_t> breaks(kOutlineLabel);
    FindCornerBreaks(points, breaks);
    if (breaks.size() < 2)
        breaks.insert(breaks.begin(), size_t(0));
    if (breaks.size() < 2 || breaks[0] == breaks[1])
        return;
    dynamic_array<OutlinePoint> corners(kOutlineLabel);
    for (size_t i = 0; i < breaks.size(); ++i)
        RefineCornerSpan(points, breaks[i], breaks[(i + 1) % breaks.size()], corners);
    points = std::move(corners);
}

void UpdatePathRect(OutlinePath& path)
{
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const OutlinePoint& p : path.points)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    path.minX = std::clamp(minX, 0.0f, float(path.width));
    path.maxX = std::clamp(maxX, 0.0f, float(path.width));
    path.minY = std::clamp(minY, 0.0f, float(path.height));
    path.maxY = std::clamp(maxY, 0.0f, float(path.height));
}

void MakeOutlinePath(const Contour& contour, int width, int height, float offset, OutlinePath& path)
{
    path.width = width;
    path.height = height;
    path.kind = contour.kind;
    path.area = std::fabs(contour.area);
    path.points.clear();
    for (const LatticePoint& p : contour.points)
        path.points.push_back(MakePoint(float(p.x), float(p.y)));
    ReduceContourToCorners(path.points);
    if (path.points.size() >= 3)
    {
        for (size_t i = 0; i < path.points.size(); ++i)
            ComputeVertexNormal(path.points, i, path.points[i].normalX, path.points[i].normalY);
        for (OutlinePoint& p : path.points)
        {
            p.x += p.normalX * offset;
            p.y += p.normalY * offset;
        }
    }
    UpdatePathRect(path);
    path.cornerPoints = path.points;
}

// Where the edge s-e meets the side x = value (vertical) or y = value, through the edge's line.
OutlinePoint RectSideIntersection(const OutlinePoint& s, const OutlinePoint& e, bool vertical, float value)
{
    OutlinePoint out = s;
    const double dx = double(e.x) - s.x;
    if (dx == 0.0)
    {
        out.x = s.x;
        out.y = vertical ? s.y : value;
        return out;
    }
    const double m = (double(e.y) - s.y) / dx;
    const double k = s.y - m * s.x;
    if (vertical)
    {
        out.x = value;
        out.y = float(k + m * value);
    }
    else
    {
        out.x = m == 0.0 ? s.x : float((value - k) / m);
        out.y = value;
    }
    return out;
}

void ClipPathToRect(OutlinePath& path)
{
    struct Side
    {
        bool vertical;
        float value;
        float sign; // inside when sign * (coordinate - value) >= 0
    };
    const Side sides[4] = {{true, path.minX, 1.0f}, {true, path.maxX, -1.0f}, {false, path.minY, 1.0f},
                           {false, path.maxY, -1.0f}};
    dynamic_array<OutlinePoint> clipped(kOutlineLabel);
    for (const Side& side : sides)
    {
        const dynamic_array<OutlinePoint>& in = path.points;
        const size_t n = in.size();
        if (n == 0)
            return;
        clipped.clear();
        auto inside = [&](const OutlinePoint& p) { return side.sign * ((side.vertical ? p.x : p.y) - side.value) >= 0; };
        for (size_t i = 0; i < n; ++i)
        {
            const OutlinePoint& s = in[i];
            const OutlinePoint& e = in[(i + 1) % n];
            const bool sIn = inside(s), eIn = inside(e);
            if (sIn && eIn)
                clipped.push_back(e);
            else if (sIn)
                clipped.push_back(RectSideIntersection(s, e, side.vertical, side.value));
            else if (eIn)
            {
                clipped.push_back(RectSideIntersection(s, e, side.vertical, side.value));
                clipped.push_back(e);
            }
        }
        path.points.swap(clipped);
    }
}

float DistanceToSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b)
{
    const float abx = b.x - a.x, aby = b.y - a.y;
    const float apx = p.x - a.x, apy = p.y - a.y;
    const float lengthSquared = abx * abx + aby * aby;
    const float t = lengthSquared > 0.0f ? (apx * abx + apy * aby) / lengthSquared : 0.0f;
    if (t <= 0.0f)
        return std::sqrt(apx * apx + apy * apy);
    if (t >= 1.0f)
        return std::hypot(p.x - b.x, p.y - b.y);
    return std::hypot(apx - t * abx, apy - t * aby);
}
} // namespace

OutlinePath::OutlinePath()
    : points(kOutlineLabel), width(0), height(0), kind('+'), area(0.0f), minX(0.0f), minY(0.0f), maxX(0.0f),
      maxY(0.0f), cornerPoints(kOutlineLabel), recompute(kOutlineLabel)
{
}

SpriteOutlineBuilder::SpriteOutlineBuilder()
    : paths(kOutlineLabel), reference(0, 0, kOutlineLabel), working(0, 0, kOutlineLabel)
{
}

void ComputeVertexNormal(const dynamic_array<OutlinePoint>& points, size_t i, float& nx, float& ny)
{
    const size_t n = points.size();
    const OutlinePoint& previous = points[(i + n - 1) % n];
    const OutlinePoint& point = points[i];
    const OutlinePoint& next = points[(i + 1) % n];
    auto normalise = [](float& x, float& y) {
        const float length = std::sqrt(x * x + y * y);
        if (length > 1e-5f)
        {
            x /= length;
            y /= length;
        }
        else
            x = y = 0.0f;
    };
    float ax = -(previous.y - point.y), ay = previous.x - point.x;
    float bx = -(point.y - next.y), by = point.x - next.x;
    normalise(ax, ay);
    normalise(bx, by);
    nx = ax + bx;
    ny = ay + by;
    normalise(nx, ny);
}

int32_t ComputeTurnSign(const dynamic_array<OutlinePoint>& points, size_t i)
{
    const size_t n = points.size();
    const OutlinePoint& previous = points[(i + n - 1) % n];
    const OutlinePoint& point = points[i];
    const OutlinePoint& next = points[(i + 1) % n];
    const float s = -((point.x - previous.x) * (next.y - previous.y) - (point.y - previous.y) * (next.x - previous.x));
    if (s > 0.0f)
        return 1;
    if (s == 0.0f)
    {
        const float tie = previous.y - next.y != 0.0f ? previous.y - next.y : next.x - previous.x;
        if (tie < 0.0f)
            return 1;
    }
    return -1;
}

void RemoveCollinearPoints(dynamic_array<OutlinePoint>& points)
{
    const float tolerance = 1e-4f;
    for (size_t i = 0; i + 2 < points.size();)
    {
        if (DistanceToSegment(points[i + 1], points[i], points[i + 2]) <= tolerance)
            points.erase(points.begin() + i + 1);
        else
            ++i;
    }
    if (points.size() >= 3 && DistanceToSegment(points[0], points[points.size() - 1], points[1]) <= tolerance)
        points.erase(points.begin());
    if (points.size() >= 3 &&
        DistanceToSegment(points[points.size() - 1], points[points.size() - 2], points[0]) <= tolerance)
        points.pop_back();
}

float AutomaticOutlineDetail(const dynamic_array<OutlinePath>& paths)
{
    double area = 0.0, budget = 0.0;
    for (const OutlinePath& path : paths)
    {
        area += path.kind == '+' ? path.area : -path.area;
        budget += path.kind == '-' ? 2.0 : double(path.points.size()) - 2.0;
    }
    if (budget <= 0.0)
        return 1.0f;
    return std::clamp(float(1.0 - 0.00040690103 * area / budget), 0.0f, 1.0f);
}

void GenerateSpriteOutlines(SpriteOutlineBuilder& builder, const uint8_t* pixels, int width, int height, float detail,
                            uint8_t alphaThreshold, bool keepHoles, int extrusion, float offset, int mode)
{
    builder.paths.clear();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    if (width > kMaxOutlineSize || height > kMaxOutlineSize)
    {
        ErrorString("Sprite outline: the rectangle is too large to trace");
        return;
    }

    builder.reference = PixelLattice(width + 1, height + 1, kOutlineLabel);
    builder.working = PixelLattice(width + 1, height + 1, kOutlineLabel);
    BuildPixelLattice(pixels, width, height, alphaThreshold, extrusion, builder.reference);
    BuildPixelLattice(pixels, width, height, alphaThreshold, extrusion, builder.working);

    const bool automatic = detail < 0.0f;
    Contour contour;
    size_t scan = 0;
    while (TraceNextContour(builder, scan, contour))
    {
        if (std::fabs(contour.area) < 4.0f)
            continue;
        if ((contour.area < 0.0f) == (contour.kind == '+'))
            std::reverse(contour.points.begin(), contour.points.end());
        if (contour.kind == '-' && (!keepHoles || (automatic && std::fabs(contour.area) < float(width) * height / 4.0f)))
            continue;
        OutlinePath& path = builder.paths.emplace_back();
        MakeOutlinePath(contour, width, height, offset, path);
    }

    if (automatic)
        detail = AutomaticOutlineDetail(builder.paths);
    if (mode == 1)
        for (OutlinePath& path : builder.paths)
            SimplifyOutlinePath(path, detail);

    for (OutlinePath& path : builder.paths)
    {
        if (path.kind == '+')
            ClipPathToRect(path);
        for (OutlinePoint& p : path.points)
        {
            p.x = std::floor(p.x + 0.5f);
            p.y = std::floor(p.y + 0.5f);
        }
    }
}

bool OutlineSetBounds(const dynamic_array<OutlinePath>& paths, float& x, float& y, float& width, float& height)
{
    if (paths.empty())
        return false;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const OutlinePath& path : paths)
    {
        minX = std::min(minX, path.minX);
        minY = std::min(minY, path.minY);
        maxX = std::max(maxX, path.maxX);
        maxY = std::max(maxY, path.maxY);
    }
    x = minX;
    y = minY;
    width = maxX - minX;
    height = maxY - minY;
    return true;
}
