#pragma once

// The colour space the frame renders in: 1 linear, 0 gamma, -1 while there are no player settings.
// Linear needs both the project's wish and a device that reads and writes sRGB.
int GetActiveColorSpace();
// The value the last GetActiveColorSpace with player settings present computed; -1 before that.
int GetCachedActiveColorSpace();

// Where the colour space comes from: false while there are no player settings, else their answer.
// The settings install it as the program loads; the one it replaces comes back.
using ActiveColorSpaceSource = bool (*)(int& colorSpace);
ActiveColorSpaceSource SetActiveColorSpaceSource(ActiveColorSpaceSource source);
