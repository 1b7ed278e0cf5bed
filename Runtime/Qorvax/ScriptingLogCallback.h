#pragma once
// Every log entry reaches the scripts' log callbacks through the managed
// TovraEngine.Application.CallLogCallback, called by name.

// The engine's log-message callback (GlobalCallbacks::logMessage): calls the managed method on
// threads attached to the runtime; entries of other threads cannot run managed code and skip it.
void ScriptingLogMessageCallback(const char* message, const char* strippedStackTrace, int logType, bool isMainThread);

// Registered once the manager is ready, removed at its destruction and at the runtime's shut-down.
void RegisterScriptingLogMessageCallback();
void UnregisterScriptingLogMessageCallback();
