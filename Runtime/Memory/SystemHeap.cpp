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
struct MimallocFunctions
{
    void* (*malloc)(size_t);
    void* (*realloc)(void*, size_t);
    void (*free)(void*);
    void* (*mallocAligned)(size_t, size_t);
    size_t (*usableSize)(const void*);
};

bool LoadMimalloc(MimallocFunctions& functions)
{
    void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    functions.malloc = reinterpret_cast<void* (*)(size_t)>(dlsym(library, "mi_malloc"));
    functions.realloc = reinterpret_cast<void* (*)(void*, size_t)>(dlsym(library, "mi_realloc"));
    functions.free = reinterpret_cast<void (*)(void*)>(dlsym(library, "mi_free"));
    functions.mallocAligned = reinterpret_cast<void* (*)(size_t, size_t)>(dlsym(library, "mi_malloc_aligned"));
    functions.usableSize = reinterpret_cast<size_t (*)(const void*)>(dlsym(library, "mi_usable_size"));
    // The library stays loaded for the life of the process: its blocks outlive any handle.
    return functions.malloc != nullptr && functions.realloc != nullptr && functions.free != nullptr &&
           functions.mallocAligned != nullptr && functions.usableSize != nullptr;
}

MimallocFunctions s_Mimalloc;

void* MimallocAllocate(size_t size)
{
    return s_Mimalloc.malloc(size);
}

void* MimallocReallocate(void* ptr, size_t size)
{
    return s_Mimalloc.realloc(ptr, size);
}

void MimallocFree(void* ptr)
{
    s_Mimalloc.free(ptr);
}

void* MimallocAllocateAligned(size_t size, size_t alignment)
{
    return s_Mimalloc.mallocAligned(size, alignment);
}

size_t MimallocBlockSize(const void* ptr)
{
    return ptr != nullptr ? s_Mimalloc.usableSize(ptr) : 0;
}
} // namespace

extern const SystemHeapFunctions kCLibraryHeap;
constinit const SystemHeapFunctions kCLibraryHeap = {SystemAllocate, SystemReallocate, SystemFree,
                                                     SystemAllocateAligned, SystemBlockSize, SystemSleep};

const SystemHeapFunctions* GetMimallocHeap()
{
    static const SystemHeapFunctions* heap = []() -> const SystemHeapFunctions* {
        static const SystemHeapFunctions functions = {MimallocAllocate, MimallocReallocate, MimallocFree,
                                                      MimallocAllocateAligned, MimallocBlockSize, SystemSleep};
        return LoadMimalloc(s_Mimalloc) ? &functions : nullptr;
    }();
    return heap;
}
