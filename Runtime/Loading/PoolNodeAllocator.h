#pragma once
#include <cstddef>
#include <new>

#include "Runtime/Core/FixedBlockPool.h"

// A standard allocator that takes single nodes from a fixed-block pool, so that ordered maps do not
// go to the heap once per entry. Requests that do not fit one block use the heap.
template <class T> class PoolNodeAllocator
{
public:
    typedef T value_type;

    explicit PoolNodeAllocator(FixedBlockPool* pool) : m_Pool(pool) {}
    template <class U> PoolNodeAllocator(const PoolNodeAllocator<U>& other) : m_Pool(other.GetPool()) {}

    T* allocate(size_t count)
    {
        if (FitsBlock(count)) return static_cast<T*>(m_Pool->Allocate());
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* pointer, size_t count)
    {
        if (FitsBlock(count))
            m_Pool->Deallocate(pointer);
        else
            ::operator delete(pointer);
    }

    FixedBlockPool* GetPool() const { return m_Pool; }
    template <class U> bool operator==(const PoolNodeAllocator<U>& other) const
    {
        return m_Pool == other.GetPool();
    }
    template <class U> bool operator!=(const PoolNodeAllocator<U>& other) const
    {
        return m_Pool != other.GetPool();
    }

private:
    bool FitsBlock(size_t count) const
    {
        return count == 1 && sizeof(T) <= size_t(m_Pool->GetBlockSize()) && alignof(T) <= 16;
    }

    FixedBlockPool* m_Pool;
};
