#pragma once
#include <string>

#include "Runtime/Loading/LoadOperation.h"

// The load operation behind the scripts' asynchronous resource load.
class LoadResourceOperation : public LoadOperation
{
};
