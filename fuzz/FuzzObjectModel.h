#pragma once
// The start-up the object-model fuzz targets share: classes registered and initialised and message
// handlers bound, once per process.
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"

inline void StartObjectModelOnce()
{
    static const bool started = [] {
        RunInitCallbacks();
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        InitializeAllClasses();
        BuildMessageHandlerTable();
        return true;
    }();
    (void)started;
}
