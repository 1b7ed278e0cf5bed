#pragma once

// Seconds since the first call, from the monotonic clock of the platform layer scaled by its
// timebase; the first call records the origin and answers 0. Any thread may call it.
double GetTimeSinceStartup();

// Forgets the origin and the timebase; the next call starts again at 0 (platform-layer changes).
void ResetTimeSinceStartup();
