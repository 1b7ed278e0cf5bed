#include "Runtime/Rendering/FrustumGeometry.h"

#include <algorithm>
#include <utility>

#include "Runtime/Rendering/Intersection.h"

static const float kClipCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

void ComputeFrustumCorners(const Matrix4x4f& m, Vector3f outCorners[8])
{
    for (int i = 0; i < 8; ++i)
    {
        const float x = kClipCorners[i][0], y = kClipCorners[i][1], z = kClipCorners[i][2];
        const float w = m[15] + x * m[3] + y * m[7] + z * m[11];
        if (std::fabs(w) > 1e-7f)
            outCorners[i] = Vector3f((m[12] + x * m[0] + y * m[4] + z * m[8]) / w,
                                     (m[13] + x * m[1] + y * m[5] + z * m[9]) / w,
                                     (m[14] + x * m[2] + y * m[6] + z * m[10]) / w);
        else
            outCorners[i] = Vector3f::zero;
    }
}

void SliceFrustumCorners(const Vector3f corners[8], float a, float b, Vector3f outCorners[8])
{
    Vector3f sliced[8];
    for (int i = 0; i < 4; ++i)
    {
        sliced[i] = corners[i] * (1.0f - a) + corners[4 + i] * a;
        sliced[4 + i] = corners[i] * (1.0f - b) + corners[4 + i] * b;
    }
    for (int i = 0; i < 8; ++i)
        outCorners[i] = sliced[i];
}

static double Determinant4(const double m[4][4])
{
    double det = 0.0;
    for (int c = 0; c < 4; ++c)
    {
        double minor[3][3];
        for (int r = 1; r < 4; ++r)
            for (int k = 0, col = 0; k < 4; ++k)
                if (k != c)
                    minor[r - 1][col++] = m[r][k];
        const double sub = minor[0][0] * (minor[1][1] * minor[2][2] - minor[1][2] * minor[2][1]) -
                           minor[0][1] * (minor[1][0] * minor[2][2] - minor[1][2] * minor[2][0]) +
                           minor[0][2] * (minor[1][0] * minor[2][1] - minor[1][1] * minor[2][0]);
        det += ((c & 1) ? -1.0 : 1.0) * m[0][c] * sub;
    }
    return det;
}

void SphereThroughFourPoints(const Vector3f points[4], Vector3f& outCenter, float& outRadius)
{
    double a[4][4], dx[4][4], dy[4][4], dz[4][4], c[4][4];
    for (int r = 0; r < 4; ++r)
    {
        const double x = points[r].x, y = points[r].y, z = points[r].z;
        const double s = x * x + y * y + z * z;
        const double rowA[4] = {x, y, z, 1}, rowX[4] = {s, y, z, 1}, rowY[4] = {x, s, z, 1}, rowZ[4] = {x, y, s, 1},
                     rowC[4] = {s, x, y, z};
        for (int k = 0; k < 4; ++k)
        {
            a[r][k] = rowA[k];
            dx[r][k] = rowX[k];
            dy[r][k] = rowY[k];
            dz[r][k] = rowZ[k];
            c[r][k] = rowC[k];
        }
    }
    const double detA = Determinant4(a);
    const double cx = Determinant4(dx) / (2.0 * detA);
    const double cy = Determinant4(dy) / (2.0 * detA);
    const double cz = Determinant4(dz) / (2.0 * detA);
    outCenter = Vector3f(float(cx), float(cy), float(cz));
    outRadius = float(std::sqrt(cx * cx + cy * cy + cz * cz - Determinant4(c) / detA));
}

static bool BothInside(const Vector3f& center, float sqrRadius, const Vector3f& p, const Vector3f& q)
{
    return SqrMagnitude(p - center) <= sqrRadius && SqrMagnitude(q - center) <= sqrRadius;
}

void FrustumSliceBoundingSphere(const Vector3f corners[8], Vector3f& outCenter, float& outRadius)
{
    const Vector3f farCenter = (corners[5] + corners[7]) * 0.5f;
    const float farSqrRadius = SqrMagnitude(corners[5] - farCenter);
    if (BothInside(farCenter, farSqrRadius, corners[0], corners[3]))
    {
        outCenter = farCenter;
        outRadius = std::sqrt(farSqrRadius);
        return;
    }
    const Vector3f nearCenter = (corners[0] + corners[3]) * 0.5f;
    const float nearSqrRadius = SqrMagnitude(corners[0] - nearCenter);
    if (BothInside(nearCenter, nearSqrRadius, corners[5], corners[7]))
    {
        outCenter = nearCenter;
        outRadius = std::sqrt(nearSqrRadius);
        return;
    }
    const Vector3f four[4] = {corners[0], corners[3], corners[5], corners[7]};
    SphereThroughFourPoints(four, outCenter, outRadius);
}

namespace
{
// Polygons packed one after another; capacities bound the clipping so that it never allocates.
struct PolygonSet
{
    enum { kMaxPolygons = 128, kMaxPoints = 256 };
    Vector3f points[kMaxPoints];
    uint8_t counts[kMaxPolygons];
    int polygonCount = 0;
    int pointCount = 0;

    bool Add(const Vector3f* polygon, int count)
    {
        if (polygonCount == kMaxPolygons || pointCount + count > kMaxPoints || count > 255)
            return false;
        for (int i = 0; i < count; ++i)
            points[pointCount + i] = polygon[i];
        counts[polygonCount++] = uint8_t(count);
        pointCount += count;
        return true;
    }
};

// Where a ray from the point along dir leaves the box; false when it never is inside it.
bool RayExitFromBox(const Vector3f& point, const Vector3f& dir, const MinMaxAABB& box, Vector3f& exit)
{
    float tNear = 0.0f, tFar = 1e30f;
    for (int axis = 2; axis >= 0; --axis)
    {
        const float d = dir[axis];
        if (d >= -1e-10f && d <= 1e-10f)
        {
            if (point[axis] < box.m_Min[axis] || point[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        float t0 = (box.m_Min[axis] - point[axis]) / d;
        float t1 = (box.m_Max[axis] - point[axis]) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar || tNear > 1e30f)
            return false;
    }
    exit = point + dir * tFar;
    return true;
}
} // namespace

void ComputeShadowFocusPoints(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxAABB& sceneBounds,
                              dynamic_array<Vector3f>& outPoints)
{
    const Vector3f& lo = sceneBounds.m_Min;
    const Vector3f& hi = sceneBounds.m_Max;
    const Plane planes[6] = {Plane(Vector3f(0, 1, 0), -lo.y), Plane(Vector3f(0, -1, 0), hi.y),
                             Plane(Vector3f(1, 0, 0), -lo.x), Plane(Vector3f(-1, 0, 0), hi.x),
                             Plane(Vector3f(0, 0, 1), -lo.z), Plane(Vector3f(0, 0, -1), hi.z)};
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                     {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};

    PolygonSet sets[2];
    PolygonSet* current = &sets[0];
    PolygonSet* next = &sets[1];
    for (const int* face : kFaces)
    {
        const Vector3f quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        current->Add(quad, 4);
    }

    for (int p = 0; p < 6; ++p)
    {
        next->polygonCount = next->pointCount = 0;
        Vector3f clipped[PolygonSet::kMaxPoints + 1];
        Vector3f newPoints[255];
        uint8_t newPointCount = 0;
        for (int i = 0, first = 0; i < current->polygonCount; first += current->counts[i], ++i)
        {
            const int count = current->counts[i];
            // A convex polygon gains at most two crossings; stop collecting before the byte overflows.
            if (newPointCount + 2 > 255)
                break;
            uint8_t clippedCount = 0;
            if (ClipPolygonByPlane(count, current->points + first, planes[p], clippedCount, clipped, newPointCount,
                                   newPoints))
                next->Add(clipped, clippedCount);
        }
        if (next->polygonCount == 0)
            return;
        if (p < 5)
            next->Add(newPoints, newPointCount);
        std::swap(current, next);
    }

    outPoints.reserve(outPoints.size() + 2 * size_t(current->pointCount));
    const Vector3f towardsLight = -lightDirection;
    for (int i = 0; i < current->pointCount; ++i)
    {
        const Vector3f& point = current->points[i];
        outPoints.push_back(point);
        Vector3f exit;
        if (RayExitFromBox(point, towardsLight, sceneBounds, exit))
            outPoints.push_back(exit);
    }
}

void ProjectClippedPolygonsBounds(const Vector3f* points, const uint8_t* vertexCounts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& m, MinMaxAABB& bounds)
{
    Vector3f clipped[256];
    Vector3f crossings[256];
    for (int i = 0, first = 0; i < polygonCount; first += vertexCounts[i], ++i)
    {
        uint8_t clippedCount = 0, crossingCount = 0;
        ClipPolygonByPlane(vertexCounts[i], points + first, plane, clippedCount, clipped, crossingCount, crossings);
        for (int k = 0; k < clippedCount; ++k)
        {
            const Vector3f& p = clipped[k];
            const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
            Vector3f projected = Vector3f::zero;
            if (std::fabs(w) > 1e-7f)
                projected = m.MultiplyPoint3(p) / w;
            bounds.Encapsulate(projected);
        }
    }
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

void SpotLightPyramidPoints(float range, float divisor, const Matrix4x4f& light, Vector3f outPoints[5])
{
    const float h = range / divisor;
    const Vector3f x = light.GetAxisX(), y = light.GetAxisY(), z = light.GetAxisZ();
    const Vector3f t = light.GetPosition();
    const Vector3f base = t + z * range;
    outPoints[0] = t;
    outPoints[1] = base - x * h - y * h;
    outPoints[2] = base + x * h - y * h;
    outPoints[3] = base + x * h + y * h;
    outPoints[4] = base - x * h + y * h;
}
