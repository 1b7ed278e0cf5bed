#include "Runtime/Settings/TriangleBarycentricCoordinates.h"

#include <cmath>

namespace
{
// Twice the signed area of (u, v, w) in the plane of coordinates i and j.
inline float Area(const Vector3f& u, const Vector3f& v, const Vector3f& w, int i, int j)
{
    return (v[i] - u[i]) * (w[j] - u[j]) - (v[j] - u[j]) * (w[i] - u[i]);
}
} // namespace

Vector3f TriangleBarycentricCoordinates(const Vector3f& a, const Vector3f& b, const Vector3f& c,
                                        const Vector3f& p)
{
    const Vector3f n = Cross(b - a, c - a);
    const float nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);

    // Project onto the plane the normal faces most; ties go to x, then to y. D is the doubled
    // signed area of the triangle in that plane.
    int i, j;
    float d;
    if (nx >= ny && nx >= nz)
    {
        i = 1, j = 2, d = n.x;
    }
    else if (ny >= nx && ny >= nz)
    {
        i = 0, j = 2, d = -n.y;
    }
    else
    {
        i = 0, j = 1, d = n.z;
    }

    const float r = 1.0f / d;
    const float wa = Area(p, b, c, i, j) * r;
    const float wb = Area(p, c, a, i, j) * r;
    const float wc = 1.0f - wa - wb;
    // A zero-area (or degenerate, or non-finite) triangle would give infinities or NaNs here.
    if (!std::isfinite(wa) || !std::isfinite(wb) || !std::isfinite(wc))
        return Vector3f(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f);
    return Vector3f(wa, wb, wc);
}
