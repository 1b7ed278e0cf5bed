#include "Runtime/Core/GlobalCallbacks.h"

#include "Runtime/Core/Log.h"

// Static storage, zero-initialised before any static constructor can register into it.
static GlobalCallbacks s_GlobalCallbacks;

GlobalCallbacks& GetGlobalCallbacks()
{
    return s_GlobalCallbacks;
}

void ReportCallbackRegistrationFailed()
{
    ErrorString("Callback registration failed. Increase kMaxCallback.");
}
