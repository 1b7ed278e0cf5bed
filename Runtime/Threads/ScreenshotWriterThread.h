#pragma once
#include "Runtime/Threads/EngineThread.h"

// The one thread that writes captured screenshots to their files, so that a frame never waits
// for encoding and the file write. It lives in static storage for the whole process and is
// destroyed by the exit handlers after the engine has shut down.
EngineThread& GetScreenshotWriterThread();

// Waits for the write in progress (if any), then runs `writeJob` with its record on the thread.
// Only the main thread calls it; two writes therefore never overlap and keep their order.
void StartScreenshotWrite(ThreadEntryFunction writeJob, void* record);

// Engine clean-up: no write may still run when the engine's data goes away.
void JoinScreenshotWriterThread();
