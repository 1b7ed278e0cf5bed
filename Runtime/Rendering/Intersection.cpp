#include "Runtime/Rendering/Intersection.h"

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t)
{
    const float denominator = Dot(plane.normal, ray.direction);
    if (std::fabs(denominator) <= 1e-6f)
        return false;
    t = -(Dot(plane.normal, ray.origin) + plane.distance) / denominator;
    return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point)
{
    const Vector3f delta = p1 - p0;
    const float denominator = Dot(plane.normal, delta);
    if (std::fabs(denominator) <= 1e-6f)
        return false;
    const float t = -(Dot(plane.normal, p0) + plane.distance) / denominator;
    if (t < 0.0f || t > 1.0f)
        return false;
    point = p0 + delta * t;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < 1e-6f)
        return false;
    const Vector3f toOrigin = ray.origin - a;
    const float u = Dot(toOrigin, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(toOrigin, e1);
    const float v = Dot(ray.direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float hit = Dot(e2, q) / det;
    if (hit < 0.0f)
        return false;
    t = hit;
    return true;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

bool ClipPolygonByPlane(int count, const Vector3f* points, const Plane& plane, uint8_t& outCount,
                        Vector3f* outPoints, uint8_t& newPointCount, Vector3f* newPoints)
{
    outCount = 0;
    if (count <= 2)
        return false;

    uint8_t written = 0;
    bool startOutside = plane.GetDistanceToPoint(points[0]) < 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& start = points[i];
        const Vector3f& end = points[(i + 1) % count];
        const bool endOutside = plane.GetDistanceToPoint(end) < 0.0f;
        if (startOutside != endOutside)
        {
            Vector3f crossing;
            if (IntersectSegmentPlane(start, end, plane, crossing))
            {
                outPoints[written++] = crossing;
                newPoints[newPointCount++] = crossing;
            }
        }
        if (!endOutside)
            outPoints[written++] = end;
        startOutside = endOutside;
    }
    outCount = written;
    return written != 0;
}
