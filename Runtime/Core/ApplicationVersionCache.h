#pragma once
#include "Runtime/Core/EngineString.h"

// The application's version text as the scripts query it. Empty until the platform layer fills
// it from the bundle on the first query; every later query answers this copy.
struct ApplicationVersionCache
{
    EngineString version;
};

// Exists between the start-up and the clean-up pass of the init/clean-up table.
ApplicationVersionCache* GetApplicationVersionCache();
