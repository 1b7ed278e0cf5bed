#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"

// Writes prefix zero bytes, then the object; answers the stream.
template <class T> dynamic_array<UInt8> WriteBinary(T& object, size_t prefix = 0, UInt32 flags = 0)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(flags);
    transfer.SetupWrite(writer);
    for (size_t k = 0; k < prefix; ++k)
        transfer.GetCursor().Write8(0);
    transfer.TransferRoot(object, T::GetTypeString());
    transfer.CompleteWriting();
    return buffer;
}

// Reads the object stored at [position, end of stream); answers the position reached.
template <class Transfer = BinaryReadTransfer, class T>
size_t ReadBinary(const dynamic_array<UInt8>& buffer, T& object, size_t position = 0, UInt32 flags = 0)
{
    MemoryCacheReader reader(buffer);
    Transfer transfer(flags);
    transfer.SetupRead(reader, position, buffer.size() - position);
    transfer.TransferRoot(object, T::GetTypeString());
    return transfer.EndReading();
}

inline dynamic_array<UInt8> Bytes(std::initializer_list<int> values)
{
    dynamic_array<UInt8> bytes;
    for (int v : values)
        bytes.push_back(UInt8(v));
    return bytes;
}

// Counts what a container allocates, to show hostile counts never reach the allocator.
template <class T> struct CountingAllocator
{
    typedef T value_type;
    static inline size_t largest = 0;
    CountingAllocator() = default;
    template <class U> CountingAllocator(const CountingAllocator<U>&) {}
    T* allocate(size_t n)
    {
        largest = std::max(largest, n * sizeof(T));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) { std::allocator<T>().deallocate(p, n); }
    template <class U> bool operator==(const CountingAllocator<U>&) const { return true; }
};
