#pragma once
#include "Runtime/Loading/LoadOperation.h"

// The load operation behind the scripts' asynchronous resource load.
class LoadResourceOperation : public LoadOperation
{
};

// Loads the resources listed under the path (every resource for an empty path) with everything
// they depend on. A path without resources gives an operation that is done at once and never
// queued. The caller owns the returned reference.
LoadResourceOperation* CreateLoadResourceOperation(const char* path);
