#include "Runtime/Serialize/CopySerialized.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

namespace
{
// After-load mode of an object whose data was copied from another.
const int kCopiedAwakeMode = 4;
// Script components compare their layouts with the fields the copy leaves out left out too.
const UInt32 kCompareLayoutFlags = kTransferCopyObject;

void BuildTypeTree(Object& object, TypeTree& tree)
{
    TypeTreeBuildTransfer transfer(tree, kCompareLayoutFlags);
    object.TransferTypeTreeBuild(transfer);
}
} // namespace

void WriteObjectToVector(Object& object, dynamic_array<UInt8>& buffer, UInt32 transferFlags)
{
    buffer.clear_dealloc();
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(transferFlags);
    transfer.SetupWrite(writer);
    object.TransferBinaryWrite(transfer);
    const size_t reached = transfer.GetCursor().GetPosition();
    if (!transfer.CompleteWriting() || reached != buffer.size())
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromVector(Object& object, const dynamic_array<UInt8>& buffer, UInt32 transferFlags)
{
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer transfer(transferFlags, object.GetAllocationLabel());
    transfer.SetupRead(reader, 0, buffer.size());
    object.TransferBinaryRead(transfer);
    if (transfer.EndReading() > buffer.size()) ErrorString("Error while reading serialized data.");
}

void CopySerialized(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    if (source.IsScriptComponent())
    {
        // Two behaviours share a class ID whatever their scripts; their fields must match too.
        TypeTree sourceTree(kMemTempAlloc);
        TypeTree destinationTree(kMemTempAlloc);
        BuildTypeTree(source, sourceTree);
        BuildTypeTree(destination, destinationTree);
        if (!TypeTreeEqual(sourceTree.Root(), destinationTree.Root()))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    dynamic_array<UInt8> buffer(kMemTempAlloc);
    WriteObjectToVector(source, buffer, kTransferCopyObject);
    ReadObjectFromVector(destination, buffer, kTransferCopyObject);
    destination.AwakeAfterLoad(kCopiedAwakeMode);
}

SInt32 IDCollectorFunctor::GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags)
{
    if ((metaFlags & kMetaFollowReference) == 0) return instanceID;
    Object* object = PPtrToObject(instanceID);
    if (object == nullptr) return instanceID;
    if (!m_Collected->insert(instanceID).second) return instanceID;
    PPtrRemapTransfer transfer(0, *this, false);
    object->TransferPPtrRemap(transfer);
    return instanceID;
}

void CollectReferences(Object& object, std::set<SInt32>& collected)
{
    IDCollectorFunctor collector(collected);
    collector.GenerateInstanceID(object.GetInstanceID(), kMetaFollowReference);
}
