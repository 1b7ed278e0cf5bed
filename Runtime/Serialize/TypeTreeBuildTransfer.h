#pragma once
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

// Describes a class's current layout as a type tree: one node per field with its name, type
// name, stored byte size (-1 when it varies), version, index and meta flags. Alignment marks the
// aligned field (kMetaAlignAfter) and every enclosing field (kMetaChildAligns).
class TypeTreeBuildTransfer : public TransferBase<TypeTreeBuildTransfer>
{
public:
    // objectBase/objectSize: the object whose field offsets are recorded (null for none).
    TypeTreeBuildTransfer(TypeTree& tree, UInt32 flags, const void* objectBase = nullptr,
                          size_t objectSize = 0);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }

    // The managed script instance of a script component; its fields' offsets get bit 31.
    void SetScriptInstance(const void* base, size_t size)
    {
        m_ScriptBase = static_cast<const UInt8*>(base);
        m_ScriptSize = size;
    }

    void BeginTransfer(const char* name, const char* typeName, const void* data, UInt32 metaFlags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, const void* data, UInt32 metaFlags);
    void EndArrayTransfer();
    void SetVersion(int version);
    void Align();
    // Meta flags a value sets on its own node; fields transferred after it inherit them.
    void AddMetaFlag(UInt32 flags) { Current().m_MetaFlag |= flags; }

    // The root field "Base" whose type is the class name.
    template <class T> void TransferRoot(T& data, const char* className)
    {
        BeginTransfer("Base", className, &data, 0);
        data.Transfer(*this);
        EndTransfer();
    }

    template <class T> void TransferBasicData(T& data, const char* name, UInt32 metaFlags)
    {
        BeginTransfer(name, BasicSerializeType<T>::GetTypeString(), &data, metaFlags);
        SetCurrentByteSize(sizeof(T));
        EndTransfer();
    }

    template <class T> void TransferStructure(T& data, const char* name, UInt32 metaFlags)
    {
        BeginTransfer(name, T::GetTypeString(), &data, metaFlags);
        data.Transfer(*this);
        EndTransfer();
    }

    template <class Container>
    void TransferArray(Container& container, const char* name, UInt32 metaFlags = 0)
    {
        typedef typename ArraySerializeType<Container>::Element Element;
        BeginTransfer(name, ArraySerializeTypeName<Container>(), &container, metaFlags);
        BeginArrayTransfer("Array", "Array", nullptr, 0);
        Element element{};
        Transfer(element, "data");
        EndArrayTransfer();
        EndTransfer();
    }

    template <class String> void TransferString(String& text, const char* name, UInt32 metaFlags = 0)
    {
        BeginTransfer(name, "string", &text, metaFlags);
        DescribeArrayOf("Array", "Array", "char", 1, kMetaHideInEditor);
        Align();
        EndTransfer();
    }

    template <class Reference> void TransferPPtr(Reference& reference, const char* name, UInt32 metaFlags = 0)
    {
        BeginTransfer(name, Reference::GetTypeString(), &reference, metaFlags);
        DescribeBasic("m_FileID", "int", 4, kMetaHideInEditor);
        DescribeBasic("m_PathID", "SInt64", 8, kMetaHideInEditor);
        EndTransfer();
    }

    void TransferTypelessData(UInt32& byteCount, const char* name, UInt32 metaFlags = 0);
    void TransferTypelessDataBytes(UInt32, const void*) {}
    void TransferStreamingInfo(StreamingInfo& info, const char* name);

private:
    TypeTreeNode& Current() { return m_Tree->GetNode(m_Current.GetIndex()); }
    void SetCurrentByteSize(SInt32 size) { Current().m_ByteSize = size; }
    void DescribeBasic(const char* name, const char* typeName, SInt32 size, UInt32 metaFlags);
    void DescribeArrayOf(const char* name, const char* typeName, const char* elementType, SInt32 elementSize,
                         UInt32 metaFlags);
    void RecordOffset(size_t node, const void* data);

    TypeTree* m_Tree;
    TypeTreeIterator m_Current;
    const UInt8* m_ObjectBase;
    size_t m_ObjectSize;
    const UInt8* m_ScriptBase = nullptr;
    size_t m_ScriptSize = 0;
    SInt32 m_NextIndex = 0;
};

// Empties the tree and describes data, an object of class className, in it.
template <class T> void GenerateTypeTree(T& data, const char* className, TypeTree& tree, UInt32 flags)
{
    tree.Clear();
    TypeTreeBuildTransfer transfer(tree, flags, &data, sizeof(T));
    transfer.TransferRoot(data, className);
}
