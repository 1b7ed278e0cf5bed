// Hostile stored vertex data through the binary reader and its byte-swapped twin, then every
// operation that walks the loaded layout: conversion into a fresh layout, endian swap, fill and
// channel iteration. Input: one mode byte, then the stored bytes.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"

template <class Transfer> static void Read(const dynamic_array<UInt8>& data, bool swapAfter)
{
    MemoryCacheReader reader(data);
    Transfer transfer;
    transfer.SetupRead(reader, 0, data.size());
    VertexData vertices;
    transfer.TransferRoot(vertices, "VertexData");
    transfer.EndReading();
    if (vertices.GetDataPtr() == nullptr)
        return;
    if (swapAfter)
        vertices.SwapEndianness();
    vertices.FillVertices(0, vertices.GetVertexCount() > 0 ? 1 : 0, kShaderChannelsAll);

    uint16_t floats[kShaderChannelCount];
    for (uint16_t& entry : floats)
        entry = MakeVertexFormat(kChannelFormatFloat, 4);
    VertexData converted;
    converted.Resize(vertices.GetVertexCount() > 64 ? 64 : vertices.GetVertexCount(), vertices.GetChannelMask(), 0,
                     kSingleStreamMasks, floats);
    if (converted.GetDataPtr() != nullptr)
        VertexData::CopyChannels(converted.GetVertexCount(), vertices.GetChannelMask(), vertices, converted);

    for (int c = 0; c < kShaderChannelCount && vertices.GetVertexCount() > 0; ++c)
    {
        const VertexChannelPointer p = GetVertexChannelIterator(vertices, c, vertices.GetVertexCount() - 1);
        if (p.pointer != nullptr)
        {
            volatile uint8_t last = p.pointer[vertices.GetChannel(c).GetElementSize() - 1];
            (void)last;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1) return 0;
    dynamic_array<UInt8> data;
    data.assign(bytes + 1, bytes + size);
    if (bytes[0] & 1)
        Read<SwappedBinaryReadTransfer>(data, true);
    else
        Read<BinaryReadTransfer>(data, false);
    return 0;
}
