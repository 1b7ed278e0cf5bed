#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/Legacy/AnimationBindingSet.h"

namespace legacy_binding_set_tests
{
TEST(AnimationBindingHash, FollowsTheElfHashOfPathAndAttribute)
{
    // h = 'a' = 0x61, then (0x61 << 4) + 'b' = 0x672.
    EXPECT_EQ(ElfHash(""), 0u);
    EXPECT_EQ(ElfHash("ab"), 0x672u);
    // Bits that reach the top nibble fold back into the low bits and are cleared.
    EXPECT_EQ(ElfHash("abcdefgh"), 0x89ABAA8u);
    EXPECT_EQ(AnimationBindingHash("ab", "a"), 0x672u ^ 4u ^ 0x61u);
    // 0 and 1 are kept for bucket markers.
    EXPECT_EQ(AnimationBindingHash("", ""), 4u);
    EXPECT_EQ(AnimationBindingHash("", "\x05"), 2u);
    EXPECT_EQ(AnimationBindingHash("", "\x04"), 2u);
}

TEST(AnimationBindingSet, GivesDenseIndicesInInsertionOrderAndFindsEqualEntries)
{
    AnimationBindingSet set;
    EXPECT_EQ(set.GetBucketCount(), 4096u);
    const Object* script = reinterpret_cast<const Object*>(&set);
    const uint32_t h = AnimationBindingHash("Arm", "m_LocalRotation");
    EXPECT_EQ(set.Insert("Arm", 4, "m_LocalRotation", nullptr, h), 0);
    EXPECT_EQ(set.Insert("Arm", 4, "m_LocalPosition", nullptr, AnimationBindingHash("Arm", "m_LocalPosition")), 1);
    // Same path and attribute, other class or script: a distinct binding.
    EXPECT_EQ(set.Insert("Arm", 23, "m_LocalRotation", nullptr, h), 2);
    EXPECT_EQ(set.Insert("Arm", 4, "m_LocalRotation", script, h), 3);
    // A second clip on the same property shares the entry.
    EXPECT_EQ(set.Insert("Arm", 4, "m_LocalRotation", nullptr, h), 0);
    EXPECT_EQ(set.GetCount(), 4);

    EXPECT_EQ(set.Find("Arm", 4, "m_LocalRotation", script, h), 3);
    EXPECT_EQ(set.Find("Arm", 4, "m_LocalScale", nullptr, AnimationBindingHash("Arm", "m_LocalScale")), -1);
    // The hash is trusted as given: equal strings under another hash are another entry.
    EXPECT_EQ(set.Find("Arm", 4, "m_LocalRotation", nullptr, h + 1), -1);
}

TEST(AnimationBindingSet, GrowsPastHalfFullAndKeepsEveryIndex)
{
    AnimationBindingSet set;
    // Colliding hashes exercise the triangular probe as well as the growth.
    for (int i = 0; i < 3000; ++i)
    {
        const std::string path = "Bone" + std::to_string(i);
        ASSERT_EQ(set.Insert(path.c_str(), 4, "m_LocalPosition", nullptr, 2u + static_cast<uint32_t>(i % 7) * 4096u), i);
    }
    EXPECT_EQ(set.GetCount(), 3000);
    // The smallest power of two whose half exceeds 3000.
    EXPECT_EQ(set.GetBucketCount(), 8192u);
    for (int i = 0; i < 3000; ++i)
    {
        const std::string path = "Bone" + std::to_string(i);
        ASSERT_EQ(set.Find(path.c_str(), 4, "m_LocalPosition", nullptr, 2u + static_cast<uint32_t>(i % 7) * 4096u), i);
    }
}
} // namespace legacy_binding_set_tests
