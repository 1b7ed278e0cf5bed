#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Tests/RecordingTransfer.h"

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe k(time, value);
    k.inSlope = inSlope;
    k.outSlope = outSlope;
    return k;
}

AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys, int pre = kWrapClamp, int post = kWrapClamp)
{
    AnimationCurve curve;
    for (const Keyframe& k : keys)
        curve.AddKey(k);
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return curve;
}
} // namespace

TEST(AnimationCurve, DocumentedValuesForEachWrapMode)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1)});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(7.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-3.0f), 0.0f);

    curve.SetPostInfinity(kWrapRepeat);
    curve.ResetEvaluationCache();
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), curve.EvaluateWithoutCache(0.25f));
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 0.0f); // repeat at the last key gives the first value

    curve.SetPostInfinity(kWrapPingPong);
    curve.ResetEvaluationCache();
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), curve.Evaluate(0.75f));
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);

    // Keys start their segments: evaluating at a key's time gives its value.
    AnimationCurve three = MakeCurve({Key(0, 2, 0, 5), Key(0.5f, -1, 3, 3), Key(2, 4)});
    EXPECT_FLOAT_EQ(three.Evaluate(0.5f), -1.0f);
    EXPECT_FLOAT_EQ(three.Evaluate(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(three.EvaluateClamp(0.5f), -1.0f);
}

TEST(AnimationCurve, SingleAndEmptyCurves)
{
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(3.0f), 0.0f);
    EXPECT_EQ(empty.EvaluateClamp(3.0f), 0.0f);
    const auto range = empty.GetRange();
    EXPECT_EQ(range.first, kInf);
    EXPECT_EQ(range.second, -kInf);

    for (int mode : {int(kWrapPingPong), int(kWrapRepeat), int(kWrapClamp), 17})
    {
        AnimationCurve one = MakeCurve({Key(2, 9)}, mode, mode);
        for (float t : {-100.0f, 2.0f, 2.5f, 1e6f})
        {
            EXPECT_EQ(one.Evaluate(t), 9.0f);
            EXPECT_EQ(one.EvaluateClamp(t), 9.0f);
        }
    }
}

TEST(AnimationCurve, CachedAndUncachedAgreeForEveryWrapMode)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> value(-5.0f, 5.0f);
    AnimationCurve curve;
    float time = -1.0f;
    for (int i = 0; i < 7; ++i)
    {
        curve.AddKey(Key(time, value(rng), value(rng), value(rng)));
        time += 0.2f + std::fabs(value(rng)) * 0.3f;
    }
    const auto range = curve.GetRange();
    std::uniform_real_distribution<float> times(range.first - 9.0f, range.second + 9.0f);

    for (int mode : {int(kWrapPingPong), int(kWrapRepeat), int(kWrapClamp), 5})
    {
        curve.SetPreInfinity(mode);
        curve.SetPostInfinity(mode);
        curve.ResetEvaluationCache();
        for (int i = 0; i < 2000; ++i)
        {
            // Mostly small steps, so the cache and the neighbour search are exercised, with jumps.
            const float t = (i % 10 == 0) ? times(rng) : times(rng) * 0.01f + range.first + (i % 97) * 0.05f;
            const float cached = curve.Evaluate(t);
            const float uncached = curve.EvaluateWithoutCache(t);
            ASSERT_NEAR(cached, uncached, 2e-3f * (1.0f + std::fabs(uncached))) << "mode " << mode << " t " << t;
        }
    }

    // Clamped evaluation agrees with the clamp wrap mode.
    curve.SetPreInfinity(kWrapClamp);
    curve.SetPostInfinity(kWrapClamp);
    for (int i = 0; i < 500; ++i)
    {
        const float t = times(rng);
        ASSERT_NEAR(curve.EvaluateClamp(t), curve.EvaluateWithoutCache(t), 2e-3f);
    }
}

TEST(AnimationCurve, SteppedKeysHoldTheLeftValue)
{
    AnimationCurve curve = MakeCurve({Key(0, 3, 0, kInf), Key(1, 8)});
    for (float t : {0.0f, 0.3f, 0.999f})
    {
        EXPECT_EQ(curve.Evaluate(t), 3.0f);
        EXPECT_EQ(curve.EvaluateWithoutCache(t), 3.0f);
    }
    EXPECT_EQ(curve.Evaluate(1.0f), 8.0f);
    EXPECT_EQ(curve.Evaluate(4.0f), 8.0f);

    // +infinity on the right key's incoming slope steps too; −infinity does not count.
    AnimationCurve inStep = MakeCurve({Key(0, 3), Key(1, 8, kInf, 0)});
    EXPECT_EQ(inStep.Evaluate(0.5f), 3.0f);
    AnimationCurve negative = MakeCurve({Key(0, 3, 0, -kInf), Key(1, 8)});
    EXPECT_NE(negative.Evaluate(0.5f), 3.0f);
}

TEST(AnimationCurve, VectorCurvesStepPerComponent)
{
    VectorAnimationCurve curve;
    VectorAnimationCurve::Key a(0.0f, Vector3f(0, 0, 0));
    VectorAnimationCurve::Key b(1.0f, Vector3f(10, 20, 30));
    a.outSlope = Vector3f(0, kInf, 0);
    b.inSlope = Vector3f(0, 0, kInf);
    curve.AddKey(a);
    curve.AddKey(b);
    Vector3f out;
    curve.EvaluateClamp(0.5f, out);
    EXPECT_FLOAT_EQ(out.x, 5.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
    curve.EvaluateClamp(2.0f, out);
    EXPECT_EQ(out, Vector3f(10, 20, 30));
    curve.EvaluateClamp(-2.0f, out);
    EXPECT_EQ(out, Vector3f(0, 0, 0));
}

TEST(AnimationCurve, QuaternionCurvesStepAsAWhole)
{
    QuaternionAnimationCurve curve;
    QuaternionAnimationCurve::Key a(0.0f, Quaternionf(0, 0, 0, 1));
    QuaternionAnimationCurve::Key b(2.0f, Quaternionf(0, 1, 0, 0));
    EXPECT_EQ(a.inSlope, Quaternionf(0, 0, 0, 0));
    curve.AddKey(a);
    curve.AddKey(b);
    Quaternionf out;
    curve.EvaluateClamp(1.0f, out);
    EXPECT_FLOAT_EQ(out.y, 0.5f);
    EXPECT_FLOAT_EQ(out.w, 0.5f); // components blend independently, not normalised

    curve.RemoveKeys(0, 1);
    a.outSlope = Quaternionf(0, 0, kInf, 0);
    curve.AddKey(a);
    curve.EvaluateClamp(1.0f, out);
    EXPECT_EQ(out, Quaternionf(0, 0, 0, 1));
}

TEST(AnimationCurve, KeyEditing)
{
    AnimationCurve curve = MakeCurve({Key(0, 0, 1, 1), Key(1, 1, 1, 1)});
    EXPECT_EQ(curve.AddKey(Key(1, 5)), -1);
    EXPECT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).value, 1.0f);
    EXPECT_EQ(curve.AddKey(Key(0.5f, 5)), 1);
    curve.RemoveKeys(1, 2);

    curve.Evaluate(0.5f);
    curve.ScaleTime(2.0f);
    EXPECT_EQ(curve.GetCache().time, kInf);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 0.5f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 0.5f);
    EXPECT_EQ(curve.GetKey(1).value, 1.0f);

    // Keys added in any order end up sorted; many insertions must not grow memory without bound.
    AnimationCurve many;
    for (int i = 199; i >= 0; --i)
        EXPECT_GE(many.AddKey(Key(float((i * 7) % 200), float(i))), 0);
    ASSERT_EQ(many.GetKeyCount(), 200);
    for (int i = 1; i < 200; ++i)
        ASSERT_LT(many.GetKey(i - 1).time, many.GetKey(i).time);

    AnimationCurve dirty;
    const Keyframe keys[] = {Key(0, 0), Key(NAN, 1), Key(2, kInf)};
    dirty.AssignKeys(keys, keys + 3);
    dirty.DropNonFiniteKeys();
    ASSERT_EQ(dirty.GetKeyCount(), 1);
    EXPECT_EQ(dirty.GetKey(0).time, 0.0f);
}

TEST(AnimationCurve, StaleCacheHintAfterAssignIsHarmless)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(2, 2), Key(3, 3), Key(4, 4)});
    curve.Evaluate(3.5f);
    const Keyframe fewer[] = {Key(0, 0), Key(1, 10)};
    curve.AssignKeys(fewer, fewer + 2);
    curve.ResetEvaluationCache();
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 5.0f);
    // Even without the reset a stale hint must not read past the keys.
    curve.Evaluate(0.9f);
    curve.AssignKeys(fewer, fewer + 1);
    EXPECT_EQ(curve.EvaluateWithoutCache(0.5f), 0.0f);
}

TEST(AnimationCurve, TransferFieldsAndReload)
{
    AnimationCurve curve = MakeCurve({Key(0, 1, 2, 3), Key(4, 5, 6, 7)}, kWrapPingPong, kWrapRepeat);
    curve.SetRotationOrder(2);
    RecordingTransfer record;
    curve.Transfer(record);
    EXPECT_EQ(record.version, 2);
    const std::vector<std::string> names = {
        "m_Curve[]", "data:Keyframe", "time",           "value", "inSlope",  "outSlope",       "data:Keyframe",
        "time",      "value",         "inSlope",        "outSlope", "m_PreInfinity", "m_PostInfinity", "m_RotationOrder"};
    EXPECT_EQ(record.names, names);

    AnimationCurve loaded;
    loaded.Evaluate(0.0f);
    ReplayTransfer replay;
    replay.values = record.values;
    loaded.Transfer(replay);
    EXPECT_EQ(loaded.GetCache().time, kInf);
    ASSERT_EQ(loaded.GetKeyCount(), 2);
    EXPECT_EQ(loaded.GetKey(1).outSlope, 7.0f);
    EXPECT_EQ(loaded.GetPreInfinity(), kWrapPingPong);
    EXPECT_EQ(loaded.GetPostInfinity(), kWrapRepeat);
    EXPECT_EQ(loaded.GetRotationOrder(), 2);
}
