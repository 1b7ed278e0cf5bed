// The value set the animator's bindings are laid out by: distinct bindings of several clips in value
// order, their kinds, the transform constants shared by every clip, and where each clip's curves land.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "Runtime/Animation/Bindings/AnimationSetMemory.h"
#include "Runtime/Animation/Bindings/AnimatorBinder.h"
#include "Runtime/Animation/Bindings/Tests/ValueSetTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"

namespace
{
struct ValueSetDeleter
{
    CountingAllocator* allocator;
    void operator()(ControllerValueSet* set) const { DestroyControllerValueSet(set, *allocator); }
};

class ControllerValueSetTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        m_Set.reset();
        EXPECT_EQ(m_Allocator.LiveBlocks(), 0u);
    }
    const ControllerValueSet& Build(std::vector<AnimationClip*> clips)
    {
        m_Set.reset(AnimatorBinder::BuildValueSet(clips, nullptr, m_Allocator));
        return *m_Set;
    }

    ValueSetClips m_Clips;
    CountingAllocator m_Allocator;
    std::unique_ptr<ControllerValueSet, ValueSetDeleter> m_Set{nullptr, ValueSetDeleter{&m_Allocator}};
};

TEST_F(ControllerValueSetTest, TwoClipsGiveTheirBindingsInValueOrderWithTheirKindsAndCurves)
{
    const std::vector<float> identity = {0, 0, 0, 1};
    AnimationClip* a = m_Clips.Make({{TransformBinding(20, kTransformPosition), {}},
                                     {PropertyBinding(kLightClassID, 7), {}},
                                     {TransformBinding(10, kTransformRotation), identity}});
    AnimationClip* b = m_Clips.Make({{PropertyBinding(kSpriteRendererClassID, 3, true), {}},
                                     {TransformBinding(10, kTransformScale), {}},
                                     {TransformBinding(5, kTransformPosition), {1, 2, 3}},
                                     {TransformBinding(10, kTransformRotation), identity}});
    b->m_ClipBindingConstant.pptrCurveMapping.push_back(PPtr<Object>(41));
    b->m_ClipBindingConstant.pptrCurveMapping.push_back(PPtr<Object>(42));
    const ControllerValueSet& set = Build({a, b});

    // Animated before shared constants; transforms first, position before rotation before scale.
    struct Expected
    {
        uint16_t classID;
        uint32_t path, attribute;
        int32_t kind, index;
    };
    const Expected order[] = {
        {kTransformClassID, 20, kTransformPosition, kPositionType, 0},
        {kTransformClassID, 10, kTransformScale, kScaleType, 0},
        {kLightClassID, 0, 7, kFloatType, 0},
        {kSpriteRendererClassID, 0, 3, kInt32Type, 0},
        {kTransformClassID, 5, kTransformPosition, kPositionType, 1},
        {kTransformClassID, 10, kTransformRotation, kQuaternionType, 0},
    };
    ASSERT_EQ(set.m_BindingCount, std::size(order));
    for (uint32_t i = 0; i < set.m_BindingCount; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(set.m_Bindings[i].classID, order[i].classID);
        EXPECT_EQ(set.m_Bindings[i].path, order[i].path);
        EXPECT_EQ(set.m_Bindings[i].attribute, order[i].attribute);
        EXPECT_EQ(set.m_ValueKinds[i], order[i].kind);
        EXPECT_EQ(set.m_KindIndices[i], order[i].index);
    }
    ASSERT_EQ(set.m_TransformCount, 4u);
    EXPECT_EQ(set.m_ConstantStart, 2u);
    EXPECT_EQ(std::vector<float>(set.m_ConstantValues, set.m_ConstantValues + 7),
              (std::vector<float>{1, 2, 3, 0, 0, 0, 1}));
    ASSERT_EQ(set.m_FloatCount, 1u);
    ASSERT_EQ(set.m_ReferenceCount, 1u);

    // Floats, references, then transforms by path, each with its slot within its kind.
    const ValueConstant values[] = {{7, 0, kFloatType, 0},    {3, 0, kInt32Type, 0}, {20, 0, kPositionType, 0},
                                    {10, 0, kScaleType, 0},   {5, 0, kPositionType, 1},
                                    {10, 0, kQuaternionType, 0}};
    ASSERT_EQ(set.m_Values->m_Count, std::size(values));
    for (uint32_t i = 0; i < set.m_Values->m_Count; ++i)
    {
        const ValueConstant& v = set.m_Values->m_ValueArray[i];
        EXPECT_EQ(std::make_tuple(v.m_ID, v.m_Type, v.m_Index),
                  std::make_tuple(values[i].m_ID, values[i].m_Type, values[i].m_Index))
            << i;
    }

    // Clip a: position 20 at curve 0, the light at 3; its shared rotation constant is not read.
    ASSERT_EQ(set.m_ClipCount, 2u);
    const ClipValueBindings& ca = set.m_Clips[0].m_Bindings;
    EXPECT_EQ(set.m_Clips[0].m_Clip, a);
    EXPECT_EQ(ca.m_PositionCurves[0], 0);
    EXPECT_EQ(ca.m_PositionCurves[1], -1);
    EXPECT_EQ(ca.m_RotationCurves[0], -1);
    EXPECT_EQ(ca.m_RotationOrders[0], kQuaternionCurves);
    EXPECT_EQ(ca.m_ScaleCurves[0], -1);
    EXPECT_EQ(ca.m_FloatCurves[0], 3);
    EXPECT_EQ(ca.m_IntCurves[0], -1);
    EXPECT_EQ(set.m_Clips[0].m_CurveCount, 4);
    // Clip b: the reference at 0 picks from its two objects, scale at 1.
    const ClipValueBindings& cb = set.m_Clips[1].m_Bindings;
    EXPECT_EQ(cb.m_IntCurves[0], 0);
    EXPECT_EQ(cb.m_ScaleCurves[0], 1);
    EXPECT_EQ(cb.m_PositionCurves[0], -1);
    EXPECT_EQ(cb.m_PositionCurves[1], -1);
    EXPECT_EQ(cb.m_RotationCurves[0], -1);
    EXPECT_EQ(cb.m_FloatCurves[0], -1);
    ASSERT_EQ(cb.m_ObjectReferenceCount, 2u);
    EXPECT_EQ(cb.m_ObjectReferences[1], 42);
    EXPECT_EQ(set.m_Clips[1].m_CurveCount, 4);
}

TEST_F(ControllerValueSetTest, OnlyTransformConstantsEqualBitForBitInEveryClipAreShared)
{
    const GenericBinding position = TransformBinding(1, kTransformPosition);
    const GenericBinding light = PropertyBinding(kLightClassID, 9);
    const GenericBinding reference = PropertyBinding(kSpriteRendererClassID, 9, true);
    struct Case
    {
        const char* name;
        GenericBinding binding;
        std::vector<float> first, second; // empty: animated; {-1}: the clip lacks it
        bool shared;
    };
    const Case cases[] = {
        {"same constant in both", position, {1, 2, 3}, {1, 2, 3}, true},
        {"constant in one clip only", position, {1, 2, 3}, {-1}, true},
        {"different constants", position, {1, 2, 3}, {1, 2, 4}, false},
        {"zero against negative zero", position, {0, 0, 0}, {0, -0.0f, 0}, false},
        {"constant, then animated", position, {1, 2, 3}, {}, false},
        {"animated, then constant", position, {}, {1, 2, 3}, false},
        {"a float held constant", light, {5}, {5}, false},
        {"a reference held constant", reference, {0}, {0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<AnimationClip*> clips;
        for (const std::vector<float>* values : {&c.first, &c.second})
            clips.push_back(*values == std::vector<float>{-1} ? m_Clips.Make({})
                                                              : m_Clips.Make({{c.binding, *values}}));
        const ControllerValueSet& set = Build(clips);
        ASSERT_EQ(set.m_BindingCount, 1u);
        const bool isTransform = c.binding.classID == kTransformClassID;
        EXPECT_EQ(set.m_TransformCount, isTransform ? 1u : 0u);
        EXPECT_EQ(set.m_ConstantStart, c.shared ? 0u : set.m_TransformCount);
        if (c.shared)
        {
            EXPECT_EQ(std::bit_cast<uint32_t>(set.m_ConstantValues[2]), std::bit_cast<uint32_t>(3.0f));
        }
        // A shared constant is never evaluated; anything else is.
        EXPECT_EQ(set.m_Clips[0].m_CurveCount, c.shared ? 0 : int32_t(Width(c.binding)));
    }
}

// Sampling skips its per-value tests only for a clip with curves for every position, rotation (as a
// quaternion), scale and float of the set.
TEST_F(ControllerValueSetTest, OnlyAClipAnimatingEveryValueOfTheSetIsMarkedEveryValueBound)
{
    const GenericBinding position = TransformBinding(1, kTransformPosition);
    const GenericBinding rotation = TransformBinding(1, kTransformRotation);
    const GenericBinding scale = TransformBinding(2, kTransformScale);
    const GenericBinding light = PropertyBinding(kLightClassID, 9);
    const GenericBinding reference = PropertyBinding(kSpriteRendererClassID, 9, true);
    const GenericBinding euler = TransformBinding(3, kTransformEuler, 14);
    struct Case
    {
        const char* what;
        std::vector<ClipCurve> first, second;
        bool firstBound, secondBound;
    };
    const std::vector<Case> cases = {
        {"every kind animated; integers do not count",
         {{position, {}}, {rotation, {}}, {scale, {}}, {light, {}}, {reference, {}}},
         {},
         true,
         false},
        {"the second clip lacks the rotation",
         {{position, {}}, {rotation, {}}},
         {{position, {}}},
         true,
         false},
        {"an Euler rotation", {{position, {}}, {euler, {}}}, {}, false, false},
        {"a constant both share is not sampled",
         {{position, {}}, {rotation, {0, 0, 0, 1}}},
         {{position, {}}, {rotation, {0, 0, 0, 1}}},
         false,
         false},
        {"a constant of one clip only is sampled",
         {{position, {}}, {scale, {2, 2, 2}}},
         {{position, {}}, {scale, {}}},
         true,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<AnimationClip*> clips = {m_Clips.Make(c.first)};
        if (!c.second.empty()) clips.push_back(m_Clips.Make(c.second));
        const ControllerValueSet& set = Build(clips);
        EXPECT_EQ(set.m_Clips[0].m_Bindings.m_EveryValueBound, c.firstBound);
        if (!c.second.empty()) EXPECT_EQ(set.m_Clips[1].m_Bindings.m_EveryValueBound, c.secondBound);
    }
}

TEST_F(ControllerValueSetTest, EulerMusclesAndClipsWithoutMuscleData)
{
    GenericBinding muscle = PropertyBinding(kAnimatorClassID, 1234, false, 8);
    AnimationClip* euler = m_Clips.Make({{muscle, {}},
                                         {TransformBinding(3, kTransformEuler, 14), {}},
                                         {TransformBinding(4, kTransformRotation), {}},
                                         {TransformBinding(3, 77), {}}});
    BindChannels(*m_Clips.Muscle(0).constant, 0, {9}); // a human curve past the generic ones
    AnimationClip* legacy = m_Clips.Make({});
    legacy->SetMuscleClip(nullptr, 0);
    const ControllerValueSet& set = Build({euler, legacy, nullptr});

    ASSERT_EQ(set.m_BindingCount, 4u);
    // Both rotations are rotation values, ordered by path; the muscle and attribute 77 are not written.
    EXPECT_EQ(set.m_Bindings[0].path, 3u);
    EXPECT_EQ(set.m_Bindings[0].attribute, kTransformEuler);
    EXPECT_EQ(set.m_Bindings[1].path, 4u);
    EXPECT_EQ(set.m_ValueKinds[1], kQuaternionType);
    EXPECT_EQ(set.m_KindIndices[1], 1);
    EXPECT_EQ(set.m_Bindings[2].attribute, 77u);
    EXPECT_EQ(set.m_ValueKinds[2], kNotWrittenValue);
    EXPECT_EQ(set.m_KindIndices[2], -1);
    EXPECT_EQ(set.m_ValueKinds[3], kNotWrittenValue);
    EXPECT_EQ(set.m_TransformCount, 2u);
    EXPECT_EQ(set.m_FloatCount, 0u);
    EXPECT_EQ(set.m_Values->m_Count, 2u);

    // Curves: the muscle at 0, the Euler triple at 1 in order 4, the quaternion at 4, 77 at 8.
    const ClipValueBindings& bindings = set.m_Clips[0].m_Bindings;
    EXPECT_EQ(bindings.m_RotationCurves[0], 1);
    EXPECT_EQ(bindings.m_RotationOrders[0], 4);
    EXPECT_EQ(bindings.m_RotationCurves[1], 4);
    EXPECT_EQ(bindings.m_RotationOrders[1], kQuaternionCurves);
    EXPECT_EQ(set.m_Clips[0].m_CurveCount, 10); // raised to the human curve 9
    ASSERT_EQ(set.m_ClipCount, 3u);
    for (uint32_t i : {1u, 2u})
    {
        EXPECT_EQ(set.m_Clips[i].m_Bindings.m_RotationCurves, nullptr);
        EXPECT_EQ(set.m_Clips[i].m_CurveCount, 0);
    }
    EXPECT_EQ(set.m_Clips[1].m_Clip, legacy);
}
TEST_F(ControllerValueSetTest, TheClipSetMemoryHoldsAMemoryPerSampledClipAndOneOutput)
{
    // A clip whose only curve is a constant every clip shares (nothing to sample), one that animates
    // a position, and two entries without a muscle clip.
    AnimationClip* shared = m_Clips.Make({{TransformBinding(7, kTransformPosition), {1, 2, 3}}});
    AnimationClip* moving =
        m_Clips.Make({{TransformBinding(5, kTransformPosition), {}}, {TransformBinding(6, kTransformScale), {}}});
    AnimationClip* legacy = m_Clips.Make({});
    legacy->SetMuscleClip(nullptr, 0);
    const ControllerValueSet& set = Build({shared, moving, legacy, nullptr});
    ASSERT_EQ(set.m_Clips[0].m_CurveCount, 0);

    for (const bool bound : {true, false})
    {
        AnimationSetMemory* memory = CreateAnimationSetMemory(set.m_Clips, set.m_ClipCount, bound, m_Allocator);
        ASSERT_EQ(memory->m_ClipCount, 4u);
        ASSERT_NE(memory->m_ClipMemory[0], nullptr);
        ASSERT_NE(memory->m_ClipMemory[1], nullptr);
        EXPECT_EQ(memory->m_ClipMemory[2], nullptr);
        EXPECT_EQ(memory->m_ClipMemory[3], nullptr);
        // Bound counts leave the shared constant to the defaults; the whole clip copies it.
        EXPECT_EQ(memory->m_ClipMemory[0]->m_ConstantCopyCount, bound ? 0u : 3u);
        // The output holds the larger clip's six curves.
        ASSERT_NE(memory->m_ClipOutput.m_Values, nullptr);
        ClipMuscleConstant& muscle = *moving->GetRuntimeAsset();
        EvaluateClip(*muscle.m_Clip, *memory->m_ClipMemory[1], 0.5f, memory->m_ClipOutput);
        DestroyAnimationSetMemory(memory, m_Allocator);
    }
    DestroyAnimationSetMemory(nullptr, m_Allocator);
}

TEST_F(ControllerValueSetTest, AnimatorFloatsLinkToTheControllersParametersByIdentifier)
{
    pravik::memory::ChainedAllocator arena;
    ControllerDesc desc;
    desc.parameters = {{100, kInt32Type}, {101, kFloatType}};
    const ControllerConstant* controller = BuildController(desc, arena);
    AnimationClip* clip = m_Clips.Make({{PropertyBinding(kAnimatorClassID, 101), {}},
                                        {PropertyBinding(kAnimatorClassID, 555), {}},
                                        {PropertyBinding(kLightClassID, 100), {}}});
    const struct
    {
        const char* name;
        const ControllerConstant* controller;
        int32_t linked; // the parameter index of the Animator float 101
    } cases[] = {{"with the controller", controller, 1}, {"played without one", nullptr, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Set.reset(AnimatorBinder::BuildValueSet({&clip, 1}, c.controller, m_Allocator));
        const ControllerValueSet& set = *m_Set;
        ASSERT_EQ(set.m_FloatCount, 3u);
        for (uint32_t i = 0; i < set.m_FloatCount; ++i)
        {
            const GenericBinding& b = set.m_FloatBindings[i];
            const bool linked = b.classID == kAnimatorClassID && b.attribute == 101;
            EXPECT_EQ(set.m_FloatParameters[i], linked ? c.linked : -1) << b.classID << " " << b.attribute;
        }
        EXPECT_EQ(FindDrivenParameterBinding(set, 101) >= 0, c.controller != nullptr);
        EXPECT_EQ(FindDrivenParameterBinding(set, 555), -1) << "no such parameter";
        EXPECT_EQ(FindDrivenParameterBinding(set, 100), -1) << "a light's float drives nothing";
    }
}
} // namespace
