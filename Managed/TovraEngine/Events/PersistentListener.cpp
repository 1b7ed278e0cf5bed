#include "Managed/TovraEngine/Events/PersistentListener.h"

#include <string>

#include "Managed/TovraEngine/Events/ListenerCallList.h"
#include "Managed/TovraEngine/Events/PersistentEvent.h"

namespace TovraEngine::Events
{
namespace
{
constexpr const char* kEngineAssemblySuffix = ", TovraEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

bool IsEmpty(qorvax::String* text)
{
    return text == nullptr || text->GetLength() == 0;
}
} // namespace

qorvax::Class* ResolveArgumentType(qorvax::String* typeName)
{
    if (IsEmpty(typeName)) return nullptr;
    const std::string name = qorvax::StringToUTF8(typeName);
    if (name.find(',') == std::string::npos)
        if (qorvax::Class* found = qorvax::FindTypeByQualifiedName(name + kEngineAssemblySuffix)) return found;
    return qorvax::FindTypeByQualifiedName(name);
}

qorvax::String* ListenerArgumentCache::TrimTypeName(qorvax::String* typeName)
{
    if (IsEmpty(typeName)) return typeName;
    const std::string name = qorvax::StringToUTF8(typeName);
    size_t cut = std::string::npos;
    for (const char* marker : {", Version=", ", Culture=", ", PublicKeyToken="})
        cut = std::min(cut, name.find(marker));
    return cut == std::string::npos ? typeName : qorvax::StringNewLength(name.data(), cut);
}

void ListenerArgumentCache::OnBeforeSerialize()
{
    m_ObjectArgumentAssemblyTypeName = TrimTypeName(m_ObjectArgumentAssemblyTypeName);
}

void ListenerArgumentCache::OnAfterDeserialize()
{
    m_ObjectArgumentAssemblyTypeName = TrimTypeName(m_ObjectArgumentAssemblyTypeName);
}

void PersistentListener::ctor()
{
    m_Mode = ListenerMode::FromEvent;
    m_Arguments = qorvax::New<ListenerArgumentCache>();
    m_CallState = ListenerCallState::RuntimeOn;
}

bool PersistentListener::IsValid()
{
    return TovraEngine::Object::op_Inequality(m_Target, nullptr) && !IsEmpty(m_MethodName);
}

ListenerCallBase* PersistentListener::CreateCall(PersistentEventBase* event)
{
    if (event == nullptr || m_CallState == ListenerCallState::Off) return nullptr;
    qorvax::MethodInfo* method = event->ResolveMethod(this);
    if (method == nullptr) return nullptr;
    if (m_Mode == ListenerMode::FromEvent) return event->GetDelegate(m_Target, method);
    if (m_Mode == ListenerMode::NoArgument) return qorvax::New<ListenerCall<>>(m_Target, method);
    if (m_Arguments == nullptr) return nullptr;
    switch (m_Mode)
    {
    case ListenerMode::ObjectArgument: return CreateObjectArgumentCall(m_Target, method, m_Arguments);
    case ListenerMode::IntArgument:
        return qorvax::New<FixedArgumentCall<int32_t>>(m_Target, method, m_Arguments->m_IntArgument);
    case ListenerMode::FloatArgument:
        return qorvax::New<FixedArgumentCall<float>>(m_Target, method, m_Arguments->m_FloatArgument);
    case ListenerMode::StringArgument:
        return qorvax::New<FixedArgumentCall<qorvax::Object*>>(m_Target, method, m_Arguments->m_StringArgument);
    case ListenerMode::BoolArgument:
        return qorvax::New<FixedArgumentCall<bool>>(m_Target, method, m_Arguments->m_BoolArgument);
    default: return nullptr;
    }
}

ListenerCallBase* PersistentListener::CreateObjectArgumentCall(TovraEngine::Object* target, qorvax::MethodInfo* method,
                                                               ListenerArgumentCache* arguments)
{
    qorvax::Class* type = ResolveArgumentType(arguments->m_ObjectArgumentAssemblyTypeName);
    if (type == nullptr) type = qorvax::ClassOf<TovraEngine::Object>();
    // A value type would take the stored object as its value's address.
    if (type->IsValueType()) return nullptr;
    qorvax::Class* definition = qorvax::ClassOf<FixedArgumentCall<qorvax::Object*>>()->GetGenericDefinition();
    qorvax::Class* callClass = qorvax::MakeGenericInstance(definition, {type});
    if (callClass == nullptr) return nullptr;
    const qorvax::Method* constructor = qorvax::FindMethodByParameters(
        callClass, ".ctor",
        {qorvax::ClassOf<TovraEngine::Object>(), qorvax::ClassOf<qorvax::MethodInfo>(), callClass->GetGenericArguments()[0]});
    if (constructor == nullptr) return nullptr;
    // Whatever the stored object is, a method taking the named type never receives another type.
    qorvax::Object* argument = arguments->m_ObjectArgument;
    if (argument != nullptr && !argument->GetClass()->IsSubclassOf(type)) argument = nullptr;
    qorvax::Object* call = qorvax::ObjectNew(callClass);
    void* slots[] = {static_cast<qorvax::Object*>(target), method, argument};
    qorvax::Exception* exception = nullptr;
    qorvax::Invoke(constructor, call, slots, &exception);
    if (exception != nullptr || !call->GetClass()->IsSubclassOf(qorvax::ClassOf<ListenerCallBase>())) return nullptr;
    return static_cast<ListenerCallBase*>(call);
}

void PersistentListenerGroup::BuildCalls(ListenerCallList* calls, PersistentEventBase* event)
{
    calls->ClearPersistentCalls();
    if (m_Calls == nullptr) return;
    for (int32_t i = 0; i < m_Calls->get_Count(); ++i)
    {
        PersistentListener* listener = m_Calls->get_Item(i);
        if (listener == nullptr || !listener->IsValid()) continue;
        if (ListenerCallBase* call = listener->CreateCall(event)) calls->AddPersistentCall(call);
    }
}
} // namespace TovraEngine::Events

QORVAX_DESCRIBE_CLASS(TovraEngine::Events::ListenerArgumentCache);
QORVAX_DESCRIBE_CLASS(TovraEngine::Events::PersistentListener);
QORVAX_DESCRIBE_CLASS(TovraEngine::Events::PersistentListenerGroup);
