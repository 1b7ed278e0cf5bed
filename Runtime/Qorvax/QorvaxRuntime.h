#pragma once
// Start and stop of the managed runtime.

// Registers the internal calls, starts the runtime on its folders (metadata in the data folder's
// "Metadata") and fills the engine's slots into it. Answers true.
bool QorvaxInitializeRuntime(const char* configFolder, const char* dataFolder, int argc, const char* const* argv);
// Removes the managed stack traces of log entries and the engine's slots, and stops the runtime.
void QorvaxShutdownRuntime();
// Lets scripts' files reach the folder (and what lies under it).
void QorvaxAddFileRoot(const char* folder);
