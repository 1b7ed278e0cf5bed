#pragma once
#include "Platform/iOS/PlatformLayer.h"

// The installed platform layer's heap; tests swap in one that fails or refuses certain sizes so
// out-of-memory paths run deterministically.
inline const SystemHeapFunctions& GetSystemHeap()
{
    return GetInstalledHeap();
}

// The C library's heap, whatever layer is installed.
inline const SystemHeapFunctions& GetDefaultSystemHeap()
{
    return *GetDefaultPlatformLayer().heap;
}
