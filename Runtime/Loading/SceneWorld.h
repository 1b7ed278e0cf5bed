#pragma once
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/GlobalCallbacks.h"

// The clean-up of a single-mode load: every live game object goes except those marked with hide
// flag 4 and persistent ones, then every loaded scene record. Prints "UnloadTime: %f ms".
void DestroySceneWorld();

// The engine-wide steps after a loaded scene's objects have been integrated.
void FinishSceneLoad();

// Called, without arguments, at the very end of a single or first-scene load's integration, after
// the scene's objects have heard "OnLevelWasLoaded".
CallbackArray<CallbackFunction>& GetSceneLoadedCallbacks();
