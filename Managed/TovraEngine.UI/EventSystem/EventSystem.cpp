#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"

#include "Managed/TovraEngine.UI/Core/RecyclePool.h"
#include "Managed/TovraEngine.UI/EventSystem/EventExecutor.h"
#include "Managed/TovraEngine.UI/EventSystem/InputModuleBase.h"
#include "Managed/TovraEngine.UI/EventSystem/RaycasterRegistry.h"
#include "Managed/TovraEngine/ApiString.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Renderer.h"

namespace TovraEngine::UI
{
namespace
{
// Negative when `lhs` should come first: the greater value does.
template <class T> int32_t GreaterFirst(T lhs, T rhs)
{
    return lhs > rhs ? -1 : (lhs < rhs ? 1 : 0);
}
} // namespace

void EventSystem::UpdateModules()
{
    // The engine fills component lists with component arrays: fetch into one, then keep the modules.
    qorvax::List<Component*>* components = ListRecyclePool<Component*>::Get();
    GetComponents(TypeOfResult<InputModuleBase>(), components);
    m_SystemInputModules->Clear();
    for (int32_t i = 0; i < components->get_Count(); ++i)
        m_SystemInputModules->Add(static_cast<InputModuleBase*>(components->get_Item(i)));
    ListRecyclePool<Component*>::Release(components);
    for (int32_t i = m_SystemInputModules->get_Count() - 1; i >= 0; --i)
    {
        InputModuleBase* module = m_SystemInputModules->get_Item(i);
        if (TovraEngine::Object::op_Equality(module, nullptr) || !module->IsActive()) m_SystemInputModules->RemoveAt(i);
    }
}

void EventSystem::SetSelectedGameObject(GameObject* selected, EventDataBase* pointer)
{
    if (m_SelectionGuard)
    {
        Debug::LogError(ApiString::Format("Attempting to select {0} while already selecting an object.", {selected}));
        return;
    }
    m_SelectionGuard = true;
    if (TovraEngine::Object::op_Equality(selected, m_CurrentSelected))
    {
        m_SelectionGuard = false;
        return;
    }
    EventExecutor::Execute(m_CurrentSelected, pointer, EventExecutor::get_deselectHandler());
    m_CurrentSelected = selected;
    EventExecutor::Execute(m_CurrentSelected, pointer, EventExecutor::get_selectHandler());
    m_SelectionGuard = false;
}

void EventSystem::RaycastAll(PointerEventData* eventData, qorvax::List<UIRaycastResult>* raycastResults)
{
    raycastResults->Clear();
    qorvax::List<RaycasterBase*>* raycasters = RaycasterRegistry::GetRaycasters();
    for (int32_t i = 0; i < raycasters->get_Count(); ++i)
    {
        RaycasterBase* raycaster = raycasters->get_Item(i);
        if (TovraEngine::Object::op_Equality(raycaster, nullptr) || !raycaster->IsActive()) continue;
        raycaster->Raycast(eventData, raycastResults);
    }
    raycastResults->Sort([](const UIRaycastResult& lhs, const UIRaycastResult& rhs) {
        return RaycastComparer(lhs, rhs) < 0;
    });
}

int32_t EventSystem::RaycastComparer(UIRaycastResult lhs, UIRaycastResult rhs)
{
    using TovraEngine::Object;
    if (Object::op_Inequality(lhs.module, rhs.module) && Object::op_Inequality(lhs.module, nullptr) &&
        Object::op_Inequality(rhs.module, nullptr))
    {
        Camera* lhsCamera = lhs.module->get_eventCamera();
        Camera* rhsCamera = rhs.module->get_eventCamera();
        if (Object::op_Inequality(lhsCamera, nullptr) && Object::op_Inequality(rhsCamera, nullptr))
        {
            const float lhsDepth = lhsCamera->get_depth();
            const float rhsDepth = rhsCamera->get_depth();
            if (lhsDepth != rhsDepth) return GreaterFirst(lhsDepth, rhsDepth);
        }
        if (lhs.module->get_sortOrderPriority() != rhs.module->get_sortOrderPriority())
            return GreaterFirst(lhs.module->get_sortOrderPriority(), rhs.module->get_sortOrderPriority());
        if (lhs.module->get_renderOrderPriority() != rhs.module->get_renderOrderPriority())
            return GreaterFirst(lhs.module->get_renderOrderPriority(), rhs.module->get_renderOrderPriority());
    }
    // Two layers of the same drawing position tie here and fall to the keys below.
    if (lhs.sortingLayer != rhs.sortingLayer)
    {
        const int32_t order = GreaterFirst(SortingLayer::GetLayerValueFromID(lhs.sortingLayer),
                                           SortingLayer::GetLayerValueFromID(rhs.sortingLayer));
        if (order != 0) return order;
    }
    if (lhs.sortingOrder != rhs.sortingOrder) return GreaterFirst(lhs.sortingOrder, rhs.sortingOrder);
    if (lhs.depth != rhs.depth) return GreaterFirst(lhs.depth, rhs.depth);
    if (lhs.distance != rhs.distance) return -GreaterFirst(lhs.distance, rhs.distance);
    return -GreaterFirst(lhs.index, rhs.index);
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId)
{
    if (TovraEngine::Object::op_Equality(m_CurrentInputModule, nullptr)) return false;
    return m_CurrentInputModule->IsPointerOverGameObject(pointerId);
}

void EventSystem::OnEnable()
{
    UIComponentBase::OnEnable();
    if (TovraEngine::Object::op_Equality(s_Current, nullptr)) s_Current = this;
}

void EventSystem::OnDisable()
{
    if (TovraEngine::Object::op_Inequality(m_CurrentInputModule, nullptr))
    {
        m_CurrentInputModule->DeactivateModule();
        m_CurrentInputModule = nullptr;
    }
    if (s_Current == this) s_Current = nullptr;
    UIComponentBase::OnDisable();
}

void EventSystem::TickModules()
{
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
    {
        InputModuleBase* module = m_SystemInputModules->get_Item(i);
        if (TovraEngine::Object::op_Inequality(module, nullptr)) module->UpdateModule();
    }
}

void EventSystem::Update()
{
    if (s_Current != this) return;
    TickModules();

    bool changedModule = false;
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
    {
        InputModuleBase* module = m_SystemInputModules->get_Item(i);
        if (TovraEngine::Object::op_Equality(module, nullptr)) continue;
        if (module->IsModuleSupported() && module->ShouldActivateModule())
        {
            if (m_CurrentInputModule != module)
            {
                ChangeEventModule(module);
                changedModule = true;
            }
            break;
        }
    }
    if (TovraEngine::Object::op_Equality(m_CurrentInputModule, nullptr))
    {
        for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
        {
            InputModuleBase* module = m_SystemInputModules->get_Item(i);
            if (TovraEngine::Object::op_Inequality(module, nullptr) && module->IsModuleSupported())
            {
                ChangeEventModule(module);
                changedModule = true;
                break;
            }
        }
    }
    // A frame that changed the module leaves input to the next one.
    if (!changedModule && TovraEngine::Object::op_Inequality(m_CurrentInputModule, nullptr))
        m_CurrentInputModule->Process();
}

void EventSystem::ChangeEventModule(InputModuleBase* module)
{
    if (m_CurrentInputModule == module) return;
    if (TovraEngine::Object::op_Inequality(m_CurrentInputModule, nullptr)) m_CurrentInputModule->DeactivateModule();
    if (TovraEngine::Object::op_Inequality(module, nullptr)) module->ActivateModule();
    m_CurrentInputModule = module;
}

qorvax::String* EventSystem::ToString()
{
    qorvax::String* module = TovraEngine::Object::op_Inequality(m_CurrentInputModule, nullptr)
                                 ? m_CurrentInputModule->ToString()
                                 : qorvax::StringNew("No module");
    return ApiString::Format("Selected: {0}\n\n\n{1}", {m_CurrentSelected, module});
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::EventSystem);
