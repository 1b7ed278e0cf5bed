#include "Managed/TovraEngine/Events/ListenerCalls.h"

#include "Managed/TovraEngine/ApiString.h"

namespace TovraEngine::Events
{
void ListenerCallBase::ctor(qorvax::Object* target, qorvax::MethodInfo* method)
{
    if (target == nullptr) qorvax::RaiseArgumentNull("target");
    if (method == nullptr) qorvax::RaiseArgumentNull("method");
}

bool ListenerCallBase::TargetAllowsCall(qorvax::Delegate* callback)
{
    qorvax::Object* target = callback->get_Target();
    if (target == nullptr) return true;
    if (target->GetClass()->IsSubclassOf(qorvax::ClassOf<TovraEngine::Object>()))
        return TovraEngine::Object::op_Inequality(static_cast<TovraEngine::Object*>(target), nullptr);
    return true;
}

void ListenerCallBase::CheckArgumentClass(qorvax::Object* argument, qorvax::Class* expected)
{
    if (argument == nullptr || argument->GetClass()->IsSubclassOf(expected)) return;
    qorvax::String* message = ApiString::Format("Passed argument 'args' has an element of the wrong type. Type:{0} Expected:{1}",
                                                {qorvax::SystemTypeOf(argument->GetClass()), qorvax::SystemTypeOf(expected)});
    qorvax::RaiseArgument(qorvax::StringToUTF8(message));
}

void ListenerCallBase::RaiseArgumentCount()
{
    qorvax::RaiseArgument("Passed argument 'args' is of the wrong size for this listener.");
}
} // namespace TovraEngine::Events

QORVAX_DESCRIBE_CLASS(TovraEngine::Events::ListenerCallBase);
