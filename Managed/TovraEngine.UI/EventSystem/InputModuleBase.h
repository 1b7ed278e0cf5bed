#pragma once
// The base of every input module: the hooks the event system drives, the records it reuses for
// events and the pointer logic all modules share (first hit, move direction, hover).
#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/EventSystem/EventData.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine/AttributeHelperEngine.h"

namespace TovraEngine::UI
{
class InputModuleBase : public UIComponentBase
{
public:
    qorvax::List<UIRaycastResult>* m_RaycastResultCache;
    MoveEventData* m_AxisEventData;
    EventSystem* m_EventSystem;
    SystemEventData* m_BaseEventData;

    static constexpr float kDefaultMoveDeadZone = 0.6f;

    void ctor() { m_RaycastResultCache = qorvax::New<qorvax::List<UIRaycastResult>>(); }
    EventSystem* get_eventSystem() { return m_EventSystem; }

    // Processes one frame of input; called only on the event system's current module.
    virtual void Process() = 0;
    // The move record, reset, holding (x, y) and its direction.
    virtual MoveEventData* GetAxisEventData(float x, float y, float moveDeadZone);
    // The plain record, reset.
    virtual SystemEventData* GetBaseEventData();
    virtual bool IsPointerOverGameObject(int32_t pointerId);
    virtual bool ShouldActivateModule();
    virtual void DeactivateModule() {}
    virtual void ActivateModule() {}
    virtual void UpdateModule() {}
    virtual bool IsModuleSupported() { return true; }

    void OnEnable() override;
    void OnDisable() override;

    // The first hit that names a game object; a zeroed record when there is none.
    static UIRaycastResult FindFirstRaycast(qorvax::List<UIRaycastResult>* candidates);
    static MoveDirection DetermineMoveDirection(float x, float y) { return DetermineMoveDirection(x, y, kDefaultMoveDeadZone); }
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
    // The nearest game object on both parent chains; none when they do not meet.
    static GameObject* FindCommonRoot(GameObject* g1, GameObject* g2);
    // Exits the objects the pointer left and enters those it reached, below their common root.
    void HandlePointerExitAndEnter(PointerEventData* currentPointerData, GameObject* newEnterTarget);

    QORVAX_CLASS(InputModuleBase, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "InputModuleBase")
    {
        c.Abstract();
        c.Attribute(qorvax::type<RequiredComponentsAttribute>, qorvax::SystemTypeOf(qorvax::ClassOf<EventSystem>()));
        c.Field("m_RaycastResultCache", &InputModuleBase::m_RaycastResultCache, qorvax::kFieldPrivate);
        c.Field("m_AxisEventData", &InputModuleBase::m_AxisEventData, qorvax::kFieldPrivate);
        c.Field("m_EventSystem", &InputModuleBase::m_EventSystem, qorvax::kFieldPrivate);
        c.Field("m_BaseEventData", &InputModuleBase::m_BaseEventData, qorvax::kFieldPrivate);
        c.Constructor(&InputModuleBase::ctor);
        c.VirtualMethod("Process", &InputModuleBase::Process);
        c.VirtualMethod("GetAxisEventData", &InputModuleBase::GetAxisEventData);
        c.VirtualMethod("GetBaseEventData", &InputModuleBase::GetBaseEventData);
        c.VirtualMethod("IsPointerOverGameObject", &InputModuleBase::IsPointerOverGameObject);
        c.VirtualMethod("ShouldActivateModule", &InputModuleBase::ShouldActivateModule);
        c.VirtualMethod("DeactivateModule", &InputModuleBase::DeactivateModule);
        c.VirtualMethod("ActivateModule", &InputModuleBase::ActivateModule);
        c.VirtualMethod("UpdateModule", &InputModuleBase::UpdateModule);
        c.VirtualMethod("IsModuleSupported", &InputModuleBase::IsModuleSupported);
        c.VirtualMethod("OnEnable", &InputModuleBase::OnEnable);
        c.VirtualMethod("OnDisable", &InputModuleBase::OnDisable);
        c.Property("eventSystem", &InputModuleBase::get_eventSystem);
        c.Method("FindFirstRaycast", &InputModuleBase::FindFirstRaycast);
        c.Method("DetermineMoveDirection", static_cast<MoveDirection (*)(float, float)>(&InputModuleBase::DetermineMoveDirection));
        c.Method("DetermineMoveDirection",
                 static_cast<MoveDirection (*)(float, float, float)>(&InputModuleBase::DetermineMoveDirection));
        c.Method("FindCommonRoot", &InputModuleBase::FindCommonRoot);
        c.Method("HandlePointerExitAndEnter", &InputModuleBase::HandlePointerExitAndEnter);
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::InputModuleBase);
