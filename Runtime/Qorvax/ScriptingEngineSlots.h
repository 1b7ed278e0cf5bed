#pragma once
// The engine areas that were built before the scripting bridge reach the managed runtime through
// slots; these fill and empty them. Called by the runtime's start-up and shut-down.
void InstallScriptingEngineSlots();
void RemoveScriptingEngineSlots();
