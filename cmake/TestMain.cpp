// The main of every engine test program: tests run with the label allocators active and the
// start-up table run, as in the started engine, so blocks come from the real allocators (and
// from the system heap underneath, where the sanitizers see them) rather than the fallback pools.
#include <gtest/gtest.h>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    InitializeThreadAllocators();
    RunInitCallbacks();
    const int result = RUN_ALL_TESTS();
    // The allocators stay active: static objects still free their blocks after main returns.
    RunCleanupCallbacks();
    return result;
}
