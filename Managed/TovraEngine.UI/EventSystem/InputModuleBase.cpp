#include "Managed/TovraEngine.UI/EventSystem/InputModuleBase.h"

#include <cmath>

#include "Managed/TovraEngine.UI/EventSystem/EventExecutor.h"
#include "Managed/TovraEngine/ApiString.h"
#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine::UI
{
MoveEventData* InputModuleBase::GetAxisEventData(float x, float y, float moveDeadZone)
{
    if (m_AxisEventData == nullptr) m_AxisEventData = qorvax::New<MoveEventData>(m_EventSystem);
    m_AxisEventData->Reset();
    m_AxisEventData->m_MoveVector = Vector2{x, y};
    m_AxisEventData->m_MoveDir = DetermineMoveDirection(x, y, moveDeadZone);
    return m_AxisEventData;
}

SystemEventData* InputModuleBase::GetBaseEventData()
{
    if (m_BaseEventData == nullptr) m_BaseEventData = qorvax::New<SystemEventData>(m_EventSystem);
    m_BaseEventData->Reset();
    return m_BaseEventData;
}

bool InputModuleBase::IsPointerOverGameObject(int32_t)
{
    return false;
}

bool InputModuleBase::ShouldActivateModule()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

void InputModuleBase::OnEnable()
{
    UIComponentBase::OnEnable();
    m_EventSystem = GetComponent<EventSystem>();
    // The required-component rule keeps an event system beside every module; data that bypassed
    // it leaves the module unmanaged.
    if (TovraEngine::Object::op_Equality(m_EventSystem, nullptr))
    {
        Debug::LogError(ApiString::Format("The input module on {0} has no EventSystem on its game object.", {get_gameObject()}));
        return;
    }
    m_EventSystem->UpdateModules();
}

void InputModuleBase::OnDisable()
{
    if (TovraEngine::Object::op_Inequality(m_EventSystem, nullptr)) m_EventSystem->UpdateModules();
    UIComponentBase::OnDisable();
}

UIRaycastResult InputModuleBase::FindFirstRaycast(qorvax::List<UIRaycastResult>* candidates)
{
    for (int32_t i = 0; i < candidates->get_Count(); ++i)
    {
        const UIRaycastResult candidate = candidates->get_Item(i);
        if (TovraEngine::Object::op_Inequality(candidate.m_GameObject, nullptr)) return candidate;
    }
    return UIRaycastResult{};
}

MoveDirection InputModuleBase::DetermineMoveDirection(float x, float y, float deadZone)
{
    if (x * x + y * y < deadZone * deadZone) return MoveDirection::None;
    // Equal magnitudes take the vertical direction.
    if (std::fabs(x) > std::fabs(y)) return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

GameObject* InputModuleBase::FindCommonRoot(GameObject* g1, GameObject* g2)
{
    using TovraEngine::Object;
    if (Object::op_Equality(g1, nullptr) || Object::op_Equality(g2, nullptr)) return nullptr;
    for (Transform* t1 = g1->get_transform(); Object::op_Inequality(t1, nullptr); t1 = t1->get_parent())
        for (Transform* t2 = g2->get_transform(); Object::op_Inequality(t2, nullptr); t2 = t2->get_parent())
            if (Object::op_Equality(t1, t2)) return t1->get_gameObject();
    return nullptr;
}

void InputModuleBase::HandlePointerExitAndEnter(PointerEventData* currentPointerData, GameObject* newEnterTarget)
{
    using TovraEngine::Object;
    qorvax::List<GameObject*>* hovered = currentPointerData->hovered;
    if (Object::op_Equality(newEnterTarget, nullptr) || Object::op_Equality(currentPointerData->pointerEnter, nullptr))
    {
        for (int32_t i = 0; i < hovered->get_Count(); ++i)
            EventExecutor::Execute(hovered->get_Item(i), currentPointerData, EventExecutor::get_pointerExitHandler());
        hovered->Clear();
        if (Object::op_Equality(newEnterTarget, nullptr))
        {
            currentPointerData->pointerEnter = nullptr;
            return;
        }
    }
    if (Object::op_Equality(currentPointerData->pointerEnter, newEnterTarget)) return;

    GameObject* commonRoot = FindCommonRoot(currentPointerData->pointerEnter, newEnterTarget);
    if (Object::op_Inequality(currentPointerData->pointerEnter, nullptr))
    {
        Transform* stop = Object::op_Inequality(commonRoot, nullptr) ? commonRoot->get_transform() : nullptr;
        for (Transform* t = currentPointerData->pointerEnter->get_transform(); Object::op_Inequality(t, nullptr);
             t = t->get_parent())
        {
            if (stop != nullptr && Object::op_Equality(t, stop)) break;
            EventExecutor::Execute(t->get_gameObject(), currentPointerData, EventExecutor::get_pointerExitHandler());
            hovered->Remove(t->get_gameObject());
        }
    }
    currentPointerData->pointerEnter = newEnterTarget;
    for (Transform* t = newEnterTarget->get_transform();
         Object::op_Inequality(t, nullptr) && Object::op_Inequality(t->get_gameObject(), commonRoot); t = t->get_parent())
    {
        EventExecutor::Execute(t->get_gameObject(), currentPointerData, EventExecutor::get_pointerEnterHandler());
        hovered->Add(t->get_gameObject());
    }
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::InputModuleBase);
