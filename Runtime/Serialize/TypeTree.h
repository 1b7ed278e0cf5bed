#pragma once
#include <cstddef>

#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/SerializationTypes.h"

enum : UInt32
{
    // A name offset with this bit addresses the engine's common strings (Runtime/Core/CommonStrings.h).
    kTypeTreeCommonStringBit = 0x80000000u,
};

// One field of a stored layout. The same 24 bytes are stored in serialized files.
struct TypeTreeNode
{
    SInt16 m_Version = 1;
    UInt8 m_Level = 0;
    // An array's first child is its "size", its second the element.
    UInt8 m_IsArray = 0;
    // String offsets: bit 31 set = into the common strings, else into the tree's own buffer.
    UInt32 m_TypeStrOffset = 0;
    UInt32 m_NameStrOffset = 0;
    // -1 when the stored size varies.
    SInt32 m_ByteSize = -1;
    // Running field index in transfer order; -1 when none.
    SInt32 m_Index = -1;
    UInt32 m_MetaFlag = 0;
};
static_assert(sizeof(TypeTreeNode) == 24, "TypeTreeNode is a stored layout");

class TypeTree;

// A node of a tree by position; an empty iterator has no tree.
class TypeTreeIterator
{
public:
    TypeTreeIterator() = default;
    TypeTreeIterator(const TypeTree* tree, size_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr; }
    const TypeTree* GetTree() const { return m_Tree; }
    size_t GetIndex() const { return m_Index; }

    const TypeTreeNode& GetNode() const;
    const char* GetName() const;
    const char* GetType() const;
    // The field's offset inside the object (bit 31: inside the script instance); -1 when unknown.
    SInt32 GetByteOffset() const;

    TypeTreeIterator FirstChild() const;
    TypeTreeIterator NextSibling() const;
    TypeTreeIterator Parent() const;
    TypeTreeIterator LastChild() const;
    // Field names joined by dots, looked up from this node's children down.
    TypeTreeIterator FindByPath(const char* path) const;

    bool operator==(const TypeTreeIterator& other) const
    {
        return m_Tree == other.m_Tree && m_Index == other.m_Index;
    }

private:
    const TypeTree* m_Tree = nullptr;
    size_t m_Index = 0;
};

// The stored layout of a class: nodes in depth-first transfer order (each subtree contiguous), the
// tree's own strings, and the fields' offsets in the object (filled only when generated).
class TypeTree
{
public:
    explicit TypeTree(MemoryLabel label = kMemTypeTree);

    // Back to one root node: version 1, level 0, no names, variable size, no index.
    void Clear();

    TypeTreeIterator Root() const { return TypeTreeIterator(this, 0); }
    size_t GetNodeCount() const { return m_Nodes.size(); }
    const TypeTreeNode& GetNode(size_t index) const { return m_Nodes[index]; }
    TypeTreeNode& GetNode(size_t index) { return m_Nodes[index]; }

    // A NUL-terminated name for a stored offset; "" for an offset outside its buffer.
    const char* GetString(UInt32 offset) const;
    // The offset under which text is stored: a common string, an equal string already in the
    // buffer, or text appended.
    UInt32 AddString(const char* text);

    // Appends a child of the node at parent (which must be the last open node) and answers it.
    TypeTreeIterator AddChild(const TypeTreeIterator& parent);

    dynamic_array<TypeTreeNode>& GetNodes() { return m_Nodes; }
    const dynamic_array<TypeTreeNode>& GetNodes() const { return m_Nodes; }
    dynamic_array<char>& GetStringBuffer() { return m_StringBuffer; }
    const dynamic_array<char>& GetStringBuffer() const { return m_StringBuffer; }
    dynamic_array<SInt32>& GetByteOffsets() { return m_ByteOffsets; }
    const dynamic_array<SInt32>& GetByteOffsets() const { return m_ByteOffsets; }

    // For trees read from outside data: one root at level 0, every other node one level at most
    // deeper than the one before it and below the root, names inside their buffers, a terminated
    // string buffer, arrays with a size and an element, sizes of at least -1.
    bool IsValid() const;

private:
    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<SInt32> m_ByteOffsets;
};

// Readers step through a tree and compare its names once for every field they read: the steps
// and the name look-ups are inline.
inline const TypeTreeNode& TypeTreeIterator::GetNode() const
{
    return m_Tree->GetNode(m_Index);
}

inline const char* TypeTree::GetString(UInt32 offset) const
{
    if (offset & kTypeTreeCommonStringBit)
    {
        const UInt32 common = offset & ~kTypeTreeCommonStringBit;
        return common < UInt32(kCommonStringBufferSize) ? kCommonStringBuffer + common : "";
    }
    // The buffer's last byte is a terminator in every valid tree; a tree that lacks it has no
    // readable names.
    if (offset >= m_StringBuffer.size() || m_StringBuffer.back() != '\0') return "";
    return m_StringBuffer.data() + offset;
}

inline const char* TypeTreeIterator::GetName() const
{
    return m_Tree->GetString(GetNode().m_NameStrOffset);
}

inline const char* TypeTreeIterator::GetType() const
{
    return m_Tree->GetString(GetNode().m_TypeStrOffset);
}

inline TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    if (m_Tree == nullptr || m_Index + 1 >= m_Tree->GetNodeCount()) return TypeTreeIterator();
    if (m_Tree->GetNode(m_Index + 1).m_Level != GetNode().m_Level + 1) return TypeTreeIterator();
    return TypeTreeIterator(m_Tree, m_Index + 1);
}

inline TypeTreeIterator TypeTreeIterator::NextSibling() const
{
    if (m_Tree == nullptr) return TypeTreeIterator();
    const UInt8 level = GetNode().m_Level;
    for (size_t i = m_Index + 1; i < m_Tree->GetNodeCount(); ++i)
    {
        const UInt8 other = m_Tree->GetNode(i).m_Level;
        if (other == level) return TypeTreeIterator(m_Tree, i);
        if (other < level) break;
    }
    return TypeTreeIterator();
}

// Same byte size, version, level, array flag, type and field names and alignment flag, and the
// children equal one by one with the same count.
bool TypeTreeEqual(const TypeTreeIterator& a, const TypeTreeIterator& b);
