#include "Runtime/Serialize/StoredTypeTree.h"

#include <cstring>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileMetadataReader.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TypeTree.h"

static const char* kHeaderInvalid = "Fatal error while reading file. Header is invalid!";

bool IsTypeTreeBlockFormat(int version)
{
    return version == 10 || version >= 12;
}

static bool ReadBlockTypeTree(SerializedFileMetadataReader& reader, TypeTree& tree)
{
    const UInt32 nodeCount = reader.Read<UInt32>();
    const UInt32 stringSize = reader.Read<UInt32>();
    if (reader.Failed()) return false;
    // 64-bit sums cannot overflow for 32-bit counts; the two counts were already consumed.
    const UInt64 needed = UInt64(nodeCount) * sizeof(TypeTreeNode) + UInt64(stringSize);
    if (nodeCount == 0 || needed > reader.Remaining()) return false;

    dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    nodes.resize_uninitialized(nodeCount);
    for (UInt32 i = 0; i < nodeCount; ++i)
    {
        TypeTreeNode& node = nodes[i];
        node.m_Version = reader.Read<SInt16>();
        node.m_Level = reader.Read<UInt8>();
        node.m_IsArray = reader.Read<UInt8>();
        node.m_TypeStrOffset = reader.Read<UInt32>();
        node.m_NameStrOffset = reader.Read<UInt32>();
        node.m_ByteSize = reader.Read<SInt32>();
        node.m_Index = reader.Read<SInt32>();
        node.m_MetaFlag = reader.Read<UInt32>();
    }
    dynamic_array<char>& strings = tree.GetStringBuffer();
    strings.resize_uninitialized(stringSize);
    if (stringSize != 0) reader.ReadBytes(strings.data(), stringSize);
    if (reader.Failed() || !tree.IsValid()) return false;

    // The nested form's limits hold for blocks as well, so no stored tree is deeper or wider.
    SInt32 childCounts[kMaxTypeTreeDepth] = {};
    for (UInt32 i = 1; i < nodeCount; ++i)
    {
        const UInt8 level = nodes[i].m_Level;
        if (level >= kMaxTypeTreeDepth || ++childCounts[level - 1] > kMaxTypeTreeChildren)
        {
            ErrorString(kHeaderInvalid);
            return false;
        }
        if (level < kMaxTypeTreeDepth - 1) childCounts[level] = 0;
    }
    return true;
}

static bool ReadNestedNode(SerializedFileMetadataReader& reader, int version, TypeTree& tree,
                           size_t nodeIndex, int depth)
{
    std::string type, name;
    if (!reader.ReadString(type) || !reader.ReadString(name)) return false;
    if (type == "SInt32")
        type = "int";
    else if (type == "UInt32")
        type = "unsigned int";

    SInt32 byteSize = 0, index = -1, isArray = 0, nodeVersion = 1, metaFlags = 0;
    byteSize = reader.Read<SInt32>();
    if (version == 3)
    {
        isArray = reader.Read<SInt32>();
        nodeVersion = reader.Read<SInt32>();
    }
    else
    {
        if (version == 2) reader.Read<SInt32>();
        index = reader.Read<SInt32>();
        isArray = reader.Read<SInt32>();
        nodeVersion = reader.Read<SInt32>();
        metaFlags = reader.Read<SInt32>();
    }
    SInt32 childCount = reader.Read<SInt32>();
    if (reader.Failed()) return false;

    TypeTreeNode& node = tree.GetNode(nodeIndex);
    node.m_TypeStrOffset = tree.AddString(type.c_str());
    node.m_NameStrOffset = tree.AddString(name.c_str());
    node.m_ByteSize = byteSize;
    node.m_Index = index;
    node.m_IsArray = UInt8(isArray);
    node.m_Version = SInt16(nodeVersion);
    node.m_MetaFlag = UInt32(metaFlags);

    if (reader.Swaps() && childCount < 0) childCount = 0;
    if (UInt32(childCount) > UInt32(kMaxTypeTreeChildren) || depth >= kMaxTypeTreeDepth)
    {
        ErrorString(kHeaderInvalid);
        return false;
    }
    for (SInt32 i = 0; i < childCount; ++i)
    {
        // Each child needs at least its two string terminators; a count the block cannot hold
        // fails here rather than after building thousands of empty nodes.
        if (reader.Remaining() < 2) return false;
        TypeTreeIterator child = tree.AddChild(TypeTreeIterator(&tree, nodeIndex));
        if (!ReadNestedNode(reader, version, tree, child.GetIndex(), depth + 1)) return false;
    }
    return true;
}

bool ReadStoredTypeTree(SerializedFileMetadataReader& reader, int version, TypeTree& tree)
{
    tree.Clear();
    if (IsTypeTreeBlockFormat(version)) return ReadBlockTypeTree(reader, tree);
    return ReadNestedNode(reader, version, tree, 0, 0) && tree.IsValid();
}

template <class T> static void Append(std::vector<UInt8>& out, T value, bool swap)
{
    if (swap) SwapEndianBytes(value);
    const UInt8* bytes = reinterpret_cast<const UInt8*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

static void AppendString(std::vector<UInt8>& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text) + 1);
}

static void WriteNestedNode(std::vector<UInt8>& out, int version, bool swap, TypeTreeIterator it)
{
    const TypeTreeNode& node = it.GetNode();
    AppendString(out, it.GetType());
    AppendString(out, it.GetName());
    Append<SInt32>(out, node.m_ByteSize, swap);
    if (version == 3)
    {
        Append<SInt32>(out, node.m_IsArray, swap);
        Append<SInt32>(out, node.m_Version, swap);
    }
    else
    {
        if (version == 2) Append<SInt32>(out, 0, swap);
        Append<SInt32>(out, node.m_Index, swap);
        Append<SInt32>(out, node.m_IsArray, swap);
        Append<SInt32>(out, node.m_Version, swap);
        Append<SInt32>(out, SInt32(node.m_MetaFlag), swap);
    }
    SInt32 count = 0;
    for (TypeTreeIterator child = it.FirstChild(); !child.IsNull(); child = child.NextSibling())
        ++count;
    Append<SInt32>(out, count, swap);
    for (TypeTreeIterator child = it.FirstChild(); !child.IsNull(); child = child.NextSibling())
        WriteNestedNode(out, version, swap, child);
}

void WriteStoredTypeTree(std::vector<UInt8>& out, int version, bool swap, const TypeTree& tree)
{
    if (!IsTypeTreeBlockFormat(version))
    {
        WriteNestedNode(out, version, swap, tree.Root());
        return;
    }
    const dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    const dynamic_array<char>& strings = tree.GetStringBuffer();
    Append<UInt32>(out, UInt32(nodes.size()), swap);
    Append<UInt32>(out, UInt32(strings.size()), swap);
    for (const TypeTreeNode& node : nodes)
    {
        Append<SInt16>(out, node.m_Version, swap);
        Append<UInt8>(out, node.m_Level, false);
        Append<UInt8>(out, node.m_IsArray, false);
        Append<UInt32>(out, node.m_TypeStrOffset, swap);
        Append<UInt32>(out, node.m_NameStrOffset, swap);
        Append<SInt32>(out, node.m_ByteSize, swap);
        Append<SInt32>(out, node.m_Index, swap);
        Append<UInt32>(out, node.m_MetaFlag, swap);
    }
    out.insert(out.end(), strings.begin(), strings.end());
}
