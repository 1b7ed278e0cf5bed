#include "Runtime/Core/EngineModuleCallbacks.h"

#include "Runtime/Core/InitCleanup.h"

static constinit EngineModuleCallbacks s_EngineModuleCallbacks;

EngineModuleCallbacks& GetEngineModuleCallbacks()
{
    return s_EngineModuleCallbacks;
}

void PrepareEngineModuleCallbacks()
{
    EngineModuleCallbacks& callbacks = s_EngineModuleCallbacks;
    if (callbacks.prepared) return;
    RunInitCallbacks();
    callbacks.preparation.Invoke(callbacks);
    callbacks.prepared = true;
}
