#pragma once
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
