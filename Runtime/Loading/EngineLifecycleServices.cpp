#include "Runtime/Loading/EngineLifecycleServices.h"

static constinit EngineLifecycleServices s_EngineLifecycleServices;

EngineLifecycleServices& GetEngineLifecycleServices()
{
    return s_EngineLifecycleServices;
}
