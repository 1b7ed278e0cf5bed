// Internal call of TovraEngine.UnhandledExceptionHandler, the end of handling an exception nothing caught.
#include <cstdlib>

#include "Runtime/Threads/MainThread.h"

// internal call: TovraEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler
void UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler()
{
    // The main thread cannot go on after it; other threads (the finaliser's) just return.
    if (CurrentThreadIsMainThread())
        std::abort();
}
