#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <sparsehash/dense_hash_map>
#include <utility>

#include "Runtime/Memory/MemoryManager.h"

// Robert Jenkins' 32-bit integer hash.
struct InstanceIDHash
{
    size_t operator()(int key) const
    {
        uint32_t a = uint32_t(key);
        a = (a + 0x7ed55d16) + (a << 12);
        a = (a ^ 0xc761c23c) ^ (a >> 19);
        a = (a + 0x165667b1) + (a << 5);
        a = (a + 0xd3a2646c) ^ (a << 9);
        a = (a + 0xfd7046c5) + (a << 3);
        a = (a ^ 0xb55a4f09) ^ (a >> 16);
        return a;
    }
};

// Bucket arrays under a fixed memory label. The library wants the pre-C++11 allocator members.
template <class T, MemoryLabel Label>
struct DenseHashMapAllocator
{
    typedef T value_type;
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
    DenseHashMapAllocator(const DenseHashMapAllocator<U, Label>&)
    {
    }

    pointer allocate(size_type count, const void* = nullptr)
    {
        void* block = MallocWithLabel(count * sizeof(T), 16, Label, 0, __FILE__, __LINE__);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<pointer>(block);
    }
    void deallocate(pointer ptr, size_type) { FreeWithLabel(ptr, Label); }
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

// A dense map keyed by instance identifier; -1 and -2 are its empty and deleted keys.
template <class Value, MemoryLabel Label>
using InstanceIDHashMap = google::dense_hash_map<int, Value, InstanceIDHash, std::equal_to<int>,
                                                 DenseHashMapAllocator<std::pair<const int, Value>, Label>>;

enum
{
    kInstanceIDMapEmptyKey = -1,
    kInstanceIDMapDeletedKey = -2,
};
