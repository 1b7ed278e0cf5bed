#pragma once
#include "Runtime/Math/Vector3f.h"

// A point p is on the inner side when Dot(normal, p) + distance >= 0.
struct Plane
{
    Vector3f normal;
    float distance = 0.0f;

    Plane() = default;
    Plane(const Vector3f& n, float d) : normal(n), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};
