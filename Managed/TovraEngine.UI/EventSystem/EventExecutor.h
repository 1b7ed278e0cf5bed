#pragma once
// Delivers UI events: finds the components of a game object (or of the first suitable object up
// its parent chain) that implement a handler kind, and calls the kind's operation on each.
// Dispatch allocates nothing once warm: handler, component and chain lists all come from pools.
#include <type_traits>

#include "Kits/Qorvax/Delegate.h"
#include "Managed/TovraEngine.UI/Core/RecyclePool.h"
#include "Managed/TovraEngine.UI/EventSystem/EventHandlers.h"
#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine::UI
{
// A kind's call function: calls the kind's operation on a handler with the event data.
template <class T> class EventHandlerCall : public qorvax::MulticastDelegate
{
public:
    void Invoke(T* handler, EventDataBase* eventData)
    {
        void* slots[] = {qorvax::detail::CrossCast<qorvax::Object>(handler), eventData};
        qorvax::DelegateInvoke(this, slots);
    }
    QORVAX_GENERIC_CLASS(EventHandlerCall, qorvax::MulticastDelegate, "TovraEngine.UI.dll", "TovraEngine.UI",
                         "EventHandlerCall`1")
    {
        c.GenericInstance(qorvax::type<T>);
    }
};

class EventExecutor : public qorvax::Object
{
public:
    using HandlerList = qorvax::List<qorvax::Object*>;
    using HandlerListPool = RecyclePool<HandlerList*>;

    static inline HandlerListPool* s_HandlerListPool = nullptr;
    static inline EventHandlerCall<PointerEnterHandler>* s_PointerEnterHandler = nullptr;
    static inline EventHandlerCall<PointerExitHandler>* s_PointerExitHandler = nullptr;
    static inline EventHandlerCall<PointerDownHandler>* s_PointerDownHandler = nullptr;
    static inline EventHandlerCall<PointerUpHandler>* s_PointerUpHandler = nullptr;
    static inline EventHandlerCall<PointerClickHandler>* s_PointerClickHandler = nullptr;
    static inline EventHandlerCall<PotentialDragHandler>* s_PotentialDragHandler = nullptr;
    static inline EventHandlerCall<BeginDragHandler>* s_BeginDragHandler = nullptr;
    static inline EventHandlerCall<DragHandler>* s_DragHandler = nullptr;
    static inline EventHandlerCall<EndDragHandler>* s_EndDragHandler = nullptr;
    static inline EventHandlerCall<DropHandler>* s_DropHandler = nullptr;
    static inline EventHandlerCall<ScrollHandler>* s_ScrollHandler = nullptr;
    static inline EventHandlerCall<UpdateSelectedHandler>* s_UpdateSelectedHandler = nullptr;
    static inline EventHandlerCall<SelectHandler>* s_SelectHandler = nullptr;
    static inline EventHandlerCall<DeselectHandler>* s_DeselectHandler = nullptr;
    static inline EventHandlerCall<MoveHandler>* s_MoveHandler = nullptr;
    static inline EventHandlerCall<SubmitHandler>* s_SubmitHandler = nullptr;
    static inline EventHandlerCall<CancelHandler>* s_CancelHandler = nullptr;

    // A call function's body: the kind's operation with the data as the kind's record (the
    // selection, submit and cancel kinds take the data as it is).
    template <class T, class R, void (T::*Operation)(R*)> static void Execute(T* handler, EventDataBase* eventData)
    {
        if constexpr (std::is_same_v<R, EventDataBase>)
            (handler->*Operation)(eventData);
        else
            (handler->*Operation)(ValidateEventData<R>(eventData));
    }

    static EventHandlerCall<PointerEnterHandler>* get_pointerEnterHandler() { return CallOf(s_PointerEnterHandler); }
    static EventHandlerCall<PointerExitHandler>* get_pointerExitHandler() { return CallOf(s_PointerExitHandler); }
    static EventHandlerCall<PointerDownHandler>* get_pointerDownHandler() { return CallOf(s_PointerDownHandler); }
    static EventHandlerCall<PointerUpHandler>* get_pointerUpHandler() { return CallOf(s_PointerUpHandler); }
    static EventHandlerCall<PointerClickHandler>* get_pointerClickHandler() { return CallOf(s_PointerClickHandler); }
    static EventHandlerCall<PotentialDragHandler>* get_potentialDragHandler() { return CallOf(s_PotentialDragHandler); }
    static EventHandlerCall<BeginDragHandler>* get_beginDragHandler() { return CallOf(s_BeginDragHandler); }
    static EventHandlerCall<DragHandler>* get_dragHandler() { return CallOf(s_DragHandler); }
    static EventHandlerCall<EndDragHandler>* get_endDragHandler() { return CallOf(s_EndDragHandler); }
    static EventHandlerCall<DropHandler>* get_dropHandler() { return CallOf(s_DropHandler); }
    static EventHandlerCall<ScrollHandler>* get_scrollHandler() { return CallOf(s_ScrollHandler); }
    static EventHandlerCall<UpdateSelectedHandler>* get_updateSelectedHandler() { return CallOf(s_UpdateSelectedHandler); }
    static EventHandlerCall<SelectHandler>* get_selectHandler() { return CallOf(s_SelectHandler); }
    static EventHandlerCall<DeselectHandler>* get_deselectHandler() { return CallOf(s_DeselectHandler); }
    static EventHandlerCall<MoveHandler>* get_moveHandler() { return CallOf(s_MoveHandler); }
    static EventHandlerCall<SubmitHandler>* get_submitHandler() { return CallOf(s_SubmitHandler); }
    static EventHandlerCall<CancelHandler>* get_cancelHandler() { return CallOf(s_CancelHandler); }

    // The data as the record type; another record raises the argument error naming both types.
    template <class R> static R* ValidateEventData(EventDataBase* data)
    {
        if (data == nullptr) qorvax::RaiseNullReference("");
        if (!data->GetClass()->IsSubclassOf(qorvax::ClassOf<R>())) RaiseWrongEventData(data, qorvax::ClassOf<R>());
        return static_cast<R*>(data);
    }

    // Calls every eligible handler of the target; true when there was at least one, even when
    // it threw. A handler's exception is logged and the next handler still runs.
    template <class T> static bool Execute(GameObject* target, EventDataBase* eventData, EventHandlerCall<T>* functor)
    {
        HandlerList* handlers = HandlerPool()->Get();
        GetEventList<T>(target, handlers);
        for (int32_t i = 0; i < handlers->get_Count(); ++i)
        {
            qorvax::Object* entry = handlers->get_Item(i);
            T* handler = qorvax::detail::CrossCast<T>(entry);
            if (handler == nullptr)
            {
                LogCastFailure(entry, qorvax::ClassOf<T>());
                continue;
            }
            try
            {
                if (functor == nullptr) qorvax::RaiseNullReference("");
                functor->Invoke(handler, eventData);
            }
            catch (const qorvax::ManagedException& e)
            {
                Debug::LogException(e.Get());
            }
        }
        const int32_t found = handlers->get_Count();
        HandlerPool()->Release(handlers);
        return found > 0;
    }

    // The first object from the root up that handled the event; none when none did. Each walk
    // takes its own chain list, so a walk started inside a handler leaves the outer one intact.
    template <class T>
    static GameObject* ExecuteHierarchy(GameObject* root, EventDataBase* eventData, EventHandlerCall<T>* callbackFunction)
    {
        qorvax::List<Transform*>* chain = GetChainList();
        GetEventChain(root, chain);
        GameObject* handled = nullptr;
        for (int32_t i = 0; i < chain->get_Count() && handled == nullptr; ++i)
        {
            // A handler below may have destroyed this part of the hierarchy.
            Transform* t = chain->get_Item(i);
            if (TovraEngine::Object::op_Equality(t, nullptr)) continue;
            GameObject* each = t->get_gameObject();
            if (Execute<T>(each, eventData, callbackFunction)) handled = each;
        }
        ListRecyclePool<Transform*>::Release(chain);
        return handled;
    }

    // The nearest object at or above the root with an eligible handler; no handler is called.
    template <class T> static GameObject* GetEventHandler(GameObject* root)
    {
        if (TovraEngine::Object::op_Equality(root, nullptr)) return nullptr;
        for (Transform* t = root->get_transform(); TovraEngine::Object::op_Inequality(t, nullptr); t = t->get_parent())
            if (CanHandleEvent<T>(t->get_gameObject())) return t->get_gameObject();
        return nullptr;
    }

    template <class T> static bool CanHandleEvent(GameObject* go)
    {
        HandlerList* handlers = HandlerPool()->Get();
        GetEventList<T>(go, handlers);
        const int32_t found = handlers->get_Count();
        HandlerPool()->Release(handlers);
        return found != 0;
    }

    // Appends the object's eligible handlers, in component order; the list is not cleared. A none
    // or inactive object has none.
    template <class T> static void GetEventList(GameObject* go, HandlerList* results)
    {
        if (results == nullptr) qorvax::RaiseArgumentNull("results");
        if (TovraEngine::Object::op_Equality(go, nullptr) || !go->get_activeInHierarchy()) return;
        // Components come in a list of their own class: the engine fills it with a component array.
        qorvax::List<Component*>* components = ListRecyclePool<Component*>::Get();
        go->GetComponents<Component>(components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            Component* component = components->get_Item(i);
            if (ShouldSendToComponent<T>(component)) results->Add(component);
        }
        ListRecyclePool<Component*>::Release(components);
    }

    // Implements the kind and, for a behaviour, is active and enabled.
    template <class T> static bool ShouldSendToComponent(Component* component)
    {
        if (component == nullptr || !component->GetClass()->IsSubclassOf(qorvax::ClassOf<T>())) return false;
        if (!component->GetClass()->IsSubclassOf(qorvax::ClassOf<Behaviour>())) return true;
        auto* behaviour = static_cast<Behaviour*>(component);
        return TovraEngine::Object::op_Implicit(behaviour) && behaviour->get_isActiveAndEnabled();
    }

    // The root's transform and every parent up to the top; empty for a none root.
    static void GetEventChain(GameObject* root, qorvax::List<Transform*>* eventChain);

    QORVAX_CLASS(EventExecutor, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "EventExecutor")
    {
        c.Abstract();
        c.Sealed();
        DescribeStatics(c);
        c.GenericMethod("ValidateEventData", &EventExecutor::ValidateEventData<EventDataBase>);
        c.GenericMethod("Execute", &EventExecutor::Execute<UIEventHandler>);
        c.GenericMethod("ExecuteHierarchy", &EventExecutor::ExecuteHierarchy<UIEventHandler>);
        c.GenericMethod("GetEventHandler", &EventExecutor::GetEventHandler<UIEventHandler>);
        c.GenericMethod("CanHandleEvent", &EventExecutor::CanHandleEvent<UIEventHandler>);
        c.GenericMethod("GetEventList", &EventExecutor::GetEventList<UIEventHandler>);
        c.GenericMethod("ShouldSendToComponent", &EventExecutor::ShouldSendToComponent<UIEventHandler>);
        c.Method("GetEventChain", &EventExecutor::GetEventChain);
    }

private:
    static constexpr int32_t kChainCapacity = 30;

    template <class Builder> static void DescribeStatics(Builder& c);
    static HandlerListPool* HandlerPool();
    static qorvax::List<Transform*>* GetChainList();
    [[noreturn]] static void RaiseWrongEventData(EventDataBase* data, qorvax::Class* expected);
    static void LogCastFailure(qorvax::Object* entry, qorvax::Class* kind);
    // The kind's call function, made on first use from the kind's Execute overload.
    template <class T> static EventHandlerCall<T>* CallOf(EventHandlerCall<T>*& slot)
    {
        if (slot == nullptr) slot = NewCall<T>();
        return slot;
    }
    template <class T> static EventHandlerCall<T>* NewCall();
};

template <class Builder> void EventExecutor::DescribeStatics(Builder& c)
{
    c.StaticField("s_HandlerListPool", &s_HandlerListPool, qorvax::kFieldPrivate);
    c.StaticField("s_PointerEnterHandler", &s_PointerEnterHandler, qorvax::kFieldPrivate);
    c.StaticField("s_PointerExitHandler", &s_PointerExitHandler, qorvax::kFieldPrivate);
    c.StaticField("s_PointerDownHandler", &s_PointerDownHandler, qorvax::kFieldPrivate);
    c.StaticField("s_PointerUpHandler", &s_PointerUpHandler, qorvax::kFieldPrivate);
    c.StaticField("s_PointerClickHandler", &s_PointerClickHandler, qorvax::kFieldPrivate);
    c.StaticField("s_PotentialDragHandler", &s_PotentialDragHandler, qorvax::kFieldPrivate);
    c.StaticField("s_BeginDragHandler", &s_BeginDragHandler, qorvax::kFieldPrivate);
    c.StaticField("s_DragHandler", &s_DragHandler, qorvax::kFieldPrivate);
    c.StaticField("s_EndDragHandler", &s_EndDragHandler, qorvax::kFieldPrivate);
    c.StaticField("s_DropHandler", &s_DropHandler, qorvax::kFieldPrivate);
    c.StaticField("s_ScrollHandler", &s_ScrollHandler, qorvax::kFieldPrivate);
    c.StaticField("s_UpdateSelectedHandler", &s_UpdateSelectedHandler, qorvax::kFieldPrivate);
    c.StaticField("s_SelectHandler", &s_SelectHandler, qorvax::kFieldPrivate);
    c.StaticField("s_DeselectHandler", &s_DeselectHandler, qorvax::kFieldPrivate);
    c.StaticField("s_MoveHandler", &s_MoveHandler, qorvax::kFieldPrivate);
    c.StaticField("s_SubmitHandler", &s_SubmitHandler, qorvax::kFieldPrivate);
    c.StaticField("s_CancelHandler", &s_CancelHandler, qorvax::kFieldPrivate);
    c.Method("Execute", &Execute<PointerEnterHandler, PointerEventData, &PointerEnterHandler::OnPointerEnter>);
    c.Method("Execute", &Execute<PointerExitHandler, PointerEventData, &PointerExitHandler::OnPointerExit>);
    c.Method("Execute", &Execute<PointerDownHandler, PointerEventData, &PointerDownHandler::OnPointerDown>);
    c.Method("Execute", &Execute<PointerUpHandler, PointerEventData, &PointerUpHandler::OnPointerUp>);
    c.Method("Execute", &Execute<PointerClickHandler, PointerEventData, &PointerClickHandler::OnPointerClick>);
    c.Method("Execute", &Execute<PotentialDragHandler, PointerEventData, &PotentialDragHandler::OnPotentialDrag>);
    c.Method("Execute", &Execute<BeginDragHandler, PointerEventData, &BeginDragHandler::OnBeginDrag>);
    c.Method("Execute", &Execute<DragHandler, PointerEventData, &DragHandler::OnDrag>);
    c.Method("Execute", &Execute<EndDragHandler, PointerEventData, &EndDragHandler::OnEndDrag>);
    c.Method("Execute", &Execute<DropHandler, PointerEventData, &DropHandler::OnDrop>);
    c.Method("Execute", &Execute<ScrollHandler, PointerEventData, &ScrollHandler::OnScroll>);
    c.Method("Execute", &Execute<UpdateSelectedHandler, EventDataBase, &UpdateSelectedHandler::OnUpdateSelected>);
    c.Method("Execute", &Execute<SelectHandler, EventDataBase, &SelectHandler::OnSelect>);
    c.Method("Execute", &Execute<DeselectHandler, EventDataBase, &DeselectHandler::OnDeselect>);
    c.Method("Execute", &Execute<MoveHandler, MoveEventData, &MoveHandler::OnMove>);
    c.Method("Execute", &Execute<SubmitHandler, EventDataBase, &SubmitHandler::OnSubmit>);
    c.Method("Execute", &Execute<CancelHandler, EventDataBase, &CancelHandler::OnCancel>);
    c.Property("pointerEnterHandler", &get_pointerEnterHandler);
    c.Property("pointerExitHandler", &get_pointerExitHandler);
    c.Property("pointerDownHandler", &get_pointerDownHandler);
    c.Property("pointerUpHandler", &get_pointerUpHandler);
    c.Property("pointerClickHandler", &get_pointerClickHandler);
    c.Property("potentialDragHandler", &get_potentialDragHandler);
    c.Property("beginDragHandler", &get_beginDragHandler);
    c.Property("dragHandler", &get_dragHandler);
    c.Property("endDragHandler", &get_endDragHandler);
    c.Property("dropHandler", &get_dropHandler);
    c.Property("scrollHandler", &get_scrollHandler);
    c.Property("updateSelectedHandler", &get_updateSelectedHandler);
    c.Property("selectHandler", &get_selectHandler);
    c.Property("deselectHandler", &get_deselectHandler);
    c.Property("moveHandler", &get_moveHandler);
    c.Property("submitHandler", &get_submitHandler);
    c.Property("cancelHandler", &get_cancelHandler);
}

template <class T> EventHandlerCall<T>* EventExecutor::NewCall()
{
    const qorvax::Class* kind = qorvax::ClassOf<T>();
    for (const qorvax::Method* method : qorvax::ClassOf<EventExecutor>()->GetMethods())
        if (method->GetName() == "Execute" && method->GetParameterCount() == 2 &&
            method->GetParameterType(0)->klass == kind)
            return static_cast<EventHandlerCall<T>*>(
                qorvax::DelegateCreate(qorvax::ClassOf<EventHandlerCall<T>>(), nullptr, method));
    qorvax::RaiseMissingMethod("EventExecutor has no call function for " + kind->GetFullName());
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::EventExecutor);
