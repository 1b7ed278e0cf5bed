#include "Managed/TovraEngine.UI/EventSystem/PhysicsRaycaster.h"

#include <algorithm>

#include "Managed/TovraEngine.UI/EventSystem/EventData.h"
#include "Managed/TovraEngine/Physics.h"

namespace TovraEngine::UI
{
Camera* PhysicsRaycaster::get_eventCamera()
{
    if (TovraEngine::Object::op_Equality(m_EventCamera, nullptr)) m_EventCamera = GetComponent<Camera>();
    return TovraEngine::Object::op_Inequality(m_EventCamera, nullptr) ? m_EventCamera : Camera::get_main();
}

int32_t PhysicsRaycaster::get_depth()
{
    Camera* camera = get_eventCamera();
    return TovraEngine::Object::op_Inequality(camera, nullptr) ? int32_t(camera->get_depth()) : kNoCameraDepth;
}

int32_t PhysicsRaycaster::get_finalEventMask()
{
    Camera* camera = get_eventCamera();
    return TovraEngine::Object::op_Inequality(camera, nullptr) ? camera->get_cullingMask() & m_EventMask.m_Mask
                                                               : kNoEventMaskSet;
}

bool PhysicsRaycaster::ComputeRay(PointerEventData* eventData, Ray& ray, float& distance)
{
    Camera* camera = get_eventCamera();
    if (TovraEngine::Object::op_Equality(camera, nullptr)) return false;
    ray = camera->ScreenPointToRay(Vector3{eventData->position.x, eventData->position.y, 0.0f});
    distance = camera->get_farClipPlane() - camera->get_nearClipPlane();
    return true;
}

void PhysicsRaycaster::Raycast(PointerEventData* eventData, qorvax::List<UIRaycastResult>* resultAppendList)
{
    Ray ray{};
    float distance = 0.0f;
    if (!ComputeRay(eventData, ray, distance)) return;
    qorvax::Array<RaycastHit>* hits = Physics::RaycastAll(ray, distance, get_finalEventMask());
    if (hits == nullptr) return;
    RaycastHit* first = hits->Data();
    RaycastHit* last = first + hits->Length();
    std::stable_sort(first, last, [](const RaycastHit& a, const RaycastHit& b) { return a.m_Distance < b.m_Distance; });
    for (const RaycastHit* hit = first; hit != last; ++hit)
    {
        UIRaycastResult result{};
        result.m_GameObject = hit->get_collider()->get_gameObject();
        result.module = this;
        result.distance = hit->get_distance();
        result.worldPosition = hit->get_point();
        result.worldNormal = hit->get_normal();
        result.screenPosition = eventData->position;
        result.index = float(resultAppendList->get_Count());
        resultAppendList->Add(result);
    }
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::PhysicsRaycaster);
