#pragma once
// Uniform Catmull-Rom curves through a list of points: the path is extended by one control point
// at each end (along the end chords, or from the other end when the path closes on itself) and
// every segment takes an equal share of the fraction, whatever its length.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game::Spline
{
using Points = qorvax::Array<TovraEngine::Vector3>;
using Transforms = qorvax::Array<TovraEngine::Transform*>;

// The world positions of the transforms, read once each in index order; a null element is the
// null-reference failure.
Points* Positions(Transforms* path);
// A new array of n + 2 control points; no points raise the index error, null the null error.
Points* BuildSplinePoints(Points* path);
// Not clamped: a fraction below 0 raises the index error, one above 1 runs on past the end.
TovraEngine::Vector3 SplinePoint(Points* controlPoints, float fraction);
// The polyline of 20 chords per path point.
float PathLength(Points* path);
float PathLength(Transforms* path);
TovraEngine::Vector3 PathPoint(Points* path, float fraction);
TovraEngine::Vector3 PathPoint(Transforms* path, float fraction);
// Writes the world position last, so a bad path or fraction moves nothing.
void PlaceOnPath(TovraEngine::Transform* target, Points* path, float fraction);
void PlaceOnPath(TovraEngine::Transform* target, Transforms* path, float fraction);
void PlaceOnPath(TovraEngine::GameObject* target, Points* path, float fraction);
void PlaceOnPath(TovraEngine::GameObject* target, Transforms* path, float fraction);
} // namespace Game::Spline

namespace Game
{
// A prepared curve over control points, evaluated every frame by path moves. It keeps its own
// copy, so the creator's array may change afterwards. Nested in each tween class (`Owner`).
template <class Owner> class CatmullRomPath : public qorvax::Object
{
public:
    Spline::Points* points;

    void ctor(Spline::Points* controlPoints)
    {
        if (!controlPoints)
            qorvax::RaiseNullReference("");
        points = qorvax::NewArray<TovraEngine::Vector3>(controlPoints->Length());
        for (int32_t i = 0; i < controlPoints->Length(); ++i)
            (*points)[i] = (*controlPoints)[i];
    }
    TovraEngine::Vector3 PointAt(float fraction) { return Spline::SplinePoint(points, fraction); }

    QORVAX_CLASS(CatmullRomPath, qorvax::Object, "Game.dll", "Game", Owner::kPathClassName)
    {
        c.Field("points", &CatmullRomPath::points);
        c.Constructor(&CatmullRomPath::ctor);
        c.Method("PointAt", &CatmullRomPath::PointAt);
    }
};
} // namespace Game
