#pragma once
// Raycasts the 2D colliders of the scene from its camera; hits keep the query's order and take
// their sorting from the hit object's renderer. The camera rule and the default mask are the base's.
#include "Managed/TovraEngine.UI/EventSystem/PhysicsRaycaster.h"

namespace TovraEngine::UI
{
class Physics2DRaycaster : public PhysicsRaycaster
{
public:
    void Raycast(PointerEventData* eventData, qorvax::List<UIRaycastResult>* resultAppendList) override;

    QORVAX_CLASS(Physics2DRaycaster, PhysicsRaycaster, "TovraEngine.UI.dll", "TovraEngine.UI", "Physics2DRaycaster")
    {
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Event/Physics 2D Raycaster"));
        c.VirtualMethod("Raycast", &Physics2DRaycaster::Raycast);
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::Physics2DRaycaster);
