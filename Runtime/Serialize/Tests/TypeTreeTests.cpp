#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "Runtime/Serialize/Tests/SerializeTestClasses.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

TEST(TypeTree, CommonNamesAreStoredByTheirFormatOffsets)
{
    TypeTree tree;
    EXPECT_EQ(0x80000000u | 0, tree.AddString("AABB"));
    EXPECT_EQ(0x80000000u | 433, tree.AddString("m_Name"));
    EXPECT_EQ(0x80000000u | 850, tree.AddString("string"));
    EXPECT_EQ(0x80000000u | 944, tree.AddString("unsigned int"));
    EXPECT_EQ(0x80000000u | 1025, tree.AddString("m_ScriptingClassIdentifier"));
    EXPECT_STREQ("unsigned int", tree.GetString(0x80000000u | 944));
    EXPECT_TRUE(tree.GetStringBuffer().empty());
    EXPECT_EQ(0u, tree.AddString("")); // the empty string is the tree's own
}

TEST(TypeTree, StringsPreferCommonThenReuseThenAppend)
{
    TypeTree tree;
    EXPECT_EQ(0x80000000u | 224, tree.AddString("int"));
    EXPECT_EQ(0u, tree.AddString("m_Speed"));
    EXPECT_EQ(8u, tree.AddString("m_Other"));
    EXPECT_EQ(0u, tree.AddString("m_Speed"));
    EXPECT_EQ(16u, tree.GetStringBuffer().size());
    EXPECT_STREQ("m_Other", tree.GetString(8));
    EXPECT_STREQ("", tree.GetString(400));
    EXPECT_STREQ("", tree.GetString(0x80000000u | 5000));
}

struct Inner
{
    SInt32 a = 0;
    std::string s;
    static const char* GetTypeString() { return "Inner"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.TransferString(s, "s");
        transfer.Align();
    }
};

struct Outer
{
    UInt8 flag = 0;
    Inner inner;
    std::vector<Inner> items;
    ShaderRef shader;
    std::vector<float> weights;
    static const char* GetTypeString() { return "Outer"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(inner, "inner");
        transfer.TransferArray(items, "items");
        transfer.TransferPPtr(shader, "shader");
        transfer.TransferArray(weights, "weights", 0x1000);
    }
};

struct ExpectedNode
{
    int level;
    const char* type;
    const char* name;
    int byteSize;
    int index;
    bool isArray;
    UInt32 meta;
};

static void ExpectTree(const TypeTree& tree, const std::vector<ExpectedNode>& expected)
{
    ASSERT_EQ(expected.size(), tree.GetNodeCount());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        TypeTreeIterator it(&tree, i);
        const TypeTreeNode& node = it.GetNode();
        EXPECT_EQ(expected[i].level, node.m_Level);
        EXPECT_STREQ(expected[i].type, it.GetType());
        EXPECT_STREQ(expected[i].name, it.GetName());
        EXPECT_EQ(expected[i].byteSize, node.m_ByteSize);
        EXPECT_EQ(expected[i].index, node.m_Index);
        EXPECT_EQ(expected[i].isArray, node.m_IsArray != 0);
        EXPECT_EQ(expected[i].meta, node.m_MetaFlag);
    }
}

TEST(TypeTreeBuildTransfer, NestedClassesArraysAndReferencesMatchTheHandWrittenTree)
{
    Outer outer;
    TypeTree tree;
    GenerateTypeTree(outer, "Outer", tree, kTransferUnindexFlaggedFields);
    const std::vector<ExpectedNode> expected = {
        {0, "Outer", "Base", -1, 0, false, 0x8000},
        {1, "UInt8", "flag", 1, 1, false, 0x4000},
        {1, "Inner", "inner", -1, 2, false, 0x8000},
        {2, "int", "a", 4, 3, false, 0},
        {2, "string", "s", -1, 4, false, 0xC000},
        {3, "Array", "Array", -1, 5, true, 0x4001},
        {4, "int", "size", 4, 6, false, 0x1},
        {4, "char", "data", 1, 7, false, 0x1},
        {1, "vector", "items", -1, 8, false, 0x8000},
        {2, "Array", "Array", -1, 9, true, 0x8000},
        {3, "int", "size", 4, 10, false, 0},
        {3, "Inner", "data", -1, 11, false, 0x8000},
        {4, "int", "a", 4, 12, false, 0},
        {4, "string", "s", -1, 13, false, 0xC000},
        {5, "Array", "Array", -1, 14, true, 0x4001},
        {6, "int", "size", 4, 15, false, 0x1},
        {6, "char", "data", 1, 16, false, 0x1},
        {1, "PPtr<Shader>", "shader", 12, 17, false, 0},
        {2, "int", "m_FileID", 4, 18, false, 0x1},
        {2, "SInt64", "m_PathID", 8, 19, false, 0x1},
        {1, "vector", "weights", -1, -1, false, 0x1000},
        {2, "Array", "Array", -1, -1, true, 0x1000},
        {3, "int", "size", 4, -1, false, 0x1000},
        {3, "float", "data", 4, -1, false, 0x1000},
    };
    ExpectTree(tree, expected);
    EXPECT_EQ(3, tree.GetNode(0).m_Version);
    EXPECT_EQ(1, tree.GetNode(2).m_Version);

    TypeTreeIterator root = tree.Root();
    EXPECT_EQ(SInt32(offsetof(Outer, inner) + offsetof(Inner, s)),
              root.FindByPath("inner.s").GetByteOffset());
    EXPECT_EQ(SInt32(offsetof(Outer, items)), root.FindByPath("items").GetByteOffset());
    EXPECT_EQ(-1, root.FindByPath("items.Array.data.a").GetByteOffset()); // the element is not in the object
    EXPECT_EQ(-1, root.FindByPath("inner.s.Array").GetByteOffset());
    EXPECT_TRUE(root.FindByPath("inner.b").IsNull());
    EXPECT_TRUE(root.FindByPath("inn").IsNull());
    EXPECT_STREQ("weights", root.LastChild().GetName());
    EXPECT_EQ(root.FindByPath("inner"), root.FindByPath("inner.s").Parent());
    EXPECT_TRUE(tree.IsValid());
}

TEST(TypeTreeBuildTransfer, WithoutTheUnindexFlagEveryFieldIsIndexed)
{
    Outer outer;
    TypeTree tree;
    GenerateTypeTree(outer, "Outer", tree, 0);
    EXPECT_EQ(20, tree.Root().FindByPath("weights").GetNode().m_Index);
}

TEST(TypeTreeBuildTransfer, TypelessDataAndStreamingInfo)
{
    AllValues values;
    TypeTree tree;
    GenerateTypeTree(values, "AllValues", tree, 0);
    TypeTreeIterator blob = tree.Root().FindByPath("blob");
    EXPECT_STREQ("TypelessData", blob.GetType());
    EXPECT_TRUE(blob.GetNode().m_IsArray);
    EXPECT_EQ(kMetaAlignAfter, blob.GetNode().m_MetaFlag);
    EXPECT_STREQ("UInt8", blob.LastChild().GetType());
    TypeTreeIterator stream = tree.Root().FindByPath("stream");
    EXPECT_STREQ("StreamingInfo", stream.GetType());
    EXPECT_EQ(0x8000u, stream.GetNode().m_MetaFlag);
    EXPECT_EQ(0xC000u, stream.FindByPath("path").GetNode().m_MetaFlag);
    EXPECT_STREQ("unsigned int", stream.FindByPath("size").GetType());
    EXPECT_EQ(12, tree.Root().FindByPath("v").GetNode().m_ByteSize);
}

TEST(TypeTreeEqual, ComparesLayoutNotOffsets)
{
    Outer a;
    TypeTree first, second;
    GenerateTypeTree(a, "Outer", first, 0);
    Outer b;
    b.items.resize(5);
    GenerateTypeTree(b, "Outer", second, 0);
    EXPECT_TRUE(TypeTreeEqual(first.Root(), second.Root()));

    second.GetNode(1).m_MetaFlag &= ~UInt32(kMetaAlignAfter);
    EXPECT_FALSE(TypeTreeEqual(first.Root(), second.Root()));
    second.GetNode(1).m_MetaFlag |= kMetaAlignAfter | kMetaHideInEditor; // other bits do not count
    EXPECT_TRUE(TypeTreeEqual(first.Root(), second.Root()));

    second.GetNodes().pop_back(); // "weights" loses its element
    EXPECT_FALSE(TypeTreeEqual(first.Root(), second.Root()));

    TypeTree renamed;
    GenerateTypeTree(a, "Outer", renamed, 0);
    renamed.GetNode(3).m_NameStrOffset = renamed.AddString("b");
    EXPECT_FALSE(TypeTreeEqual(first.Root(), renamed.Root()));
}

TEST(TypeTree, ValidationRefusesDamagedTrees)
{
    Outer outer;
    TypeTree tree;
    GenerateTypeTree(outer, "Outer", tree, 0);
    ASSERT_TRUE(tree.IsValid());
    struct Damage
    {
        const char* what;
        void (*apply)(TypeTree&);
    };
    const Damage damages[] = {
        {"level jumps two", [](TypeTree& t) { t.GetNode(3).m_Level = 4; }},
        {"second root", [](TypeTree& t) { t.GetNode(5).m_Level = 0; }},
        {"name outside the buffer", [](TypeTree& t) { t.GetNode(2).m_NameStrOffset = 999; }},
        {"common offset outside", [](TypeTree& t) { t.GetNode(2).m_TypeStrOffset = 0x80000000u | 2000; }},
        {"array without element", [](TypeTree& t) { t.GetNodes().pop_back(); }},
        {"size below -1", [](TypeTree& t) { t.GetNode(1).m_ByteSize = -7; }},
        {"unterminated strings", [](TypeTree& t) { t.GetStringBuffer().back() = 'x'; }},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.what);
        TypeTree copy;
        GenerateTypeTree(outer, "Outer", copy, 0);
        damage.apply(copy);
        EXPECT_FALSE(copy.IsValid());
    }
}
