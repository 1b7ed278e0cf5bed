#pragma once

// The number of processors, read from the platform layer and then kept; asked again while the
// platform could not tell (the answer is then 1, the device always has one).
int GetProcessorCount();

// Forgets the kept value (platform-layer changes).
void ResetProcessorCount();
