#pragma once
#include <gtest/gtest.h>

#include "Runtime/Objects/ClassRegistry.h"

// The class registry as engine start-up builds it, once per test program.
inline void EnsureClassRegistry()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterGeneratedClassList();
    RegisterAllClasses();
}
