#pragma once
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "Kits/AudioKit/Types.h"

// Every block the kit allocates goes through the host's memory callbacks when they are installed
// (before the first system is created), else through the C heap. The memory type says what the
// block holds, so that the host can count it apart.
namespace audiokit
{
// Installs the host's callbacks for the memory types in `typeFlags` (others keep the C heap).
// A fixed pool is not supported: `pool` must be null. Refused once a system exists.
AUDIOKIT_RESULT Memory_Initialize(void* pool, int poolLength, AUDIOKIT_MEMORY_ALLOCCALLBACK alloc,
                                  AUDIOKIT_MEMORY_REALLOCCALLBACK realloc, AUDIOKIT_MEMORY_FREECALLBACK free,
                                  AUDIOKIT_MEMORY_TYPE typeFlags);

void* KitAlloc(size_t size, AUDIOKIT_MEMORY_TYPE type, const char* sourceText);
void KitFree(void* block, AUDIOKIT_MEMORY_TYPE type, const char* sourceText);
// Counts the systems alive, so that the callbacks stay fixed while any block may be out.
void KitMemoryRetain();
void KitMemoryReleaseRef();

template <class T, AUDIOKIT_MEMORY_TYPE Type>
struct KitAllocator
{
    using value_type = T;
    KitAllocator() = default;
    template <class U>
    KitAllocator(const KitAllocator<U, Type>&) {}
    template <class U>
    struct rebind
    {
        using other = KitAllocator<U, Type>;
    };
    T* allocate(size_t n)
    {
        void* block = KitAlloc(n * sizeof(T), Type, __FILE__);
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { KitFree(block, Type, __FILE__); }
    template <class U>
    bool operator==(const KitAllocator<U, Type>&) const { return true; }
};

template <AUDIOKIT_MEMORY_TYPE Type>
using KitFloats = std::vector<float, KitAllocator<float, Type>>;

// Kit objects are plain allocations of type "normal"; a failed allocation gives null.
template <class T, class... Args>
T* KitNew(Args&&... args)
{
    void* block = KitAlloc(sizeof(T), AUDIOKIT_MEMORY_NORMAL, __FILE__);
    if (block == nullptr) return nullptr;
    return new (block) T(std::forward<Args>(args)...);
}

template <class T>
void KitDelete(T* object)
{
    if (object == nullptr) return;
    object->~T();
    KitFree(object, AUDIOKIT_MEMORY_NORMAL, __FILE__);
}
} // namespace audiokit
