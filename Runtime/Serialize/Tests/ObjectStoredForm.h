#pragma once
#include <cstddef>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"

// An object's stored form as the binary writer writes it.
inline std::vector<UInt8> WriteStoredForm(Object& object, UInt32 flags = 0)
{
    dynamic_array<UInt8> buffer(kMemTempAlloc);
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(flags);
    transfer.SetupWrite(writer);
    object.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return std::vector<UInt8>(buffer.begin(), buffer.end());
}

// Reads a stored form into the object; answers where the reader stopped.
inline size_t ReadStoredForm(Object& object, const std::vector<UInt8>& bytes, UInt32 flags = 0)
{
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(flags);
    transfer.SetupRead(reader, 0, data.size());
    object.TransferBinaryRead(transfer);
    return transfer.EndReading();
}

// The same for a stored form of the other byte order.
inline size_t ReadSwappedStoredForm(Object& object, const std::vector<UInt8>& bytes)
{
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    SwappedBinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, data.size());
    object.TransferSwappedBinaryRead(transfer);
    return transfer.EndReading();
}
