#pragma once
// The component that drives canvas UI input: each frame it lets its input modules update, picks
// the active one and lets it process; it owns the selection and orders the hits of all raycasters.
// One event system is current at a time; the others ignore their updates.
#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/EventSystem/EventData.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
class InputModuleBase;

class EventSystem : public UIComponentBase
{
public:
    GameObject* m_FirstSelectedGameObject;
    bool m_SendNavigationEvents;
    int32_t m_PixelDragThreshold;
    qorvax::List<InputModuleBase*>* m_SystemInputModules;
    InputModuleBase* m_CurrentInputModule;
    GameObject* m_CurrentSelected;
    bool m_SelectionGuard;
    SystemEventData* m_DummyData;
    static inline EventSystem* s_Current = nullptr;

    void ctor()
    {
        m_SendNavigationEvents = true;
        m_PixelDragThreshold = 5;
        m_SystemInputModules = qorvax::New<qorvax::List<InputModuleBase*>>();
    }
    static EventSystem* get_current() { return s_Current; }
    static void set_current(EventSystem* value) { s_Current = value; }
    InputModuleBase* get_currentInputModule() { return m_CurrentInputModule; }
    GameObject* get_firstSelectedGameObject() { return m_FirstSelectedGameObject; }
    void set_firstSelectedGameObject(GameObject* value) { m_FirstSelectedGameObject = value; }
    bool get_sendNavigationEvents() { return m_SendNavigationEvents; }
    void set_sendNavigationEvents(bool value) { m_SendNavigationEvents = value; }
    int32_t get_pixelDragThreshold() { return m_PixelDragThreshold; }
    void set_pixelDragThreshold(int32_t value) { m_PixelDragThreshold = value; }
    GameObject* get_currentSelectedGameObject() { return m_CurrentSelected; }
    GameObject* get_lastSelectedGameObject() { return nullptr; }
    bool get_alreadySelecting() { return m_SelectionGuard; }

    // The input modules of this system's own game object that are active, in component order.
    void UpdateModules();

    // Deselect to the old selection, then select to the new one, both with `pointer`; refused
    // with a logged error while a selection is under way.
    void SetSelectedGameObject(GameObject* selected, EventDataBase* pointer);
    void SetSelectedGameObject(GameObject* selected) { SetSelectedGameObject(selected, BaseEventDataCache()); }

    // Every active registered raycaster's hits for the pointer, best first.
    void RaycastAll(PointerEventData* eventData, qorvax::List<UIRaycastResult>* raycastResults);
    // Negative when `lhs` comes first: camera depth, raycaster priorities, then the hits' own keys.
    static int32_t RaycastComparer(UIRaycastResult lhs, UIRaycastResult rhs);

    bool IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }
    bool IsPointerOverGameObject(int32_t pointerId);

    void OnEnable() override;
    void OnDisable() override;
    // The engine's per-frame message: update the modules, choose the active one, let it process.
    void Update();
    qorvax::String* ToString() override;

    QORVAX_CLASS(EventSystem, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "EventSystem")
    {
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Event/Event System"));
        c.Field("m_FirstSelectedGameObject", &EventSystem::m_FirstSelectedGameObject, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_Selected");
        c.Field("m_SendNavigationEvents", &EventSystem::m_SendNavigationEvents, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_PixelDragThreshold", &EventSystem::m_PixelDragThreshold, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_SystemInputModules", &EventSystem::m_SystemInputModules, qorvax::kFieldPrivate);
        c.Field("m_CurrentInputModule", &EventSystem::m_CurrentInputModule, qorvax::kFieldPrivate);
        c.Field("m_CurrentSelected", &EventSystem::m_CurrentSelected, qorvax::kFieldPrivate);
        c.Field("m_SelectionGuard", &EventSystem::m_SelectionGuard, qorvax::kFieldPrivate);
        c.Field("m_DummyData", &EventSystem::m_DummyData, qorvax::kFieldPrivate);
        c.StaticField("s_Current", &EventSystem::s_Current, qorvax::kFieldPrivate);
        c.Constructor(&EventSystem::ctor);
        c.Property("current", &EventSystem::get_current, &EventSystem::set_current);
        c.Property("currentInputModule", &EventSystem::get_currentInputModule);
        c.Property("firstSelectedGameObject", &EventSystem::get_firstSelectedGameObject,
                   &EventSystem::set_firstSelectedGameObject);
        c.Property("sendNavigationEvents", &EventSystem::get_sendNavigationEvents,
                   &EventSystem::set_sendNavigationEvents);
        c.Property("pixelDragThreshold", &EventSystem::get_pixelDragThreshold, &EventSystem::set_pixelDragThreshold);
        c.Property("currentSelectedGameObject", &EventSystem::get_currentSelectedGameObject);
        c.Property("lastSelectedGameObject", &EventSystem::get_lastSelectedGameObject)
            .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "lastSelectedGameObject is no longer supported");
        c.Property("alreadySelecting", &EventSystem::get_alreadySelecting);
        c.Method("UpdateModules", &EventSystem::UpdateModules);
        c.Method("SetSelectedGameObject",
                 static_cast<void (EventSystem::*)(GameObject*, EventDataBase*)>(&EventSystem::SetSelectedGameObject));
        c.Method("SetSelectedGameObject",
                 static_cast<void (EventSystem::*)(GameObject*)>(&EventSystem::SetSelectedGameObject));
        c.Method("RaycastAll", &EventSystem::RaycastAll);
        c.Method("RaycastComparer", &EventSystem::RaycastComparer);
        c.Method("IsPointerOverGameObject", static_cast<bool (EventSystem::*)()>(&EventSystem::IsPointerOverGameObject));
        c.Method("IsPointerOverGameObject",
                 static_cast<bool (EventSystem::*)(int32_t)>(&EventSystem::IsPointerOverGameObject));
        c.VirtualMethod("OnEnable", &EventSystem::OnEnable);
        c.VirtualMethod("OnDisable", &EventSystem::OnDisable);
        c.Method("Update", &EventSystem::Update);
        c.VirtualMethod("ToString", &EventSystem::ToString);
    }

private:
    SystemEventData* BaseEventDataCache()
    {
        if (m_DummyData == nullptr) m_DummyData = qorvax::New<SystemEventData>(this);
        return m_DummyData;
    }
    void TickModules();
    void ChangeEventModule(InputModuleBase* module);
};
} // namespace TovraEngine::UI

// The system's class names its modules' class: whoever declares it gets that class whole.
#include "Managed/TovraEngine.UI/EventSystem/InputModuleBase.h"

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::EventSystem);
