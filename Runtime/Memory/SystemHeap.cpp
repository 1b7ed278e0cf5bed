#include "Runtime/Memory/SystemHeap.h"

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
} // namespace

extern const SystemHeapFunctions kCLibraryHeap;
constinit const SystemHeapFunctions kCLibraryHeap = {SystemAllocate, SystemReallocate, SystemFree,
                                                     SystemAllocateAligned, SystemBlockSize, SystemSleep};
