// The animation records scripts hold: animation events, curves evaluated through their native
// curve, the bones' native forms, and the classes the engine looks up for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Animation.h"
#include "Managed/TovraEngine/AvatarBones.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/ValueClasses.h"
#include "Runtime/Animation/Clips/AnimationClassCache.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace te = TovraEngine;
using managed_api_tests::ManagedApiLogRecorder;

namespace
{
struct AnimationRecords : testing::Test
{
    void SetUp() override { managed_api_tests::EnsureManagedRuntime(); }
};

int CountContaining(const std::vector<ManagedApiLogRecorder::Entry>& entries, const std::string& part)
{
    int count = 0;
    for (const auto& entry : entries)
        count += entry.message.find(part) != std::string::npos ? 1 : 0;
    return count;
}
} // namespace

TEST_F(AnimationRecords, AScriptMadeEventHasTheDefaultsAndWasFiredByNothing)
{
    auto* event = qorvax::New<te::AnimationEvent>();
    EXPECT_EQ(event->get_time(), 0.0f);
    EXPECT_EQ(qorvax::StringToUTF8(event->get_functionName()), "");
    EXPECT_EQ(qorvax::StringToUTF8(event->get_stringParameter()), "");
    EXPECT_EQ(event->get_objectReferenceParameter(), nullptr);
    EXPECT_EQ(event->firedBy, 0);
    EXPECT_FALSE(event->get_firedByAnimation());
    EXPECT_FALSE(event->get_firedByAnimator());
    // stringData is the string parameter under its older name.
    event->set_stringParameter(qorvax::StringNew("boom"));
    EXPECT_EQ(qorvax::StringToUTF8(
                  static_cast<qorvax::String*>(qorvax::ClassOf<te::AnimationEvent>()
                                                   ->GetMethod("get_stringData")
                                                   ->CallRaw(event, nullptr))),
              "boom");

    // Each source getter logs once when the event came from elsewhere, and answers all the same.
    ManagedApiLogRecorder log;
    EXPECT_EQ(event->get_senderState(), nullptr);
    EXPECT_EQ(event->get_animatorStateInfo().m_FullPath, 0);
    EXPECT_EQ(event->get_animatorClipInfo().m_Weight, 0.0f);
    EXPECT_EQ(CountContaining(log.Entries(), "AnimationEvent was not fired by an Animation component"), 1);
    EXPECT_EQ(CountContaining(log.Entries(), "AnimationEvent was not fired by an Animator component"), 2);

    event->firedBy = 2;
    event->animatorClipInfo.m_Weight = 0.25f;
    ManagedApiLogRecorder quiet;
    EXPECT_TRUE(event->get_firedByAnimator());
    EXPECT_EQ(event->get_animatorClipInfo().get_weight(), 0.25f);
    EXPECT_TRUE(quiet.Entries().empty());
}

TEST_F(AnimationRecords, AnEventsHashCombinesItsFunctionAndTimeWrappingAround)
{
    const struct
    {
        const char* function;
        float time;
    } cases[] = {{"", 0.0f}, {"OnStep", 0.5f}, {"A rather long function name to overflow", -3.25f}, {"Hit", 1e30f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.function);
        auto* event = qorvax::New<te::AnimationEvent>();
        event->set_functionName(qorvax::StringNew(c.function));
        event->set_time(c.time);
        const int64_t nameHash = event->get_functionName()->GetHashCode();
        const int64_t timeHash = qorvax::BoxValue(c.time)->GetHashCode();
        const int64_t wide = 33 * nameHash + timeHash;
        const auto wrapped = int32_t(uint32_t(uint64_t(wide) & 0xFFFFFFFFu));
        EXPECT_EQ(event->GetHash(), wrapped);
    }
    // Equal events hash alike, both zeros included.
    auto* a = qorvax::New<te::AnimationEvent>();
    auto* b = qorvax::New<te::AnimationEvent>();
    a->set_functionName(qorvax::StringNew("Land"));
    b->set_functionName(qorvax::StringNew("Land"));
    b->set_time(-0.0f);
    EXPECT_EQ(a->GetHash(), b->GetHash());
}

// Keys given to the constructor with their tangents: between two keys the curve is the cubic
// Hermite of their values and slopes (the first key's out tangent, the second's in tangent).
TEST_F(AnimationRecords, CurvesMadeFromKeysEvaluateTheHermiteOfTheirSlopes)
{
    struct Key
    {
        float time, value, in, out;
    };
    const Key keys[] = {{0.0f, 1.0f, 0.0f, 2.0f}, {1.5f, 4.0f, -1.0f, 3.0f}, {2.0f, 0.5f, 0.5f, 0.0f}};
    auto* array = qorvax::NewArray<te::Keyframe>(3);
    for (int i = 0; i < 3; ++i)
        (*array)[i].ctorFull(keys[i].time, keys[i].value, keys[i].in, keys[i].out);
    auto* curve = static_cast<te::AnimationCurve*>(qorvax::ObjectNew(qorvax::ClassOf<te::AnimationCurve>()));
    curve->ctorWithKeys(array);

    auto hermite = [&](double t) {
        int i = t < keys[1].time ? 0 : 1;
        const Key& a = keys[i];
        const Key& b = keys[i + 1];
        const double dt = b.time - a.time;
        const double s = (t - a.time) / dt;
        const double s2 = s * s, s3 = s2 * s;
        return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.out + (-2 * s3 + 3 * s2) * b.value +
               (s3 - s2) * dt * b.in;
    };
    for (double t : {0.0, 0.2, 0.75, 1.2, 1.5, 1.6, 1.9, 2.0})
        EXPECT_NEAR(curve->Evaluate(float(t)), hermite(t), 1e-5) << t;
    // Outside its keys the curve holds its end values.
    EXPECT_NEAR(curve->Evaluate(-1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(curve->Evaluate(5.0f), 0.5f, 1e-6f);
}

TEST_F(AnimationRecords, BoneNamesCrossAsTheirOwnUtf8CopiesUntilReleased)
{
    te::SkeletonBone bone{};
    bone.name = qorvax::StringNew("Hips \xC3\xA9");
    bone.position = {1, 2, 3};
    bone.rotation = {0, 0, 0.6f, 0.8f};
    bone.scale = {1, 1, 2};
    bone.transformModified = 1;
    te::SkeletonBoneNative native = te::ToNative(bone);
    ASSERT_NE(native.name, nullptr);
    EXPECT_STREQ(native.name, "Hips \xC3\xA9");
    EXPECT_EQ(native.rotation.z, 0.6f);
    EXPECT_EQ(native.scale.z, 2.0f);
    const te::SkeletonBone back = te::FromNative(native);
    EXPECT_EQ(qorvax::StringToUTF8(back.name), "Hips \xC3\xA9");
    EXPECT_NE(back.name, bone.name) << "a new string from the copy";
    EXPECT_EQ(back.transformModified, 1);
    te::ReleaseNative(native);
    EXPECT_EQ(native.name, nullptr);
    te::ReleaseNative(native); // released twice: nothing left to free

    te::HumanBone human{};
    human.set_boneName(qorvax::StringNew("mixamorig:LeftUpLeg"));
    human.limit.m_AxisLength = 0.4f;
    human.limit.m_UseDefaultValues = 1;
    te::HumanBoneNative humanNative = te::ToNative(human);
    EXPECT_STREQ(humanNative.boneName, "mixamorig:LeftUpLeg");
    EXPECT_EQ(humanNative.humanName, nullptr) << "a null name crosses as null";
    EXPECT_EQ(humanNative.limit.m_AxisLength, 0.4f);
    const te::HumanBone humanBack = te::FromNative(humanNative);
    EXPECT_EQ(humanBack.get_humanName(), nullptr);
    EXPECT_EQ(qorvax::StringToUTF8(humanBack.get_boneName()), "mixamorig:LeftUpLeg");
    te::ReleaseNative(humanNative);
    EXPECT_EQ(humanNative.boneName, nullptr);
}

TEST_F(AnimationRecords, TheClassCacheFindsTheNineAnimationClassesOnce)
{
    const AnimationClassCache& cache = GetAnimationClassCache();
    EXPECT_EQ(&cache, &GetAnimationClassCache());
    const struct
    {
        ScriptingClassPtr found;
        qorvax::Class* expected;
    } classes[] = {
        {cache.animationEvent, qorvax::ClassOf<te::AnimationEvent>()},
        {cache.animationState, qorvax::ClassOf<te::AnimationState>()},
        {cache.animator, qorvax::ClassOf<te::Animator>()},
        {cache.animatorClipInfo, qorvax::ClassOf<te::AnimatorClipInfo>()},
        {cache.animatorStateInfo, qorvax::ClassOf<te::AnimatorStateInfo>()},
        {cache.animatorTransitionInfo, qorvax::ClassOf<te::AnimatorTransitionInfo>()},
        {cache.animatorControllerPlayable, qorvax::ClassOf<te::Experimental::Director::AnimatorControllerPlayable>()},
        {cache.humanBone, qorvax::ClassOf<te::HumanBone>()},
        {cache.skeletonBone, qorvax::ClassOf<te::SkeletonBone>()},
    };
    for (const auto& c : classes)
        EXPECT_EQ(reinterpret_cast<qorvax::Class*>(c.found), c.expected) << c.expected->GetFullName();
}
