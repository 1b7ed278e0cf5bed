#include "Runtime/Memory/SystemHeap.h"

#include <dlfcn.h>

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

// mimalloc is opened privately (RTLD_LOCAL) rather than linked: the packaged library replaces the
// process's malloc when linked, and the C library's heap must stay what plain malloc calls get.
// The table holds the library's own functions, which match it (mi_usable_size answers 0 for null),
// so the heap is reached without a wrapper of ours in between.
bool LoadMimalloc(SystemHeapFunctions& functions)
{
    void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    functions.allocate = reinterpret_cast<void* (*)(size_t)>(dlsym(library, "mi_malloc"));
    functions.reallocate = reinterpret_cast<void* (*)(void*, size_t)>(dlsym(library, "mi_realloc"));
    functions.free = reinterpret_cast<void (*)(void*)>(dlsym(library, "mi_free"));
    functions.allocateAligned =
        reinterpret_cast<void* (*)(size_t, size_t)>(dlsym(library, "mi_malloc_aligned"));
    functions.blockSize = reinterpret_cast<size_t (*)(const void*)>(dlsym(library, "mi_usable_size"));
    functions.sleep = SystemSleep;
    // The library stays loaded for the life of the process: its blocks outlive any handle.
    return functions.allocate != nullptr && functions.reallocate != nullptr && functions.free != nullptr &&
           functions.allocateAligned != nullptr && functions.blockSize != nullptr;
}
} // namespace

extern const SystemHeapFunctions kCLibraryHeap;
constinit const SystemHeapFunctions kCLibraryHeap = {SystemAllocate, SystemReallocate, SystemFree,
                                                     SystemAllocateAligned, SystemBlockSize, SystemSleep};

const SystemHeapFunctions* GetMimallocHeap()
{
    static const SystemHeapFunctions* heap = []() -> const SystemHeapFunctions* {
        static SystemHeapFunctions functions;
        return LoadMimalloc(functions) ? &functions : nullptr;
    }();
    return heap;
}
