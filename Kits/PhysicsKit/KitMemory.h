#pragma once
#include <cstddef>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Kits/PhysicsKit/PxFoundation.h"

// The kit's own blocks, all from the foundation's allocator.
namespace physkit::detail
{
// Null (with an out-of-memory error) when the allocator has no block or there is no foundation.
void* Allocate(size_t size, const char* typeName, const char* file, int line);
void Free(void* ptr);
void ReportError(PxErrorCode::Enum code, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// The physics and cooking objects alive: the foundation is not released under them.
int& FoundationUsers();

template <class T, class... Args>
T* New(Args&&... args)
{
    static_assert(alignof(T) <= 16, "the allocator gives 16-byte alignment");
    void* block = Allocate(sizeof(T), "physkit object", __FILE__, __LINE__);
    return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void Delete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    Free(object);
}

// Standard containers over the foundation's allocator.
template <class T>
struct Allocator
{
    typedef T value_type;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        void* block = Allocate(count * sizeof(T), "physkit container", __FILE__, __LINE__);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* ptr, size_t) { Free(ptr); }
    template <class U>
    bool operator==(const Allocator<U>&) const
    {
        return true;
    }
};

template <class T>
using Vector = std::vector<T, Allocator<T>>;
template <class K, class V>
using HashMap = std::unordered_map<K, V, std::hash<K>, std::equal_to<K>, Allocator<std::pair<const K, V>>>;
} // namespace physkit::detail

// Reports through the live foundation, with the caller's file and line (an expression, so that
// a void function can return it).
#define PHYSKIT_ERROR(code, ...) ::physkit::detail::ReportError((code), __FILE__, __LINE__, __VA_ARGS__)
