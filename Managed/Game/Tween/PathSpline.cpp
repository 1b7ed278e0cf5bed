#include "Managed/Game/Tween/PathSpline.h"

#include "Managed/TovraEngine/Mathf.h"

namespace Game::Spline
{
namespace
{
using TovraEngine::Vector3;

Points* RequirePoints(Points* path)
{
    if (!path)
        qorvax::RaiseNullReference("");
    return path;
}

TovraEngine::Transform* RequireTransform(TovraEngine::GameObject* target)
{
    if (!target)
        qorvax::RaiseNullReference("");
    return target->get_transform();
}

void Place(TovraEngine::Transform* target, Points* path, float fraction)
{
    if (!target)
        qorvax::RaiseNullReference("");
    target->set_position(PathPoint(path, fraction));
}
} // namespace

Points* Positions(Transforms* path)
{
    if (!path)
        qorvax::RaiseNullReference("");
    Points* points = qorvax::NewArray<Vector3>(path->Length());
    for (int32_t i = 0; i < path->Length(); ++i)
    {
        TovraEngine::Transform* transform = (*path)[i];
        if (!transform)
            qorvax::RaiseNullReference("");
        (*points)[i] = transform->get_position();
    }
    return points;
}

Points* BuildSplinePoints(Points* path)
{
    const int32_t n = RequirePoints(path)->Length();
    Points* c = qorvax::NewArray<Vector3>(n + 2);
    for (int32_t i = 0; i < n; ++i)
        (*c)[i + 1] = (*path)[i];
    (*c)[0] = Vector3::op_Addition((*c)[1], Vector3::op_Subtraction((*c)[1], (*c)[2]));
    (*c)[n + 1] = Vector3::op_Addition((*c)[n], Vector3::op_Subtraction((*c)[n], (*c)[n - 1]));
    // A path that ends where it starts joins smoothly there.
    if (Vector3::op_Equality((*c)[1], (*c)[n]))
    {
        (*c)[0] = (*c)[n - 1];
        (*c)[n + 1] = (*c)[2];
    }
    return c;
}

Vector3 SplinePoint(Points* controlPoints, float fraction)
{
    Points& c = *RequirePoints(controlPoints);
    const int32_t count = c.Length();
    const float u = static_cast<float>(count - 3) * fraction;
    const int32_t i = TovraEngine::Mathf::MinInt(TovraEngine::Mathf::FloorToInt(u), count - 4);
    const Vector3 a = c[i], b = c[i + 1], cc = c[i + 2], d = c[i + 3];
    const float s = u - static_cast<float>(i);
    const float s2 = s * s;
    const float s3 = s * s2;
    auto axis = [&](float pa, float pb, float pc, float pd) {
        return 0.5f * ((((((-pa + 3.0f * pb) - 3.0f * pc) + pd) * s3 + (((2.0f * pa - 5.0f * pb) + 4.0f * pc) - pd) * s2) +
                        (-pa + pc) * s) +
                       2.0f * pb);
    };
    return {axis(a.x, b.x, cc.x, d.x), axis(a.y, b.y, cc.y, d.y), axis(a.z, b.z, cc.z, d.z)};
}

float PathLength(Points* path)
{
    Points* c = BuildSplinePoints(path);
    Vector3 previous = SplinePoint(c, 0.0f);
    const int32_t steps = 20 * path->Length();
    float length = 0.0f;
    for (int32_t k = 1; k <= steps; ++k)
    {
        const Vector3 p = SplinePoint(c, static_cast<float>(k) / static_cast<float>(steps));
        length = length + Vector3::Distance(previous, p);
        previous = p;
    }
    return length;
}

float PathLength(Transforms* path)
{
    return PathLength(Positions(path));
}

Vector3 PathPoint(Points* path, float fraction)
{
    return SplinePoint(BuildSplinePoints(path), fraction);
}

Vector3 PathPoint(Transforms* path, float fraction)
{
    return PathPoint(Positions(path), fraction);
}

void PlaceOnPath(TovraEngine::Transform* target, Points* path, float fraction)
{
    Place(target, path, fraction);
}

void PlaceOnPath(TovraEngine::Transform* target, Transforms* path, float fraction)
{
    if (!target)
        qorvax::RaiseNullReference("");
    Place(target, Positions(path), fraction);
}

void PlaceOnPath(TovraEngine::GameObject* target, Points* path, float fraction)
{
    Place(RequireTransform(target), path, fraction);
}

void PlaceOnPath(TovraEngine::GameObject* target, Transforms* path, float fraction)
{
    TovraEngine::Transform* transform = RequireTransform(target);
    Place(transform, Positions(path), fraction);
}
} // namespace Game::Spline
