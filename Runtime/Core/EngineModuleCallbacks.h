#pragma once
#include "Runtime/Core/CallbackArray.h"

typedef void (*EngineModuleCallback)();

// The lifecycle lists of the optional engine modules (particles, physics, audio, text, ...).
// Each module registers a creation, a stage and a destruction callback at static initialisation.
struct EngineModuleCallbacks
{
    CallbackArray<EngineModuleCallback> initialize; // engine start-up without graphics
    CallbackArray<EngineModuleCallback> stage;      // a further stage; modules put an empty callback here
    CallbackArray<EngineModuleCallback> shutdown;   // engine shut-down
};

// Static storage, so a module's static initialiser can register before anything else has run.
EngineModuleCallbacks& GetEngineModuleCallbacks();
