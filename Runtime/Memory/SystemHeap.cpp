#include "Runtime/Memory/SystemHeap.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <malloc.h>

namespace
{
void* SystemAllocate(size_t size)
{
    return std::malloc(size);
}

void* SystemReallocate(void* ptr, size_t size)
{
    return std::realloc(ptr, size);
}

void SystemFree(void* ptr)
{
    std::free(ptr);
}

void* SystemAllocateAligned(size_t size, size_t alignment)
{
    void* block = nullptr;
    if (posix_memalign(&block, alignment, size) != 0)
        return nullptr;
    return block;
}

size_t SystemBlockSize(const void* ptr)
{
    return ptr == nullptr ? 0 : malloc_usable_size(const_cast<void*>(ptr));
}

void SystemSleep(double seconds)
{
    timespec wait;
    wait.tv_sec = time_t(seconds);
    wait.tv_nsec = long((seconds - double(wait.tv_sec)) * 1e9);
    while (nanosleep(&wait, &wait) != 0)
    {
    }
}

const SystemHeapFunctions kCLibraryHeap = {SystemAllocate, SystemReallocate, SystemFree,
                                           SystemAllocateAligned, SystemBlockSize, SystemSleep};

std::atomic<const SystemHeapFunctions*> s_SystemHeap{&kCLibraryHeap};
}

const SystemHeapFunctions& GetSystemHeap()
{
    return *s_SystemHeap.load(std::memory_order_acquire);
}

const SystemHeapFunctions& GetDefaultSystemHeap()
{
    return kCLibraryHeap;
}

void SetSystemHeap(const SystemHeapFunctions* functions)
{
    s_SystemHeap.store(functions != nullptr ? functions : &kCLibraryHeap, std::memory_order_release);
}
