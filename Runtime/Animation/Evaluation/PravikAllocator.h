#pragma once
#include <cstddef>

#include "Runtime/Memory/MemoryLabels.h"

namespace pravik
{
namespace memory
{
// What every record of the animation runtime is created and freed through, passed explicitly so
// that an evaluation can put its scratch records on its own thread's temporary memory.
class Allocator
{
public:
    virtual ~Allocator() = default;
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* ptr) = 0;

    // A zero-filled block; null when the allocator gives none.
    void* AllocateZeroed(size_t size, size_t alignment);
    // A zero-filled array of `count` T, or null for a count of 0.
    template <class T>
    T* AllocateArray(size_t count, size_t alignment = alignof(T))
    {
        return count == 0 ? nullptr : static_cast<T*>(AllocateZeroed(count * sizeof(T), alignment));
    }
    template <class T>
    T* AllocateRecord(size_t alignment = alignof(T))
    {
        return AllocateArray<T>(1, alignment);
    }
};

// The engine's labelled heap under the Allocator interface. Over kMemTempAlloc it takes the calling
// thread's scratch stack: an evaluation makes one on its own stack, and frees what it took before
// it returns.
class PravikAllocator final : public Allocator
{
public:
    explicit PravikAllocator(MemoryLabel label = kMemAnimation) : m_Label(label) {}

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;

    MemoryLabel GetLabel() const { return m_Label; }

private:
    MemoryLabel m_Label;
};

// The per-thread temporary form.
inline PravikAllocator MakeTempAllocator()
{
    return PravikAllocator(kMemTempAlloc);
}
} // namespace memory
} // namespace pravik
