#include "Runtime/Threads/ScreenshotWriterThread.h"

// Constructed during static initialisation, unnamed, at the normal priority.
static EngineThread s_ScreenshotWriterThread;

EngineThread& GetScreenshotWriterThread()
{
    return s_ScreenshotWriterThread;
}

void StartScreenshotWrite(ThreadEntryFunction writeJob, void* record)
{
    s_ScreenshotWriterThread.Join(true);
    s_ScreenshotWriterThread.Start(writeJob, record, 0, -1);
}

void JoinScreenshotWriterThread()
{
    s_ScreenshotWriterThread.Join(true);
}
