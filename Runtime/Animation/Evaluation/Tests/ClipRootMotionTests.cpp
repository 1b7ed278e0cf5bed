#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Animation/Evaluation/ClipRootMotion.h"
#include "Runtime/Animation/Evaluation/HumanPoseArithmetic.h"
#include "Runtime/Animation/Evaluation/PoseMath.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/MuscleClipTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"

namespace
{
enum
{
    kMotion = 0,
    kRoot = 7,
    kLeftFoot = 14,
    kRightFoot = 21,
};

xform MakeXform(float4 t, float yaw)
{
    return {t, {0.0f, std::sin(0.5f * yaw), 0.0f, std::cos(0.5f * yaw)}, {1, 1, 1, 1}};
}

void ExpectTransformNear(const xform& actual, const xform& expected, float tolerance, const char* what = "")
{
    SCOPED_TRACE(what);
    ExpectXformNear(actual, expected, tolerance);
}

xform Masked(const xform& x, float4 t, float4 r)
{
    return {{x.t.x * t.x, x.t.y * t.y, x.t.z * t.z, 0.0f},
            QuaternionNormalize({x.q.x * r.x, x.q.y * r.y, x.q.z * r.z, x.q.w}),
            {1, 1, 1, 1}};
}

// A clip whose motion transform moves along (1, 0, 2) per second and turns 0.5 rad per second
// about y, through [0, 2] s; its start and stop values are its values at 0 and 2.
struct MotionClip
{
    TestMuscleClip test;
    CountingAllocator allocator;
    ClipMemory* memory = nullptr;

    explicit MotionClip(bool root = false)
    {
        test.streamed = {MakeLine(0.0f, 1.0f), MakeLine(0.0f, 0.0f), MakeLine(0.0f, 2.0f),
                         MakeLine(0.0f, 0.25f), MakeLine(1.0f, 0.0f)};
        // The rotation's y and w as lines are only close to a turn; the clip is read as it is.
        BindChannels(*test.constant, root ? kRoot : kMotion, {0, 1, 2, -1, 3, -1, 4});
        for (const AnimationCurve& curve : test.streamed)
            test.deltas.push_back({curve.Evaluate(0.0f), curve.Evaluate(2.0f)});
        test.constant->m_StopTime = 2.0f;
        test.Build();
        memory = CreateClipMemory(test.clip, test.CurveCount(), allocator);
    }
    ~MotionClip() { DestroyClipMemory(memory, allocator); }

    // The motion transform at clip time t, from the curves' formulas.
    static xform At(float t) { return {{t, 0.0f, 2.0f * t, 0.0f}, Unit(0.25f * t, 1.0f), {1, 1, 1, 1}}; }
    static float4 Unit(float y, float w)
    {
        const float length = std::sqrt(y * y + w * w);
        return {0.0f, y / length, 0.0f, w / length};
    }
};

ClipTimeInfo TimeInfo(float previous, float current, float speed = 1.0f)
{
    return {current, previous, 0, 0.0f, speed, false, 0.0f};
}
} // namespace

TEST(ClipRootMotion, NormalizedTimesBecomeClipTimes)
{
    struct Case
    {
        const char* name;
        float t, offset;
        bool loop;
        float speed;
        bool wrap;
        float normalized, integerPart;
    };
    const Case cases[] = {
        {"clamped past the end", 1.7f, 0.0f, false, 1.0f, false, 1.0f, 1.0f},
        {"clamped before the start", -0.2f, 0.0f, false, 1.0f, true, 0.0f, 0.0f},
        {"looped", 2.25f, 0.0f, true, 1.0f, false, 0.25f, 2.0f},
        {"looped and wrapped", -0.25f, 0.0f, true, 1.0f, true, 0.75f, 0.0f},
        {"reversed", 0.2f, 0.0f, false, -1.0f, false, 0.8f, 0.0f},
        {"reversed by negative zero", 0.25f, 0.0f, true, -0.0f, false, 0.75f, 0.0f},
        {"offset into the next cycle", 0.75f, 0.5f, true, 1.0f, false, 0.25f, 1.0f},
        {"the offset does not move a clamped time", 0.5f, 0.25f, false, 2.0f, false, 0.5f, 0.0f},
    };
    const float start = 0.5f, stop = 2.5f;
    for (const Case& c : cases)
    {
        float normalized = -1.0f, integerPart = -1.0f;
        const float time = NormalizedToClipTime(c.t, start, stop, c.offset, c.loop, c.speed, normalized, integerPart,
                                                c.wrap);
        EXPECT_NEAR(normalized, c.normalized, 1e-6f) << c.name;
        EXPECT_EQ(integerPart, c.integerPart) << c.name;
        EXPECT_NEAR(time, start + (stop - start) * c.normalized, 1e-6f) << c.name;
    }
}

TEST(ClipRootMotion, TransformsComeFromCurvesValuesAndStartAndStopValues)
{
    MotionClip clip;
    const ClipMuscleConstant& constant = *clip.test.constant;
    EXPECT_TRUE(HasMotionCurves(constant));
    EXPECT_FALSE(HasRootCurves(constant));
    for (float t : {0.0f, 0.7f, 1.9f})
    {
        xform x;
        GetMotionTransform(x, constant, *clip.memory, t);
        ExpectTransformNear(x, MotionClip::At(t), 1e-5f, "motion");
        GetRootTransform(x, constant, *clip.memory, t);
        ExpectTransformNear(x, XFormIdentity(), 0.0f, "no root curves");
        GetGoalTransform(x, constant, *clip.memory, t, 2);
        ExpectTransformNear(x, XFormIdentity(), 0.0f, "no goal curves");
    }
    xform start, stop;
    GetMotionStartTransform(start, constant);
    GetMotionStopTransform(stop, constant);
    ExpectTransformNear(start, MotionClip::At(0.0f), 1e-6f, "start");
    ExpectTransformNear(stop, MotionClip::At(2.0f), 1e-6f, "stop");

    // Root and goal channels over dense and constant curves, and from plain values.
    TestMuscleClip other;
    other.denseFrames = 2;
    other.denseCurves = 2;
    other.denseRate = 1.0f;
    other.denseSamples = {0.0f, 2.0f, 1.0f, 4.0f};
    other.constants = {0.6f, 0.8f, 5.0f};
    other.deltas = {{1, 2}, {3, 4}, {0.6f, 0.0f}, {0.8f, 1.0f}}; // one short: curve 4 reads as missing
    BindChannels(*other.constant, kRoot, {0, 1, -1, 2, -1, -1, 3});
    BindChannels(*other.constant, kRightFoot, {-1, 4});
    other.Build();
    EXPECT_TRUE(HasRootCurves(*other.constant));
    EXPECT_FALSE(HasMotionCurves(*other.constant));
    CountingAllocator allocator;
    ClipMemory* memory = CreateClipMemory(other.clip, other.CurveCount(), allocator);
    xform x;
    GetRootTransform(x, *other.constant, *memory, 0.5f);
    ExpectTransformNear(x, {{0.5f, 3.0f, 0.0f, 0.0f}, {0.6f, 0.0f, 0.0f, 0.8f}, {1, 1, 1, 1}}, 1e-6f, "root");
    GetGoalTransform(x, *other.constant, *memory, 0.5f, 1);
    ExpectTransformNear(x, {{0.0f, 5.0f, 0.0f, 0.0f}, {0, 0, 0, 1}, {1, 1, 1, 1}}, 0.0f, "right foot");
    GetRootStartTransform(x, *other.constant);
    ExpectTransformNear(x, {{1.0f, 3.0f, 0.0f, 0.0f}, {0.6f, 0.0f, 0.0f, 0.8f}, {1, 1, 1, 1}}, 1e-6f, "root start");
    GetRootStopTransform(x, *other.constant);
    ExpectTransformNear(x, {{2.0f, 4.0f, 0.0f, 0.0f}, {0, 0, 0, 1}, {1, 1, 1, 1}}, 0.0f, "root stop");
    const float values[5] = {7.0f, 8.0f, 0.0f, -2.0f, 0.0f};
    GetRootTransformFromValues(*other.constant, values, x);
    ExpectTransformNear(x, {{7.0f, 8.0f, 0.0f, 0.0f}, {0, 0, 0, -1}, {1, 1, 1, 1}}, 0.0f, "from values");
    DestroyClipMemory(memory, allocator);
}

TEST(ClipRootMotion, XformPowerComposesOneTransformRepeatedly)
{
    const xform step = {{1.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 0, 1}, {2, 2, 2, 1}};
    xform result;
    XformPower(result, step, 0);
    ExpectTransformNear(result, XFormIdentity(), 0.0f, "n = 0");
    XformPower(result, step, -3);
    ExpectTransformNear(result, XFormIdentity(), 0.0f, "n < 0");
    XformPower(result, step, 1);
    ExpectTransformNear(result, step, 0.0f, "n = 1");
    XformPower(result, step, 3);
    ExpectTransformNear(result, {{3.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 0, 1}, {1, 1, 1, 1}}, 0.0f, "n = 3");

    // A quarter turn with a step forward walks a square back to where it started.
    const xform corner = MakeXform({0.0f, 0.0f, 1.0f, 0.0f}, 1.5707964f);
    XformPower(result, corner, 4);
    ExpectTransformNear(result, XFormIdentity(), 1e-6f, "square");

    const xform general = {{0.3f, -0.2f, 0.9f, 0.0f}, QuaternionNormalize({0.1f, 0.3f, -0.2f, 0.9f}), {1, 1, 1, 1}};
    xform sequential = general;
    for (int n = 2; n <= 13; ++n)
    {
        sequential = XformMul(sequential, general);
        XformPower(result, general, n);
        ExpectTransformNear(result, sequential, 1e-5f * float(n), "general");
    }
}

TEST(ClipRootMotion, LoopDeltasRunThroughTheStopAndStartOfEveryCycle)
{
    const xform start = MakeXform({0.1f, 0.0f, 0.0f, 0.0f}, 0.2f), stop = MakeXform({0.5f, 0.2f, 3.0f, 0.0f}, 1.2f);
    const xform previous = MakeXform({0.4f, 0.1f, 2.5f, 0.0f}, 1.0f), current = MakeXform({0.2f, 0.0f, 0.4f, 0.0f}, 0.3f);
    const float4 all = {1, 1, 1, 1};
    const xform cycle = XformInvMul(start, stop);
    const xform out = XformInvMul(previous, stop), in = XformInvMul(start, current);
    struct Case
    {
        int32_t n;
        xform expected;
    };
    const Case cases[] = {
        {0, XformInvMul(previous, current)},
        {1, XformMul(out, in)},
        {2, XformMul(XformMul(out, cycle), in)},
        {3, XformMul(XformMul(XformMul(out, cycle), cycle), in)},
    };
    for (const Case& c : cases)
    {
        xform delta;
        ComputeLoopDelta(delta, current, previous, start, stop, c.n, all, all);
        ExpectTransformNear(delta, c.expected, 2e-6f, "unmasked");
    }

    // Masked axes carry no motion: no height and no turn about y.
    const float4 noHeight = {1, 0, 1, 0}, noYaw = {1, 0, 1, 1};
    xform delta;
    ComputeLoopDelta(delta, current, previous, start, stop, 1, noHeight, noYaw);
    const xform expected = XformMul(XformInvMul(Masked(previous, noHeight, noYaw), Masked(stop, noHeight, noYaw)),
                                    XformInvMul(Masked(start, noHeight, noYaw), Masked(current, noHeight, noYaw)));
    ExpectTransformNear(delta, expected, 1e-6f, "masked");
    EXPECT_EQ(delta.t.y, 0.0f);
    ExpectFloat4Near(delta.q, {0, 0, 0, 1}, 0.0f);
}

TEST(ClipRootMotion, GenericRootMotionDeltasTimesAndVelocities)
{
    struct Case
    {
        const char* name;
        bool loop, mirror;
        float previous, current, speed;
        float deltaTime;
        float previousClip, currentClip; // clip times the delta runs between (through the ends when looping)
        int32_t loops;
        bool exchanged;
    };
    const Case cases[] = {
        {"forward", false, false, 0.1f, 0.35f, 1.0f, 0.5f, 0.2f, 0.7f, 0, false},
        {"forward at half speed", false, false, 0.1f, 0.35f, 0.5f, 1.0f, 0.2f, 0.7f, 0, false},
        {"backward", false, false, 0.1f, 0.35f, -1.0f, 0.5f, 1.8f, 1.3f, 0, false},
        {"across one loop", true, false, 0.9f, 1.1f, 1.0f, 0.4f, 1.8f, 0.2f, 1, false},
        {"across two loops", true, false, 0.9f, 2.1f, 1.0f, 2.4f, 1.8f, 0.2f, 2, false},
        {"backward across one loop", true, false, 0.9f, 1.1f, -1.0f, 0.4f, 0.2f, 1.8f, 1, true},
        {"mirrored", false, true, 0.1f, 0.35f, 1.0f, 0.5f, 0.2f, 0.7f, 0, false},
    };
    for (const Case& c : cases)
    {
        for (bool root : {false, true})
        {
            MotionClip clip(root);
            clip.test.constant->m_LoopTime = c.loop;
            clip.test.constant->m_Mirror = c.mirror;
            MotionOutput output;
            MotionOutputReset(output);
            EvaluateGenericRootMotion(*clip.test.constant, TimeInfo(c.previous, c.current, c.speed), output,
                                      *clip.memory);

            const xform previous = MotionClip::At(c.previousClip), current = MotionClip::At(c.currentClip);
            xform expected = XformInvMul(previous, current);
            if (c.loops > 0)
            {
                const xform start = MotionClip::At(c.exchanged ? 2.0f : 0.0f);
                const xform stop = MotionClip::At(c.exchanged ? 0.0f : 2.0f);
                xform cycles;
                XformPower(cycles, XformInvMul(start, stop), c.loops - 1);
                expected = XformMul(XformMul(XformInvMul(previous, stop), cycles), XformInvMul(start, current));
            }
            const xform mirroredCurrent = c.mirror ? MirrorXform(current) : current;
            if (c.mirror)
                expected = MirrorXform(expected);
            SCOPED_TRACE(std::string(c.name) + (root ? " (root curves)" : ""));
            EXPECT_NEAR(output.m_DeltaTime, c.deltaTime, 1e-5f);
            ExpectTransformNear(MotionDeltaTransform(output), expected, 1e-4f, "delta");
            ExpectTransformNear(output.m_MotionX1, mirroredCurrent, 1e-5f, "current");
            ExpectTransformNear(output.m_MotionX, c.mirror ? MirrorXform(previous) : previous, 1e-5f, "previous");
        }
    }
}

TEST(ClipRootMotion, NoMotionWithoutSpeedOrFiniteTimes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const ClipTimeInfo infos[] = {TimeInfo(0.2f, 0.2f, 0.0f), TimeInfo(0.2f, 0.4f, 0.0f), TimeInfo(nan, 0.4f),
                                  TimeInfo(0.2f, inf), TimeInfo(0.2f, 0.4f, nan), TimeInfo(-inf, inf)};
    for (const ClipTimeInfo& info : infos)
    {
        MotionClip clip;
        clip.test.constant->m_LoopTime = true;
        MotionOutput output = {};
        EvaluateGenericRootMotion(*clip.test.constant, info, output, *clip.memory);
        EXPECT_EQ(output.m_DeltaTime, 0.0f);
        ExpectFloat4Near(output.m_LinearVelocity, {0, 0, 0, 0}, 0.0f);
        ExpectFloat4Near(output.m_AngularVelocity, {0, 0, 0, 0}, 0.0f);
    }

    // A clip without motion or root curves moves nothing.
    TestMuscleClip still;
    still.constants = {1.0f};
    still.Build();
    CountingAllocator allocator;
    ClipMemory* memory = CreateClipMemory(still.clip, 1, allocator);
    MotionOutput output = {};
    EvaluateGenericRootMotion(*still.constant, TimeInfo(0.1f, 0.6f), output, *memory);
    EXPECT_NEAR(output.m_DeltaTime, 0.5f, 1e-6f);
    ExpectTransformNear(output.m_MotionX1, XFormIdentity(), 0.0f);
    ExpectFloat4Near(output.m_LinearVelocity, {0, 0, 0, 0}, 0.0f);
    DestroyClipMemory(memory, allocator);
}

namespace
{
// A humanoid clip: the motion of MotionClip, a root rising along x and y under a fixed rotation,
// the left foot's height rising and the right foot's height constant.
struct HumanClip
{
    TestMuscleClip test;
    CountingAllocator allocator;
    ClipMemory* memory = nullptr;
    ClipOutput* output = nullptr;
    static constexpr float4 kRootRotation = {0.1f, 0.2f, 0.3f, 0.9f};

    HumanClip()
    {
        test.streamed = {MakeLine(0.0f, 1.0f),  MakeLine(0.0f, 0.0f), MakeLine(0.0f, 2.0f), MakeLine(0.0f, 0.25f),
                         MakeLine(1.0f, 0.0f),  MakeLine(0.5f, 1.0f), MakeLine(1.0f, 0.1f), MakeLine(0.1f, 0.05f)};
        test.constants = {kRootRotation.x, kRootRotation.y, kRootRotation.z, kRootRotation.w, 0.12f};
        BindChannels(*test.constant, kMotion, {0, 1, 2, -1, 3, -1, 4});
        BindChannels(*test.constant, kRoot, {5, 6, -1, 8, 9, 10, 11});
        BindChannels(*test.constant, kLeftFoot, {-1, 7});
        BindChannels(*test.constant, kRightFoot, {-1, 12});
        test.constant->m_StopTime = 2.0f;
        test.Build();
        memory = CreateClipMemory(test.clip, test.CurveCount(), allocator);
        output = CreateClipOutput(test.clip, allocator);
    }
    ~HumanClip()
    {
        DestroyClipMemory(memory, allocator);
        DestroyClipOutput(output, allocator);
    }

    static xform Root(float t)
    {
        return {{0.5f + t, 1.0f + 0.1f * t, 0.0f, 0.0f}, QuaternionNormalize(kRootRotation), {1, 1, 1, 1}};
    }
    static xform LeftFoot(float t) { return {{0.0f, 0.1f + 0.05f * t, 0.0f, 0.0f}, {0, 0, 0, 1}, {1, 1, 1, 1}}; }
    static xform RightFoot() { return {{0.0f, 0.12f, 0.0f, 0.0f}, {0, 0, 0, 1}, {1, 1, 1, 1}}; }
};

float4 Yaw(float angle)
{
    return {0.0f, std::sin(0.5f * angle), 0.0f, std::cos(0.5f * angle)};
}
} // namespace

TEST(ClipRootMotion, HumanRootMotionPutsRootAndFeetInTheCharactersFrame)
{
    struct Case
    {
        const char* name;
        void (*set)(ClipMuscleConstant&, ClipTimeInfo&);
        // The root the evaluation ends with, from the sampled root at the current clip time.
        xform (*root)(const xform&, float);
        bool keepsYaw; // the motion's turn stays in the root
    };
    const Case cases[] = {
        {"as sampled", [](ClipMuscleConstant&, ClipTimeInfo&) {}, [](const xform& r, float) { return r; }, false},
        {"level taken off", [](ClipMuscleConstant& c, ClipTimeInfo&) { c.m_KeepOriginalPositionY = false; c.m_Level = 0.3f; },
         [](const xform& r, float) { return xform{r.t - float4{0, 0.3f, 0, 0}, r.q, r.s}; }, false},
        {"orientation offset taken off", [](ClipMuscleConstant& c, ClipTimeInfo&) { c.m_OrientationOffsetY = 0.4f; },
         [](const xform& r, float) { return xform{r.t, QuaternionNormalize(QuaternionMultiply(Yaw(-0.4f), r.q)), r.s}; },
         false},
        {"original orientation kept",
         [](ClipMuscleConstant& c, ClipTimeInfo&) { c.m_OrientationOffsetY = 0.4f; c.m_KeepOriginalOrientation = true; },
         [](const xform& r, float) { return r; }, false},
        {"height from the feet", [](ClipMuscleConstant& c, ClipTimeInfo&) { c.m_HeightFromFeet = true; },
         [](const xform& r, float t) {
             const float lower = std::fmin(HumanClip::LeftFoot(t).t.y, HumanClip::RightFoot().t.y);
             return xform{r.t - float4{0, lower, 0, 0}, r.q, r.s};
         },
         false},
        {"turn kept in the pose", [](ClipMuscleConstant& c, ClipTimeInfo&) { c.m_LoopBlendOrientation = true; },
         [](const xform& r, float) { return r; }, true},
        {"mirrored by the playable", [](ClipMuscleConstant&, ClipTimeInfo& i) { i.m_Mirror = true; },
         [](const xform& r, float) { return r; }, false},
    };
    const float previousTime = 0.2f, currentTime = 0.7f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HumanClip clip;
        ClipMuscleConstant& constant = *clip.test.constant;
        ClipTimeInfo info = TimeInfo(previousTime / 2.0f, currentTime / 2.0f);
        c.set(constant, info);
        const bool mirror = info.m_Mirror;

        MotionOutput output;
        MotionOutputReset(output);
        EvaluatePreviousTransforms(constant, info, output, *clip.memory);
        ExpectTransformNear(output.m_MotionX, MotionClip::At(previousTime), 1e-5f, "previous motion");
        ExpectTransformNear(output.m_RootX, HumanClip::Root(previousTime), 1e-5f, "previous root");
        ExpectTransformNear(output.m_LeftFootX, HumanClip::LeftFoot(previousTime), 1e-5f, "previous left foot");
        EvaluateClip(clip.test.clip, *clip.memory, currentTime, *clip.output);
        xform rootX;
        EvaluateClipRootMotion(constant, info, clip.output->m_Values, output, rootX, *clip.memory);

        // Where the character stands: the motion transform, less the turn when the pose keeps it.
        const auto character = [&](float t) {
            const xform motion = MotionClip::At(t);
            return c.keepsYaw ? xform{motion.t, {0, 0, 0, 1}, motion.s} : motion;
        };
        xform delta = XformInvMul(character(previousTime), character(currentTime));
        xform root = XformInvMul(character(currentTime), c.root(HumanClip::Root(currentTime), currentTime));
        // Last frame's root and feet, seen from this frame's character.
        xform previousRoot = XformInvMul(character(currentTime), HumanClip::Root(previousTime));
        xform left = XformInvMul(character(currentTime), HumanClip::LeftFoot(previousTime));
        xform right = XformInvMul(character(currentTime), HumanClip::RightFoot());
        xform current = MotionClip::At(currentTime);
        if (mirror)
        {
            delta = MirrorXform(delta);
            root = MirrorXform(root);
            previousRoot = MirrorXform(previousRoot);
            current = MirrorXform(current);
            const xform l = left;
            left = MirrorGoalXform(right, 0);
            right = MirrorGoalXform(l, 1);
        }
        EXPECT_NEAR(output.m_DeltaTime, 0.5f, 1e-6f);
        ExpectTransformNear(MotionDeltaTransform(output), delta, 1e-5f, "delta");
        if (c.keepsYaw)
            ExpectFloat4Near(output.m_AngularVelocity, {0, 0, 0, 0}, 0.0f);
        ExpectTransformNear(output.m_MotionX1, current, 1e-5f, "current motion");
        ExpectTransformNear(rootX, root, 1e-5f, "root");
        ExpectTransformNear(output.m_RootX2, root, 1e-5f, "root 2");
        ExpectTransformNear(output.m_RootX, previousRoot, 1e-5f, "previous root");
        ExpectTransformNear(output.m_LeftFootX, left, 1e-5f, "left foot");
        ExpectTransformNear(output.m_RightFootX, right, 1e-5f, "right foot");
    }
}
