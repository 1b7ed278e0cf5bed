#pragma once
// Fills the object model's script-component slot (ScriptComponentInterface) and the serialized
// file's script-name hook with the script components of the bridge.
void InstallScriptComponentInterface();
void RemoveScriptComponentInterface();
