#include "Runtime/Physics/PhysicsKitAllocator.h"

#include "Runtime/Memory/MemoryManager.h"

void* PhysicsKitAllocator::allocate(size_t size, const char*, const char*, int)
{
    return MallocWithLabel(size, 16, kMemPhysics, kAllocateOptionNone);
}

void PhysicsKitAllocator::deallocate(void* ptr)
{
    FreeWithLabel(ptr, kMemPhysics);
}

PhysicsKitAllocator& GetPhysicsKitAllocator()
{
    static PhysicsKitAllocator allocator;
    return allocator;
}
