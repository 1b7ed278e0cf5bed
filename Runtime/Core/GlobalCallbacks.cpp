#include "Runtime/Core/GlobalCallbacks.h"

// Constant-initialised static storage: ready before any static constructor registers into it.
static constinit GlobalCallbacks s_GlobalCallbacks;

GlobalCallbacks& GetGlobalCallbacks()
{
    return s_GlobalCallbacks;
}
