#include "Runtime/Core/EngineModuleCallbacks.h"

static constinit EngineModuleCallbacks s_EngineModuleCallbacks;

EngineModuleCallbacks& GetEngineModuleCallbacks()
{
    return s_EngineModuleCallbacks;
}
