#include "Managed/Game/Data/MathUtil.h"

namespace Game
{
using TovraEngine::Vector3;

Vector3 MathUtil::ClampOffset(Vector3 target, Vector3 origin, float maximum, bool& withinMaximum)
{
    const Vector3 offset = target - origin;
    withinMaximum = offset.get_magnitude() <= maximum;
    return withinMaximum ? offset : offset.get_normalized() * maximum;
}

Vector3 MathUtil::QuadraticBezier(Vector3 p0, Vector3 p1, Vector3 p2, float t)
{
    const float s = 1.0f - t;
    return p0 * (s * s) + p1 * (2.0f * s * t) + p2 * (t * t);
}

Vector3 MathUtil::CubicBezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    const float s = 1.0f - t;
    return p0 * (s * s * s) + p1 * (3.0f * s * s * t) + p2 * (3.0f * s * t * t) + p3 * (t * t * t);
}

Vector3 MathUtil::CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    const Vector3 linear = (p2 - p0) * t;
    const Vector3 square = (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * (t * t);
    const Vector3 cube = (-p0 + p1 * 3.0f - p2 * 3.0f + p3) * (t * t * t);
    return (p1 * 2.0f + linear + square + cube) * 0.5f;
}

bool MathUtil::BothPresent(Camera* first, Camera* second)
{
    return TovraEngine::Object::op_Implicit(first) && TovraEngine::Object::op_Implicit(second);
}

Vector3 MathUtil::ProjectToCameraPlane(Camera* first, Camera* second, Vector3 world, float xOffset, float yOffset,
                                       float z)
{
    if (!BothPresent(first, second))
        return Vector3::get_zero();
    const Vector3 origin = second->ScreenPointToRay(first->WorldToScreenPoint(world)).get_origin();
    return {origin.x + xOffset, origin.y + yOffset, z};
}

Vector3 MathUtil::ConvertToSecondCamera(Camera* first, Camera* second, Vector3 world)
{
    if (!BothPresent(first, second))
        return Vector3::get_zero();
    return second->ScreenToWorldPoint(first->WorldToScreenPoint(world));
}

Vector3 MathUtil::ConvertToFirstCamera(Camera* first, Camera* second, Vector3 world)
{
    if (!BothPresent(first, second))
        return Vector3::get_zero();
    return first->ScreenToWorldPoint(second->WorldToScreenPoint(world));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::MathUtil);
