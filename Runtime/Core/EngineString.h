#pragma once
#include <cstddef>
#include <new>
#include <string>
#include <utility>

#include "Runtime/Memory/MemoryManager.h"

// A standard allocator whose blocks are taken under a fixed memory label.
template <class T, MemoryLabel Label>
struct LabelAllocator
{
    typedef T value_type;
    LabelAllocator() = default;
    template <class U>
    LabelAllocator(const LabelAllocator<U, Label>&) noexcept
    {
    }
    template <class U>
    struct rebind
    {
        typedef LabelAllocator<U, Label> other;
    };

    T* allocate(size_t count)
    {
        void* block = MallocWithLabel(count * sizeof(T), 16, Label, 0, __FILE__, __LINE__);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* ptr, size_t) noexcept { FreeWithLabel(ptr, Label); }

    template <class U>
    bool operator==(const LabelAllocator<U, Label>&) const noexcept
    {
        return true;
    }
};

// Strings that live in engine objects: characters under label "String".
typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemString>> EngineString;
typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemTempAlloc>> TempStringBase;

// Scratch strings of one function on one thread: characters under label "TempAlloc", made and
// dropped in last-in-first-out order with the thread's other scratch blocks.
struct TempString : TempStringBase
{
    using TempStringBase::TempStringBase;
    TempString() = default;
    TempString(const TempStringBase& other) : TempStringBase(other) {}
    TempString(TempStringBase&& other) noexcept : TempStringBase(std::move(other)) {}

    void Append(const char* characters, size_t length) { append(characters, length); }
};
