#pragma once

// The colour space the frame renders in: 1 linear, 0 gamma, -1 while there are no player settings.
// Linear needs both the project's wish and a device that reads and writes sRGB.
int GetActiveColorSpace();
// The value the last GetActiveColorSpace with player settings present computed; -1 before that.
int GetCachedActiveColorSpace();
