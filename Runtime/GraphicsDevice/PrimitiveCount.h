#pragma once
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"

// Primitives that n vertices (or indices) of a topology make: triangles n / 3, strip n - 2, quads
// n / 4, lines n / 2, line strip n - 1, points n; never below 0.
int CountTopologyPrimitives(GfxPrimitiveType topology, int n);
