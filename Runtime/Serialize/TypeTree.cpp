#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Serialize/TransferFlags.h"

// The offset of a named common string (the final empty string is not one), or -1.
static SInt32 FindCommonStringOffset(const char* text)
{
    const char* found = nullptr;
    if (const CommonStringTable* table = GetCommonStringTable())
    {
        found = table->Find(text);
    }
    else
    {
        for (const char* s = kCommonStringBuffer; s < kCommonStringBuffer + kCommonStringEmptyOffset;
             s += std::strlen(s) + 1)
            if (std::strcmp(s, text) == 0) found = s;
    }
    if (found == nullptr || found == GetEmptyCommonString()) return -1;
    return SInt32(found - kCommonStringBuffer);
}

TypeTree::TypeTree(MemoryLabel label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label)
{
    Clear();
}

void TypeTree::Clear()
{
    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    m_Nodes.push_back(TypeTreeNode());
}

UInt32 TypeTree::AddString(const char* text)
{
    const SInt32 common = FindCommonStringOffset(text);
    if (common >= 0) return UInt32(common) | kTypeTreeCommonStringBit;
    size_t position = 0;
    while (position < m_StringBuffer.size())
    {
        const char* stored = m_StringBuffer.data() + position;
        if (std::strcmp(stored, text) == 0) return UInt32(position);
        position += std::strlen(stored) + 1;
    }
    const size_t length = std::strlen(text) + 1;
    const size_t offset = m_StringBuffer.size();
    m_StringBuffer.resize_uninitialized(offset + length, dynamic_array<char>::kGrowDouble);
    std::memcpy(m_StringBuffer.data() + offset, text, length);
    return UInt32(offset);
}

TypeTreeIterator TypeTree::AddChild(const TypeTreeIterator& parent)
{
    TypeTreeNode node;
    node.m_Level = UInt8(parent.GetNode().m_Level + 1);
    node.m_TypeStrOffset = 0;
    node.m_NameStrOffset = 0;
    m_Nodes.push_back(node);
    return TypeTreeIterator(this, m_Nodes.size() - 1);
}

bool TypeTree::IsValid() const
{
    if (m_Nodes.empty() || m_Nodes[0].m_Level != 0) return false;
    if (!m_StringBuffer.empty() && m_StringBuffer.back() != '\0') return false;
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const TypeTreeNode& node = m_Nodes[i];
        if (i > 0 && (node.m_Level == 0 || node.m_Level > m_Nodes[i - 1].m_Level + 1)) return false;
        if (node.m_ByteSize < -1) return false;
        for (UInt32 offset : {node.m_TypeStrOffset, node.m_NameStrOffset})
        {
            if (offset & kTypeTreeCommonStringBit)
            {
                if ((offset & ~kTypeTreeCommonStringBit) >= UInt32(kCommonStringBufferSize)) return false;
            }
            else if (offset >= m_StringBuffer.size())
            {
                return false;
            }
        }
        if (node.m_IsArray)
        {
            TypeTreeIterator size = TypeTreeIterator(this, i).FirstChild();
            if (size.IsNull() || size.NextSibling().IsNull()) return false;
        }
    }
    return true;
}

SInt32 TypeTreeIterator::GetByteOffset() const
{
    const dynamic_array<SInt32>& offsets = m_Tree->GetByteOffsets();
    return m_Index < offsets.size() ? offsets[m_Index] : -1;
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    if (m_Tree == nullptr) return TypeTreeIterator();
    const UInt8 level = GetNode().m_Level;
    for (size_t i = m_Index; i-- > 0;)
        if (m_Tree->GetNode(i).m_Level + 1 == level) return TypeTreeIterator(m_Tree, i);
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::LastChild() const
{
    TypeTreeIterator child = FirstChild();
    if (child.IsNull()) return child;
    for (TypeTreeIterator next = child.NextSibling(); !next.IsNull(); next = next.NextSibling())
        child = next;
    return child;
}

TypeTreeIterator TypeTreeIterator::FindByPath(const char* path) const
{
    const char* dot = std::strchr(path, '.');
    const size_t length = dot != nullptr ? size_t(dot - path) : std::strlen(path);
    for (TypeTreeIterator child = FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const char* name = child.GetName();
        if (std::strlen(name) == length && std::strncmp(name, path, length) == 0)
            return dot != nullptr ? child.FindByPath(dot + 1) : child;
    }
    return TypeTreeIterator();
}

bool TypeTreeEqual(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    const TypeTreeNode& x = a.GetNode();
    const TypeTreeNode& y = b.GetNode();
    if (x.m_ByteSize != y.m_ByteSize || x.m_Version != y.m_Version || x.m_Level != y.m_Level ||
        x.m_IsArray != y.m_IsArray || (x.m_MetaFlag & kMetaAlignAfter) != (y.m_MetaFlag & kMetaAlignAfter))
        return false;
    if (std::strcmp(a.GetType(), b.GetType()) != 0 || std::strcmp(a.GetName(), b.GetName()) != 0)
        return false;
    TypeTreeIterator childA = a.FirstChild();
    TypeTreeIterator childB = b.FirstChild();
    for (; !childA.IsNull() && !childB.IsNull(); childA = childA.NextSibling(), childB = childB.NextSibling())
        if (!TypeTreeEqual(childA, childB)) return false;
    return childA.IsNull() && childB.IsNull();
}
