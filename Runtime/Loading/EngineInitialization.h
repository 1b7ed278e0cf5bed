#pragma once

// The engine routines that the player's start-up and shut-down call; the order of their steps
// matters. All of them run on the main thread.

// Records the main thread, starts the "BatchDeleteObjects" and "AsyncReadManager" threads,
// registers and initialises the classes and modules. Always succeeds.
bool InitializeEngineNoGraphics();
// Prints the engine version, starts the job system and prepares the classes, messages and
// built-in resources for rendering. Acts once; later calls answer true at once.
bool InitializeEngineGraphics();
bool IsEngineGraphicsInitialized();

// Destroys every object in phases and stops what the start-up started (the asynchronous read
// manager excepted: the persistent manager's deletion stops it).
void CleanupEngine();
void CleanupAllObjects();
bool CleanupEngineGraphics();
