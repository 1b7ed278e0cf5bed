#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Legacy/Tests/LegacyAnimationTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Tests/ObjectStoredForm.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

using namespace legacy_tests;

namespace
{
void ReadUnderTree(Animation& animation, const std::vector<UInt8>& bytes, const TypeTree& tree)
{
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    animation.TransferTypeTreeRead(transfer);
}
} // namespace

TEST(AnimationTransfer, SettingsSurviveTheBinaryForms)
{
    Animation written(kMemBaseObject);
    written.m_WrapMode = kWrapModePingPong;
    written.m_PlayAutomatically = false;
    written.m_AnimatePhysics = true;
    written.m_CullingType = Animation::kCullByRenderers;
    const std::vector<UInt8> bytes = WriteStoredForm(written);
    Animation read(kMemBaseObject);
    EXPECT_EQ(ReadStoredForm(read, bytes), bytes.size());
    EXPECT_EQ(read.m_WrapMode, kWrapModePingPong);
    EXPECT_FALSE(read.m_PlayAutomatically);
    EXPECT_TRUE(read.m_AnimatePhysics);
    EXPECT_EQ(read.m_CullingType, Animation::kCullByRenderers);
    EXPECT_TRUE(read.m_Animations.empty());
}

TEST(AnimationTransfer, LaterCullingKindsReadAsCullingByRenderers)
{
    const struct
    {
        int stored, read;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {7, 7}};
    for (const auto& c : cases)
    {
        Animation written(kMemBaseObject);
        written.m_CullingType = c.stored;
        const std::vector<UInt8> bytes = WriteStoredForm(written);
        Animation read(kMemBaseObject);
        ReadStoredForm(read, bytes);
        EXPECT_EQ(read.m_CullingType, c.read) << c.stored;
        // Writing keeps what the object holds.
        EXPECT_EQ(WriteStoredForm(written), bytes);
    }
}

// Version 2 stored a bool "m_AnimateOnlyIfVisible" where the culling type now is.
TEST(AnimationTransfer, VersionTwoReadsTheOnlyIfVisibleFlag)
{
    Animation layout(kMemBaseObject);
    for (const bool onlyIfVisible : {true, false})
    {
        TypeTree tree;
        GenerateTypeTree(layout, "Animation", tree, 0);
        tree.GetNode(0).m_Version = 2;
        TypeTreeNode& culling = tree.GetNode(tree.GetNodeCount() - 1);
        ASSERT_STREQ(tree.GetString(culling.m_NameStrOffset), "m_CullingType");
        culling.m_NameStrOffset = tree.AddString("m_AnimateOnlyIfVisible");
        culling.m_TypeStrOffset = tree.AddString("bool");
        culling.m_ByteSize = 1;
        std::vector<UInt8> bytes = WriteStoredForm(layout);
        bytes.resize(bytes.size() - 4);
        bytes.push_back(onlyIfVisible ? 1 : 0);
        Animation read(kMemBaseObject);
        read.m_CullingType = 3;
        ReadUnderTree(read, bytes, tree);
        EXPECT_EQ(read.m_CullingType, onlyIfVisible ? 1 : 0);
    }
}
