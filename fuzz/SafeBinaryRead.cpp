// Hostile object bytes through every reading transfer: the binary reader and its byte-swapped
// twin, and safe reading under the current and an older stored layout, plain and swapped.
// Input: one mode byte, then the object's bytes.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "fuzz/SafeBinaryReadClasses.h"

template <class Transfer> static void ReadBinary(const dynamic_array<UInt8>& data)
{
    MemoryCacheReader reader(data);
    Transfer transfer;
    transfer.SetupRead(reader, 0, data.size());
    FuzzTarget target;
    transfer.TransferRoot(target, "FuzzTarget");
    transfer.EndReading();
}

template <class Stored> static void ReadSafely(const dynamic_array<UInt8>& data, UInt32 flags)
{
    Stored layout;
    TypeTree tree;
    GenerateTypeTree(layout, "FuzzTarget", tree, 0);
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(flags);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    FuzzTarget target;
    transfer.TransferRoot(target, "FuzzTarget");
    transfer.EndReading();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const bool registered = (RegisterBuiltinTypeConverters(), true);
    (void)registered;
    if (size < 1) return 0;
    dynamic_array<UInt8> data;
    data.assign(bytes + 1, bytes + size);
    switch (bytes[0] % 6)
    {
    case 0:
        ReadBinary<BinaryReadTransfer>(data);
        break;
    case 1:
        ReadBinary<SwappedBinaryReadTransfer>(data);
        break;
    case 2:
        ReadSafely<FuzzTarget>(data, 0);
        break;
    case 3:
        ReadSafely<FuzzTarget>(data, kTransferSwapBytes);
        break;
    case 4:
        ReadSafely<FuzzTargetOld>(data, 0);
        break;
    default:
        ReadSafely<FuzzTargetOld>(data, kTransferSwapBytes);
        break;
    }
    return 0;
}
