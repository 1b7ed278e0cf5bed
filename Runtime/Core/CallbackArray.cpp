#include "Runtime/Core/CallbackArray.h"

#include "Runtime/Core/Log.h"

void ReportCallbackRegistrationFailed()
{
    WriteLogMessage("Callback registration failed. Increase kMaxCallback.", 0, __FILE__, __LINE__,
                    kLogModeError | kLogModeFatal, 0, 0, 0);
}
