#pragma once
// The component that drives canvas UI input. So far it owns the selection: the selected object,
// the guard against selecting from inside a select or deselect handler, and the plain record a
// selection without event data is sent with.
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/EventSystem/EventData.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
class EventSystem : public UIComponentBase
{
public:
    GameObject* m_FirstSelectedGameObject;
    bool m_SendNavigationEvents;
    int32_t m_PixelDragThreshold;
    GameObject* m_CurrentSelected;
    bool m_SelectionGuard;
    SystemEventData* m_DummyData;

    void ctor()
    {
        m_SendNavigationEvents = true;
        m_PixelDragThreshold = 5;
    }
    GameObject* get_firstSelectedGameObject() { return m_FirstSelectedGameObject; }
    void set_firstSelectedGameObject(GameObject* value) { m_FirstSelectedGameObject = value; }
    bool get_sendNavigationEvents() { return m_SendNavigationEvents; }
    void set_sendNavigationEvents(bool value) { m_SendNavigationEvents = value; }
    int32_t get_pixelDragThreshold() { return m_PixelDragThreshold; }
    void set_pixelDragThreshold(int32_t value) { m_PixelDragThreshold = value; }
    GameObject* get_currentSelectedGameObject() { return m_CurrentSelected; }
    GameObject* get_lastSelectedGameObject() { return nullptr; }
    bool get_alreadySelecting() { return m_SelectionGuard; }

    // Deselect to the old selection, then select to the new one, both with `pointer`; refused
    // with a logged error while a selection is under way.
    void SetSelectedGameObject(GameObject* selected, EventDataBase* pointer);
    void SetSelectedGameObject(GameObject* selected) { SetSelectedGameObject(selected, BaseEventDataCache()); }

    QORVAX_CLASS(EventSystem, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "EventSystem")
    {
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Field("m_FirstSelectedGameObject", &EventSystem::m_FirstSelectedGameObject, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_Selected");
        c.Field("m_SendNavigationEvents", &EventSystem::m_SendNavigationEvents, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_PixelDragThreshold", &EventSystem::m_PixelDragThreshold, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_CurrentSelected", &EventSystem::m_CurrentSelected, qorvax::kFieldPrivate);
        c.Field("m_SelectionGuard", &EventSystem::m_SelectionGuard, qorvax::kFieldPrivate);
        c.Field("m_DummyData", &EventSystem::m_DummyData, qorvax::kFieldPrivate);
        c.Constructor(&EventSystem::ctor);
        c.Property("firstSelectedGameObject", &EventSystem::get_firstSelectedGameObject,
                   &EventSystem::set_firstSelectedGameObject);
        c.Property("sendNavigationEvents", &EventSystem::get_sendNavigationEvents,
                   &EventSystem::set_sendNavigationEvents);
        c.Property("pixelDragThreshold", &EventSystem::get_pixelDragThreshold, &EventSystem::set_pixelDragThreshold);
        c.Property("currentSelectedGameObject", &EventSystem::get_currentSelectedGameObject);
        c.Property("lastSelectedGameObject", &EventSystem::get_lastSelectedGameObject)
            .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "lastSelectedGameObject is no longer supported");
        c.Property("alreadySelecting", &EventSystem::get_alreadySelecting);
        c.Method("SetSelectedGameObject",
                 static_cast<void (EventSystem::*)(GameObject*, EventDataBase*)>(&EventSystem::SetSelectedGameObject));
        c.Method("SetSelectedGameObject",
                 static_cast<void (EventSystem::*)(GameObject*)>(&EventSystem::SetSelectedGameObject));
    }

private:
    SystemEventData* BaseEventDataCache()
    {
        if (m_DummyData == nullptr) m_DummyData = qorvax::New<SystemEventData>(this);
        return m_DummyData;
    }
};
} // namespace TovraEngine::UI
