#pragma once
#include "Runtime/Core/CallbackArray.h"

typedef void (*LogMessageCallback)(const char* message, const char* strippedStackTrace, int logType,
                                   bool isMainThread);

// The engine-wide registry of callback lists; every list is empty after static initialisation.
struct GlobalCallbacks
{
    CallbackArray<LogMessageCallback> logMessage;
};

GlobalCallbacks& GetGlobalCallbacks();
