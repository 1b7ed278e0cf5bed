#pragma once
#include "Kits/PhysicsKit/PxFoundation.h"

// The physics kit's memory, and through it the simulation library's: every block under the
// "Physics" label, 16-byte aligned. Called from any thread.
class PhysicsKitAllocator : public physkit::PxAllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* file, int line) override;
    void deallocate(void* ptr) override;
};

PhysicsKitAllocator& GetPhysicsKitAllocator();
