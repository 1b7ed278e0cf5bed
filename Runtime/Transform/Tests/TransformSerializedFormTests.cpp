#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Transform/Tests/TransformTestSupport.h"

namespace
{
std::vector<UInt8> Write(Object& object)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    object.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return std::vector<UInt8>(buffer.begin(), buffer.end());
}

size_t Read(Object& object, const std::vector<UInt8>& bytes)
{
    dynamic_array<UInt8> buffer;
    for (UInt8 b : bytes)
        buffer.push_back(b);
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, buffer.size());
    object.TransferBinaryRead(transfer);
    return transfer.EndReading();
}

std::vector<std::string> DescribeTypeTree(Object& object)
{
    TypeTree tree;
    tree.Clear();
    TypeTreeBuildTransfer transfer(tree, 0);
    object.TransferTypeTreeBuild(transfer);
    std::vector<std::string> lines;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        TypeTreeIterator it(&tree, i);
        std::string line = std::string(node.m_Level, ' ') + it.GetName() + " " + it.GetType();
        if (node.m_MetaFlag != 0)
        {
            char meta[16];
            std::snprintf(meta, sizeof(meta), " 0x%X", node.m_MetaFlag);
            line += meta;
        }
        lines.push_back(line);
    }
    return lines;
}

// A RectTransform as older data stored it: the anchored position under "m_Position".
struct StoredRectTransform
{
    PPtr<GameObject> gameObject;
    Quaternionf rotation{0, 0, 0, 1};
    Vector3f position{0, 0, 0};
    Vector3f scale{1, 1, 1};
    dynamic_array<PPtr<Transform>> children{kMemTempAlloc};
    PPtr<Transform> father;
    Vector2f anchorMin{0, 0}, anchorMax{1, 1}, anchored{12, -7}, sizeDelta{-20, -30}, pivot{0.5f, 0.5f};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(rotation, "m_LocalRotation");
        transfer.Transfer(position, "m_LocalPosition");
        transfer.Transfer(scale, "m_LocalScale");
        transfer.TransferArray(children, "m_Children");
        transfer.Transfer(father, "m_Father");
        transfer.Transfer(anchorMin, "m_AnchorMin");
        transfer.Transfer(anchorMax, "m_AnchorMax");
        transfer.Transfer(anchored, "m_Position");
        transfer.Transfer(sizeDelta, "m_SizeDelta");
        transfer.Transfer(pivot, "m_Pivot");
    }
};

float FloatAt(const std::vector<UInt8>& bytes, size_t offset)
{
    float value;
    std::memcpy(&value, &bytes[offset], sizeof(value));
    return value;
}
} // namespace

TEST_F(TransformFixture, StoredFormIsTenFloatsThenTheLinks)
{
    Transform* father = Make("father");
    Transform* t = Make("t", father);
    Transform* child = Make("child", t);
    t->SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(4, 5, 6));

    const std::vector<UInt8> bytes = Write(*t);
    // Game object reference, ten floats, child count, one child reference, father reference.
    const size_t reference = 12;
    ASSERT_EQ(bytes.size(), reference + 40 + 4 + reference + reference);
    const float expected[] = {0, 0.6f, 0, 0.8f, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(FloatAt(bytes, reference + 4 * size_t(i)), expected[i]) << i;
    EXPECT_EQ(bytes[reference + 40], 1);

    // Read back into a fresh Transform: values, scale kind and links.
    Transform* copy = Make("copy");
    copy->GetChildrenInternal().clear();
    EXPECT_EQ(Read(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(copy->GetLocalScale(), Vector3f(4, 5, 6));
    EXPECT_EQ(copy->GetScaleKind(), 2);
    ASSERT_EQ(copy->GetChildrenCount(), 1);
    EXPECT_EQ(&copy->GetChild(0), child);
    EXPECT_EQ(copy->GetParent(), father);
    // The copy is a one-sided child of father until repaired or dropped.
    EXPECT_TRUE(copy->DropFatherNotListingThis());
    copy->GetChildrenInternal().clear();
}

TEST_F(TransformFixture, TypeTreeOfARectTransform)
{
    UI::RectTransform* rect = MakeRect("rect");
    std::vector<std::string> expected = {
        "Base RectTransform",
        " m_GameObject PPtr<GameObject> 0x10041",
        "  m_FileID int 0x10041",
        "  m_PathID SInt64 0x10041",
        " m_LocalRotation Quaternionf 0x200800",
        "  x float 0x200800",
        "  y float 0x200800",
        "  z float 0x200800",
        "  w float 0x200800",
    };
    for (const char* field : {"m_LocalPosition", "m_LocalScale"})
    {
        expected.push_back(std::string(" ") + field + " Vector3f 0x200800");
        for (const char* axis : {"x", "y", "z"})
            expected.push_back(std::string("  ") + axis + " float 0x200800");
    }
    const std::vector<std::string> links = {
        " m_Children vector 0x10041",        "  Array Array 0x10041",          "   size int 0x10041",
        "   data PPtr<Transform> 0x10041",   "    m_FileID int 0x10041",       "    m_PathID SInt64 0x10041",
        " m_Father PPtr<Transform> 0x10001", "  m_FileID int 0x10001",         "  m_PathID SInt64 0x10001",
    };
    expected.insert(expected.end(), links.begin(), links.end());
    for (const char* field : {"m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta", "m_Pivot"})
    {
        expected.push_back(std::string(" ") + field + " Vector2f 0x200000");
        expected.push_back("  x float 0x200000");
        expected.push_back("  y float 0x200000");
    }
    EXPECT_EQ(DescribeTypeTree(*rect), expected);
}

TEST_F(TransformFixture, OlderDataWithMPositionLoadsTheAnchoredPosition)
{
    UI::RectTransform* rect = MakeRect("rect");
    StoredRectTransform stored;
    stored.gameObject = PPtr<GameObject>(&rect->GetGameObject());
    TypeTree tree;
    tree.Clear();
    TypeTreeBuildTransfer build(tree, 0);
    build.TransferRoot(stored, "RectTransform");
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer write(0);
    write.SetupWrite(writer);
    write.TransferRoot(stored, "RectTransform");
    write.CompleteWriting();

    MemoryCacheReader reader(buffer);
    TypeTreeReadTransfer read(0);
    read.SetupRead(reader, tree.Root(), 0, buffer.size());
    rect->TransferTypeTreeRead(read);
    EXPECT_EQ(read.EndReading(), buffer.size());
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(12, -7));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(-20, -30));
    EXPECT_EQ(rect->GetAnchorMax(), Vector2f(1, 1));
}
