#pragma once
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StoredByteOrder.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

inline std::vector<uint8_t> WriteMesh(Mesh& mesh, UInt32 flags = 0)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(flags);
    transfer.SetupWrite(writer);
    mesh.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

inline dynamic_array<UInt8> ToBuffer(const std::vector<uint8_t>& bytes)
{
    dynamic_array<UInt8> buffer;
    buffer.assign(bytes.data(), bytes.data() + bytes.size());
    return buffer;
}

// Reads the stream into the mesh; answers the position reached.
template <class Transfer = BinaryReadTransfer>
size_t ReadMesh(const std::vector<uint8_t>& bytes, Mesh& mesh, UInt32 flags = 0)
{
    const dynamic_array<UInt8> buffer = ToBuffer(bytes);
    MemoryCacheReader reader(buffer);
    Transfer transfer(flags);
    transfer.SetupRead(reader, 0, buffer.size());
    if constexpr (std::is_same_v<Transfer, SwappedBinaryReadTransfer>)
        mesh.TransferSwappedBinaryRead(transfer);
    else
        mesh.TransferBinaryRead(transfer);
    return transfer.EndReading();
}

// Writes a stand-in of an older layout and reads it into the mesh under its own type tree.
template <class Old>
void ReadMeshUnderStoredLayout(Old& old, Mesh& mesh)
{
    dynamic_array<UInt8> stream;
    MemoryCacheWriter writer(stream);
    BinaryWriteTransfer write;
    write.SetupWrite(writer);
    write.TransferRoot(old, "Mesh");
    write.CompleteWriting();
    TypeTree tree;
    GenerateTypeTree(old, "Mesh", tree, 0);
    MemoryCacheReader reader(stream);
    TypeTreeReadTransfer read;
    read.SetupRead(reader, tree.Root(), 0, stream.size());
    mesh.TransferTypeTreeRead(read);
}

inline TypeTree MeshTypeTree(Mesh& mesh)
{
    TypeTree tree;
    tree.Clear();
    TypeTreeBuildTransfer build(tree, 0, &mesh, sizeof(Mesh));
    mesh.TransferTypeTreeBuild(build);
    return tree;
}
