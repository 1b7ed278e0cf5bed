#pragma once
#include <cstdint>

// Results that reach scripts one per frame, on the main thread, in the order they were queued:
// the name of a static method of the managed GameCenterPlatform and its int argument.
namespace GameCenterCallbackQueue
{
// The argument that means "call without one".
constexpr int32_t kNoArgument = -1000;

void Queue(const char* method, int32_t argument);
// Calls the oldest entry's method, holding the queue's lock (recursive: the method may queue
// more), then removes the entry. The player loop calls it once per frame after rendering.
void DeliverOne();
// Entries waiting (tests).
int Count();
// Drops every waiting entry (tests).
void Clear();
} // namespace GameCenterCallbackQueue

// Queued delivery with and without an argument.
void GameCenterQueueCallback(const char* method, int32_t argument);
void GameCenterQueueCallback(const char* method);
