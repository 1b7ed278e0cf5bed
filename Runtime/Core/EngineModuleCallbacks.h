#pragma once
#include "Runtime/Core/CallbackArray.h"

typedef void (*EngineModuleCallback)();
struct EngineModuleCallbacks;
typedef void (*EngineModulePreparation)(EngineModuleCallbacks&);

// The lifecycle lists of the optional engine modules (particles, physics, audio, text, ...).
// A module puts its registration into the preparation list; the first preparation runs it, and
// the module then registers a creation, a stage and a destruction callback.
struct EngineModuleCallbacks
{
    CallbackArray<EngineModuleCallback> initialize; // engine start-up without graphics
    CallbackArray<EngineModuleCallback> stage;      // a further stage; modules put an empty callback here
    CallbackArray<EngineModuleCallback> shutdown;   // engine shut-down
    CallbackArray<EngineModulePreparation> preparation;
    bool prepared = false;
};

// Static storage, so a module's static initialiser can register before anything else has run.
EngineModuleCallbacks& GetEngineModuleCallbacks();
// Once, whichever of start-up and shut-down asks first: the start-up callback table (which
// brings up the shader module among others), then the preparation list.
void PrepareEngineModuleCallbacks();
