#pragma once
// One hit of a raycaster: what was hit, by which raycaster, and the keys the event system sorts by.
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class Camera;
}

namespace TovraEngine::UI
{
class RaycasterBase;

struct UIRaycastResult
{
    GameObject* m_GameObject;
    RaycasterBase* module;
    float distance;
    // How many results the list held when the raycaster appended this one.
    float index;
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    GameObject* get_gameObject() const { return m_GameObject; }
    void set_gameObject(GameObject* value) { m_GameObject = value; }
    // Both the raycaster and the hit object still exist.
    bool get_isValid() const;
    void Clear();
    // Empty for an invalid result, else thirteen labelled lines.
    qorvax::String* ToString() const;
    // The raycaster's event camera; none without a raycaster.
    Camera* EventCamera() const;

    QORVAX_STRUCT(UIRaycastResult, "TovraEngine.UI.dll", "TovraEngine.UI", "UIRaycastResult")
    {
        c.Field("m_GameObject", &UIRaycastResult::m_GameObject, qorvax::kFieldPrivate);
        c.Field("module", &UIRaycastResult::module);
        c.Field("distance", &UIRaycastResult::distance);
        c.Field("index", &UIRaycastResult::index);
        c.Field("depth", &UIRaycastResult::depth);
        c.Field("sortingLayer", &UIRaycastResult::sortingLayer);
        c.Field("sortingOrder", &UIRaycastResult::sortingOrder);
        c.Field("worldPosition", &UIRaycastResult::worldPosition);
        c.Field("worldNormal", &UIRaycastResult::worldNormal);
        c.Field("screenPosition", &UIRaycastResult::screenPosition);
        c.Property("gameObject", &UIRaycastResult::get_gameObject, &UIRaycastResult::set_gameObject);
        c.Property("isValid", &UIRaycastResult::get_isValid);
        c.Method("Clear", &UIRaycastResult::Clear);
        c.Method("ToString", &UIRaycastResult::ToString);
    }
};
} // namespace TovraEngine::UI

// A result names its raycaster; whoever reads results gets the raycaster's whole class.
#include "Managed/TovraEngine.UI/EventSystem/RaycasterBase.h"

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::UIRaycastResult);
