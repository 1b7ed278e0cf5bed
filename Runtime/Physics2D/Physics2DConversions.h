#pragma once
#include <cmath>

#include "Runtime/Math/Quaternionf.h"

// The angle about z of a world rotation: only x, y and this angle of a pose count in 2D.
inline float AngleAboutZ(Quaternionf q)
{
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    return 2.0f * std::atan2(q.z, q.w);
}

// The rotation about z by the angle.
inline Quaternionf RotationAboutZ(float radians)
{
    return Quaternionf(0.0f, 0.0f, std::sin(0.5f * radians), std::cos(0.5f * radians));
}

// The rotation with its turn about z replaced by the angle; the turn about the other axes stays.
inline Quaternionf WithAngleAboutZ(const Quaternionf& rotation, float radians)
{
    return RotationAboutZ(radians - AngleAboutZ(rotation)) * rotation;
}
