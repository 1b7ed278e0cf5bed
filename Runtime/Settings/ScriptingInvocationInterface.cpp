#include "Runtime/Settings/ScriptingInvocationInterface.h"

#include "Runtime/Core/SlotCensus.h"

namespace
{
ScriptingInvocationInterface* gScriptingInvocation = nullptr;
}

void SetScriptingInvocationInterface(ScriptingInvocationInterface* scripting)
{
    gScriptingInvocation = scripting;
}

ScriptingInvocationInterface* GetScriptingInvocationInterface()
{
    return gScriptingInvocation;
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_ScriptingInvocationInterfaceCensus("SetScriptingInvocationInterface",
                                                       [] { return gScriptingInvocation != nullptr; });
