#pragma once
#include "Platform/iOS/PlatformLayer.h"

// The system heaps the platform layer can put under the labels.

// The C library's malloc family.
extern const SystemHeapFunctions kCLibraryHeap;

// mimalloc, loaded privately on first use; null when the library cannot be loaded.
const SystemHeapFunctions* GetMimallocHeap();
