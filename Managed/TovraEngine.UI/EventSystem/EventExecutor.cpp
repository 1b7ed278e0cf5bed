#include "Managed/TovraEngine.UI/EventSystem/EventExecutor.h"

#include "Managed/TovraEngine/ApiString.h"

namespace TovraEngine::UI
{
void EventExecutor::GetEventChain(GameObject* root, qorvax::List<Transform*>* eventChain)
{
    if (eventChain == nullptr) qorvax::RaiseArgumentNull("eventChain");
    eventChain->Clear();
    if (TovraEngine::Object::op_Equality(root, nullptr)) return;
    for (Transform* t = root->get_transform(); TovraEngine::Object::op_Inequality(t, nullptr); t = t->get_parent())
        eventChain->Add(t);
}

EventExecutor::HandlerListPool* EventExecutor::HandlerPool()
{
    if (s_HandlerListPool == nullptr)
    {
        const qorvax::Method* clear = qorvax::ClassOf<ListRecyclePool<qorvax::Object*>>()->GetMethod("ClearList");
        s_HandlerListPool =
            qorvax::New<HandlerListPool>(nullptr, Events::NewEventCallback<HandlerList*>(nullptr, clear));
    }
    return s_HandlerListPool;
}

qorvax::List<Transform*>* EventExecutor::GetChainList()
{
    qorvax::List<Transform*>* chain = ListRecyclePool<Transform*>::Get();
    if (chain->get_Capacity() < kChainCapacity) chain->set_Capacity(kChainCapacity);
    return chain;
}

void EventExecutor::RaiseWrongEventData(EventDataBase* data, qorvax::Class* expected)
{
    qorvax::String* message = ApiString::Format("The event data is a {0}, but this event takes a {1}.",
                                                {qorvax::SystemTypeOf(data->GetClass()), qorvax::SystemTypeOf(expected)});
    qorvax::RaiseArgument(qorvax::StringToUTF8(message));
}

void EventExecutor::LogCastFailure(qorvax::Object* entry, qorvax::Class* kind)
{
    qorvax::Exception* failure = nullptr;
    try
    {
        qorvax::RaiseInvalidCast(entry->GetClass(), kind);
    }
    catch (const qorvax::ManagedException& e)
    {
        failure = e.Get();
    }
    qorvax::String* message = ApiString::Format("A handler of kind {0} was expected; the entry is a {1}.",
                                                {qorvax::StringNew(kind->GetName()), qorvax::StringNew(entry->GetClass()->GetName())});
    auto* wrapped = qorvax::New<qorvax::Exception>(message);
    wrapped->_innerException = failure;
    Debug::LogException(wrapped);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::EventExecutor);
