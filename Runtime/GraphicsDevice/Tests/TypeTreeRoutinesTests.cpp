#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Serialize/SerializedFileMetadataReader.h"
#include "Runtime/Serialize/StoredTypeTree.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

// The blob writer's neighbours in the serialization routines: the type-tree reader choice, tree
// equality, integer type names and dotted paths, as the serialization area provides them.
namespace
{
TypeTreeIterator AddNode(TypeTree& tree, const TypeTreeIterator& parent, const char* type, const char* name,
                         SInt32 size)
{
    TypeTreeIterator node = tree.AddChild(parent);
    TypeTreeNode& n = tree.GetNode(node.GetIndex());
    n.m_TypeStrOffset = tree.AddString(type);
    n.m_NameStrOffset = tree.AddString(name);
    n.m_ByteSize = size;
    return node;
}

// Base { int a; Vector { float x; } v; }
void BuildTree(TypeTree& tree, const char* childName = "x")
{
    tree.Clear();
    TypeTreeNode& root = tree.GetNode(0);
    root.m_TypeStrOffset = tree.AddString("Base");
    root.m_NameStrOffset = tree.AddString("Base");
    root.m_ByteSize = 8;
    AddNode(tree, tree.Root(), "int", "a", 4);
    TypeTreeIterator v = AddNode(tree, tree.Root(), "Vector", "v", 4);
    AddNode(tree, v, "float", childName, 4);
}

// Appends text to the tree's own buffer and answers its offset there, bypassing the common strings.
UInt32 OwnString(TypeTree& tree, const char* text)
{
    dynamic_array<char>& buffer = tree.GetStringBuffer();
    const size_t offset = buffer.size();
    const size_t length = std::strlen(text) + 1;
    buffer.resize_uninitialized(offset + length);
    std::memcpy(buffer.data() + offset, text, length);
    return UInt32(offset);
}
} // namespace

TEST(TypeTreeRoutines, Equality)
{
    struct Case
    {
        const char* what;
        void (*change)(TypeTree&);
        bool equal;
    };
    const Case cases[] = {
        {"unchanged", [](TypeTree&) {}, true},
        {"child field name", [](TypeTree& t) { BuildTree(t, "y"); }, false},
        {"byte size", [](TypeTree& t) { t.GetNode(1).m_ByteSize = 8; }, false},
        {"version", [](TypeTree& t) { t.GetNode(2).m_Version = 2; }, false},
        {"align flag", [](TypeTree& t) { t.GetNode(1).m_MetaFlag |= kMetaAlignAfter; }, false},
        {"other meta flag", [](TypeTree& t) { t.GetNode(1).m_MetaFlag |= 0x1; }, true},
        {"extra child", [](TypeTree& t) { AddNode(t, TypeTreeIterator(&t, 2), "float", "y", 4); }, false},
        // The same text through the common strings and through the tree's own buffer.
        {"name through another offset", [](TypeTree& t) { t.GetNode(1).m_TypeStrOffset = OwnString(t, "int"); },
         true},
    };
    TypeTree reference;
    BuildTree(reference);
    ASSERT_NE(reference.GetNode(1).m_TypeStrOffset & kTypeTreeCommonStringBit, 0u);
    for (const Case& c : cases)
    {
        TypeTree changed;
        BuildTree(changed);
        c.change(changed);
        EXPECT_EQ(TypeTreeEqual(reference.Root(), changed.Root()), c.equal) << c.what;
        EXPECT_EQ(TypeTreeEqual(changed.Root(), reference.Root()), c.equal) << c.what;
    }
}

TEST(TypeTreeRoutines, ReaderChoiceAndIntegerNames)
{
    struct VersionCase
    {
        int version;
        bool blockFormat;
    };
    for (const VersionCase& c : {VersionCase{5, false}, VersionCase{9, false}, VersionCase{10, true},
                                 VersionCase{11, false}, VersionCase{12, true}, VersionCase{22, true}})
        EXPECT_EQ(IsTypeTreeBlockFormat(c.version), c.blockFormat) << c.version;

    // Old files name 32-bit integers "SInt32" and "UInt32"; they read as "int" and "unsigned int".
    TypeTree written;
    written.Clear();
    written.GetNode(0).m_TypeStrOffset = written.AddString("Base");
    written.GetNode(0).m_NameStrOffset = written.AddString("Base");
    AddNode(written, written.Root(), "SInt32", "a", 4);
    AddNode(written, written.Root(), "SInt16", "b", 2);
    AddNode(written, written.Root(), "UInt32", "c", 4);
    for (int version : {5, 9, 11})
    {
        std::vector<UInt8> bytes;
        WriteStoredTypeTree(bytes, version, false, written);
        SerializedFileMetadataReader reader(bytes.data(), bytes.size(), false);
        TypeTree read;
        ASSERT_TRUE(ReadStoredTypeTree(reader, version, read)) << version;
        EXPECT_STREQ(read.Root().FindByPath("a").GetType(), "int") << version;
        EXPECT_STREQ(read.Root().FindByPath("b").GetType(), "SInt16") << version;
        EXPECT_STREQ(read.Root().FindByPath("c").GetType(), "unsigned int") << version;
    }
}

TEST(TypeTreeRoutines, DottedPaths)
{
    TypeTree tree;
    BuildTree(tree);
    struct Case
    {
        const char* path;
        const char* found; // name of the node found, or null
    };
    const Case cases[] = {{"a", "a"}, {"v", "v"}, {"v.x", "x"}, {"v.y", nullptr}, {"vx", nullptr},
                          {"v.", nullptr}, {"", nullptr}, {"a.x", nullptr}};
    for (const Case& c : cases)
    {
        const TypeTreeIterator it = tree.Root().FindByPath(c.path);
        if (c.found == nullptr)
            EXPECT_TRUE(it.IsNull()) << c.path;
        else
            EXPECT_STREQ(it.GetName(), c.found) << c.path;
    }
}
