#pragma once
// A mesh read from damaged data: the first byte picks the byte order, the rest is the stored form.
// A read that claims more bytes than it was given aborts.
#include <cstdint>
#include <cstdlib>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer.h"

inline Mesh* ReadFuzzedMesh(const uint8_t* data, size_t size)
{
    dynamic_array<UInt8> buffer;
    buffer.assign(data + 1, data + size);
    MemoryCacheReader reader(buffer);
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (data[0] & 1)
    {
        SwappedBinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, buffer.size());
        mesh->TransferSwappedBinaryRead(transfer);
        if (transfer.EndReading() > buffer.size())
            std::abort();
    }
    else
    {
        BinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, buffer.size());
        mesh->TransferBinaryRead(transfer);
        if (transfer.EndReading() > buffer.size())
            std::abort();
    }
    return mesh;
}
