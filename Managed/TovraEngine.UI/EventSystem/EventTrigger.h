#pragma once
// Connects any UI event of its game object to listeners stored in scene data: it handles every
// kind and raises the events of the entries listening to the kind that arrived.
#include "Managed/TovraEngine.UI/EventSystem/EventHandlers.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/Events/PersistentEvent.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
// The stored numbering of event kinds; it differs from the dispatcher's table order.
enum class EventTriggerKind : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    PotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};
QORVAX_ENUM(EventTriggerKind, "TovraEngine.UI.dll", "TovraEngine.UI", "EventTriggerKind")
{
    c.Value("PointerEnter", EventTriggerKind::PointerEnter);
    c.Value("PointerExit", EventTriggerKind::PointerExit);
    c.Value("PointerDown", EventTriggerKind::PointerDown);
    c.Value("PointerUp", EventTriggerKind::PointerUp);
    c.Value("PointerClick", EventTriggerKind::PointerClick);
    c.Value("Drag", EventTriggerKind::Drag);
    c.Value("Drop", EventTriggerKind::Drop);
    c.Value("Scroll", EventTriggerKind::Scroll);
    c.Value("UpdateSelected", EventTriggerKind::UpdateSelected);
    c.Value("Select", EventTriggerKind::Select);
    c.Value("Deselect", EventTriggerKind::Deselect);
    c.Value("Move", EventTriggerKind::Move);
    c.Value("PotentialDrag", EventTriggerKind::PotentialDrag);
    c.Value("BeginDrag", EventTriggerKind::BeginDrag);
    c.Value("EndDrag", EventTriggerKind::EndDrag);
    c.Value("Submit", EventTriggerKind::Submit);
    c.Value("Cancel", EventTriggerKind::Cancel);
}

class EventTriggerEvent : public Events::PersistentEvent<EventDataBase*>
{
    QORVAX_CLASS(EventTriggerEvent, Events::PersistentEvent<EventDataBase*>, "TovraEngine.UI.dll", "TovraEngine.UI",
                 "EventTriggerEvent")
    {
        c.Serializable();
    }
};

class EventTriggerEntry : public qorvax::Object
{
public:
    EventTriggerKind eventID;
    EventTriggerEvent* callback;

    void ctor()
    {
        eventID = EventTriggerKind::PointerClick;
        callback = qorvax::New<EventTriggerEvent>();
    }

    QORVAX_CLASS(EventTriggerEntry, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "EventTriggerEntry")
    {
        c.Serializable();
        c.Field("eventID", &EventTriggerEntry::eventID);
        c.Field("callback", &EventTriggerEntry::callback);
        c.Constructor(&EventTriggerEntry::ctor);
    }
};

class EventTrigger : public QorvaxBehaviour,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public PotentialDragHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler,
                     public DropHandler,
                     public ScrollHandler,
                     public UpdateSelectedHandler,
                     public SelectHandler,
                     public DeselectHandler,
                     public MoveHandler,
                     public SubmitHandler,
                     public CancelHandler
{
public:
    qorvax::List<EventTriggerEntry*>* m_Triggers;

    qorvax::List<EventTriggerEntry*>* get_triggers()
    {
        if (m_Triggers == nullptr) m_Triggers = qorvax::New<qorvax::List<EventTriggerEntry*>>();
        return m_Triggers;
    }
    void set_triggers(qorvax::List<EventTriggerEntry*>* value) { m_Triggers = value; }
    qorvax::List<EventTriggerEntry*>* get_delegates() { return get_triggers(); }
    void set_delegates(qorvax::List<EventTriggerEntry*>* value) { set_triggers(value); }

    void OnPointerEnter(PointerEventData* eventData) override { Execute(EventTriggerKind::PointerEnter, eventData); }
    void OnPointerExit(PointerEventData* eventData) override { Execute(EventTriggerKind::PointerExit, eventData); }
    void OnPointerDown(PointerEventData* eventData) override { Execute(EventTriggerKind::PointerDown, eventData); }
    void OnPointerUp(PointerEventData* eventData) override { Execute(EventTriggerKind::PointerUp, eventData); }
    void OnPointerClick(PointerEventData* eventData) override { Execute(EventTriggerKind::PointerClick, eventData); }
    void OnPotentialDrag(PointerEventData* eventData) override { Execute(EventTriggerKind::PotentialDrag, eventData); }
    void OnBeginDrag(PointerEventData* eventData) override { Execute(EventTriggerKind::BeginDrag, eventData); }
    void OnDrag(PointerEventData* eventData) override { Execute(EventTriggerKind::Drag, eventData); }
    void OnEndDrag(PointerEventData* eventData) override { Execute(EventTriggerKind::EndDrag, eventData); }
    void OnDrop(PointerEventData* eventData) override { Execute(EventTriggerKind::Drop, eventData); }
    void OnScroll(PointerEventData* eventData) override { Execute(EventTriggerKind::Scroll, eventData); }
    void OnUpdateSelected(EventDataBase* eventData) override { Execute(EventTriggerKind::UpdateSelected, eventData); }
    void OnSelect(EventDataBase* eventData) override { Execute(EventTriggerKind::Select, eventData); }
    void OnDeselect(EventDataBase* eventData) override { Execute(EventTriggerKind::Deselect, eventData); }
    void OnMove(MoveEventData* eventData) override { Execute(EventTriggerKind::Move, eventData); }
    void OnSubmit(EventDataBase* eventData) override { Execute(EventTriggerKind::Submit, eventData); }
    void OnCancel(EventDataBase* eventData) override { Execute(EventTriggerKind::Cancel, eventData); }

    QORVAX_CLASS(EventTrigger, QorvaxBehaviour, "TovraEngine.UI.dll", "TovraEngine.UI", "EventTrigger")
    {
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Event/Event Trigger"));
        c.Implements(qorvax::type<PointerEnterHandler>);
        c.Implements(qorvax::type<PointerExitHandler>);
        c.Implements(qorvax::type<PointerDownHandler>);
        c.Implements(qorvax::type<PointerUpHandler>);
        c.Implements(qorvax::type<PointerClickHandler>);
        c.Implements(qorvax::type<PotentialDragHandler>);
        c.Implements(qorvax::type<BeginDragHandler>);
        c.Implements(qorvax::type<DragHandler>);
        c.Implements(qorvax::type<EndDragHandler>);
        c.Implements(qorvax::type<DropHandler>);
        c.Implements(qorvax::type<ScrollHandler>);
        c.Implements(qorvax::type<UpdateSelectedHandler>);
        c.Implements(qorvax::type<SelectHandler>);
        c.Implements(qorvax::type<DeselectHandler>);
        c.Implements(qorvax::type<MoveHandler>);
        c.Implements(qorvax::type<SubmitHandler>);
        c.Implements(qorvax::type<CancelHandler>);
        c.Field("m_Triggers", &EventTrigger::m_Triggers, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "delegates");
        c.Property("triggers", &EventTrigger::get_triggers, &EventTrigger::set_triggers);
        c.Property("delegates", &EventTrigger::get_delegates, &EventTrigger::set_delegates)
            .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "Please use triggers instead (TovraUpgradable) -> triggers",
                       true);
        c.VirtualMethod("OnPointerEnter", &EventTrigger::OnPointerEnter);
        c.VirtualMethod("OnPointerExit", &EventTrigger::OnPointerExit);
        c.VirtualMethod("OnPointerDown", &EventTrigger::OnPointerDown);
        c.VirtualMethod("OnPointerUp", &EventTrigger::OnPointerUp);
        c.VirtualMethod("OnPointerClick", &EventTrigger::OnPointerClick);
        c.VirtualMethod("OnPotentialDrag", &EventTrigger::OnPotentialDrag);
        c.VirtualMethod("OnBeginDrag", &EventTrigger::OnBeginDrag);
        c.VirtualMethod("OnDrag", &EventTrigger::OnDrag);
        c.VirtualMethod("OnEndDrag", &EventTrigger::OnEndDrag);
        c.VirtualMethod("OnDrop", &EventTrigger::OnDrop);
        c.VirtualMethod("OnScroll", &EventTrigger::OnScroll);
        c.VirtualMethod("OnUpdateSelected", &EventTrigger::OnUpdateSelected);
        c.VirtualMethod("OnSelect", &EventTrigger::OnSelect);
        c.VirtualMethod("OnDeselect", &EventTrigger::OnDeselect);
        c.VirtualMethod("OnMove", &EventTrigger::OnMove);
        c.VirtualMethod("OnSubmit", &EventTrigger::OnSubmit);
        c.VirtualMethod("OnCancel", &EventTrigger::OnCancel);
    }

private:
    // The count is read once: entries a listener appends wait for the next event. A listener that
    // shortens the list ends the walk at the list's end.
    void Execute(EventTriggerKind id, EventDataBase* eventData);
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::EventTriggerEvent);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::EventTriggerEntry);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::EventTrigger);
