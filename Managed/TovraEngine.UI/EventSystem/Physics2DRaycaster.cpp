#include "Managed/TovraEngine.UI/EventSystem/Physics2DRaycaster.h"

#include "Managed/TovraEngine.UI/EventSystem/EventData.h"
#include "Managed/TovraEngine/Physics2D.h"
#include "Managed/TovraEngine/Renderer.h"

namespace TovraEngine::UI
{
void Physics2DRaycaster::Raycast(PointerEventData* eventData, qorvax::List<UIRaycastResult>* resultAppendList)
{
    Ray ray{};
    float distance = 0.0f;
    if (!ComputeRay(eventData, ray, distance)) return;
    qorvax::Array<RaycastHit2D>* hits = Physics2D::GetRayIntersectionAll(ray, distance, get_finalEventMask());
    if (hits == nullptr) return;
    const Vector3 cameraPosition = get_eventCamera()->get_transform()->get_position();
    for (intptr_t i = 0; i < hits->Length(); ++i)
    {
        const RaycastHit2D& hit = (*hits)[i];
        GameObject* hitObject = hit.get_collider()->get_gameObject();
        Renderer* renderer = hitObject->GetComponent<Renderer>();
        UIRaycastResult result{};
        result.m_GameObject = hitObject;
        result.module = this;
        result.distance = Vector3::Distance(cameraPosition, hitObject->get_transform()->get_position());
        result.worldPosition = Vector3{hit.get_point().x, hit.get_point().y, 0.0f};
        result.worldNormal = Vector3{hit.get_normal().x, hit.get_normal().y, 0.0f};
        result.screenPosition = eventData->position;
        result.index = float(resultAppendList->get_Count());
        if (TovraEngine::Object::op_Inequality(renderer, nullptr))
        {
            result.sortingLayer = renderer->get_sortingLayerID();
            result.sortingOrder = renderer->get_sortingOrder();
        }
        resultAppendList->Add(result);
    }
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::Physics2DRaycaster);
