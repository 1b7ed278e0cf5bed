#pragma once
// The enumerator glue the engine calls by name to drive coroutines.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
class SetupCoroutine : public qorvax::Object
{
public:
    // Advances the enumerator and stores whether it has a next value at the address.
    static void InvokeMoveNext(qorvax::Object* enumerator, qorvax::IntPtr returnValueAddress);
    // Calls the behaviour's instance method of that name (public or not) with the argument, or with
    // none when it is null; answers what the method returns.
    static qorvax::Object* InvokeMember(qorvax::Object* behaviour, qorvax::String* name, qorvax::Object* argument);

    QORVAX_CLASS(SetupCoroutine, qorvax::Object, "TovraEngine.dll", "TovraEngine", "SetupCoroutine")
    {
        c.Method("InvokeMoveNext", &SetupCoroutine::InvokeMoveNext);
        c.Method("InvokeMember", &SetupCoroutine::InvokeMember);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SetupCoroutine);
