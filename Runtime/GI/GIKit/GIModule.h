#pragma once

class GIKitRuntimeManager;

// The GI module: the one runtime manager, made at engine start-up (the start-up table) and
// destroyed just before the engine destroys its remaining objects at shut-down.
void InitializeGIModule();
void CleanupGIModule();
// The player loop's GI step: the manager's frame update.
void GIModuleFrameHook();

// Null before start-up and after shut-down.
GIKitRuntimeManager* GetGIManager();
bool HasGIManager();
