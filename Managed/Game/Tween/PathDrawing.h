#pragma once
// Debug drawing of paths as straight lines through the engine's gizmos: a polyline through the
// path's points, or the Catmull-Rom curve of path moves sampled 20 lines per point. The mode names
// the drawing method; "editor_lines" is one the player lacks, so each of its lines logs an error.
#include "Managed/Game/Tween/PathSpline.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game::PathDrawing
{
inline constexpr const char* kGizmoLines = "gizmo_lines";
inline constexpr const char* kEditorLines = "editor_lines";

// The public forms: a null path (or a null transform in one) is the null-reference failure, an
// empty one draws and sets nothing; transforms are read once, at the call.
void DrawPolyline(Spline::Points* path, TovraEngine::Color color, const char* mode);
void DrawPolyline(Spline::Transforms* path, TovraEngine::Color color, const char* mode);
void DrawPathCurve(Spline::Points* path, TovraEngine::Color color, const char* mode);
void DrawPathCurve(Spline::Transforms* path, TovraEngine::Color color, const char* mode);

// Sets the gizmo colour, then a line from each point to the next.
void DrawPolylineWith(Spline::Points* points, TovraEngine::Color color, const char* mode);
// A curve through one point fails on the spline's index error before the colour is set.
void DrawPathCurveWith(Spline::Points* points, TovraEngine::Color color, const char* mode);
} // namespace Game::PathDrawing
