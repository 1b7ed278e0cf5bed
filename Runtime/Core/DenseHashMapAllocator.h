#pragma once
#include <cstddef>
#include <new>
#include <utility>

#include "Runtime/Core/EngineString.h"

// Bucket arrays of the dense hash tables under a fixed memory label. The library wants the
// pre-C++11 allocator members.
template <class T, MemoryLabel Label>
struct DenseHashMapAllocator : LabelAllocator<T, Label>
{
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    template <class U>
    struct rebind
    {
        typedef DenseHashMapAllocator<U, Label> other;
    };

    DenseHashMapAllocator() = default;
    template <class U>
    DenseHashMapAllocator(const DenseHashMapAllocator<U, Label>&) noexcept
    {
    }

    pointer allocate(size_type count, const void* = nullptr) { return LabelAllocator<T, Label>::allocate(count); }
    size_type max_size() const { return size_type(-1) / sizeof(T); }
    template <class U, class... Args>
    void construct(U* ptr, Args&&... args)
    {
        new (ptr) U(std::forward<Args>(args)...);
    }
    template <class U>
    void destroy(U* ptr)
    {
        ptr->~U();
    }
    pointer address(reference value) const { return &value; }
    const_pointer address(const_reference value) const { return &value; }
    bool operator==(const DenseHashMapAllocator&) const { return true; }
    bool operator!=(const DenseHashMapAllocator&) const { return false; }
};
