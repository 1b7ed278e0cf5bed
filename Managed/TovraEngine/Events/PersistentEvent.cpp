#include "Managed/TovraEngine/Events/PersistentEvent.h"

#include <string>

namespace TovraEngine::Events
{
namespace
{
bool IsPrimitive(const qorvax::Class* klass)
{
    switch (klass->GetType()->code)
    {
    case qorvax::ElementType::Boolean:
    case qorvax::ElementType::Char:
    case qorvax::ElementType::I1:
    case qorvax::ElementType::U1:
    case qorvax::ElementType::I2:
    case qorvax::ElementType::U2:
    case qorvax::ElementType::I4:
    case qorvax::ElementType::U4:
    case qorvax::ElementType::I8:
    case qorvax::ElementType::U8:
    case qorvax::ElementType::R4:
    case qorvax::ElementType::R8:
    case qorvax::ElementType::I:
    case qorvax::ElementType::U: return true;
    default: return false;
    }
}

// The class library's own classes are never a listener's target class.
bool IsRuntimeLibraryClass(const qorvax::Class* klass)
{
    const qorvax::Image* image = klass->GetImage();
    if (image == nullptr) return true;
    const std::string& name = image->GetName();
    return name == "mscorlib.dll" || name == "System.dll" || name == "System.Core.dll" || name == "Qorvax.Security.dll";
}

bool Accepts(const qorvax::Method& method, const std::vector<qorvax::Class*>& types)
{
    for (size_t i = 0; i < types.size(); ++i)
    {
        const qorvax::Type* parameter = method.GetParameterType(int32_t(i));
        if (parameter == nullptr || parameter->byRef || parameter->klass == nullptr || types[i] == nullptr) return false;
        if (!types[i]->IsSubclassOf(parameter->klass)) return false;
        if (IsPrimitive(types[i]) != IsPrimitive(parameter->klass)) return false;
    }
    return true;
}
} // namespace

void PersistentEventBase::ctor()
{
    m_Calls = qorvax::New<ListenerCallList>();
    m_PersistentCalls = qorvax::New<PersistentListenerGroup>();
    m_TypeName = qorvax::StringNew(qorvax::AssemblyQualifiedName(GetClass()).c_str());
    m_CallsDirty = true;
}

void PersistentEventBase::AddCall(ListenerCallBase* call)
{
    m_Calls->AddListener(call);
}

void PersistentEventBase::RemoveListener(qorvax::Object* target, qorvax::MethodInfo* method)
{
    m_Calls->RemoveListener(target, method);
}

void PersistentEventBase::RemoveAllListeners()
{
    m_Calls->Clear();
}

void PersistentEventBase::Invoke(qorvax::Array<qorvax::Object*>* arguments)
{
    RebuildPersistentCalls();
    m_Calls->Invoke(arguments);
}

qorvax::MethodInfo* PersistentEventBase::ResolveMethod(PersistentListener* listener)
{
    qorvax::Class* argumentType = qorvax::ClassOf<TovraEngine::Object>();
    if (listener->m_Arguments != nullptr)
        if (qorvax::Class* named = ResolveArgumentType(listener->m_Arguments->m_ObjectArgumentAssemblyTypeName))
            argumentType = named;
    return ResolveMethod(listener->m_MethodName, listener->m_Target, listener->m_Mode, qorvax::SystemTypeOf(argumentType));
}

qorvax::MethodInfo* PersistentEventBase::ResolveMethod(qorvax::String* name, qorvax::Object* target, ListenerMode mode,
                                                       qorvax::SystemType* argumentType)
{
    switch (mode)
    {
    case ListenerMode::FromEvent: return FindEventMethod(name, target);
    case ListenerMode::NoArgument: return FindCompatibleMethod(target, name, std::vector<qorvax::Class*>{});
    case ListenerMode::ObjectArgument:
    {
        qorvax::Class* type = qorvax::ClassFromSystemType(argumentType);
        return FindCompatibleMethod(target, name, {type != nullptr ? type : qorvax::ClassOf<TovraEngine::Object>()});
    }
    case ListenerMode::IntArgument: return FindCompatibleMethod(target, name, {qorvax::ClassOf<int32_t>()});
    case ListenerMode::FloatArgument: return FindCompatibleMethod(target, name, {qorvax::ClassOf<float>()});
    case ListenerMode::StringArgument: return FindCompatibleMethod(target, name, {qorvax::ClassOf<qorvax::String>()});
    case ListenerMode::BoolArgument: return FindCompatibleMethod(target, name, {qorvax::ClassOf<bool>()});
    default: return nullptr;
    }
}

qorvax::MethodInfo* PersistentEventBase::FindCompatibleMethod(qorvax::Object* target, qorvax::String* name,
                                                              qorvax::Array<qorvax::SystemType*>* parameterTypes)
{
    std::vector<qorvax::Class*> types;
    if (parameterTypes != nullptr)
        for (int32_t i = 0; i < parameterTypes->Length(); ++i)
            types.push_back(qorvax::ClassFromSystemType(parameterTypes->Data()[i]));
    return FindCompatibleMethod(target, name, types);
}

qorvax::MethodInfo* PersistentEventBase::FindCompatibleMethod(qorvax::Object* target, qorvax::String* name,
                                                              const std::vector<qorvax::Class*>& parameterTypes)
{
    if (target == nullptr || name == nullptr || name->GetLength() == 0) return nullptr;
    const std::string methodName = qorvax::StringToUTF8(name);
    if (methodName[0] == '.' || methodName == "Finalize") return nullptr;
    for (const qorvax::Class* klass = target->GetClass();
         klass != nullptr && klass != qorvax::ClassOf<qorvax::Object>() && !IsRuntimeLibraryClass(klass);
         klass = klass->GetParent())
        for (const qorvax::Method* method : klass->GetMethods())
            if (method->GetName() == methodName && method->IsInstance() && !method->IsGeneric() &&
                method->GetParameterCount() == int32_t(parameterTypes.size()) && Accepts(*method, parameterTypes))
                return qorvax::MethodInfoOf(method);
    return nullptr;
}

void PersistentEventBase::MarkPersistentCallsDirty()
{
    m_Calls->ClearPersistentCalls();
    m_CallsDirty = true;
}

void PersistentEventBase::RebuildPersistentCalls()
{
    if (!m_CallsDirty) return;
    if (m_PersistentCalls != nullptr) m_PersistentCalls->BuildCalls(m_Calls, this);
    m_CallsDirty = false;
}

void PersistentEventBase::OnAfterDeserialize()
{
    MarkPersistentCallsDirty();
    m_TypeName = qorvax::StringNew(qorvax::AssemblyQualifiedName(GetClass()).c_str());
}

qorvax::String* PersistentEventBase::ToString()
{
    const std::string text = qorvax::StringToUTF8(qorvax::Object::ToString()) + " " + GetClass()->GetFullName();
    return qorvax::StringNew(text.c_str());
}
} // namespace TovraEngine::Events

QORVAX_DESCRIBE_CLASS(TovraEngine::Events::PersistentEventBase);
