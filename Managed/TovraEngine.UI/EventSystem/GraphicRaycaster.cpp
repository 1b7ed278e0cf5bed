#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"

#include <limits>

#include "Managed/TovraEngine.UI/EventSystem/CanvasGraphicRegistry.h"
#include "Managed/TovraEngine.UI/EventSystem/EventData.h"
#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Physics2D.h"
#include "Managed/TovraEngine/RectTransformUtility.h"
#include "Managed/TovraEngine/Screen.h"

namespace TovraEngine::UI
{
namespace
{
bool IsOverlay(Canvas* canvas)
{
    return canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay;
}
} // namespace

void GraphicRaycaster::ctor()
{
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockingObjects::None;
    m_BlockingMask = LayerMask{kNoEventMaskSet};
    m_RaycastResults = qorvax::New<qorvax::List<Graphic*>>();
}

Canvas* GraphicRaycaster::CachedCanvas()
{
    if (TovraEngine::Object::op_Equality(m_Canvas, nullptr)) m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    Canvas* canvas = CachedCanvas();
    if (TovraEngine::Object::op_Inequality(canvas, nullptr) && IsOverlay(canvas)) return canvas->get_sortingOrder();
    return RaycasterBase::get_sortOrderPriority();
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    Canvas* canvas = CachedCanvas();
    if (TovraEngine::Object::op_Inequality(canvas, nullptr) && IsOverlay(canvas)) return canvas->get_renderOrder();
    return RaycasterBase::get_renderOrderPriority();
}

Camera* GraphicRaycaster::get_eventCamera()
{
    Canvas* canvas = CachedCanvas();
    if (TovraEngine::Object::op_Equality(canvas, nullptr) || IsOverlay(canvas)) return nullptr;
    Camera* worldCamera = canvas->get_worldCamera();
    if (canvas->get_renderMode() == RenderMode::ScreenSpaceCamera && TovraEngine::Object::op_Equality(worldCamera, nullptr))
        return nullptr;
    return TovraEngine::Object::op_Inequality(worldCamera, nullptr) ? worldCamera : Camera::get_main();
}

float GraphicRaycaster::BlockingDistance(Camera* eventCamera, const Ray& ray)
{
    float hitDistance = std::numeric_limits<float>::max();
    if (IsOverlay(m_Canvas) || m_BlockingObjects == BlockingObjects::None) return hitDistance;
    const bool hasCamera = TovraEngine::Object::op_Inequality(eventCamera, nullptr);
    const float length = hasCamera ? eventCamera->get_farClipPlane() - eventCamera->get_nearClipPlane() : 100.0f;
    if (m_BlockingObjects == BlockingObjects::ThreeD || m_BlockingObjects == BlockingObjects::All)
    {
        RaycastHit hit{};
        if (Physics::Raycast(ray, hit, length, m_BlockingMask.m_Mask)) hitDistance = hit.get_distance();
    }
    if (m_BlockingObjects == BlockingObjects::TwoD || m_BlockingObjects == BlockingObjects::All)
    {
        const Vector3 origin = ray.get_origin();
        const Vector3 direction = ray.get_direction();
        const RaycastHit2D hit =
            Physics2D::Raycast(Vector2{origin.x, origin.y}, Vector2{direction.x, direction.y}, length, m_BlockingMask.m_Mask);
        if (TovraEngine::Object::op_Inequality(hit.get_collider(), nullptr)) hitDistance = hit.get_hitFraction() * length;
    }
    return hitDistance;
}

float GraphicRaycaster::HitDistance(Graphic* graphic, const Ray& ray)
{
    Transform* transform = graphic->get_transform();
    const Vector3 forward = transform->get_forward();
    return Vector3::Dot(forward, Vector3::op_Subtraction(transform->get_position(), ray.get_origin())) /
           Vector3::Dot(forward, ray.get_direction());
}

void GraphicRaycaster::Raycast(PointerEventData* eventData, qorvax::List<UIRaycastResult>* resultAppendList)
{
    Canvas* canvas = CachedCanvas();
    if (TovraEngine::Object::op_Equality(canvas, nullptr)) return;

    Camera* eventCamera = get_eventCamera();
    const bool hasCamera = TovraEngine::Object::op_Inequality(eventCamera, nullptr);
    const Vector2 position = eventData->position;
    Vector2 viewport{};
    if (hasCamera)
    {
        const Vector3 point = eventCamera->ScreenToViewportPoint(Vector3{position.x, position.y, 0.0f});
        viewport = Vector2{point.x, point.y};
    }
    else
        viewport = Vector2{position.x / float(Screen::get_width()), position.y / float(Screen::get_height())};
    if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f) return;

    Ray ray{};
    if (hasCamera) ray = eventCamera->ScreenPointToRay(Vector3{position.x, position.y, 0.0f});
    const float hitDistance = BlockingDistance(eventCamera, ray);

    m_RaycastResults->Clear();
    Raycast(canvas, eventCamera, position, m_RaycastResults);

    const Vector3 reference = hasCamera ? eventCamera->get_transform()->get_forward() : Vector3::get_forward();
    const bool flat = !hasCamera || IsOverlay(canvas);
    for (int32_t i = 0; i < m_RaycastResults->get_Count(); ++i)
    {
        Graphic* graphic = m_RaycastResults->get_Item(i);
        GameObject* go = graphic->get_gameObject();
        if (m_IgnoreReversedGraphics && Vector3::Dot(reference, go->get_transform()->get_forward()) <= 0.0f) continue;
        const float distance = flat ? 0.0f : HitDistance(graphic, ray);
        if (distance < 0.0f || distance >= hitDistance) continue;
        UIRaycastResult result{};
        result.m_GameObject = go;
        result.module = this;
        result.distance = distance;
        result.screenPosition = position;
        result.index = float(resultAppendList->get_Count());
        result.depth = graphic->get_depth();
        result.sortingLayer = canvas->get_sortingLayerID();
        result.sortingOrder = canvas->get_sortingOrder();
        resultAppendList->Add(result);
    }
}

void GraphicRaycaster::Raycast(Canvas* canvas, Camera* eventCamera, Vector2 pointerPosition,
                               qorvax::List<Graphic*>* results)
{
    if (s_SortedGraphics == nullptr) s_SortedGraphics = qorvax::New<qorvax::List<Graphic*>>();
    CanvasGraphicRegistry::GraphicList* foundGraphics = CanvasGraphicRegistry::GetGraphicsForCanvas(canvas);
    for (int32_t i = 0; i < foundGraphics->get_Count(); ++i)
    {
        Graphic* graphic = foundGraphics->get_Item(i);
        // Depth -1: the canvas has not drawn it yet.
        if (graphic->get_depth() == -1 || !graphic->get_isRaycastTarget()) continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(), pointerPosition, eventCamera))
            continue;
        if (graphic->Raycast(pointerPosition, eventCamera)) s_SortedGraphics->Add(graphic);
    }
    s_SortedGraphics->Sort([](Graphic* lhs, Graphic* rhs) { return lhs->get_depth() > rhs->get_depth(); });
    for (int32_t i = 0; i < s_SortedGraphics->get_Count(); ++i)
        results->Add(s_SortedGraphics->get_Item(i));
    s_SortedGraphics->Clear();
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::GraphicRaycaster);
