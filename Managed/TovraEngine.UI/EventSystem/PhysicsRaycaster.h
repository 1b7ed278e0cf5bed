#pragma once
// Raycasts the 3D colliders of the scene from its camera, so that objects with colliders receive
// the same UI events as canvas graphics.
#include "Managed/TovraEngine.UI/EventSystem/RaycasterBase.h"
#include "Managed/TovraEngine/AttributeHelperEngine.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
class PhysicsRaycaster : public RaycasterBase
{
public:
    // Every layer.
    static constexpr int32_t kNoEventMaskSet = -1;
    // The depth reported without an event camera.
    static constexpr int32_t kNoCameraDepth = 0xFFFFFF;

    Camera* m_EventCamera;
    LayerMask m_EventMask;

    void ctor() { m_EventMask = LayerMask{kNoEventMaskSet}; }

    void Raycast(PointerEventData* eventData, qorvax::List<UIRaycastResult>* resultAppendList) override;
    // The camera of this object, else the main camera.
    Camera* get_eventCamera() override;
    int32_t get_depth();
    // The camera's culling mask within the event mask; every layer without a camera.
    int32_t get_finalEventMask();
    LayerMask get_eventMask() { return m_EventMask; }
    void set_eventMask(LayerMask value) { m_EventMask = value; }

    QORVAX_CLASS(PhysicsRaycaster, RaycasterBase, "TovraEngine.UI.dll", "TovraEngine.UI", "PhysicsRaycaster")
    {
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Event/Physics Raycaster"));
        c.Attribute(qorvax::type<RequiredComponentsAttribute>, qorvax::SystemTypeOf(qorvax::ClassOf<Camera>()));
        c.Constant("kNoEventMaskSet", kNoEventMaskSet);
        c.Field("m_EventCamera", &PhysicsRaycaster::m_EventCamera, qorvax::kFieldPrivate);
        c.Field("m_EventMask", &PhysicsRaycaster::m_EventMask, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Constructor(&PhysicsRaycaster::ctor);
        c.VirtualMethod("Raycast", &PhysicsRaycaster::Raycast);
        c.VirtualMethod("get_eventCamera", &PhysicsRaycaster::get_eventCamera);
        c.Property("depth", &PhysicsRaycaster::get_depth);
        c.Property("finalEventMask", &PhysicsRaycaster::get_finalEventMask);
        c.Property("eventMask", &PhysicsRaycaster::get_eventMask, &PhysicsRaycaster::set_eventMask);
    }

protected:
    // The event camera's ray through the pointer and the length of its view; false without a camera.
    bool ComputeRay(PointerEventData* eventData, Ray& ray, float& distance);
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::PhysicsRaycaster);
