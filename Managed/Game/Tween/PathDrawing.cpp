#include "Managed/Game/Tween/PathDrawing.h"

#include <cstring>

#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Gizmos.h"

namespace Game::PathDrawing
{
namespace
{
enum class LineMethod
{
    None,
    Gizmos,
    Editor,
};

LineMethod MethodOf(const char* mode)
{
    if (std::strcmp(mode, kGizmoLines) == 0) return LineMethod::Gizmos;
    if (std::strcmp(mode, kEditorLines) == 0) return LineMethod::Editor;
    return LineMethod::None;
}

// One line by `method`; the editor's is missing in the player and says so.
void DrawLine(LineMethod method, TovraEngine::Vector3 from, TovraEngine::Vector3 to, const char* unavailable)
{
    if (method == LineMethod::Gizmos)
        TovraEngine::Gizmos::DrawLine(from, to);
    else if (method == LineMethod::Editor)
        TovraEngine::Debug::LogError(qorvax::StringNew(unavailable));
}

template <class Path> bool Empty(Path* path)
{
    if (!path) qorvax::RaiseNullReference("");
    return path->Length() == 0;
}
} // namespace

void DrawPolyline(Spline::Points* path, TovraEngine::Color color, const char* mode)
{
    if (!Empty(path)) DrawPolylineWith(path, color, mode);
}

void DrawPolyline(Spline::Transforms* path, TovraEngine::Color color, const char* mode)
{
    if (!Empty(path)) DrawPolylineWith(Spline::Positions(path), color, mode);
}

void DrawPathCurve(Spline::Points* path, TovraEngine::Color color, const char* mode)
{
    if (!Empty(path)) DrawPathCurveWith(path, color, mode);
}

void DrawPathCurve(Spline::Transforms* path, TovraEngine::Color color, const char* mode)
{
    if (!Empty(path)) DrawPathCurveWith(Spline::Positions(path), color, mode);
}

void DrawPolylineWith(Spline::Points* points, TovraEngine::Color color, const char* mode)
{
    TovraEngine::Gizmos::set_color(color);
    const LineMethod method = MethodOf(mode);
    for (int32_t i = 0; i + 1 < points->Length(); ++i)
        DrawLine(method, (*points)[i], (*points)[i + 1],
                 "Tween error: DrawPolylineEditor draws with the editor's lines, which the player does not "
                 "have; use DrawPolyline.");
}

void DrawPathCurveWith(Spline::Points* points, TovraEngine::Color color, const char* mode)
{
    Spline::Points* control = Spline::BuildSplinePoints(points);
    TovraEngine::Vector3 previous = Spline::SplinePoint(control, 0.0f);
    TovraEngine::Gizmos::set_color(color);
    const LineMethod method = MethodOf(mode);
    const int32_t steps = 20 * points->Length();
    for (int32_t i = 1; i <= steps; ++i)
    {
        const TovraEngine::Vector3 point = Spline::SplinePoint(control, float(i) / float(steps));
        DrawLine(method, point, previous,
                 "Tween error: DrawPathCurveEditor draws with the editor's lines, which the player does not "
                 "have; use DrawPathCurve.");
        previous = point;
    }
}
} // namespace Game::PathDrawing
