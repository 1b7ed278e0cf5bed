#include "Managed/TovraEngine/SetupCoroutine.h"

#include "Kits/Qorvax/Collections.h"

namespace TovraEngine
{
void SetupCoroutine::InvokeMoveNext(qorvax::Object* enumerator, qorvax::IntPtr returnValueAddress)
{
    if (returnValueAddress.value == 0)
        qorvax::RaiseArgument("The result address of a coroutine step must not be zero.\nParameter name: returnValueAddress");
    if (enumerator == nullptr) qorvax::RaiseNullReference("");
    static const qorvax::Method* const moveNext = qorvax::ClassOf<qorvax::IEnumerator>()->GetMethod("MoveNext");
    qorvax::Method* method = qorvax::GetVirtualMethod(enumerator, moveNext);
    if (method == nullptr) qorvax::RaiseInvalidCast(enumerator->GetClass(), qorvax::ClassOf<qorvax::IEnumerator>());
    qorvax::Object* result = qorvax::Invoke(method, enumerator, nullptr, nullptr);
    *reinterpret_cast<bool*>(returnValueAddress.value) = qorvax::UnboxValue<bool>(result);
}

qorvax::Object* SetupCoroutine::InvokeMember(qorvax::Object* behaviour, qorvax::String* name, qorvax::Object* argument)
{
    if (behaviour == nullptr) qorvax::RaiseNullReference("");
    const std::string methodName = qorvax::StringToUTF8(name);
    const int32_t count = argument != nullptr ? 1 : 0;
    for (qorvax::Class* klass = behaviour->GetClass(); klass != nullptr; klass = klass->GetParent())
        for (qorvax::Method* method : klass->GetMethods())
        {
            if (!method->IsInstance() || method->GetName() != methodName || method->GetParameterCount() != count) continue;
            qorvax::Method* target = qorvax::GetVirtualMethod(behaviour, method);
            // A value-type parameter takes the boxed value's data, of exactly its type.
            void* args[1] = {argument};
            const qorvax::Type* parameter = count != 0 ? method->GetParameterType(0) : nullptr;
            if (argument != nullptr)
            {
                const bool byValue = !qorvax::IsReferenceType(*parameter);
                const bool fits = byValue ? argument->GetClass() == parameter->klass
                                          : parameter->klass == nullptr || argument->GetClass()->IsSubclassOf(parameter->klass);
                if (!fits)
                    qorvax::RaiseArgument("Object of type '" + argument->GetClass()->GetFullName() +
                                          "' cannot be converted to type '" +
                                          (parameter->klass != nullptr ? parameter->klass->GetFullName() : "") + "'.");
                if (byValue) args[0] = qorvax::Unbox(argument);
            }
            return qorvax::Invoke(target, behaviour, count != 0 ? args : nullptr, nullptr);
        }
    qorvax::RaiseMissingMethod("Method '" + behaviour->GetClass()->GetFullName() + "." + methodName + "' not found.");
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::SetupCoroutine);
