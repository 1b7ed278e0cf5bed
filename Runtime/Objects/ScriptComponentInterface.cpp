#include "Runtime/Objects/ScriptComponentInterface.h"

namespace
{
ScriptComponentInterface* gScripts = nullptr;
}

void SetScriptComponentInterface(ScriptComponentInterface* scripts)
{
    gScripts = scripts;
}

ScriptComponentInterface* GetScriptComponentInterface()
{
    return gScripts;
}

ScriptingClassPtr GetScriptClassOf(Tovra::Component& behaviour)
{
    return gScripts != nullptr ? gScripts->GetScriptClass(behaviour) : nullptr;
}
