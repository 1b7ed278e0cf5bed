#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Rendering/SpriteOutline.h"

namespace
{
const float kNotRemovable = -1.0f;

float Cross(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

// True when a and b are at most maxUlps representable floats apart.
bool AlmostEqualUlps(float a, float b, int32_t maxUlps)
{
    if (a == b)
        return true;
    int32_t ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    if (ia < 0)
        ia = int32_t(0x80000000u - uint32_t(ia));
    if (ib < 0)
        ib = int32_t(0x80000000u - uint32_t(ib));
    return std::llabs(int64_t(ia) - int64_t(ib)) <= maxUlps;
}

struct Vec
{
    float x, y;
};
Vec At(const OutlinePoint& p)
{
    return Vec{p.x, p.y};
}

class PathSimplifier
{
public:
    explicit PathSimplifier(OutlinePath& path) : m_Path(path), m_Points(path.points) {}

    void Run(size_t target)
    {
        m_Path.recompute.clear();
        for (size_t i = 0; i < m_Points.size(); ++i)
            m_Path.recompute.push_back(int32_t(i));
        for (;;)
        {
            // Normals first: a cost reads its neighbours' normals, which may be marked too.
            for (int32_t index : m_Path.recompute)
                UpdateNormal(size_t(index));
            for (int32_t index : m_Path.recompute)
                UpdateCost(size_t(index));
            m_Path.recompute.clear();
            const size_t before = m_Points.size();
            const bool removed = RemoveCheapestVertex();
            if (before <= target || !removed)
                break;
        }
    }

private:
    size_t Wrap(ptrdiff_t i) const
    {
        const ptrdiff_t n = ptrdiff_t(m_Points.size());
        return size_t(((i % n) + n) % n);
    }

    void UpdateNormal(size_t i)
    {
        OutlinePoint& p = m_Points[i];
        ComputeVertexNormal(m_Points, i, p.normalX, p.normalY);
        p.turnSign = ComputeTurnSign(m_Points, i);
    }

    void UpdateCost(size_t i)
    {
        if (m_Points[i].turnSign == 1)
            ComputeAreaRemovalCost(i);
        else
            ComputeOffsetRemovalCost(i);
    }

    // Removing a reflex vertex fills its notch: the cost is twice the area added.
    void ComputeAreaRemovalCost(size_t i)
    {
        OutlinePoint& p = m_Points[i];
        const OutlinePoint& prev = m_Points[Wrap(ptrdiff_t(i) - 1)];
        const OutlinePoint& next = m_Points[Wrap(ptrdiff_t(i) + 1)];
        const float cost = -Cross(p.x - prev.x, p.y - prev.y, next.x - prev.x, next.y - prev.y);
        p.removalCost = (cost > 0.0f || AlmostEqualUlps(cost, 0.0f, 10)) ? cost : kNotRemovable;
        p.offset = 0.0f;
    }

    // Removing a convex vertex pushes both neighbours out along their normals until the edge
    // between them passes through the removed vertex, so the outline still encloses it.
    void ComputeOffsetRemovalCost(size_t i)
    {
        OutlinePoint& p = m_Points[i];
        p.removalCost = kNotRemovable;
        p.offset = 0.0f;
        if (m_Points.size() < 5)
            return;
        const OutlinePoint& prev = m_Points[Wrap(ptrdiff_t(i) - 1)];
        const OutlinePoint& next = m_Points[Wrap(ptrdiff_t(i) + 1)];
        const OutlinePoint& prev2 = m_Points[Wrap(ptrdiff_t(i) - 2)];
        const OutlinePoint& next2 = m_Points[Wrap(ptrdiff_t(i) + 2)];
        const Vec u{prev.normalX, prev.normalY}, w{next.normalX, next.normalY};
        const float uw = u.x * w.x + u.y * w.y;
        if (uw < 0.0f || AlmostEqualUlps(uw, 0.0f, 10) || AlmostEqualUlps(uw, 1.0f, 10))
            return;

        const Vec d1{p.x - prev.x, p.y - prev.y};
        const Vec d3{prev.x - next.x, prev.y - next.y};
        const float a = u.y * w.x - u.x * w.y;
        const float b = (w.x - u.x) * d1.y - (w.y - u.y) * d1.x + u.y * d3.x - u.x * d3.y;
        const float c = d1.y * d3.x - d1.x * d3.y;
        float d;
        if (std::fabs(a) < 1e-5f)
        {
            if (std::fabs(b) <= 1e-5f)
                return;
            d = std::max(c / b, -1.0f);
        }
        else
        {
            const float discriminant = b * b - 4.0f * a * c;
            if (discriminant < 0.0f)
                return;
            const float r = std::sqrt(discriminant);
            const float d0 = (b - r) / (2.0f * a), d1root = (b + r) / (2.0f * a);
            d = (d0 > 0.0f && d1root > 0.0f) ? std::min(d0, d1root) : std::max(d0, d1root);
        }
        if (!(d >= 0.0f))
            return;

        const Vec pp{prev.x + d * u.x, prev.y + d * u.y};
        const Vec nn{next.x + d * w.x, next.y + d * w.y};
        p.removalCost = Cross(pp.x - prev2.x, pp.y - prev2.y, prev.x - prev2.x, prev.y - prev2.y) +
                        Cross(p.x - pp.x, p.y - pp.y, prev.x - pp.x, prev.y - pp.y) +
                        Cross(nn.x - p.x, nn.y - p.y, next.x - p.x, next.y - p.y) +
                        Cross(next2.x - nn.x, next2.y - nn.y, next.x - nn.x, next.y - nn.y);
        p.offset = d;
    }

    // Whether a-b crosses an edge of the path other than the skipCount edges from skipFirst on
    // (the edges the removal replaces; edge i runs from point i to point i + 1). Those edges meet
    // the new segments at the removed vertex and would always count as crossings.
    bool SegmentCrossesPath(Vec a, Vec b, size_t skipFirst, size_t skipCount) const
    {
        const size_t n = m_Points.size();
        for (size_t e = 0; e < n; ++e)
        {
            if (Wrap(ptrdiff_t(e) - ptrdiff_t(skipFirst)) < skipCount)
                continue;
            const Vec p = At(m_Points[e]), q = At(m_Points[(e + 1) % n]);
            const auto same = [](Vec s, Vec t) { return s.x == t.x && s.y == t.y; };
            if (same(p, a) || same(p, b) || same(q, a) || same(q, b))
                continue;
            const float rx = b.x - a.x, ry = b.y - a.y;
            const float sx = q.x - p.x, sy = q.y - p.y;
            const float denominator = Cross(rx, ry, sx, sy);
            const float apR = Cross(p.x - a.x, p.y - a.y, rx, ry);
            const float apS = Cross(p.x - a.x, p.y - a.y, sx, sy);
            if (std::fabs(denominator) < 1e-5f && std::fabs(apR) < 1e-5f && std::fabs(apS) < 1e-5f)
                continue;
            if (std::fabs(denominator) < 1e-5f)
                continue;
            const double dd = double(rx) * sy - double(ry) * sx;
            const double t = (double(p.x - a.x) * sy - double(p.y - a.y) * sx) / dd;
            const double s = (double(p.x - a.x) * ry - double(p.y - a.y) * rx) / dd;
            if (t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0)
                return true;
        }
        return false;
    }

    void Mark(size_t i)
    {
        for (int32_t marked : m_Path.recompute)
            if (size_t(marked) == i)
                return;
        m_Path.recompute.push_back(int32_t(i));
    }

    bool RemoveCheapestVertex()
    {
        const size_t n = m_Points.size();
        if (n < 5)
            return false;
        for (size_t attempt = 0; attempt <= n; ++attempt)
        {
            size_t best = n;
            for (size_t i = 0; i < n; ++i)
            {
                const OutlinePoint& p = m_Points[i];
                if (p.removalCost == kNotRemovable)
                    continue;
                if (best == n || p.removalCost + p.accumulatedCost <
                                     m_Points[best].removalCost + m_Points[best].accumulatedCost)
                    best = i;
            }
            if (best == n)
                return false;

            OutlinePoint& victim = m_Points[best];
            const size_t prev = Wrap(ptrdiff_t(best) - 1), next = Wrap(ptrdiff_t(best) + 1);
            const size_t prev2 = Wrap(ptrdiff_t(best) - 2), next2 = Wrap(ptrdiff_t(best) + 2);
            Vec pp = At(m_Points[prev]), nn = At(m_Points[next]);
            bool crosses;
            if (victim.turnSign == 1)
                crosses = SegmentCrossesPath(pp, nn, prev, 2);
            else
            {
                const float d = victim.offset;
                pp = Vec{pp.x + d * m_Points[prev].normalX, pp.y + d * m_Points[prev].normalY};
                nn = Vec{nn.x + d * m_Points[next].normalX, nn.y + d * m_Points[next].normalY};
                crosses = SegmentCrossesPath(At(m_Points[prev2]), pp, prev2, 4) ||
                          SegmentCrossesPath(pp, nn, prev2, 4) ||
                          SegmentCrossesPath(nn, At(m_Points[next2]), prev2, 4);
            }
            if (crosses)
            {
                victim.removalCost = kNotRemovable;
                continue;
            }

            const float cost = victim.removalCost;
            if (victim.turnSign != 1)
            {
                m_Points[prev].x = pp.x;
                m_Points[prev].y = pp.y;
                m_Points[next].x = nn.x;
                m_Points[next].y = nn.y;
                Mark(prev2);
                Mark(next2);
            }
            Mark(prev);
            Mark(next);
            m_Points[prev].accumulatedCost += cost;
            m_Points[next].accumulatedCost += cost;
            m_Points.erase(m_Points.begin() + best);
            for (int32_t& marked : m_Path.recompute)
                if (size_t(marked) > best)
                    --marked;
            return true;
        }
        return false;
    }

    OutlinePath& m_Path;
    dynamic_array<OutlinePoint>& m_Points;
};
} // namespace

void SimplifyOutlinePath(OutlinePath& path, float detail)
{
    path.points = path.cornerPoints;
    const size_t n = path.points.size();
    if (n < 5)
        return;
    for (OutlinePoint& p : path.points)
    {
        p.accumulatedCost = 0.0f;
        p.removalCost = 0.0f;
        p.offset = 0.0f;
    }
    const size_t target = std::max<size_t>(5, size_t((1.0f - detail) * float(n)));
    PathSimplifier(path).Run(target);
}
