#pragma once
// Screen points against canvas rectangles, and the snapping of points and rectangles to the whole
// pixels of a canvas's scaled screen.
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"

class Camera;
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

// Whether the screen point falls on the element's rectangle, its boundary included. With a camera
// the camera's ray through the point must hit the rectangle in world space; without one world
// space is taken as screen pixels (an overlay canvas). No rect transform: false.
bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, Camera* camera);

// The element-space point moved so that it lands on a whole pixel of the canvas; unchanged without
// a canvas, an element, a rect transform on the canvas or a scale factor, or on a world-space canvas.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);

// The element's rectangle with its edges snapped as PixelAdjustPoint snaps their midpoints; all zero
// without a rect transform, the plain rectangle where nothing snaps.
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas);
} // namespace UI
