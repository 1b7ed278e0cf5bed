#pragma once
#include "Runtime/Memory/MemoryLabels.h"

class Texture2D;

// A new empty texture for images made at run time (downloads, player photos, lighting output):
// under the label, with a new instance ID, reset and awoken with the mode. Its size and format
// come after, with its initialisation.
Texture2D* CreateTexture2D(int awakeMode, MemoryLabel label);
