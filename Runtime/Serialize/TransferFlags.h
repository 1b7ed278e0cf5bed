#pragma once
#include "Runtime/Serialize/SerializationTypes.h"

// Passed by the caller of a transfer and visible to every class routine.
enum TransferInstructionFlags : UInt32
{
    kNoTransferInstructionFlags = 0,
    // References are stored as (file index, path identifier) and converted through the persistent
    // manager; without it the instance identifier itself is stored.
    kTransferFileReferences = 0x00000001,
    // Type-tree building gives fields flagged kMetaUnindexed the index -1.
    kTransferUnindexFlaggedFields = 0x00000020,
    kTransferFromSerializedFile = 0x00000100,
    // The stored data has the other byte order.
    kTransferSwapBytes = 0x00000200,
    kTransferCompareLayout = 0x00002000,
    // One live object is copied into another; a component then skips its game object.
    kTransferCopyObject = 0x00004000,
    kTransferLoadingThread = 0x00800000,
    kTransferBuiltinResourceFile = 0x01000000,
    // Compressed animation clips neither write nor read their compressed rotation curves.
    kTransferLeaveOutCompressedCurves = 0x02000000,
};

// Given per field by the class routine and stored in type trees.
enum TransferMetaFlags : UInt32
{
    kNoTransferMetaFlags = 0,
    kMetaHideInEditor = 0x00000001,
    kMetaFollowReference = 0x00000040,
    kMetaUnindexed = 0x00001000,
    // The stream is aligned to 4 bytes after this field.
    kMetaAlignAfter = 0x00004000,
    // Some field inside this one is aligned.
    kMetaChildAligns = 0x00008000,
};

inline TransferMetaFlags operator|(TransferMetaFlags a, TransferMetaFlags b)
{
    return TransferMetaFlags(UInt32(a) | UInt32(b));
}
inline TransferInstructionFlags operator|(TransferInstructionFlags a, TransferInstructionFlags b)
{
    return TransferInstructionFlags(UInt32(a) | UInt32(b));
}
