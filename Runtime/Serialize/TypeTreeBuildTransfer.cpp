#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

TypeTreeBuildTransfer::TypeTreeBuildTransfer(TypeTree& tree, UInt32 flags, const void* objectBase,
                                             size_t objectSize)
    : TransferBase(flags), m_Tree(&tree), m_ObjectBase(static_cast<const UInt8*>(objectBase)),
      m_ObjectSize(objectSize)
{
}

void TypeTreeBuildTransfer::RecordOffset(size_t node, const void* data)
{
    dynamic_array<SInt32>& offsets = m_Tree->GetByteOffsets();
    if (offsets.size() <= node) offsets.resize_initialized(node + 1, -1);
    const UInt8* address = static_cast<const UInt8*>(data);
    if (address == nullptr) return;
    if (m_ObjectBase != nullptr && address >= m_ObjectBase && address < m_ObjectBase + m_ObjectSize)
        offsets[node] = SInt32(address - m_ObjectBase);
    else if (m_ScriptBase != nullptr && address >= m_ScriptBase && address < m_ScriptBase + m_ScriptSize)
        offsets[node] = SInt32(UInt32(address - m_ScriptBase) | 0x80000000u);
}

void TypeTreeBuildTransfer::BeginTransfer(const char* name, const char* typeName, const void* data,
                                          UInt32 metaFlags)
{
    if (m_Current.IsNull())
    {
        m_Current = m_Tree->Root();
        Current().m_MetaFlag = metaFlags;
    }
    else
    {
        const UInt32 parentFlags = Current().m_MetaFlag;
        m_Current = m_Tree->AddChild(m_Current);
        Current().m_MetaFlag = (metaFlags | parentFlags) & ~UInt32(kMetaChildAligns);
    }
    TypeTreeNode& node = Current();
    node.m_NameStrOffset = m_Tree->AddString(name);
    node.m_TypeStrOffset = m_Tree->AddString(typeName);
    node.m_ByteSize = 0;
    if ((node.m_MetaFlag & kMetaUnindexed) && (m_Flags & kTransferUnindexFlaggedFields))
        node.m_Index = -1;
    else
        node.m_Index = m_NextIndex++;
    RecordOffset(m_Current.GetIndex(), data);
}

void TypeTreeBuildTransfer::EndTransfer()
{
    const TypeTreeIterator child = m_Current;
    m_Current = child.Parent();
    if (m_Current.IsNull()) return;
    const TypeTreeNode& childNode = m_Tree->GetNode(child.GetIndex());
    TypeTreeNode& parent = Current();
    if (childNode.m_ByteSize != -1 && parent.m_ByteSize != -1)
        parent.m_ByteSize += childNode.m_ByteSize;
    else
        parent.m_ByteSize = -1;
    if (childNode.m_MetaFlag & kMetaChildAligns) parent.m_MetaFlag |= kMetaChildAligns;
}

void TypeTreeBuildTransfer::BeginArrayTransfer(const char* name, const char* typeName, const void* data,
                                               UInt32 metaFlags)
{
    BeginTransfer(name, typeName, data, metaFlags);
    Current().m_IsArray = 1;
    DescribeBasic("size", "int", 4, 0);
}

void TypeTreeBuildTransfer::EndArrayTransfer()
{
    Current().m_ByteSize = -1;
    EndTransfer();
}

void TypeTreeBuildTransfer::SetVersion(int version)
{
    Current().m_Version = SInt16(version);
}

void TypeTreeBuildTransfer::Align()
{
    TypeTreeIterator last = m_Current.LastChild();
    if (last.IsNull()) return;
    m_Tree->GetNode(last.GetIndex()).m_MetaFlag |= kMetaAlignAfter;
    Current().m_MetaFlag |= kMetaChildAligns;
}

void TypeTreeBuildTransfer::DescribeBasic(const char* name, const char* typeName, SInt32 size,
                                          UInt32 metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    SetCurrentByteSize(size);
    EndTransfer();
}

void TypeTreeBuildTransfer::DescribeArrayOf(const char* name, const char* typeName, const char* elementType,
                                            SInt32 elementSize, UInt32 metaFlags)
{
    BeginArrayTransfer(name, typeName, nullptr, metaFlags);
    DescribeBasic("data", elementType, elementSize, metaFlags);
    EndArrayTransfer();
}

void TypeTreeBuildTransfer::TransferTypelessData(UInt32&, const char* name, UInt32 metaFlags)
{
    DescribeArrayOf(name, "TypelessData", "UInt8", 1, metaFlags);
    Align();
}

void TypeTreeBuildTransfer::TransferStreamingInfo(StreamingInfo& info, const char* name)
{
    BeginTransfer(name, "StreamingInfo", &info, 0);
    Transfer(info.offset, "offset");
    Transfer(info.size, "size");
    TransferString(info.path, "path");
    Align();
    EndTransfer();
}
