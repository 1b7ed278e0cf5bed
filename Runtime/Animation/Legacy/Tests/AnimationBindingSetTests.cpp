#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/AnimationBindingSet.h"
#include "Runtime/Animation/Legacy/Tests/LegacyAnimationTestSupport.h"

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
class ClipBindingWorld : public legacy_tests::LegacyWorld
{
};

TEST_F(ClipBindingWorld, TwoClipsOnOnePropertyShareTheirEntry)
{
    AnimationClip& walk = NewClip({"Walk", 0, 1, kWrapModeLoop});
    walk.m_PositionCurves.emplace_back().path = "Arm";
    walk.m_RotationCurves.emplace_back().path = "Arm";
    FloatCurve& alpha = walk.m_FloatCurves.emplace_back();
    alpha.path = "Arm";
    alpha.classID = 23;
    alpha.attribute = "material._Color.a";
    AnimationClip& wave = NewClip({"Wave", 0, 1, kWrapModeLoop});
    wave.m_ScaleCurves.emplace_back().path = "";
    wave.m_RotationCurves.emplace_back().path = "Arm";

    AnimationBindingSet set;
    AddClipBindings(set, walk);
    AddClipBindings(set, wave);
    // Rotations come first in each clip; the second clip's rotation and its "m_Value" curve (every
    // test clip has one) find the first clip's entries.
    EXPECT_EQ(set.GetCount(), 5);
    const uint32_t rotation = AnimationBindingHash("Arm", kLocalRotationAttribute);
    EXPECT_EQ(walk.m_RotationCurves[0].bindingHash, rotation);
    EXPECT_EQ(wave.m_RotationCurves[0].bindingHash, rotation);
    EXPECT_EQ(set.Find("Arm", 4, kLocalRotationAttribute, nullptr, rotation), 0);
    EXPECT_EQ(set.Find("Arm", 4, kLocalPositionAttribute, nullptr, walk.m_PositionCurves[0].bindingHash), 1);
    EXPECT_EQ(set.Find("", 0, "m_Value", nullptr, AnimationBindingHash("", "m_Value")), 2);
    EXPECT_EQ(set.Find("Arm", 23, "material._Color.a", nullptr, alpha.bindingHash), 3);
    EXPECT_EQ(set.Find("", 4, kLocalScaleAttribute, nullptr, AnimationBindingHash("", kLocalScaleAttribute)), 4);
}
} // namespace legacy_binding_set_tests
