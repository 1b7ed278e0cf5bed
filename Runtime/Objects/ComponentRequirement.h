#pragma once
#include "Runtime/Core/dynamic_array.h"

// Which component classes need, exclude or may repeat other components. The tables are built on
// first use from fixed rows; a row applies to its class and every registered class derived from it.
const dynamic_array<int>& GetRequiredComponentClasses(int classID);
const dynamic_array<int>& GetConflictingComponentClasses(int classID);
bool DoesClassAllowMultiple(int classID);
