// The global operator new and delete of the player: every C++ allocation goes through the
// allocator registry under label "NewDelete". Linked only into the player (and its own test
// program); other test programs keep the C++ runtime's allocator.
#include <cstddef>
#include <new>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryLabels.h"

namespace
{
const size_t kNewAlignment = 16;

// The throwing forms must not return null: the registry has written its out-of-memory report by
// then, and the caller gets the standard failure.
void* NewOrThrow(size_t size, size_t alignment, const char* tag)
{
    void* ptr = GetAllocatorRegistry().Allocate(size == 0 ? 4 : size, alignment, kMemNewDelete, 0, tag, 0);
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}

void* NewOrNull(size_t size, size_t alignment) noexcept
{
    return GetAllocatorRegistry().Allocate(size, alignment, kMemNewDelete, 0, "Overloaded New", 0);
}

void Delete(void* ptr) noexcept
{
    if (ptr != nullptr)
        GetAllocatorRegistry().Deallocate(ptr, kMemNewDelete);
}
}

void* operator new(size_t size)
{
    return NewOrThrow(size, kNewAlignment, "Overloaded New");
}

void* operator new[](size_t size)
{
    return NewOrThrow(size, kNewAlignment, "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, size_t(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, size_t(alignment), "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, kNewAlignment);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, kNewAlignment);
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, size_t(alignment));
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, size_t(alignment));
}

void operator delete(void* ptr) noexcept
{
    Delete(ptr);
}

void operator delete[](void* ptr) noexcept
{
    Delete(ptr);
}

void operator delete(void* ptr, size_t) noexcept
{
    Delete(ptr);
}

void operator delete[](void* ptr, size_t) noexcept
{
    Delete(ptr);
}

void operator delete(void* ptr, std::align_val_t) noexcept
{
    Delete(ptr);
}

void operator delete[](void* ptr, std::align_val_t) noexcept
{
    Delete(ptr);
}

void operator delete(void* ptr, size_t, std::align_val_t) noexcept
{
    Delete(ptr);
}

void operator delete[](void* ptr, size_t, std::align_val_t) noexcept
{
    Delete(ptr);
}

void operator delete(void* ptr, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}

void operator delete[](void* ptr, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}

void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}

void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}
