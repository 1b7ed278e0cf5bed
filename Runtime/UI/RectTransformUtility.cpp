#include "Runtime/UI/RectTransformUtility.h"

#include <cmath>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
namespace
{
float DistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab(b.x - a.x, b.y - a.y);
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    float t = 0.0f;
    if (lengthSquared > 0.0f)
        t = std::fmin(1.0f, std::fmax(0.0f, ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared));
    const float dx = p.x - (a.x + ab.x * t), dy = p.y - (a.y + ab.y * t);
    return std::sqrt(dx * dx + dy * dy);
}

// Even-odd crossings, then the boundary: a point on an edge is inside.
bool PolygonContains(const Vector2f (&corners)[4], const Vector2f& p)
{
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        const Vector2f& a = corners[i];
        const Vector2f& b = corners[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    if (inside)
        return true;
    float nearest = DistanceToSegment(p, corners[0], corners[1]);
    for (int i = 1; i < 4; ++i)
        nearest = std::fmin(nearest, DistanceToSegment(p, corners[i], corners[(i + 1) % 4]));
    return nearest == 0.0f;
}

Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    const Vector3f q = m.MultiplyPoint3(p);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    return std::fabs(w) > 1e-7f ? q / w : Vector3f(0.0f, 0.0f, 0.0f);
}

// What snapping needs of an element and its canvas; `valid` is false where nothing snaps.
struct PixelGrid
{
    bool valid = false;
    float scale = 0.0f;
    Vector2f canvasOrigin;
    Matrix4x4f elementToCanvas;
    Matrix4x4f canvasToElement;
    Vector3f offset;
};

PixelGrid MakePixelGrid(Transform* element, Canvas* canvas)
{
    PixelGrid grid;
    if (element == nullptr || canvas == nullptr || canvas->GetEffectiveRenderMode() == Canvas::kWorldSpace)
        return grid;
    const float s = canvas->GetScaleFactor();
    auto* canvasRect = dynamic_cast<RectTransform*>(canvas->GetTransformPtr());
    if (s == 0.0f || canvasRect == nullptr)
        return grid;
    Matrix4x4f canvasWorldToLocal, elementLocalToWorld;
    canvasRect->GetWorldToLocalMatrix(canvasWorldToLocal);
    element->GetLocalToWorldMatrix(elementLocalToWorld);
    grid.elementToCanvas = canvasWorldToLocal * elementLocalToWorld;
    InvertMatrixGeneral(grid.elementToCanvas, grid.canvasToElement);
    // Each parent's own rounding, so that the element lands where its snapped parents put it.
    Vector3f offset(0.0f, 0.0f, 0.0f);
    for (Transform* t = element->GetParent(); t != nullptr && t != canvasRect; t = t->GetParent())
    {
        const Vector3f& p = t->GetLocalPosition();
        offset.x += std::floor(s * p.x + 0.4999f) - s * p.x;
        offset.y += std::floor(s * p.y + 0.4999f) - s * p.y;
    }
    grid.offset = Vector3f(offset.x / s, offset.y / s, 0.0f);
    grid.scale = s;
    const Rectf& canvasArea = canvasRect->GetRect();
    grid.canvasOrigin = Vector2f(canvasArea.x, canvasArea.y);
    grid.valid = true;
    return grid;
}

Vector2f Snap(const PixelGrid& grid, const Vector2f& point)
{
    const Vector3f q = ProjectPoint(grid.elementToCanvas, Vector3f(point.x, point.y, 0.0f) + grid.offset);
    // The canvas rectangle's corner in pixels: the screen's pixel grid starts there.
    const float s = grid.scale, rx = grid.canvasOrigin.x * s, ry = grid.canvasOrigin.y * s;
    const Vector3f snapped((std::floor(q.x * s - rx + 0.5f) + rx) / s, (std::floor(q.y * s - ry + 0.5f) + ry) / s, q.z);
    const Vector3f back = ProjectPoint(grid.canvasToElement, snapped);
    return Vector2f(back.x, back.y);
}
} // namespace

bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, Camera* camera)
{
    if (rect == nullptr)
        return false;
    const Rectf& r = rect->GetRect();
    const Vector3f local[4] = {Vector3f(r.x, r.y, 0.0f), Vector3f(r.x, r.y + r.height, 0.0f),
                               Vector3f(r.x + r.width, r.y + r.height, 0.0f), Vector3f(r.x + r.width, r.y, 0.0f)};
    Vector3f world[4];
    for (int i = 0; i < 4; ++i)
        world[i] = rect->TransformPoint(local[i]);
    if (camera != nullptr)
    {
        const Ray ray = camera->ScreenPointToRay(screenPoint);
        float t = 0.0f;
        return IntersectRayTriangle(ray, world[0], world[1], world[2], t) ||
               IntersectRayTriangle(ray, world[0], world[2], world[3], t);
    }
    const Vector2f corners[4] = {Vector2f(world[0].x, world[0].y), Vector2f(world[1].x, world[1].y),
                                 Vector2f(world[2].x, world[2].y), Vector2f(world[3].x, world[3].y)};
    return PolygonContains(corners, screenPoint);
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    const PixelGrid grid = MakePixelGrid(element, canvas);
    return grid.valid ? Snap(grid, point) : point;
}

Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas)
{
    if (rect == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Rectf r = rect->GetRect();
    const PixelGrid grid = MakePixelGrid(rect, canvas);
    if (!grid.valid)
        return r;
    const Vector2f left = Snap(grid, Vector2f(r.x, r.y + r.height * 0.5f));
    const Vector2f bottom = Snap(grid, Vector2f(r.x + r.width * 0.5f, r.y));
    const Vector2f right = Snap(grid, Vector2f(r.x + r.width, r.y + r.height * 0.5f));
    const Vector2f top = Snap(grid, Vector2f(r.x + r.width * 0.5f, r.y + r.height));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
} // namespace UI
