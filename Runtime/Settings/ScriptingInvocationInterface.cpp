#include "Runtime/Settings/ScriptingInvocationInterface.h"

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
