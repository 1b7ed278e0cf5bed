#pragma once
#include <type_traits>
#include <vector>

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/StoredByteOrder.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

// The stored form of a text component in each transfer kind.
template <class T> std::vector<uint8_t> WriteStored(T& object)
{
    dynamic_array<UInt8> buffer(kMemTempAlloc);
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    object.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

template <class T> TypeTree StoredTree(T& object)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, &object, sizeof(T));
    object.TransferTypeTreeBuild(build);
    return tree;
}

// Reads bytes into object with the transfer kind given; answers the position reached.
template <class Transfer, class T> size_t ReadStored(const std::vector<uint8_t>& bytes, T& object)
{
    dynamic_array<UInt8> buffer(kMemTempAlloc);
    buffer.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(buffer);
    Transfer transfer(0);
    transfer.SetupRead(reader, 0, buffer.size());
    if constexpr (std::is_same_v<Transfer, SwappedBinaryReadTransfer>)
        object.TransferSwappedBinaryRead(transfer);
    else
        object.TransferBinaryRead(transfer);
    return transfer.EndReading();
}

template <class T> void ReadStoredUnderTree(const std::vector<uint8_t>& bytes, const TypeTree& tree, T& object)
{
    dynamic_array<UInt8> buffer(kMemTempAlloc);
    buffer.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(buffer);
    TypeTreeReadTransfer read;
    read.SetupRead(reader, tree.Root(), 0, buffer.size());
    object.TransferTypeTreeRead(read);
}

// The instance identifiers the remapping transfer visits, in order; each moves up by 100.
template <class T> std::vector<SInt32> RemappedReferences(T& object)
{
    struct Remap : GenerateIDFunctor
    {
        std::vector<SInt32> seen;
        SInt32 GenerateInstanceID(SInt32 instanceID, UInt32) override
        {
            seen.push_back(instanceID);
            return instanceID + 100;
        }
    };
    Remap remap;
    PPtrRemapTransfer transfer(0, remap, true);
    object.TransferPPtrRemap(transfer);
    return remap.seen;
}
