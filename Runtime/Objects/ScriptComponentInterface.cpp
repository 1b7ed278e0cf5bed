#include "Runtime/Objects/ScriptComponentInterface.h"

#include "Runtime/Core/SlotCensus.h"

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

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_ScriptComponentInterfaceCensus("SetScriptComponentInterface",
                                                   [] { return gScripts != nullptr; });
