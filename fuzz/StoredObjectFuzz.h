#pragma once
// The driver the stored-object fuzz targets share. The input's first byte picks the reader: the
// binary reader, its byte-swapped twin, or safe reading under the class's own generated layout
// marked with a stored version (1 to latestVersion, chosen by the byte; the swapped safe read uses
// the latest). The rest is the object's bytes. Whatever loads is handed to `use`.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace stored_object_fuzz
{
template <class T, class Transfer, class Use>
void ReadBinary(const dynamic_array<UInt8>& data, const char* typeName, Use& use)
{
    MemoryCacheReader reader(data);
    Transfer transfer;
    transfer.SetupRead(reader, 0, data.size());
    T object(kMemBaseObject);
    transfer.TransferRoot(object, typeName);
    transfer.EndReading();
    use(object);
}

template <class T, class Use>
void ReadSafely(const dynamic_array<UInt8>& data, const char* typeName, UInt32 flags, int storedVersion,
                Use& use)
{
    T layout(kMemBaseObject);
    TypeTree tree;
    GenerateTypeTree(layout, typeName, tree, 0);
    tree.GetNode(0).m_Version = SInt16(storedVersion);
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(flags);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    T object(kMemBaseObject);
    transfer.TransferRoot(object, typeName);
    transfer.EndReading();
    use(object);
}
} // namespace stored_object_fuzz

template <class T, class Use>
int FuzzStoredObject(const uint8_t* bytes, size_t size, const char* typeName, int latestVersion, Use use)
{
    using namespace stored_object_fuzz;
    if (size < 1) return 0;
    dynamic_array<UInt8> data;
    data.assign(bytes + 1, bytes + size);
    switch (bytes[0] % 4)
    {
    case 0:
        ReadBinary<T, BinaryReadTransfer>(data, typeName, use);
        break;
    case 1:
        ReadBinary<T, SwappedBinaryReadTransfer>(data, typeName, use);
        break;
    case 2:
        ReadSafely<T>(data, typeName, 0, 1 + bytes[0] / 4 % latestVersion, use);
        break;
    default:
        ReadSafely<T>(data, typeName, kTransferSwapBytes, latestVersion, use);
        break;
    }
    return 0;
}
