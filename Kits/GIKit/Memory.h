#pragma once
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

// Every kit object and data block comes from the host's allocator, installed before the first kit
// object exists and removed after the last is gone; without one the kit uses the C heap.
namespace gikit
{
class MemoryAllocator
{
public:
    virtual ~MemoryAllocator() = default;
    // Null when no block is available. `file`, `line` and `expression` name the request.
    virtual void* Allocate(size_t size, size_t alignment, const char* file, int line,
                           const char* expression) = 0;
    virtual void Free(void* block, const char* file, int line, const char* expression) = 0;
};

// The C heap, with the alignment raised to at least 16 bytes.
class AnsiAllocator : public MemoryAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char* file, int line,
                   const char* expression) override;
    void Free(void* block, const char* file, int line, const char* expression) override;
};

// Null goes back to the C heap.
void SetMemoryAllocator(MemoryAllocator* allocator);
MemoryAllocator* GetMemoryAllocator();

void* Allocate(size_t size, size_t alignment, const char* file, int line, const char* expression);
void Free(void* block, const char* file, int line, const char* expression);

#define GIKIT_ALLOCATE(size, alignment, expression)                                                          \
    ::gikit::Allocate((size), (alignment), __FILE__, __LINE__, (expression))
#define GIKIT_FREE(block, expression) ::gikit::Free((block), __FILE__, __LINE__, (expression))

// A kit object in a block of its own; null when there is no memory.
template <class T, class... Args> T* New(const char* expression, Args&&... args)
{
    void* block = Allocate(sizeof(T), alignof(T), __FILE__, __LINE__, expression);
    return block != nullptr ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

template <class T> void Delete(T* object, const char* expression)
{
    if (object == nullptr) return;
    object->~T();
    Free(object, __FILE__, __LINE__, expression);
}

// Standard containers over the kit's allocator.
template <class T> struct Allocator
{
    using value_type = T;
    Allocator() = default;
    template <class U> Allocator(const Allocator<U>&) {}
    T* allocate(size_t count)
    {
        void* block = ::gikit::Allocate(count * sizeof(T), alignof(T), __FILE__, __LINE__, "container");
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { ::gikit::Free(block, __FILE__, __LINE__, "container"); }
    template <class U> bool operator==(const Allocator<U>&) const { return true; }
};

template <class T> using Vector = std::vector<T, Allocator<T>>;
} // namespace gikit
